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
            SvgIcon {
                anchors.centerIn: parent
                path: "assets/image/svg/close-circle.svg"
                iconWidth: 16
                color: AppColors.black06
            }
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                cursorShape: Qt.PointingHandCursor
                onClicked: chip.removed()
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
