pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// The viewer's preferences on a phone, pushed from the profile menu: the
// title bar with the way back, then the sections in one column.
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

    MobileProfileAppBar {
        id: bar
        width: parent.width
        title: "تنظیمات"
    }

    Flickable {
        id: scroll
        objectName: "settingsScroll"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: body.height + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        SettingsBody {
            id: body
            x: 16
            width: scroll.width - 32
            settings: settings
        }
    }
}
