import QtQuick

// A clickable area that is also a keyboard and screen-reader control: Tab
// reaches it, Enter or Space activates it, and it reads as a named button.
MouseArea {
    id: area

    property string accessibleName
    signal activated()

    anchors.fill: parent
    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    activeFocusOnTab: enabled && visible
    onClicked: area.activated()

    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: true
    Accessible.onPressAction: area.activated()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            area.activated();
            event.accepted = true;
        }
    }

    FocusRing {}
}
