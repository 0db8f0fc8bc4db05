pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Orlavo.Core

// What the title bar shows: logo and name on the left, the announcements'
// bell, minimise, full screen and close on the right.
RowLayout {
    id: content

    required property DesktopCustomTitleBar bar

    spacing: 8

    Image {
        source: "qrc:/assets/image/svg/logo.svg"
        sourceSize.width: 20
        sourceSize.height: 20
        Layout.preferredWidth: 20
        Layout.preferredHeight: 20
        fillMode: Image.PreserveAspectFit
    }
    Text {
        text: "Orlavo"
        color: ShellColors.white
        font.pixelSize: 14
        font.weight: Font.Medium
    }
    Item {
        Layout.fillWidth: true
    }

    AnnouncementsState {
        id: announcements
    }
    // Shown once there is an announcement (the home page loads them for a
    // signed-in viewer); the badge counts those not opened here yet.
    TitleBarButton {
        id: bell
        objectName: "announcementsBell"
        visible: announcements.items.length > 0
        accessibleName: "اعلان ها"
        onClicked: panel.opened ? panel.close() : panel.open()
        SvgIcon {
            anchors.centerIn: parent
            path: "assets/image/svg/notice.svg"
            iconWidth: 18
        }
        Rectangle {
            objectName: "announcementsBadge"
            visible: announcements.unreadCount > 0
            x: parent.width / 2 + 2
            y: 4
            width: Math.max(16, badgeText.implicitWidth + 8)
            height: 16
            radius: 8
            color: AppColors.red40
            Text {
                id: badgeText
                objectName: "announcementsBadgeText"
                anchors.centerIn: parent
                text: announcements.badgeText
                font: AppStyles.medium10Style
                color: AppColors.white
            }
        }
        AnnouncementsPanel {
            id: panel
            objectName: "announcementsPanel"
            announcements: announcements
            x: bell.width - width
            y: bell.height
        }
    }

    TitleBarButton {
        accessibleName: "کوچک کردن پنجره"
        onClicked: content.bar.Window.window.showMinimized()
        Rectangle {
            anchors.centerIn: parent
            width: 10
            height: 1.5
            color: ShellColors.white
        }
    }
    TitleBarButton {
        accessibleName: content.bar.fullScreen ? "خروج از تمام صفحه" : "تمام صفحه"
        onClicked: AppProviders.toolBarProvider.toggleFullScreen(content.bar.Window.window)
        Rectangle {
            anchors.centerIn: parent
            width: 10
            height: 10
            radius: 2
            color: "transparent"
            border.color: ShellColors.white
            border.width: 1.5
        }
    }
    TitleBarButton {
        hoverColor: "#c42b1c"
        accessibleName: "بستن"
        onClicked: content.bar.Window.window.close()
        Repeater {
            model: [45, -45]
            Rectangle {
                required property int modelData
                anchors.centerIn: parent
                width: 13
                height: 1.5
                radius: 1
                rotation: modelData
                color: ShellColors.white
            }
        }
    }
}
