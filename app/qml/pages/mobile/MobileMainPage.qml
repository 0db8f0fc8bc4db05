pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// Home on a phone: the slides, the announcements as story thumbnails, then
// one full-width card per title, all in one scroll; further pages load as
// the end comes near.
Rectangle {
    id: page

    property string routePath
    property var extra

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    HomePageState {
        id: home
        mobile: true
    }

    // Back from a page on top (the player): its memory may have moved on.
    onVisibleChanged: if (visible) home.reloadMemory()

    Flickable {
        id: scroll
        objectName: "homeScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 24
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        // Every change goes to the state: it tells the viewer's scrolling
        // from a layout change.
        onContentYChanged: home.onScrolled(contentY, contentHeight, height)
        onContentHeightChanged: home.onScrolled(contentY, contentHeight, height)
        onHeightChanged: home.onScrolled(contentY, contentHeight, height)

        Column {
            id: column
            width: scroll.width
            spacing: 16

            MobileSlideshowWidget {
                width: parent.width
                slides: home.slides
                onSlideTapped: (type, imdbId) => home.openTitle(type, imdbId)
            }

            // The announcements, opened as stories.
            ListView {
                id: stories
                objectName: "storyThumbnails"
                visible: home.stories.length > 0
                width: parent.width
                height: visible ? 96 : 0
                orientation: ListView.Horizontal
                leftMargin: Common.padding().left
                rightMargin: Common.padding().right
                spacing: 12
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: home.stories
                delegate: Item {
                    id: thumb
                    required property int index
                    required property var modelData
                    objectName: "storyThumbnail"
                    width: 68
                    height: stories.height

                    Rectangle {
                        id: ring
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 68
                        height: 68
                        radius: 34
                        color: "transparent"
                        border.color: AppColors.blueE9
                        border.width: 2
                        NetworkImage {
                            anchors.centerIn: parent
                            width: 60
                            height: 60
                            radius: 30
                            url: thumb.modelData.image
                        }
                    }
                    Text {
                        anchors.top: ring.bottom
                        anchors.topMargin: 6
                        width: parent.width
                        text: thumb.modelData.title
                        font: AppStyles.regular10Style
                        color: AppColors.greyTextB5
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                    }
                    ClickArea {
                        accessibleName: thumb.modelData.title
                        onActivated: home.openStory(thumb.index)
                    }
                }
            }

            ContinueWatchingRow {
                width: parent.width
                home: home
                cardWidth: 110
                sideMargin: Common.padding().left
            }

            // The cards take their full height in the page's one scroll, but
            // only those in sight (and a screen's worth either side) exist: a
            // list that does not scroll by itself stays over the visible part.
            Item {
                id: cards
                readonly property real cardWidth: width - Common.padding().left - Common.padding().right
                readonly property real cardHeight: cardWidth / 0.75
                readonly property real gap: 16
                readonly property real visibleTop: Math.max(0, Math.min(height - list.height, scroll.contentY - y))
                // The cards the viewport shows. Those kept ready beyond them
                // are hidden: a hidden item leaves the scene graph, which the
                // software renderer otherwise walks on every frame of the
                // slides (a card merely scrolled out stays in it).
                readonly property real pitch: cardHeight + gap
                readonly property int firstInSight: Math.floor(Math.max(0, scroll.contentY - y) / pitch)
                readonly property int lastInSight: Math.floor((scroll.contentY + scroll.height - y) / pitch)
                width: parent.width
                height: home.feed.count > 0 ? home.feed.count * (cardHeight + gap) - gap : 0
                visible: home.feed.count > 0

                ListView {
                    id: list
                    objectName: "homeCards"
                    y: cards.visibleTop
                    width: parent.width
                    height: Math.min(cards.height, scroll.height)
                    interactive: false
                    spacing: cards.gap
                    cacheBuffer: Math.max(0, Math.round(scroll.height))
                    contentY: cards.visibleTop
                    model: home.feed
                    delegate: DesktopMovieCard {
                        required property int index
                        required property var type
                        required property var imdbId
                        objectName: "homeCard"
                        visible: activeFocus || (index >= cards.firstInSight && index <= cards.lastInSight)
                        x: Common.padding().left
                        width: cards.cardWidth
                        height: cards.cardHeight
                        onTapped: home.openTitle(type, imdbId)
                    }
                }
            }

            LoadingIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: home.isLoading
                height: visible ? implicitHeight : 0
            }

            // A failed page: say so instead of spinning, and offer a retry.
            Column {
                objectName: "homeFailed"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: home.failed
                height: visible ? implicitHeight : 0
                spacing: 12

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: home.failure == LoadFailure.Unreadable ? "پاسخ سرور قابل خواندن نبود." : "ارتباط با سرور برقرار نشد."
                    font: AppStyles.medium14Style
                    color: AppColors.white
                }
                CommonButton {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 140
                    height: 42
                    title: "تلاش دوباره"
                    onPressed: home.retry()
                }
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
