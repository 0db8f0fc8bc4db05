pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Orlavo.Core

// A typed entry: its label, the field and "ثبت" (Enter in the field does the
// same). The value is the state's to check.
Column {
    id: entry

    property string label
    property string text
    property string note
    // Why the last value typed here was not taken.
    property string error

    signal submitted(string value)

    spacing: 8

    Text {
        objectName: "settingsFieldLabel"
        width: entry.width
        text: entry.label
        wrapMode: Text.Wrap
        font: AppStyles.bold14Style
        color: AppColors.white
        horizontalAlignment: Text.AlignLeft // the right, mirrored
    }
    RowLayout {
        objectName: "settingsFieldLine"
        width: Math.min(entry.width, 320)
        anchors.left: parent.left
        spacing: 12
        enabled: entry.note === ""

        InputField {
            id: field
            objectName: "settingsField"
            Layout.fillWidth: true
            hintText: entry.label
            text: entry.text
            inputMethodHints: Qt.ImhDigitsOnly
            onAccepted: entry.submitted(field.text)
        }
        CommonButton {
            objectName: "settingsFieldSave"
            Layout.preferredWidth: implicitWidth
            Layout.preferredHeight: 44
            title: "ثبت"
            accessibleName: entry.label
            onPressed: entry.submitted(field.text)
        }
    }
    SettingsNote {
        text: entry.note
    }
    SettingsNote {
        objectName: "settingsFieldErrorLabel"
        text: entry.error
        color: AppColors.red40
    }
}
