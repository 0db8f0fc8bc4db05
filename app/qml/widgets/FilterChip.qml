pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// `CommonSearchWidget.filterBoxUi`: a white rounded chip, the close icon
// (only when removable, and the only part that takes taps), then the text
// set left to right.
Rectangle {
    id: chip

    property string text
    property bool removable: true

    signal removed

    implicitWidth: content.implicitWidth + 24
    implicitHeight: 34
    radius: 17
    color: AppColors.white

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        Item {
            objectName: "chipClose"
            visible: chip.removable
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            // A dark cross.
            Repeater {
                model: [45, -45]
                delegate: Rectangle {
                    required property var modelData
                    anchors.centerIn: parent
                    width: 12
                    height: 2
                    radius: 1
                    rotation: modelData
                    color: AppColors.black06
                }
            }
            ClickArea {
                anchors.margins: -6
                accessibleName: "حذف " + chip.text
                onActivated: chip.removed()
            }
        }
        Text {
            objectName: "chipText"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            textFormat: Text.PlainText
            font: AppStyles.medium14Style
            color: AppColors.black06
            LayoutMirroring.enabled: false
            horizontalAlignment: Text.AlignLeft
        }
    }
}
