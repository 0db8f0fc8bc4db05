pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// A filter check box and its label: the box writes what it shows, a tap on
// the label flips the value.
Row {
    id: option

    property string label
    property bool checked: false

    signal toggled(bool value)
    signal labelTapped

    spacing: 6

    CheckBox {
        id: box
        objectName: "filterCheck"
        anchors.verticalCenter: parent.verticalCenter
        // Shows the value; the state decides what a tap writes.
        checkable: false
        checked: option.checked
        onClicked: option.toggled(!option.checked)
        Accessible.name: option.label
    }
    Text {
        objectName: "filterCheckText"
        anchors.verticalCenter: parent.verticalCenter
        text: option.label
        font: AppStyles.medium14Style
        color: AppColors.white
        // The box takes the keyboard; the label is for the pointer.
        ClickArea {
            accessibleName: option.label
            activeFocusOnTab: false
            onActivated: option.labelTapped()
        }
    }
}
