pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// A title of the viewer's favourites or watch list on the desktop: the
// poster (20 to 23) with the delete control over its top-right corner, the
// name and year, and the ratings that are present. Delete on a focused card
// asks to remove it, Enter opens it.
FocusScope {
    id: card

    required property string name
    required property string year
    required property string poster
    required property var orlavoRate
    required property var metaScore
    required property var imdbRate
    property string deleteIcon
    property color deleteColor: AppColors.white

    signal tapped
    signal deleteTapped

    activeFocusOnTab: true
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Delete) {
            card.deleteTapped();
            event.accepted = true;
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            card.tapped();
            event.accepted = true;
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            card.forceActiveFocus();
            card.tapped();
        }
    }

    Column {
        anchors.fill: parent
        spacing: 8

        Item {
            id: posterBox
            width: parent.width
            height: width * 23 / 20

            NetworkImage {
                anchors.fill: parent
                url: card.poster
                radius: 12
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: "transparent"
                border.width: 2
                border.color: AppColors.blueC8
                visible: card.activeFocus
            }

            // The corner is the poster's physical top-right in either direction.
            Rectangle {
                objectName: "cardDelete"
                LayoutMirroring.enabled: false
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 8
                width: 36
                height: 36
                radius: 18
                color: Qt.rgba(0.024, 0.024, 0.024, 0.7)

                SvgIcon {
                    anchors.centerIn: parent
                    path: card.deleteIcon
                    iconWidth: 20
                    color: card.deleteColor
                }
                ClickArea {
                    accessibleName: "حذف " + card.name
                    onActivated: card.deleteTapped()
                }
            }
        }

        Text {
            objectName: "cardName"
            width: parent.width
            text: card.name
            font: AppStyles.bold16Style
            color: AppColors.white
            horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
            elide: Text.ElideLeft
            maximumLineCount: 1
        }
        Text {
            width: parent.width
            text: card.year
            font: AppStyles.regular12Style
            color: AppColors.greyTextB5
            horizontalAlignment: Text.AlignLeft
        }
        Flow {
            width: parent.width
            spacing: 12
            RatingGroup {
                visible: card.orlavoRate !== undefined && card.orlavoRate !== null
                value: visible ? card.orlavoRate : ""
                valueColor: AppColors.blueE9
                iconPath: "assets/image/svg/logo.svg"
                maximumWidth: parent.width
            }
            RatingGroup {
                visible: card.metaScore !== undefined && card.metaScore !== null
                value: visible ? card.metaScore : ""
                valueColor: AppColors.green42
                iconPath: "assets/image/png/metacritic.png"
                maximumWidth: parent.width
            }
            RatingGroup {
                visible: card.imdbRate !== undefined && card.imdbRate !== null
                value: visible ? card.imdbRate : ""
                valueColor: AppColors.yellow34
                iconPath: "assets/image/svg/star.svg"
                maximumWidth: parent.width
            }
        }
    }
}
