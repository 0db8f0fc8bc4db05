pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// `button`: fixed size, radius 10, optional icon and bold title; while
// loading the content cross-fades to a white indicator and presses are ignored.
Rectangle {
    id: button

    property string title
    property string iconPath
    property real icWidth: 20
    property color iconColor: "transparent"
    property color bgColor: AppColors.blueC8
    property color borderColor: "transparent"
    property color textColor: AppColors.white
    property bool isLoading: false
    // Read by screen readers when the button shows only an icon.
    property string accessibleName

    signal pressed

    function activate() {
        if (!button.isLoading)
            button.pressed();
    }

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: title !== "" ? title : accessibleName
    Accessible.focusable: true
    Accessible.onPressAction: activate()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            button.activate();
            event.accepted = true;
        }
    }

    // What the content needs with some room at the sides; the size is set
    // by the caller.
    implicitWidth: content.implicitWidth + 32
    radius: Common.borderRadius()
    color: bgColor
    border.width: borderColor.a > 0 ? 1 : 0
    border.color: borderColor

    Row {
        id: content
        objectName: "buttonContent"
        anchors.centerIn: parent
        spacing: 0
        opacity: button.isLoading ? 0 : 1
        Behavior on opacity {
            NumberAnimation { duration: 200 }
        }

        Item {
            visible: button.iconPath !== "" && button.title !== ""
            width: 3
            height: 1
        }
        SvgIcon {
            objectName: "buttonIcon"
            visible: button.iconPath !== ""
            anchors.verticalCenter: parent.verticalCenter
            path: button.iconPath
            iconWidth: button.icWidth
            color: button.iconColor
        }
        Item {
            visible: button.iconPath !== "" && button.title !== ""
            width: 6
            height: 1
        }
        Text {
            visible: button.title !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: button.title
            font: AppStyles.bold14Style
            color: button.textColor
        }
    }

    LoadingIndicator {
        objectName: "buttonIndicator"
        anchors.centerIn: parent
        color: AppColors.white
        opacity: button.isLoading ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: 200 }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: button.isLoading ? Qt.ArrowCursor : Qt.PointingHandCursor
        onClicked: button.activate()
    }

    FocusRing {}
}
