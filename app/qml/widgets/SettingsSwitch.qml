pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orlavo.Core

// A yes/no entry: its label at the start of the line, the switch at the end.
// The switch shows the state's value; a tap asks for the other one.
Column {
    id: entry

    property string label
    property bool checked: false
    property string note

    signal toggled(bool value)

    spacing: 4

    RowLayout {
        width: entry.width
        spacing: 12

        Text {
            objectName: "settingsSwitchLabel"
            Layout.fillWidth: true
            text: entry.label
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft // the right, mirrored
            font: AppStyles.medium14Style
            color: entry.note === "" ? AppColors.white : AppColors.greyTextB5
        }
        Switch {
            id: toggle
            objectName: "settingsSwitch"
            enabled: entry.note === ""
            checkable: false
            checked: entry.checked
            focusPolicy: Qt.StrongFocus
            onClicked: entry.toggled(!entry.checked)
            Accessible.name: entry.label
            // On: a blue track with the knob at the line's end (the left,
            // mirrored); off: a grey one with the knob at its start.
            indicator: Rectangle {
                objectName: "settingsSwitchTrack"
                implicitWidth: 46
                implicitHeight: 26
                x: toggle.leftPadding
                y: (toggle.height - height) / 2
                radius: height / 2
                color: toggle.checked ? AppColors.blueC8 : AppColors.grey3A
                opacity: toggle.enabled ? 1 : 0.5
                Rectangle {
                    width: 20
                    height: 20
                    radius: 10
                    y: 3
                    x: toggle.checked !== toggle.mirrored ? parent.width - width - 3 : 3
                    color: AppColors.white
                    Behavior on x {
                        NumberAnimation { duration: 120 }
                    }
                }
            }
            FocusRing {}
        }
    }
    SettingsNote {
        text: entry.note
    }
}
