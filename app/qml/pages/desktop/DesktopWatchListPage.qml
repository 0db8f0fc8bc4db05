pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// The viewer's watch list: a bar with the movies and series tabs, and the
// grid of the tab shown, paged as the end comes near; each card can be
// removed after the delete sheet confirms.
Rectangle {
    id: page

    property string routePath
    property var extra

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    WatchListPageState {
        id: watchList
    }

    // The app bar: no back control, the tab bar centred.
    Item {
        id: appBar
        width: parent.width
        height: 80

        LibraryTabBar {
            objectName: "watchListTabs"
            anchors.centerIn: parent
            // A share of the window, not of the page beside the side menu.
            width: (page.Window.width > 0 ? page.Window.width : page.width) * 0.3
            height: 44
            isMovieTab: watchList.isMovieTab
            onTapped: watchList.switchTab()
        }
    }

    LoadingIndicator {
        objectName: "watchListLoading"
        anchors.centerIn: scroll
        visible: watchList.showsSpinner
    }

    Flickable {
        id: scroll
        objectName: "watchListScroll"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !watchList.showsSpinner
        contentWidth: width
        contentHeight: column.height + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        onContentYChanged: watchList.onScrolled(contentY, contentHeight, height)
        onContentHeightChanged: watchList.onScrolled(contentY, contentHeight, height)
        onHeightChanged: watchList.onScrolled(contentY, contentHeight, height)

        Column {
            id: column
            x: 24
            y: 8
            width: scroll.width - 48
            spacing: 24

            DesktopLibraryGrid {
                width: parent.width
                titles: watchList.shown
                scrollView: scroll
                topInScroll: column.y + y
                deleteIcon: "assets/image/svg/trash.svg"
                deleteColor: AppColors.red40
                onOpenTitle: row => watchList.openTitle(row)
                onDeleteTitle: row => watchList.requestDelete(row)
            }

            LoadingIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: watchList.isLoading && !watchList.showsSpinner
                height: visible ? implicitHeight : 0
            }

            FailureNotice {
                width: parent.width
                failure: watchList.failure
                onRetryRequested: watchList.retry()
            }
        }
    }

    // A tab switch shows the other list from its top.
    Connections {
        target: watchList
        function onIsMovieTabChanged() {
            scroll.contentY = 0;
        }
    }

    Component.onCompleted: watchList.start()
}
