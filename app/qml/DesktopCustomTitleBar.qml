pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts

// The window's own title bar: logo and name on the left, minimise, full
// screen and close on the right. Dragging the bar moves the window.
Rectangle {
    id: bar

    property bool fullScreen: false

    implicitHeight: 36
    color: ShellColors.black06
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    // Fallback move for platforms without a system move (offscreen, some X11 set-ups).
    property point pressOffset
    property bool manualMove: false

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: (mouse) => {
            bar.manualMove = false;
            if (bar.fullScreen)
                return;
            const win = bar.Window.window;
            if (win && !win.startSystemMove()) {
                bar.manualMove = true;
                bar.pressOffset = Qt.point(mouse.x, mouse.y);
            }
        }
        onPositionChanged: (mouse) => {
            const win = bar.Window.window;
            if (!bar.manualMove || bar.fullScreen || !win)
                return;
            win.x += mouse.x - bar.pressOffset.x;
            win.y += mouse.y - bar.pressOffset.y;
        }
        onReleased: bar.manualMove = false
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 4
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
            onClicked: bar.Window.window.showMinimized()
            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 1.5
                color: ShellColors.white
            }
        }
        TitleBarButton {
            accessibleName: bar.fullScreen ? "خروج از تمام صفحه" : "تمام صفحه"
            onClicked: {
                bar.fullScreen = !bar.fullScreen;
                if (bar.fullScreen)
                    bar.Window.window.showFullScreen();
                else
                    bar.Window.window.showNormal();
            }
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
            onClicked: bar.Window.window.close()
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
}
