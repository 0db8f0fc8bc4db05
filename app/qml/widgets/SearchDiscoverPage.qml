pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// The search page of both layouts: the field, then the discover content in
// one scroll (recent searches on the desktop, genre tiles, newest movies
// and series).
Rectangle {
    id: page

    property string routePath
    property var extra
    property bool mobile: false

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    SearchPageState {
        id: searchState
        mobile: page.mobile
        onFocusReleaseRequested: field.focus = false
    }

    SearchField {
        id: field
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: page.mobile ? 16 : 24
        focus: !page.mobile
        onSubmitted: searchState.submit(field.text)
    }

    LoadingIndicator {
        objectName: "searchLoading"
        anchors.centerIn: parent
        visible: searchState.isLoading
    }

    Flickable {
        id: scroll
        objectName: "searchScroll"
        anchors.top: field.bottom
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !searchState.isLoading
        contentWidth: width
        contentHeight: content.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            x: page.mobile ? 16 : 24
            width: scroll.width - 2 * x
            spacing: 28

            FailureNotice {
                width: parent.width
                failure: searchState.failure
                onRetryRequested: searchState.retry()
            }

            SearchHistoryBlock {
                objectName: "searchHistory"
                width: parent.width
                visible: searchState.historyVisible
                texts: searchState.searchHistory
                onClearTapped: searchState.clearHistory()
            }
            SearchGenreTiles {
                width: parent.width
                genres: searchState.genres
                tileWidth: page.mobile ? 140 : 200
                tileHeight: page.mobile ? 80 : 110
                onTapped: index => searchState.openGenre(index)
            }
            SearchPosterRow {
                objectName: "newestMovies"
                width: parent.width
                iconPath: "assets/image/svg/film.svg"
                title: "جدیدترین فیلمها"
                titles: searchState.movies
                onTapped: index => searchState.openPoster(false, index)
            }
            SearchPosterRow {
                objectName: "newestSeries"
                width: parent.width
                iconPath: "assets/image/svg/tv.svg"
                title: "جدیدترین سریالها"
                titles: searchState.tvshows
                onTapped: index => searchState.openPoster(true, index)
            }
        }
    }

    Timer {
        interval: 0
        running: true
        onTriggered: {
            searchState.start();
            // Ctrl+F opened the page: the field takes the keyboard in both layouts.
            if (Router.takeSearchFocus() || !page.mobile)
                field.forceActiveFocus();
        }
    }
    Connections {
        target: Router
        function onSearchFocusRequested() {
            if (page.routePath === Router.currentPath)
                field.forceActiveFocus();
        }
    }
}
