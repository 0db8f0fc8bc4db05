pragma ComponentBehavior: Bound
import QtQuick

// Resize handles along the edges and corners of the borderless window. The
// platform resizes (startSystemResize); where it cannot, the handles move the
// edges themselves. Off in full screen and when maximised.
Item {
    id: frame

    // The window to resize; the frame fills its content.
    required property Window window
    property real thickness: 6
    // False for a window with the platform's own frame.
    property bool allowed: true

    readonly property bool active: frame.window.visibility !== Window.FullScreen
        && frame.window.visibility !== Window.Maximized

    anchors.fill: parent
    visible: frame.allowed && frame.active
    z: 2000

    component Handle: MouseArea {
        id: handle

        required property int edges

        // Fallback: the window's geometry and the pointer at the press, in screen pixels.
        property rect startGeometry
        property point startPointer
        property bool manual: false

        acceptedButtons: Qt.LeftButton
        hoverEnabled: true
        cursorShape: {
            const e = handle.edges;
            const horizontal = (e & (Qt.LeftEdge | Qt.RightEdge)) !== 0;
            const vertical = (e & (Qt.TopEdge | Qt.BottomEdge)) !== 0;
            if (horizontal && vertical) {
                const backslash = e === (Qt.TopEdge | Qt.LeftEdge) || e === (Qt.BottomEdge | Qt.RightEdge);
                return backslash ? Qt.SizeFDiagCursor : Qt.SizeBDiagCursor;
            }
            return horizontal ? Qt.SizeHorCursor : Qt.SizeVerCursor;
        }

        onPressed: (mouse) => {
            const win = handle.Window.window;
            handle.manual = !win.startSystemResize(handle.edges);
            if (handle.manual) {
                handle.startGeometry = Qt.rect(win.x, win.y, win.width, win.height);
                handle.startPointer = handle.mapToGlobal(mouse.x, mouse.y);
            }
        }
        onPositionChanged: (mouse) => {
            if (!handle.manual || !handle.pressed)
                return;
            const win = handle.Window.window;
            const now = handle.mapToGlobal(mouse.x, mouse.y);
            const dx = now.x - handle.startPointer.x;
            const dy = now.y - handle.startPointer.y;
            const g = handle.startGeometry;
            let left = g.x, top = g.y, right = g.x + g.width, bottom = g.y + g.height;
            const minW = Math.max(1, win.minimumWidth), minH = Math.max(1, win.minimumHeight);
            if (handle.edges & Qt.LeftEdge)
                left = Math.min(g.x + dx, right - minW);
            if (handle.edges & Qt.RightEdge)
                right = Math.max(right + dx, left + minW);
            if (handle.edges & Qt.TopEdge)
                top = Math.min(g.y + dy, bottom - minH);
            if (handle.edges & Qt.BottomEdge)
                bottom = Math.max(bottom + dy, top + minH);
            win.x = left;
            win.y = top;
            win.width = right - left;
            win.height = bottom - top;
        }
        onReleased: handle.manual = false
        onCanceled: handle.manual = false
    }

    Handle {
        objectName: "resizeLeft"
        edges: Qt.LeftEdge
        x: 0
        y: frame.thickness
        width: frame.thickness
        height: frame.height - 2 * frame.thickness
    }
    Handle {
        objectName: "resizeRight"
        edges: Qt.RightEdge
        x: frame.width - width
        y: frame.thickness
        width: frame.thickness
        height: frame.height - 2 * frame.thickness
    }
    Handle {
        objectName: "resizeTop"
        edges: Qt.TopEdge
        x: frame.thickness
        y: 0
        width: frame.width - 2 * frame.thickness
        height: frame.thickness
    }
    Handle {
        objectName: "resizeBottom"
        edges: Qt.BottomEdge
        x: frame.thickness
        y: frame.height - height
        width: frame.width - 2 * frame.thickness
        height: frame.thickness
    }
    Handle {
        objectName: "resizeTopLeft"
        edges: Qt.TopEdge | Qt.LeftEdge
        x: 0
        y: 0
        width: frame.thickness * 2
        height: frame.thickness * 2
    }
    Handle {
        objectName: "resizeTopRight"
        edges: Qt.TopEdge | Qt.RightEdge
        x: frame.width - width
        y: 0
        width: frame.thickness * 2
        height: frame.thickness * 2
    }
    Handle {
        objectName: "resizeBottomLeft"
        edges: Qt.BottomEdge | Qt.LeftEdge
        x: 0
        y: frame.height - height
        width: frame.thickness * 2
        height: frame.thickness * 2
    }
    Handle {
        objectName: "resizeBottomRight"
        edges: Qt.BottomEdge | Qt.RightEdge
        x: frame.width - width
        y: frame.height - height
        width: frame.thickness * 2
        height: frame.thickness * 2
    }
}
