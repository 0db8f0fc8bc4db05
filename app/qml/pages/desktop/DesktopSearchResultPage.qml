pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// "/desktop-search-result": the advanced search of one parameter: the active
// filters as chips, then the titles in a two-column grid of cards, paged as
// the end nears.
Rectangle {
    id: page

    property string routePath
    property var extra

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    Keys.onEscapePressed: results.back()

    SearchResultPageState {
        id: results
        mobile: false
    }

    Item {
        id: topBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 24
        height: field.implicitHeight

        SearchField {
            id: field
            anchors.left: parent.left
            anchors.right: filterButton.left
            anchors.rightMargin: 16
            text: results.fieldText
            onTextEdited: results.fieldText = field.text
            onSubmitted: results.submit()
            Keys.onEscapePressed: results.back()
        }
        Rectangle {
            id: filterButton
            objectName: "filterButton"
            anchors.right: backArrow.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: filterRow.implicitWidth + 32
            height: 48
            radius: 12
            color: AppColors.greyCard1D
            Row {
                id: filterRow
                anchors.centerIn: parent
                spacing: 8
                SvgIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    path: "assets/image/svg/filter.svg"
                    iconWidth: 22
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "جستجوی پیشرفته"
                    font: AppStyles.medium14Style
                    color: AppColors.white
                }
            }
            ClickArea {
                accessibleName: "جستجوی پیشرفته"
                onActivated: results.openFilter()
            }
        }
        SvgIcon {
            id: backArrow
            objectName: "resultBack"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            path: "assets/image/svg/back.svg"
            iconWidth: 28
            ClickArea {
                anchors.margins: -8
                accessibleName: "بازگشت"
                onActivated: results.back()
            }
        }
    }

    LoadingIndicator {
        objectName: "resultLoading"
        anchors.centerIn: parent
        visible: results.fullPageLoading
    }

    Flickable {
        id: scroll
        objectName: "resultScroll"
        anchors.top: topBar.bottom
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !results.fullPageLoading
        contentWidth: width
        contentHeight: column.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        onContentYChanged: results.onScrolled(contentY, contentHeight, height)
        onContentHeightChanged: results.onScrolled(contentY, contentHeight, height)
        onHeightChanged: results.onScrolled(contentY, contentHeight, height)

        Column {
            id: column
            x: 24
            width: scroll.width - 48
            spacing: 20

            FilterChipsRow {
                width: parent.width
                chips: results.chips
                onRemoveChip: key => results.removeChip(key)
            }

            // Full height in the page's scroll, cards only for the rows in
            // sight: a GridView that does not scroll by itself stays over the
            // visible part.
            Item {
                id: grid
                readonly property real spacing: 16
                // Two cards a row while a 16:9 card holds its lines beside
                // the poster; one a row in a narrower window.
                readonly property int columns: (width - spacing) / 2 >= 400 ? 2 : 1
                readonly property real cellWidth: (width - (columns - 1) * spacing) / columns
                readonly property real cellHeight: cellWidth * 9 / 16
                readonly property int rows: Math.ceil(results.results.count / columns)
                readonly property real visibleTop: Math.max(0, Math.min(height - cards.height,
                                                                         scroll.contentY - column.y - y))
                width: parent.width
                height: rows > 0 ? rows * (cellHeight + spacing) - spacing : 0

                GridView {
                    id: cards
                    objectName: "resultGrid"
                    y: grid.visibleTop
                    width: parent.width + grid.spacing
                    height: Math.min(grid.height, scroll.height)
                    interactive: false
                    cellWidth: grid.cellWidth + grid.spacing
                    cellHeight: grid.cellHeight + grid.spacing
                    cacheBuffer: Math.max(0, Math.round(scroll.height))
                    contentY: grid.visibleTop
                    model: results.results
                    delegate: DesktopSearchResultCard {
                        required property int index
                        width: grid.cellWidth
                        height: grid.cellHeight
                        onTapped: results.openTitle(index)
                    }
                }
            }

            LoadingIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: results.isLoading
                height: visible ? implicitHeight : 0
            }

            FailureNotice {
                width: parent.width
                failure: results.failure
                onRetryRequested: results.retry()
            }
        }
    }

    Timer {
        interval: 0
        running: true
        onTriggered: {
            results.open(page.extra);
            field.forceActiveFocus();
        }
    }
}
