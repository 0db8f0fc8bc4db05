pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core
import Orlavo

// The root: the title-bar slot above the routed pages. The window manager
// helper sizes and shows it; the router decides what the stacks hold.
// Every page declares `routePath` (string) and `extra` (var) and reads the
// extra value after its first frame; a page file is found by its class name.
// The first frame needs Qt Quick alone: the stacks (Qt Quick Controls), the
// title bar's contents and the resize handles load right after it, and until
// then the window shows the splash's face when the splash is the first page.
Window {
    id: root

    visible: false
    title: "Orlavo"
    color: ShellColors.black06
    flags: PageRegistry.windowFlags
    width: 1600
    height: 1000

    // The phone set has no desktop title bar, whatever the player asks for.
    TitleBarSlot {
        id: titleBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: visible ? implicitHeight : 0
        visible: !PageRegistry.mobileLayout
        contentActive: stacksLoader.active && visible
    }

    Item {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom

        SplashFace {
            anchors.fill: parent
            visible: Router.startsWithSplash && stacksLoader.status !== Loader.Ready
        }

        Loader {
            id: stacksLoader
            anchors.fill: parent
            active: false
            source: Qt.resolvedUrl("RouteStacks.qml")
        }
    }

    // The resize handles draw nothing: they come with the stacks, after the
    // first frame.
    Loader {
        id: resizeLoader
        anchors.fill: parent
        z: 2000
    }

    // Called once the first frame is on screen (or a second after start for
    // a window that is never drawn).
    function loadStacks() {
        if (stacksLoader.active)
            return;
        stacksLoader.active = true;
        resizeLoader.setSource(Qt.resolvedUrl("WindowResizeFrame.qml"),
                               { window: root, allowed: !PageRegistry.mobileLayout });
    }
    Component.onCompleted: Orientation.requestPortrait()
}
