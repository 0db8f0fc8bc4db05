pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic

// A player menu (subtitles, audio, speed) opened above its button: one row per
// entry, the chosen one in blue with a tick. Entries are maps with "label" and
// "selected" and the value under `valueKey`; picking one closes the menu.
Popup {
    id: menu

    property var entries: []
    property string valueKey: "id"
    property string heading
    readonly property color blueFF: "#158aff"

    signal picked(var value)

    padding: 6
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        color: "#ee202020"
        radius: 8
        border.color: "#33ffffff"
    }

    // A fixed width: a popup sized from its rows, placed by its size, loops.
    width: 220

    // The only child, so the popup takes its size: ids under a deferred
    // contentItem would be set up at once.
    Column {
        id: rows
        width: menu.availableWidth
        spacing: 2
        // Persian labels read from the right.
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        Text {
            id: headingText
            width: rows.width
            leftPadding: 12
            bottomPadding: 4
            visible: menu.heading.length > 0
            text: menu.heading
            color: "#99ffffff"
            font.pixelSize: 12
            horizontalAlignment: Text.AlignLeft
        }

        Repeater {
            model: menu.entries
            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                readonly property bool chosen: row.modelData.selected === true
                objectName: "choiceMenuEntry"
                property string label: row.modelData.label
                width: rows.width
                height: 34
                radius: 6
                color: rowArea.containsMouse || row.activeFocus ? "#33ffffff" : "transparent"
                activeFocusOnTab: true
                Accessible.role: Accessible.RadioButton
                Accessible.name: row.label
                Accessible.checkable: true
                Accessible.checked: row.chosen
                Accessible.onPressAction: row.pick()
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                        row.pick();
                        event.accepted = true;
                    }
                }

                function pick() {
                    menu.picked(row.modelData[menu.valueKey]);
                    menu.close();
                }

                Text {
                    id: tick
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14
                    text: row.chosen ? "✓" : ""
                    color: menu.blueFF
                    font.pixelSize: 14
                }
                Text {
                    anchors.left: tick.right
                    anchors.leftMargin: 6
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignLeft
                    text: row.label
                    color: row.chosen ? menu.blueFF : "#ffffff"
                    font.pixelSize: 14
                    elide: Text.ElideRight
                }
                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: row.pick()
                }
            }
        }
    }
}
