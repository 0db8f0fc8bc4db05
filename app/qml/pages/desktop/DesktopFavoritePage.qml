pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// The viewer's favourites: a four-column grid that pages as the end comes
// near; each card can be removed after the delete sheet confirms.
Rectangle {
    id: page

    property string routePath
    property var extra

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    FavoritePageState {
        id: favorites
    }

    LoadingIndicator {
        objectName: "favoritesLoading"
        anchors.centerIn: parent
        visible: favorites.showsSpinner
    }

    Flickable {
        id: scroll
        objectName: "favoritesScroll"
        anchors.fill: parent
        visible: !favorites.showsSpinner
        contentWidth: width
        contentHeight: column.height + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        onContentYChanged: favorites.onScrolled(contentY, contentHeight, height)
        onContentHeightChanged: favorites.onScrolled(contentY, contentHeight, height)
        onHeightChanged: favorites.onScrolled(contentY, contentHeight, height)

        Column {
            id: column
            x: 24
            y: 24
            width: scroll.width - 48
            spacing: 24

            DesktopLibraryGrid {
                id: grid
                width: parent.width
                titles: favorites.titles
                scrollView: scroll
                topInScroll: column.y + y
                deleteIcon: "assets/image/svg/favorite.svg"
                deleteColor: AppColors.red40
                onOpenTitle: row => favorites.openTitle(row)
                onDeleteTitle: row => favorites.requestDelete(row)
            }

            LoadingIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: favorites.isLoading && !favorites.showsSpinner
                height: visible ? implicitHeight : 0
            }

            FailureNotice {
                width: parent.width
                failure: favorites.failure
                onRetryRequested: favorites.retry()
            }
        }
    }

    Component.onCompleted: favorites.start()
}
