pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The phone page of the phone set: logo, word mark, heading, the number
// field, and the button at the bottom.
Rectangle {
    id: page

    property string routePath
    property var extra

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    LoginPageState {
        id: login
        mobile: true
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: Math.max(48, page.height * 0.12)
        anchors.leftMargin: Common.padding().left
        anchors.rightMargin: Common.padding().right
        spacing: 0

        SvgIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            path: "assets/image/svg/logo.svg"
            iconWidth: 72
        }
        Item { width: 1; height: 16 }
        AssetImage {
            anchors.horizontalCenter: parent.horizontalCenter
            path: "assets/image/png/logo-text.png"
            width: 140
            height: 40
        }
        Item { width: 1; height: 48 }
        Text {
            width: parent.width
            text: "شماره همراه خود را وارد کنید"
            font: AppStyles.medium16Style
            color: AppColors.white
            horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
        }
        Item { width: 1; height: 16 }
        InputField {
            objectName: "phoneField"
            width: parent.width
            hintText: "۰۹۱۲۳۴۵۴۶۷۸"
            maximumLength: 11
            horizontalAlignment: TextInput.AlignLeft
            // The number runs left to right, its hint too.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            text: login.phone
            onTextEdited: login.phone = text
            onAccepted: login.submitPhone()
        }
    }

    CommonButton {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: Common.padding().left
        anchors.rightMargin: Common.padding().right
        // Lifted above a snack bar while one shows (45 px), never under it.
        anchors.bottomMargin: SnackBar.visible ? 45 + 16 : 32
        Behavior on anchors.bottomMargin {
            NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
        }
        height: 50
        title: "دریافت کد تایید"
        isLoading: login.isLoading
        onPressed: login.submitPhone()
    }
}
