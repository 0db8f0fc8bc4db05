pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// Home: the slides, then the feed as a three-column grid of cards, all in
// one scroll; further pages load as the end comes near.
Rectangle {
    id: page

    property string routePath
    property var extra

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    HomePageState {
        id: home
        onRemoveConfirmRequested: removeConfirm.open()
    }

    // Back from a page on top (the player): its memory may have moved on.
    onVisibleChanged: if (visible) home.reloadMemory()

    // The keyboard walks the cards in their order (Tab, or the arrows as
    // they lie on screen); the page scrolls so the card with the focus is
    // in view, which also makes its row's card exist.
    function revealRow(row: int) {
        const pitch = grid.cellHeight + grid.spacing;
        const top = column.y + grid.y + row * pitch;
        const bottom = top + grid.cellHeight;
        const margin = 12;
        let y = scroll.contentY;
        if (top - margin < y)
            y = top - margin;
        else if (bottom + margin > y + scroll.height)
            y = bottom + margin - scroll.height;
        scroll.contentY = Math.max(0, Math.min(y, scroll.contentHeight - scroll.height));
    }
    function focusCard(index: int): bool {
        if (index < 0 || index >= home.feed.count)
            return false;
        page.revealRow(Math.floor(index / 3));
        const card = cards.itemAtIndex(index);
        if (!card)
            return false;
        card.forceActiveFocus(Qt.TabFocusReason);
        return true;
    }

    Flickable {
        id: scroll
        objectName: "homeScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        // Every change goes to the state: it tells the viewer's scrolling
        // from a layout change.
        onContentYChanged: home.onScrolled(contentY, contentHeight, height)
        onContentHeightChanged: home.onScrolled(contentY, contentHeight, height)
        onHeightChanged: home.onScrolled(contentY, contentHeight, height)

        Column {
            id: column
            x: 24
            y: 24
            width: scroll.width - 48
            spacing: 24

            DesktopSlideshowWidget {
                id: slideshow
                width: parent.width
                height: page.width > 0 && visible ? implicitHeight : 0
                slides: home.slides
                onSlideTapped: (type, imdbId) => home.openTitle(type, imdbId)
                onActiveFocusChanged: if (activeFocus) scroll.contentY = 0
                Keys.onTabPressed: event => event.accepted = page.focusCard(0)
                Keys.onDownPressed: event => event.accepted = page.focusCard(0)
            }

            ContinueWatchingRow {
                width: parent.width
                home: home
                cardWidth: Math.max(120, (width - 5 * 12) / 6.5)
            }

            // The grid takes its full height in the page's one scroll, but
            // only the rows in sight (and a screen's worth either side) have
            // cards: a GridView that does not scroll by itself stays over
            // the visible part and follows the page's scroll position.
            Item {
                id: grid
                readonly property real spacing: 16
                readonly property real cellWidth: (width - 2 * spacing) / 3
                readonly property real cellHeight: cellWidth / 0.75
                readonly property int rows: Math.ceil(home.feed.count / 3)
                // Where the viewport starts, in the grid's own coordinates.
                readonly property real visibleTop: Math.max(0, Math.min(height - cards.height,
                                                                         scroll.contentY - column.y - y))
                // The rows the viewport shows. Cards kept ready beyond them
                // are hidden: a hidden item leaves the scene graph, which the
                // software renderer otherwise walks on every frame of the
                // slides (a card merely scrolled out stays in it).
                readonly property real pitch: cellHeight + spacing
                readonly property int firstRowInSight: Math.floor(Math.max(0, scroll.contentY - column.y - y) / pitch)
                readonly property int lastRowInSight: Math.floor((scroll.contentY + scroll.height - column.y - y) / pitch)
                width: parent.width
                height: rows > 0 ? rows * (cellHeight + spacing) - spacing : 0
                visible: home.feed.count > 0

                GridView {
                    id: cards
                    objectName: "homeGrid"
                    y: grid.visibleTop
                    width: parent.width + grid.spacing
                    height: Math.min(grid.height, scroll.height)
                    interactive: false
                    cellWidth: grid.cellWidth + grid.spacing
                    cellHeight: grid.cellHeight + grid.spacing
                    cacheBuffer: Math.max(0, Math.round(scroll.height))
                    contentY: grid.visibleTop
                    model: home.feed
                    delegate: DesktopMovieCard {
                        id: card
                        required property int index
                        required property var type
                        required property var imdbId
                        objectName: "homeCard"
                        width: grid.cellWidth
                        height: grid.cellHeight
                        readonly property int row: Math.floor(index / 3)
                        // The card with the keyboard's focus stays, whatever the scroll.
                        visible: activeFocus || (row >= grid.firstRowInSight && row <= grid.lastRowInSight)
                        onTapped: home.openTitle(type, imdbId)
                        onActiveFocusChanged: if (activeFocus) page.revealRow(row)

                        // Past the last card (or before the first) the focus
                        // goes on to what follows the grid (or the slides).
                        function moveBy(step: int, event: var) {
                            if (page.focusCard(card.index + step))
                                event.accepted = true;
                            else if (step < 0 && card.index + step < 0 && slideshow.visible) {
                                slideshow.forceActiveFocus(Qt.BacktabFocusReason);
                                event.accepted = true;
                            } else {
                                event.accepted = false;
                            }
                        }
                        readonly property int ahead: cards.effectiveLayoutDirection === Qt.RightToLeft ? -1 : 1
                        Keys.onTabPressed: event => card.moveBy(1, event)
                        Keys.onBacktabPressed: event => card.moveBy(-1, event)
                        Keys.onRightPressed: event => card.moveBy(card.ahead, event)
                        Keys.onLeftPressed: event => card.moveBy(-card.ahead, event)
                        Keys.onDownPressed: event => {
                            if (card.index + 3 < home.feed.count)
                                card.moveBy(3, event);
                            else
                                event.accepted = true;
                        }
                        Keys.onUpPressed: event => card.moveBy(card.index >= 3 ? -3 : -card.index - 1, event)
                    }
                }
            }

            LoadingIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: home.isLoading
                height: visible ? implicitHeight : 0
            }

            // A failed page: say so instead of spinning, and offer a retry.
            Column {
                objectName: "homeFailed"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: home.failed
                height: visible ? implicitHeight : 0
                spacing: 12

                Text {
                    objectName: "homeFailedText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: home.failure == LoadFailure.Unreadable ? "پاسخ سرور قابل خواندن نبود." : "ارتباط با سرور برقرار نشد."
                    font: AppStyles.medium14Style
                    color: AppColors.white
                }
                CommonButton {
                    objectName: "homeRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 140
                    height: 42
                    title: "تلاش دوباره"
                    onPressed: home.retry()
                }
            }
        }
    }

    // A card's remove control asks first.
    Popup {
        id: removeConfirm
        objectName: "watchingRemoveConfirm"
        anchors.centerIn: parent
        modal: true
        padding: 24
        background: Rectangle {
            color: AppColors.greyBG23
            radius: Common.borderRadius()
        }
        onClosed: home.cancelRemoveWatching()
        contentItem: Column {
            spacing: 24
            Text {
                objectName: "watchingRemoveQuestion"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "از لیست ادامه تماشا حذف شود؟"
                font: AppStyles.medium16Style
                color: AppColors.white
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                CommonButton {
                    objectName: "watchingRemoveYes"
                    width: 120
                    height: 44
                    title: "بله"
                    bgColor: AppColors.red40
                    onPressed: {
                        home.confirmRemoveWatching();
                        removeConfirm.close();
                    }
                }
                CommonButton {
                    objectName: "watchingRemoveNo"
                    width: 120
                    height: 44
                    title: "خیر"
                    bgColor: AppColors.greyStroke38
                    onPressed: removeConfirm.close()
                }
            }
        }
    }

    // After the first frame: everything afresh.
    Timer {
        interval: 0
        running: true
        onTriggered: home.start()
    }
}
