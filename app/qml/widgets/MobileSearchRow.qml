pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// `MobileSearchWidget.movieUi`: the poster and, aligned to the end side,
// the name, the rating row and two lines of storyline; a divider follows.
Item {
    id: rowItem

    required property string name
    required property string storyline
    required property string poster
    required property var orlavoRate
    required property var metaScore
    required property var imdbRate

    signal tapped

    Item {
        id: body
        width: parent.width
        height: parent.height - divider.height

        NetworkImage {
            id: picture
            anchors.left: parent.left
            width: height * 10 / 17
            height: parent.height
            url: rowItem.poster
            radius: 8
        }
        Column {
            anchors.left: picture.right
            anchors.right: parent.right
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Text {
                objectName: "rowName"
                width: parent.width
                text: rowItem.name
                font: AppStyles.bold14Style
                color: AppColors.white
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
            }
            SearchRatingRow {
                width: parent.width
                orlavoRate: rowItem.orlavoRate
                metaScore: rowItem.metaScore
                imdbRate: rowItem.imdbRate
            }
            Text {
                width: parent.width
                text: rowItem.storyline
                font: AppStyles.regular12Style
                color: AppColors.greyTextB5
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        ClickArea {
            accessibleName: rowItem.name
            onActivated: rowItem.tapped()
        }
    }
    CommonLine {
        id: divider
        anchors.bottom: parent.bottom
        width: parent.width
    }
}
