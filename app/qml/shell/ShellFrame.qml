import QtQuick
import QtQuick.Controls
import Orlavo.Core
import Orlavo

// The shell: the inner stack of the main sections in its frame, the side
// menu on the desktop or the bottom bar on a phone.
Item {
    id: frame

    required property int shellId
    required property var initialPages

    function pushPage(page: var) {
        inner.push(PageRegistry.pageUrl(page.page), { routePath: page.path, extra: page.extra });
    }

    Component {
        id: sideMenu
        DesktopSideMenuWidget {
            shellId: frame.shellId
        }
    }
    Component {
        id: bottomNav
        MobileBottomNavFrame {
            shellId: frame.shellId
        }
    }
    Loader {
        id: chrome
        anchors.fill: parent
        sourceComponent: PageRegistry.mobileLayout ? bottomNav : sideMenu
    }

    StackView {
        id: inner
        objectName: "shellStack"
        parent: chrome.item ? chrome.item.pageSlot : frame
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
