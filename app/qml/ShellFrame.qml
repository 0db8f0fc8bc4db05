pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Orlavo.Core
import Orlavo

// The shell: the side menu around the inner stack of the main sections.
DesktopSideMenuWidget {
    id: frame

    required shellId
    required property var initialPages

    function pushPage(page: var) {
        inner.push(PageRegistry.pageUrl(page.page), { routePath: page.path, extra: page.extra });
    }

    StackView {
        id: inner
        objectName: "shellStack"
        anchors.fill: parent
        clip: true
    }

    Connections {
        target: Router

        function onInnerPushed(shellId: int, page: var) {
            if (shellId === frame.shellId)
                frame.pushPage(page);
        }
        function onInnerPopped(shellId: int) {
            if (shellId === frame.shellId)
                inner.pop();
        }
        function onInnerPoppedToFirst(shellId: int) {
            if (shellId === frame.shellId && inner.depth > 1)
                inner.pop(inner.get(0));
        }
        function onInnerReset(shellId: int, page: var) {
            if (shellId !== frame.shellId)
                return;
            inner.clear();
            frame.pushPage(page);
        }
    }

    Component.onCompleted: {
        for (const page of frame.initialPages)
            frame.pushPage(page);
    }
}
