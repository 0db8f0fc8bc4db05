import QtQuick
import Orlavo.Core

// Drawn around its parent while the keyboard focus is there.
Rectangle {
    property real inset: -3
    anchors.fill: parent
    anchors.margins: inset
    radius: parent && parent.radius !== undefined ? parent.radius + 3 : 6
    color: "transparent"
    border.width: 2
    border.color: AppColors.blueE9
    visible: parent !== null && parent.activeFocus
    z: 100
}
