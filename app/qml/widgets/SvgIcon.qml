pragma ComponentBehavior: Bound
import QtQuick

// `SvgWidget.svgAssets`: an asset picture fitted within `iconWidth` (natural
// size when 0), tinted with `color` unless it is transparent.
Image {
    id: icon

    property string path
    property real iconWidth: 0
    property color color: "transparent"

    readonly property bool tinted: color.a > 0
    readonly property string hex: color.toString().slice(1).slice(-6)

    source: path === "" ? "" : (tinted ? "image://tinted/" + hex + "/" + path : "qrc:/" + path)
    fillMode: Image.PreserveAspectFit
    width: iconWidth > 0 ? iconWidth : implicitWidth
    height: iconWidth > 0 && implicitWidth > 0 ? iconWidth * implicitHeight / implicitWidth : implicitHeight
    // Drawn at twice the shown size so it stays sharp on dense screens.
    sourceSize.width: iconWidth > 0 ? Math.ceil(iconWidth * 2) : 0
    sourceSize.height: iconWidth > 0 ? Math.ceil(iconWidth * 2) : 0
    smooth: true
}
