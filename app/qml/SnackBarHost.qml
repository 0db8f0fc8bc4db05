pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The snack bar at the bottom of the window: 45 pixels of right-to-left text
// on the colour it was shown with. Taps on it do nothing.
Rectangle {
    id: bar

    anchors.left: parent.left
    anchors.right: parent.right
    height: 45
    y: SnackBar.visible ? parent.height - height : parent.height
    visible: y < parent.height
    color: SnackBar.color
    z: 1000

    Behavior on y {
        NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
    }

    Text {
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
