pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The desktop grid of a personal list: four columns of cells 5 wide to 8
// high inside the page's one scroll. Only the rows in sight (and a screen's
// worth either side) have cards: a GridView that does not scroll by itself
// stays over the visible part and follows the page's scroll position.
Item {
    id: grid

    property LibraryTitlesModel titles
    // The page's scroll, and where this grid starts in its content.
    property Flickable scrollView
    property real topInScroll
    property string deleteIcon
    property color deleteColor: AppColors.white

    signal openTitle(int row)
    signal deleteTitle(int row)

    readonly property real spacing: 16
    readonly property real cellWidth: (width - 3 * spacing) / 4
    readonly property real cellHeight: cellWidth * 8 / 5
    readonly property int rows: titles ? Math.ceil(titles.count / 4) : 0
    readonly property real visibleTop: scrollView ? Math.max(0, Math.min(height - cards.height,
                                                                     scrollView.contentY - topInScroll)) : 0

    height: rows > 0 ? rows * (cellHeight + spacing) - spacing : 0

    GridView {
        id: cards
        objectName: "libraryGrid"
        y: grid.visibleTop
        width: parent.width + grid.spacing
        height: Math.min(grid.height, grid.scrollView ? grid.scrollView.height : grid.height)
        interactive: false
        cellWidth: grid.cellWidth + grid.spacing
        cellHeight: grid.cellHeight + grid.spacing
        cacheBuffer: grid.scrollView ? Math.max(0, Math.round(grid.scrollView.height)) : 0
        contentY: grid.visibleTop
        model: grid.titles
        delegate: DesktopLibraryCard {
            required property int index
            width: grid.cellWidth
            height: grid.cellHeight
            deleteIcon: grid.deleteIcon
            deleteColor: grid.deleteColor
            onTapped: grid.openTitle(index)
            onDeleteTapped: grid.deleteTitle(index)
        }
    }
}
