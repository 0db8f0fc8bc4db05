pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// Home: the slides, then the feed as a three-column grid of cards, all in
// one scroll; further pages load as the end comes near.
Rectangle {
    id: page

    property string routePath
    property var extra

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    HomePageState {
        id: home
    }

    Flickable {
        id: scroll
        objectName: "homeScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        onContentYChanged: home.onScrolled(contentHeight - height - contentY)
        onContentHeightChanged: home.onScrolled(contentHeight - height - contentY)

        Column {
            id: column
            x: 24
            y: 24
            width: scroll.width - 48
            spacing: 24

            DesktopSlideshowWidget {
                width: parent.width
                height: page.width > 0 && visible ? implicitHeight : 0
                slides: home.slides
                onSlideTapped: (type, imdbId) => home.openTitle(type, imdbId)
            }

            Grid {
                id: grid
                readonly property real cellWidth: (width - 2 * spacing) / 3
                width: parent.width
                columns: 3
                spacing: 16
                visible: home.feed.count > 0

                Repeater {
                    model: home.feed
                    DesktopMovieCard {
                        required property var type
                        required property var imdbId
                        width: grid.cellWidth
                        height: grid.cellWidth / 0.75
                        onTapped: home.openTitle(type, imdbId)
                    }
                }
            }

            LoadingIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: home.isLoading
                height: visible ? implicitHeight : 0
            }
        }
    }

    // After the first frame: everything afresh.
    Timer {
        interval: 0
        running: true
        onTriggered: home.start()
    }
}
