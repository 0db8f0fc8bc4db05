pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Orlavo.Core

// What the title bar shows: logo and name on the left, minimise, full screen
// and close on the right.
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
