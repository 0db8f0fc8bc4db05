pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The window's own title bar (TitleBarContent draws what is on it). Dragging
// the bar moves the window; a double click maximises or restores it.
// Until `contentActive` the bar is its colour alone: the window's first frame
// is drawn without its text, pictures and buttons, which come a frame later.
Rectangle {
    id: bar

    // Its button and F11 switch it (the window follows).
    readonly property bool fullScreen: AppProviders.toolBarProvider.fullScreen
    property bool contentActive: true

    implicitHeight: 36
    color: ShellColors.black06
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    // The move starts once the pointer has left the press point, so that a
    // double click (maximise or restore) still reaches the bar; platforms
    // without a system move (offscreen, some X11 set-ups) move it by hand.
    property point pressOffset
    property bool pressed: false
    property bool manualMove: false

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: (mouse) => {
            bar.pressed = !bar.fullScreen;
            bar.manualMove = false;
            bar.pressOffset = Qt.point(mouse.x, mouse.y);
        }
        onPositionChanged: (mouse) => {
            const win = bar.Window.window;
            if (!bar.pressed || bar.fullScreen || !win)
                return;
            const dx = mouse.x - bar.pressOffset.x;
            const dy = mouse.y - bar.pressOffset.y;
            if (!bar.manualMove) {
                if (Math.abs(dx) < Qt.styleHints.startDragDistance && Math.abs(dy) < Qt.styleHints.startDragDistance)
                    return;
                if (win.startSystemMove()) {
                    bar.pressed = false;
                    return;
                }
                bar.manualMove = true;
            }
            win.x += dx;
            win.y += dy;
        }
        onReleased: {
            bar.pressed = false;
            bar.manualMove = false;
        }
        onDoubleClicked: {
            const win = bar.Window.window;
            if (bar.fullScreen || !win)
                return;
            win.visibility = win.visibility === Window.Maximized ? Window.Windowed : Window.Maximized;
        }
    }

    // Its own file: a loader cannot make a bound inline component here.
    Loader {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 4
    }
    function loadContent() {
        if (bar.contentActive && content.status === Loader.Null)
            content.setSource(Qt.resolvedUrl("TitleBarContent.qml"), { bar: bar });
    }
    onContentActiveChanged: loadContent()
    Component.onCompleted: loadContent()
}
