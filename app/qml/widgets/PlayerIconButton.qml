pragma ComponentBehavior: Bound
import QtQuick

// A round-hover button around one player glyph.
Item {
    id: button

    property alias kind: glyph.kind
    property alias color: glyph.color
    property int size: 28
    property bool mirrored: false
    property string accessibleName
    // An on/off button (subtitles) tells a screen reader which it is.
    property bool checkable: false
    property bool checked: false
    signal clicked()

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: true
    Accessible.checkable: checkable
    Accessible.checked: checked
    Accessible.onPressAction: button.clicked()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            button.clicked();
            event.accepted = true;
        }
    }

    implicitWidth: size + 16
    implicitHeight: size + 16

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: area.containsMouse ? "#33ffffff" : "transparent"
    }

    PlayerIcon {
        id: glyph
        anchors.centerIn: parent
        width: button.size
        height: button.size
        mirrored: button.mirrored
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }

    FocusRing { inset: 2 }
}
