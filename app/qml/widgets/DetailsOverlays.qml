pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// What both details layouts open over the page, wired to its state: the
// rate popup, the comment sheet and the file sheet (from its own file,
// loaded beside the page); and, after the first frame, the start of loading
// from the route's [type, imdbId].
Item {
    id: overlays

    required property MovieDetailsPageState details
    property var extra

    function openSheet(sheet: var) {
        sheet.open();
    }

    RatePopup {
        id: ratePopup
        onRated: value => overlays.details.submitRating(value)
    }

    WriteCommentSheet {
        id: writeSheet
        details: overlays.details
    }

    Loader {
        id: fileSheetLoader
        Component.onCompleted: fileSheetLoader.setSource("MovieFileSheet.qml", { picker: overlays.details.seasons })
    }

    Connections {
        target: overlays.details
        function onRatePopupRequested(rating: int) {
            ratePopup.openWith(rating);
        }
        function onWriteCommentRequested(replyTo: var) {
            writeSheet.openFor(replyTo);
        }
        function onPlayingListRequested() {
            if (fileSheetLoader.item)
                overlays.openSheet(fileSheetLoader.item);
        }
    }

    Timer {
        interval: 0
        running: true
        onTriggered: overlays.details.start(overlays.extra)
    }
}
