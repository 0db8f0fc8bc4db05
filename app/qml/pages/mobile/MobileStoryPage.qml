pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The announcements as stories: a picture filling the screen, the title and
// message at the bottom over a shade, the story's progress at the top. A tap
// on the left half goes forward a story (they run right to left), on the
// right half back; a swipe pages; pulling the page down closes it.
Rectangle {
    id: page

    property string routePath
    property var extra

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    StoryPageState {
        id: story
        onStoryRestarted: {
            progress.restart();
            pages.currentIndex = story.index;
        }
    }

    // After the first frame.
    Timer {
        interval: 0
        running: true
        onTriggered: story.start(page.extra)
    }

    LoadingIndicator {
        anchors.centerIn: parent
        visible: !story.ready
    }

    // One box the size of the screen in a vertical scroll that can be
    // pulled down past its top.
    Flickable {
        id: pull
        objectName: "storyPull"
        anchors.fill: parent
        visible: story.ready
        contentWidth: width
        contentHeight: height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        property real lastY: 0
        onContentYChanged: {
            const movement = contentY - lastY;
            lastY = contentY;
            story.onScrollUpdate(contentY, movement);
        }

        ListView {
            id: pages
            objectName: "storyPages"
            width: pull.width
            height: pull.height
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            boundsBehavior: Flickable.StopAtBounds
            model: story.stories
            highlightMoveDuration: 250
            onMovementEnded: story.showPage(currentIndex)

            delegate: Item {
                id: storyItem
                required property var modelData
                width: pages.width
                height: pages.height

                NetworkImage {
                    anchors.fill: parent
                    url: storyItem.modelData.image
                }

                // The text panel, left to right, over a shade from black at the bottom.
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: textColumn.implicitHeight + 64
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: "transparent" }
                        GradientStop { position: 1.0; color: "black" }
                    }
                    Column {
                        id: textColumn
                        LayoutMirroring.enabled: false
                        LayoutMirroring.childrenInherit: true
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 24
                        spacing: 8
                        Text {
                            objectName: "storyTitle"
                            width: parent.width
                            text: storyItem.modelData.title
                            font: AppStyles.bold18Style
                            color: AppColors.white
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.WordWrap
                        }
                        Text {
                            width: parent.width
                            text: storyItem.modelData.message
                            font: AppStyles.regular14Style
                            color: AppColors.white
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.WordWrap
                        }
                    }
                }
            }

            // Taps by half; drags go on to the views. The handler sits in the
            // list's content, whose x runs with the pages: take the point on
            // the screen instead.
            TapHandler {
                objectName: "storyTaps"
                onTapped: eventPoint => story.tapAt(pages.mapFromItem(null, eventPoint.scenePosition).x, pages.width)
            }
        }
    }

    // One mark per announcement at the top: those seen are full, the one on
    // show fills over its 5 seconds.
    Row {
        id: marks
        objectName: "storyMarks"
        visible: story.ready && story.stories.length > 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 4
        property real fraction: 0

        Repeater {
            model: story.stories.length
            Rectangle {
                required property int index
                objectName: "storyMark"
                width: (marks.width - marks.spacing * (story.stories.length - 1)) / story.stories.length
                height: 3
                radius: 1.5
                color: Qt.rgba(1, 1, 1, 0.35)
                Rectangle {
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    radius: 1.5
                    color: AppColors.white
                    width: parent.width * (parent.index < story.index ? 1 : parent.index === story.index ? marks.fraction : 0)
                }
            }
        }
        NumberAnimation {
            id: progress
            target: marks
            property: "fraction"
            from: 0
            to: 1
            duration: story.storyMs
        }
    }
}
