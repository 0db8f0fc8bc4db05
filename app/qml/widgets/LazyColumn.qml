pragma ComponentBehavior: Bound
import QtQuick

// A list laid out at full height inside a page's one scroll, with rows made
// only for the part in sight (and a screen's worth either side): a ListView
// that does not scroll by itself stays over the visible part.
Item {
    id: lazy

    property alias model: rows.model
    property alias delegate: rows.delegate
    property real rowHeight: 100
    property real rowSpacing: 0
    // The page's scroll position measured from this item's top, and the
    // height of the page's viewport.
    property real viewTop: 0
    property real viewHeight: 0
    readonly property int count: rows.count
    readonly property real visibleTop: Math.max(0, Math.min(height - rows.height, viewTop))

    implicitHeight: count > 0 ? count * (rowHeight + rowSpacing) - rowSpacing : 0

    ListView {
        id: rows
        objectName: "lazyRows"
        y: lazy.visibleTop
        width: parent.width
        height: Math.min(lazy.height, lazy.viewHeight)
        interactive: false
        spacing: lazy.rowSpacing
        cacheBuffer: Math.max(0, Math.round(lazy.viewHeight))
        contentY: lazy.visibleTop
    }
}
