pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Orlavo.Core

// Shown for a path that is not in the route table.
Item {
    id: page

    property string routePath
    property var extra

    Column {
        anchors.centerIn: parent
        spacing: 16

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "صفحه پیدا نشد"
            color: ShellColors.white
            font.pixelSize: 22
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: String(page.extra ?? "")
            color: ShellColors.greyTextB5
            font.pixelSize: 14
        }
        Button {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "خانه"
            onClicked: Router.go(Router.initialLocation, null, true)
        }
    }
}
