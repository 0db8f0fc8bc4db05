pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The genres of a title, in both details layouts: the heading, then one row
// of chips; a tap opens that genre's results. The layouts differ only in
// the chips' sizes.
Column {
    id: block

    required property MovieDetailsPageState details
    property real chipHeight: 40
    // Room beside a chip's text, both sides together.
    property real chipPadding: 32

    spacing: 12

    Text {
        anchors.left: parent.left // the start: the right, mirrored
        text: "ژانر " + block.details.kindWord
        font: AppStyles.bold16Style
        color: AppColors.white
    }
    ListView {
        objectName: "genreChips"
        width: parent.width
        height: block.chipHeight
        orientation: ListView.Horizontal
        layoutDirection: Qt.LeftToRight // mirrored by the page: right to left
        spacing: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: block.details.genres
        delegate: Rectangle {
            id: chip
            required property detailsEntry modelData
            required property int index
            width: chipText.implicitWidth + block.chipPadding
            height: block.chipHeight
            radius: block.chipHeight / 2
            color: AppColors.greyCard28
            border.width: 1
            border.color: AppColors.greyStroke38
            Text {
                id: chipText
                anchors.centerIn: parent
                text: chip.modelData.title
                font: AppStyles.medium14Style
                color: AppColors.white
            }
            ClickArea {
                accessibleName: chip.modelData.title
                onActivated: block.details.openGenre(chip.index)
            }
        }
    }
}
