pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// "ادامه تماشا": the heading and a sideways list of the titles the viewer
// started, each with its poster, name, the share watched and an episode's
// label, and a small control that takes it off the row. The home state
// decides what shows and pages the list as the viewer scrolls it.
Column {
    id: row

    required property HomePageState home
    property real cardWidth: 150
    // Room at the row's start and end (the page's own margins on a phone).
    property real sideMargin: 0

    visible: row.home.watchingShown
    height: visible ? implicitHeight : 0
    spacing: 12

    Text {
        objectName: "watchingHeading"
        x: row.sideMargin
        width: parent.width - 2 * row.sideMargin
        text: "ادامه تماشا"
        font: AppStyles.bold16Style
        color: AppColors.white
        horizontalAlignment: Text.AlignLeft
    }

    ListView {
        id: list
        objectName: "watchingList"
        width: parent.width
        height: row.cardWidth / 0.75 + 52
        orientation: ListView.Horizontal
        leftMargin: row.sideMargin
        rightMargin: row.sideMargin
        spacing: 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: row.home.watching

        // How far the viewer has moved from the row's start, whichever side
        // the start is on.
        readonly property real fromStart: effectiveLayoutDirection === Qt.RightToLeft
            ? originX + contentWidth + rightMargin - width - contentX
            : contentX - originX + leftMargin
        // Only the viewer's own dragging and flicking count: a page landing
        // moves the row's origin (right to left) without anyone scrolling.
        function report() {
            if (list.moving)
                row.home.onWatchingScrolled(list.fromStart, list.contentWidth, list.width);
        }
        onContentXChanged: report()

        delegate: Item {
            id: card
            required property int index
            required property string name
            required property string posterUrl
            required property real progress
            required property string episodeLabel
            objectName: "watchingCard"
            width: row.cardWidth
            height: list.height

            NetworkImage {
                id: poster
                objectName: "watchingPoster"
                width: parent.width
                height: width / 0.75
                radius: 10
                url: card.posterUrl
            }
            // The share watched, filling from the reading start.
            Rectangle {
                objectName: "watchingBar"
                visible: card.progress >= 0
                anchors.left: poster.left
                anchors.right: poster.right
                anchors.bottom: poster.bottom
                anchors.margins: 8
                height: 4
                radius: 2
                color: AppColors.grey6F
                Rectangle {
                    objectName: "watchingBarFill"
                    anchors.left: parent.left
                    width: parent.width * Math.max(0, Math.min(1, card.progress))
                    height: parent.height
                    radius: 2
                    color: AppColors.blueE9
                }
            }
            Text {
                id: title
                objectName: "watchingName"
                anchors.top: poster.bottom
                anchors.topMargin: 6
                width: parent.width
                text: card.name
                font: AppStyles.medium14Style
                color: AppColors.white
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
            }
            Text {
                objectName: "watchingEpisode"
                anchors.top: title.bottom
                anchors.topMargin: 2
                width: parent.width
                visible: card.episodeLabel !== ""
                text: card.episodeLabel
                font: AppStyles.regular12Style
                color: AppColors.greyTextB5
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
            }
            ClickArea {
                accessibleName: card.name
                onActivated: row.home.openWatching(card.index)
            }
            // Above the card's own area, at the poster's top end corner.
            Rectangle {
                objectName: "watchingRemove"
                anchors.right: poster.right
                anchors.top: poster.top
                anchors.margins: 6
                width: 26
                height: 26
                radius: 13
                color: AppColors.black06
                opacity: 0.85
                Repeater {
                    model: [45, -45]
                    Rectangle {
                        required property int modelData
                        anchors.centerIn: parent
                        width: 12
                        height: 1.5
                        radius: 1
                        rotation: modelData
                        color: AppColors.white
                    }
                }
                ClickArea {
                    accessibleName: "حذف"
                    onActivated: row.home.askRemoveWatching(card.index)
                }
            }
        }
    }
}
