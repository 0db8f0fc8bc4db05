pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick

// The colours the window chrome uses.
QtObject {
    readonly property color black06: "#060606"
    readonly property color blueE9: "#008ce9"
    readonly property color greyAA: "#aaaaaa"
    readonly property color greyTextB5: "#b5b5b5"
    readonly property color white: "#ffffff"
}
