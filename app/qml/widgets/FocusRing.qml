pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// Drawn around its parent while the keyboard focus is there.
Rectangle {
    property real inset: -3
    anchors.fill: parent
    anchors.margins: inset
    // Any item may be the parent; a Rectangle, or an item that declares a
    // radius, gets a ring rounded like itself.
    readonly property var host: parent
    radius: host && host.radius !== undefined ? host.radius + 3 : 6
    color: "transparent"
    border.width: 2
    border.color: AppColors.blueE9
    visible: parent !== null && parent.activeFocus
    z: 100
}
