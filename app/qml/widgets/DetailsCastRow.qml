pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The cast of a title, in both details layouts: the heading, then one row
// of round pictures with the name and the part under each. The layouts
// differ only in sizes.
Column {
    id: block

    // Each a castMember.
    property var cast: []
    // The row's height, a person's width and the picture's side.
    property real rowHeight: 150
    property real personWidth: 96
    property real pictureSize: 84
    property real gap: 18

    spacing: 14

    Text {
        objectName: "castHeading"
        anchors.left: parent.left // the start: the right, mirrored
        text: "سازندگان و بازیگران"
        font: AppStyles.bold16Style
        color: AppColors.white
    }
    ListView {
        id: castRow
        objectName: "castRow"
        width: parent.width
        height: castRow.count > 0 ? block.rowHeight : 0
        visible: castRow.count > 0
        orientation: ListView.Horizontal
        layoutDirection: Qt.LeftToRight // mirrored by the page: right to left
        spacing: block.gap
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: block.cast
        delegate: Column {
            id: person
            required property castMember modelData
            width: block.personWidth
            spacing: 6
            NetworkImage {
                anchors.horizontalCenter: parent.horizontalCenter
                width: block.pictureSize
                height: block.pictureSize
                radius: block.pictureSize / 2
                url: person.modelData.imageUrl
            }
            Text {
                width: parent.width
                text: person.modelData.name
                font: AppStyles.medium12Style
                color: AppColors.white
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
            }
            Text {
                width: parent.width
                text: person.modelData.status
                font: AppStyles.regular10Style
                color: AppColors.greyTextB5
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
