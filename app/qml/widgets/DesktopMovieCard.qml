pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// `DesktopMainWidget.movieUiWidget`: a poster under a shade with the name,
// year, ratings and storyline at the bottom.
Item {
    id: card

    required property string name
    required property string year
    required property string storyline
    required property string poster
    required property var orlavoRate
    required property var metaScore
    required property var imdbRate

    signal tapped

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.focusable: true
    Accessible.onPressAction: card.tapped()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            card.tapped();
            event.accepted = true;
        }
    }

    NetworkImage {
        anchors.fill: parent
        url: card.poster
        radius: 12
    }

    // The shade covers the lower part only (above it is clear) and has
    // square corners: its colour is the page's, so past the poster's rounded
    // corners it changes nothing, and a rounded gradient costs a path fill
    // per card on every frame of a scroll.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.height * 0.65
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 1.0; color: Qt.rgba(0.024, 0.024, 0.024, 0.95) }
        }
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 14
        spacing: 6

        Text {
            width: parent.width
            text: card.name
            font: AppStyles.bold16Style
            color: AppColors.white
            horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
            elide: Text.ElideLeft
        }
        Text {
            width: parent.width
            text: card.year
            font: AppStyles.regular12Style
            color: AppColors.greyTextB5
            horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
        }
        // The groups wrap to a further line on a narrow card, and a value
        // too long for the card is cut; nothing runs past the card's edge.
        Flow {
            objectName: "ratingsRow"
            width: parent.width // filled from the reading start, the right, mirrored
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
        Text {
            width: parent.width
            text: card.storyline
            font: AppStyles.regular12Style
            color: AppColors.greyTextB5
            horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.tapped()
    }

    FocusRing {}
}
