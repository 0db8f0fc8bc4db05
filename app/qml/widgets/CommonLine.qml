pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// `line`: a 1-pixel divider, half-transparent grey, 12 pixels above and below.
Item {
    implicitWidth: parent ? parent.width : 0
    implicitHeight: 25
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 1
        color: AppColors.grey6F
        opacity: 0.5
    }
}
