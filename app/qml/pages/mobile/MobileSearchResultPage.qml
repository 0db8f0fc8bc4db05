pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// "/mobile-search-result": the advanced search as rows, or, when opened with
// a text, the flash result (movies and series) until a filter is set.
Rectangle {
    id: page

    property string routePath
    property var extra

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    SearchResultPageState {
        id: results
        mobile: true
        onFocusReleaseRequested: field.focus = false
    }

    Item {
        id: topBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 12
        height: field.implicitHeight

        SvgIcon {
            id: backArrow
            objectName: "resultBack"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            path: "assets/image/svg/back.svg"
            iconWidth: 26
            ClickArea {
                anchors.margins: -8
                accessibleName: "بازگشت"
                onActivated: results.back()
            }
        }
        SearchField {
            id: field
            anchors.left: backArrow.right
            anchors.leftMargin: 12
            anchors.right: filterIcon.left
            text: results.fieldText
            onTextEdited: results.fieldText = field.text
            onSubmitted: results.submit()
        }
        Item {
            id: filterIcon
            objectName: "filterButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 70
            height: 40
            SvgIcon {
                anchors.centerIn: parent
                path: "assets/image/svg/filter.svg"
                iconWidth: 24
            }
            ClickArea {
                accessibleName: "جستجوی پیشرفته"
                onActivated: results.openFilter()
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
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !results.fullPageLoading
        contentWidth: width
        contentHeight: column.height + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        onContentYChanged: results.onScrolled(contentY, contentHeight, height)
        onContentHeightChanged: results.onScrolled(contentY, contentHeight, height)
        onHeightChanged: results.onScrolled(contentY, contentHeight, height)

        Column {
            id: column
            x: 16
            width: scroll.width - 32
            spacing: 14

            Text {
                objectName: "filtersHeading"
                width: parent.width
                visible: !results.flash
                text: "جستجو بر اساس فیلترهای زیر"
                font: AppStyles.medium14Style
                color: AppColors.greyTextB5
            }
            FilterChipsRow {
                width: parent.width
                visible: results.chips.length > 0
                chips: results.chips
                onRemoveChip: key => results.removeChip(key)
            }

            Text {
                objectName: "flashMoviesHeading"
                width: parent.width
                visible: results.showFlashMovies
                text: "فیلم ها"
                font: AppStyles.bold16Style
                color: AppColors.white
            }
            LazyColumn {
                id: flashMovieRows
                visible: results.showFlashMovies
                width: parent.width
                height: visible ? implicitHeight : 0
                rowHeight: 150
                viewTop: scroll.contentY - column.y - y
                viewHeight: scroll.height
                model: results.flashMovies
                delegate: MobileSearchRow {
                    required property int index
                    width: flashMovieRows.width
                    height: flashMovieRows.rowHeight
                    onTapped: results.openFlashTitle(false, index)
                }
            }
            Text {
                objectName: "flashSeriesHeading"
                width: parent.width
                visible: results.showFlashSeries
                text: "سریال ها"
                font: AppStyles.bold16Style
                color: AppColors.white
            }
            LazyColumn {
                id: flashSeriesRows
                visible: results.showFlashSeries
                width: parent.width
                height: visible ? implicitHeight : 0
                rowHeight: 150
                viewTop: scroll.contentY - column.y - y
                viewHeight: scroll.height
                model: results.flashSeries
                delegate: MobileSearchRow {
                    required property int index
                    width: flashSeriesRows.width
                    height: flashSeriesRows.rowHeight
                    onTapped: results.openFlashTitle(true, index)
                }
            }

            LazyColumn {
                id: resultRows
                objectName: "resultRows"
                visible: !results.flash
                width: parent.width
                height: visible ? implicitHeight : 0
                rowHeight: 150
                viewTop: scroll.contentY - column.y - y
                viewHeight: scroll.height
                model: results.results
                delegate: MobileSearchRow {
                    required property int index
                    width: resultRows.width
                    height: resultRows.rowHeight
                    onTapped: results.openTitle(index)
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
        onTriggered: results.open(page.extra)
    }
}
