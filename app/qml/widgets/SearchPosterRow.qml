pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// `CommonSearchWidget.movieListUi`: an icon and a bold title, then a
// horizontal row of posters without captions.
Column {
    id: row

    property string iconPath
    property string title
    property var titles

    signal tapped(int index)

    spacing: 12

    // The block's width, so that the mirrored row starts at the right.
    Row {
        objectName: "posterRowHeading"
        width: row.width
        spacing: 8
        SvgIcon {
            anchors.verticalCenter: parent.verticalCenter
            path: row.iconPath
            iconWidth: 22
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            font: AppStyles.bold18Style
            color: AppColors.white
        }
    }

    ListView {
        objectName: "posterRow"
        width: row.width
        height: 240
        orientation: ListView.Horizontal
        spacing: 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: row.titles
        delegate: Item {
            id: poster
            required property int index
            required property string poster
            required property string name
            width: 160
            height: 240
            NetworkImage {
                anchors.fill: parent
                url: poster.poster
                radius: 12
            }
            ClickArea {
                // Read by the title's name; a title without one by its place.
                accessibleName: poster.name !== "" ? poster.name : row.title + " " + (poster.index + 1)
                onActivated: row.tapped(poster.index)
            }
        }
    }
}
