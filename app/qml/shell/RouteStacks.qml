pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Orlavo.Core
import Orlavo

// The routed pages: the root stack, and the overlays every page may use (snack
// bars, the delete sheet). Loaded after the window's first frame.
Item {
    id: stacks

    function pageProperties(page: var): var {
        return { routePath: page.path, extra: page.extra };
    }

    function pushEntry(entry: var) {
        if (entry.shellId > 0)
            rootStack.push(shellComponent, { shellId: entry.shellId, initialPages: entry.inner });
        else
            rootStack.push(PageRegistry.pageUrl(entry.page), stacks.pageProperties(entry));
    }

    StackView {
        id: rootStack
        anchors.fill: parent
        clip: true
    }

    // Snack bars end at the window's bottom, or above the phone's bottom bar.
    Item {
        anchors.fill: parent
        anchors.bottomMargin: Router.mobileLayout && Router.shellOnTop ? 64 : 0
        clip: true
        z: 1000

        SnackBarHost {}
    }

    MobileProfileDeleteSheet {}

    Component {
        id: shellComponent
        ShellFrame {}
    }

    Connections {
        target: Router

        function onRootPushed(entry: var) {
            stacks.pushEntry(entry);
        }
        function onRootPopped(count: int) {
            const keep = rootStack.depth - 1 - count;
            if (keep >= 0)
                rootStack.pop(rootStack.get(keep));
        }
        function onRootReset(entry: var) {
            rootStack.clear();
            stacks.pushEntry(entry);
        }
    }

    Component.onCompleted: Router.start()
}
