pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// The viewer's watch list on a phone: one scroll holding the tab bar, the
// two-column grid of the tab shown and the loading indicator.
Rectangle {
    id: page

    property string routePath
    property var extra

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    WatchListPageState {
        id: watchList
        mobile: true
    }

    MobileProfileAppBar {
        id: appBar
        objectName: "watchListAppBar"
        width: parent.width
        title: "لیست تماشا"
    }

    Flickable {
        id: scroll
        objectName: "watchListScroll"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: column.height + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        onContentYChanged: watchList.onScrolled(contentY, contentHeight, height)
        onContentHeightChanged: watchList.onScrolled(contentY, contentHeight, height)
        onHeightChanged: watchList.onScrolled(contentY, contentHeight, height)

        Column {
            id: column
            x: 16
            y: 0
            width: scroll.width - 32
            spacing: 16

            LibraryTabBar {
                objectName: "watchListTabs"
                width: parent.width
                height: 44
                isMovieTab: watchList.isMovieTab
                onTapped: watchList.switchTab()
            }

            // The grid does not scroll by itself: only the rows in sight have
            // cards, the view kept over the visible part of the page's scroll.
            Item {
                id: grid
                readonly property real spacing: 12
                readonly property real cellWidth: (width - spacing) / 2
                readonly property real cellHeight: cellWidth * 7 / 5
                readonly property int rows: Math.ceil(watchList.shown.count / 2)
                readonly property real visibleTop: Math.max(0, Math.min(height - cards.height,
                                                                         scroll.contentY - column.y - y))
                width: parent.width
                height: rows > 0 ? rows * (cellHeight + spacing) - spacing : 0

                GridView {
                    id: cards
                    objectName: "watchListGrid"
                    y: grid.visibleTop
                    width: parent.width + grid.spacing
                    height: Math.min(grid.height, scroll.height)
                    interactive: false
                    cellWidth: grid.cellWidth + grid.spacing
                    cellHeight: grid.cellHeight + grid.spacing
                    cacheBuffer: Math.max(0, Math.round(scroll.height))
                    contentY: grid.visibleTop
                    model: watchList.shown
                    delegate: FocusScope {
                        id: cell

                        required property int index
                        required property string poster

                        width: grid.cellWidth
                        height: grid.cellHeight
                        activeFocusOnTab: true
                        Keys.onPressed: event => {
                            if (event.key === Qt.Key_Delete) {
                                watchList.requestDelete(cell.index);
                                event.accepted = true;
                            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                                watchList.openTitle(cell.index);
                                event.accepted = true;
                            }
                        }

                        NetworkImage {
                            anchors.fill: parent
                            url: cell.poster
                            radius: 10
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 10
                            color: "transparent"
                            border.width: 2
                            border.color: AppColors.blueC8
                            visible: cell.activeFocus
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: watchList.openTitle(cell.index)
                        }
                        // Physically at the bottom right.
                        CommonButton {
                            objectName: "watchListDelete"
                            LayoutMirroring.enabled: false
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            anchors.margins: 8
                            width: 64
                            height: 32
                            title: "حذف"
                            bgColor: AppColors.red40
                            onPressed: watchList.requestDelete(cell.index)
                        }
                    }
                }
            }

            LoadingIndicator {
                objectName: "watchListLoading"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: watchList.isLoading
                height: visible ? implicitHeight : 0
            }

            FailureNotice {
                width: parent.width
                failure: watchList.failure
                onRetryRequested: watchList.retry()
            }
        }
    }

    Connections {
        target: watchList
        function onIsMovieTabChanged() {
            scroll.contentY = 0;
        }
    }

    Component.onCompleted: watchList.start()
}
