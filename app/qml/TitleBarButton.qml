pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts

// A flat icon button of the title bar; its children draw the glyph.
Rectangle {
    id: button

    signal clicked()
    property color hoverColor: "#2a2a2a"

    Layout.preferredWidth: 40
    Layout.fillHeight: true
    color: area.containsMouse ? hoverColor : "transparent"

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
