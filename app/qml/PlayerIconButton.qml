pragma ComponentBehavior: Bound
import QtQuick

// A round-hover button around one player glyph.
Item {
    id: button

    property alias kind: glyph.kind
    property alias color: glyph.color
    property int size: 28
    property bool mirrored: false
    signal clicked()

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
        transform: Scale {
            origin.x: glyph.width / 2
            xScale: button.mirrored ? -1 : 1
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
