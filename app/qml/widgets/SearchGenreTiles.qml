pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// `CommonSearchWidget.genresUi`: the heading, then one tile per genre: its
// picture under a dark layer with the Persian name in the middle.
Column {
    id: tiles

    property var genres: []
    property real tileWidth: 180
    property real tileHeight: 100

    signal tapped(int index)

    spacing: 12

    Text {
        objectName: "genresHeading"
        // The block's width: a Column keeps a child at its left edge.
        width: tiles.width
        text: "ژانرهای برتر"
        font: AppStyles.bold18Style
        color: AppColors.white
    }

    ListView {
        objectName: "genreTiles"
        width: tiles.width
        height: tiles.tileHeight
        orientation: ListView.Horizontal
        spacing: 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: tiles.genres
        delegate: Item {
            id: tile
            required property int index
            required property var modelData
            width: tiles.tileWidth
            height: tiles.tileHeight
            AssetImage {
                anchors.fill: parent
                path: tile.modelData.imagePath
                fillMode: Image.PreserveAspectCrop
                sourceSize.width: 360
            }
            Rectangle {
                anchors.fill: parent
                color: Qt.rgba(0, 0, 0, 0.45)
                radius: 12
            }
            Text {
                objectName: "genreTileName"
                anchors.centerIn: parent
                text: tile.modelData.faName
                font: AppStyles.bold16Style
                color: AppColors.white
            }
            ClickArea {
                accessibleName: tile.modelData.faName
                onActivated: tiles.tapped(tile.index)
            }
        }
    }
}
