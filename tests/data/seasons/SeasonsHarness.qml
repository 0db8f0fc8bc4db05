import QtQuick
import QtQuick.Controls
import Orlavo.Core

// The seasons section and the movie file sheet on their own, for looking at
// them and tapping them in tests.
ApplicationWindow {
    id: window

    property SeasonsPicker picker
    property alias section: section
    property alias sheet: sheet

    width: 1100
    height: 760
    visible: true
    color: AppColors.black06

    Flickable {
        anchors.fill: parent
        contentHeight: section.height + 48

        DesktopSeasonsSection {
            id: section
            x: 24
            y: 24
            width: window.width - 48
            picker: window.picker
        }
    }

    MovieFileSheet {
        id: sheet
        picker: window.picker
    }
}
