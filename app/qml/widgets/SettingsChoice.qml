pragma ComponentBehavior: Bound
import QtQuick

// An entry with a few choices: its label above a drop-down.
Column {
    id: entry

    property string label
    property var choices: []
    property int chosenIndex: -1
    property string note

    signal picked(int index)

    spacing: 4

    FilterDropDown {
        objectName: "settingsChoice"
        width: entry.width
        enabled: entry.note === ""
        label: entry.label
        choices: entry.choices
        chosenIndex: entry.chosenIndex
        onPicked: index => entry.picked(index)
    }
    SettingsNote {
        text: entry.note
    }
}
