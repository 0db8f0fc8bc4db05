pragma ComponentBehavior: Bound
import QtQuick

// The window's own title bar (TitleBarContent draws what is on it). Dragging
// the bar moves the window.
// Until `contentActive` the bar is its colour alone: the window's first frame
// is drawn without its text, pictures and buttons, which come a frame later.
Rectangle {
    id: bar

    property bool fullScreen: false
    property bool contentActive: true

    implicitHeight: 36
    color: ShellColors.black06
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    // Fallback move for platforms without a system move (offscreen, some X11 set-ups).
    property point pressOffset
    property bool manualMove: false

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: (mouse) => {
            bar.manualMove = false;
            if (bar.fullScreen)
                return;
            const win = bar.Window.window;
            if (win && !win.startSystemMove()) {
                bar.manualMove = true;
                bar.pressOffset = Qt.point(mouse.x, mouse.y);
            }
        }
        onPositionChanged: (mouse) => {
            const win = bar.Window.window;
            if (!bar.manualMove || bar.fullScreen || !win)
                return;
            win.x += mouse.x - bar.pressOffset.x;
            win.y += mouse.y - bar.pressOffset.y;
        }
        onReleased: bar.manualMove = false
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
