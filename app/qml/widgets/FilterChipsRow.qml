pragma ComponentBehavior: Bound
import QtQuick

// The active-filter chips in one horizontal, scrollable row.
ListView {
    id: row

    property var chips: []

    signal removeChip(string key)

    objectName: "filterChips"
    height: 34
    orientation: ListView.Horizontal
    spacing: 8
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: row.chips
    delegate: FilterChip {
        required property var modelData
        text: modelData.text
        removable: modelData.removable
        onRemoved: row.removeChip(modelData.key)
    }
}
