pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orlavo.Core
import Orlavo

// The root: the title-bar slot above the routed pages. The window manager
// helper sizes and shows it; the router decides what the stacks hold.
// Every page declares `routePath` (string) and `extra` (var) and reads the
// extra value after its first frame; a page file is found by its class name.
ApplicationWindow {
    id: root

    visible: false
    title: "Orlavo"
    color: ShellColors.black06
    flags: PageRegistry.mobileLayout ? Qt.Window : (Qt.Window | Qt.FramelessWindowHint)
    width: 1600
    height: 1000

    function pageProperties(page: var): var {
        return { routePath: page.path, extra: page.extra };
    }

    function pushEntry(entry: var) {
        if (entry.shellId > 0)
            rootStack.push(shellComponent, { shellId: entry.shellId, initialPages: entry.inner });
        else
            rootStack.push(PageRegistry.pageUrl(entry.page), root.pageProperties(entry));
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TitleBarSlot {
            Layout.fillWidth: true
        }

        StackView {
            id: rootStack
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
        }
    }

    SnackBarHost {}

    MobileProfileDeleteSheet {}

    Component {
        id: shellComponent
        ShellFrame {}
    }

    Connections {
        target: Router

        function onRootPushed(entry: var) {
            root.pushEntry(entry);
        }
        function onRootPopped(count: int) {
            const keep = rootStack.depth - 1 - count;
            if (keep >= 0)
                rootStack.pop(rootStack.get(keep));
        }
        function onRootReset(entry: var) {
            rootStack.clear();
            root.pushEntry(entry);
        }
    }

    Component.onCompleted: {
        Orientation.requestPortrait();
        Router.start();
    }
}
