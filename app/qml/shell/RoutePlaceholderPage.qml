pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

// Stands in for a page that is not written yet: shows its path and the extra
// value it was given.
Item {
    id: page

    property string routePath
    property var extra
    property string extraText

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 12

            Text {
                text: page.routePath
                color: ShellColors.white
                font.pixelSize: 22
                font.weight: Font.Bold
            }
            Text {
                width: parent.width
                text: page.extraText
                color: ShellColors.greyTextB5
                font.pixelSize: 14
                wrapMode: Text.WrapAnywhere
            }
        }
    }

    // Pages read their extra value after their first frame.
    Timer {
        interval: 0
        running: true
        onTriggered: page.extraText = page.extra === undefined || page.extra === null
                     ? "null" : JSON.stringify(page.extra)
    }
}
