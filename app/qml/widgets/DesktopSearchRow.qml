pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// `DesktopSearchWidget.movieUi`: a poster and, aligned to the end side, the
// name, two lines of storyline and the IMDb rating with a star. One tap target.
Item {
    id: rowItem

    required property string name
    required property string storyline
    required property string poster
    required property var imdbRate

    signal tapped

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
        spacing: 6
        Text {
            objectName: "rowName"
            width: parent.width
            text: rowItem.name
            font: AppStyles.bold14Style
            color: AppColors.white
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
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
        Row {
            anchors.right: parent.right
            spacing: 4
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: rowItem.imdbRate === undefined || rowItem.imdbRate === null ? "" : String(rowItem.imdbRate)
                font: AppStyles.medium12Style
                color: AppColors.yellow34
            }
            AssetImage {
                anchors.verticalCenter: parent.verticalCenter
                path: "assets/image/svg/star.svg"
                width: 14
                height: 14
                sourceSize.width: 28
            }
        }
    }

    ClickArea {
        accessibleName: rowItem.name
        onActivated: rowItem.tapped()
    }
}
