pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts

// A flat icon button of the title bar; its children draw the glyph.
Rectangle {
    id: button

    signal clicked()
    property color hoverColor: "#2a2a2a"
    property string accessibleName

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: true
    Accessible.onPressAction: button.clicked()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            button.clicked();
            event.accepted = true;
        }
    }

    Layout.preferredWidth: 40
    Layout.fillHeight: true
    color: area.containsMouse ? hoverColor : "transparent"

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }

    FocusRing { inset: 2 }
}
