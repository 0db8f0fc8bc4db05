pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// Home on a phone: the slides, the announcements as story thumbnails, then
// one full-width card per title; further pages load as the end comes near.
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

    ListView {
        id: scroll
        objectName: "homeScroll"
        anchors.fill: parent
        boundsBehavior: Flickable.StopAtBounds
        spacing: 16
        model: home.feed
        cacheBuffer: Math.max(0, Math.round(height))
        ScrollBar.vertical: ScrollBar {}

        // Every change goes to the state: it tells the viewer's scrolling
        // from a layout change. The header sits above the origin.
        function report() {
            home.onScrolled(contentY - originY, contentHeight, height);
        }
        onContentYChanged: report()
        onContentHeightChanged: report()
        onHeightChanged: report()

        header: Column {
            width: scroll.width
            bottomPadding: 16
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
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: home.openStory(thumb.index)
                    }
                }
            }
        }

        delegate: Item {
            id: row
            required property string name
            required property string year
            required property string storyline
            required property string poster
            required property var orlavoRate
            required property var metaScore
            required property var imdbRate
            required property var type
            required property var imdbId
            width: scroll.width
            height: card.height

            DesktopMovieCard {
                id: card
                objectName: "homeCard"
                x: Common.padding().left
                width: parent.width - Common.padding().left - Common.padding().right
                height: width / 0.75
                name: row.name
                year: row.year
                storyline: row.storyline
                poster: row.poster
                orlavoRate: row.orlavoRate
                metaScore: row.metaScore
                imdbRate: row.imdbRate
                onTapped: home.openTitle(row.type, row.imdbId)
            }
        }

        footer: Column {
            width: scroll.width
            topPadding: 16
            bottomPadding: 24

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
                    text: "ارتباط با سرور برقرار نشد."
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
