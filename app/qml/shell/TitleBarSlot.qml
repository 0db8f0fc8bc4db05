pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The title bar while the tool-bar flag is on, else nothing: both the height
// and the bar cross-fade in 250 ms.
Item {
    id: slot

    readonly property bool shown: AppProviders.toolBarProvider.isShow
    // The bar's text, logo and buttons; off for the window's first frame.
    property bool contentActive: true
    property real shownHeight: shown ? bar.implicitHeight : 0

    Behavior on shownHeight {
        NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
    }

    implicitHeight: shownHeight
    clip: true

    DesktopCustomTitleBar {
        id: bar
        width: slot.width
        contentActive: slot.contentActive
        opacity: slot.shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: 250 }
        }
    }
}
