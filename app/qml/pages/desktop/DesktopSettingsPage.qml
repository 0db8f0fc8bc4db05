pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// The viewer's preferences inside the side-menu shell: one scrolling column
// of sections, no wider than reads well.
Rectangle {
    id: page

    property string routePath
    property var extra

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    SettingsPageState {
        id: settings
    }

    Flickable {
        id: scroll
        objectName: "settingsScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: 24
            y: 24
            width: Math.min(scroll.width - 48, 760)
            spacing: 16

            Text {
                objectName: "settingsPageHeading"
                width: column.width
                text: "تنظیمات"
                font: AppStyles.bold20Style
                color: AppColors.white
                horizontalAlignment: Text.AlignLeft // the right, mirrored
            }
            SettingsBody {
                width: column.width
                settings: settings
            }
        }
    }
}
