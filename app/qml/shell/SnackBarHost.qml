pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The snack bar at the bottom of the window: 45 pixels of right-to-left text
// on the colour it was shown with. Taps on it do nothing.
Rectangle {
    id: bar
    objectName: "snackBar"

    anchors.left: parent.left
    anchors.right: parent.right
    height: 45
    // How far the bar has slid in: animated on its own, so a window resize
    // moves the bar at once and never slides it across the window.
    property real shown: SnackBar.visible ? 1 : 0
    y: parent.height - height * shown
    visible: shown > 0
    color: SnackBar.color
    z: 1000

    Behavior on shown {
        NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
    }

    Text {
        objectName: "snackBarText"
        anchors.fill: parent
        anchors.leftMargin: Common.padding().left
        anchors.rightMargin: Common.padding().right
        text: SnackBar.text
        font: AppStyles.medium14Style
        color: AppColors.white
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideLeft
    }

    MouseArea {
        anchors.fill: parent
    }
}
