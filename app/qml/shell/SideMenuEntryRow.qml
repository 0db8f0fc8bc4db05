pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Orlavo.Core

// One menu entry: icon and text. The icon tint cross-fades in 400 ms.
Item {
    id: row

    property string text
    property string icon
    property bool highlighted: false
    signal tapped()

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.focusable: true
    Accessible.checkable: true
    Accessible.checked: highlighted
    Accessible.selected: highlighted
    Accessible.onPressAction: row.tapped()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            row.tapped();
            event.accepted = true;
        }
    }

    implicitHeight: 48
    // Wide enough for the whole label: the menu never cuts it.
    implicitWidth: entryRow.anchors.leftMargin + 24 + entryRow.spacing + label.implicitWidth
        + entryRow.anchors.rightMargin

    function tinted(color: color): string {
        return "image://tinted/" + color.toString().slice(1) + "/" + row.icon;
    }

    RowLayout {
        id: entryRow
        anchors.fill: parent
        anchors.leftMargin: Common.padding().left
        anchors.rightMargin: Common.padding().right
        spacing: 12

        Item {
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24

            Image {
                anchors.fill: parent
                source: row.icon ? row.tinted(ShellColors.greyAA) : ""
                sourceSize.width: 48
                sourceSize.height: 48
                fillMode: Image.PreserveAspectFit
                opacity: row.highlighted ? 0 : 1
                Behavior on opacity {
                    NumberAnimation { duration: 400 }
                }
            }
            Image {
                anchors.fill: parent
                source: row.icon ? row.tinted(ShellColors.blueE9) : ""
                sourceSize.width: 48
                sourceSize.height: 48
                fillMode: Image.PreserveAspectFit
                opacity: row.highlighted ? 1 : 0
                Behavior on opacity {
                    NumberAnimation { duration: 400 }
                }
            }
        }

        Text {
            id: label
            Layout.fillWidth: true
            text: row.text
            color: row.highlighted ? ShellColors.white : ShellColors.greyTextB5
            font.pixelSize: 16
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: row.tapped()
    }

    FocusRing { inset: 2 }
}
