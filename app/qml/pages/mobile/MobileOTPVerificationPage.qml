pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The code page of the phone set: four boxes (left to right), the link back
// to the phone page and the button. The code belongs to the number the
// route brought.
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
        onFocusCleared: focusSink.forceActiveFocus()
    }

    // Read after the first frame, as every page does.
    Timer {
        interval: 0
        running: true
        onTriggered: {
            login.routePhone = typeof page.extra === "string" ? page.extra : "";
            box0.forceActiveFocus();
        }
    }

    // Holds the focus no box keeps; Enter there still submits.
    Item {
        id: focusSink
        focus: false
        Keys.onReturnPressed: login.submitCode()
        Keys.onEnterPressed: login.submitCode()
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
            text: "کد تایید ارسال شده را وارد کنید"
            font: AppStyles.medium16Style
            color: AppColors.white
            horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
        }
        Item { width: 1; height: 24 }

        // Centred, left to right: each box's next box is the one to its right.
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            LayoutMirroring.enabled: false
            spacing: 12

            CodeInputBox {
                id: box0
                objectName: "codeBox0"
                nextBox: box1
                text: login.codes[0]
                onEdited: value => login.setCode(0, value)
                onPasted: code => login.onPastedCode(code)
                onAccepted: login.submitCode()
            }
            CodeInputBox {
                id: box1
                objectName: "codeBox1"
                nextBox: box2
                previousBox: box0
                text: login.codes[1]
                onEdited: value => login.setCode(1, value)
                onPasted: code => login.onPastedCode(code)
                onAccepted: login.submitCode()
            }
            CodeInputBox {
                id: box2
                objectName: "codeBox2"
                nextBox: box3
                previousBox: box1
                text: login.codes[2]
                onEdited: value => login.setCode(2, value)
                onPasted: code => login.onPastedCode(code)
                onAccepted: login.submitCode()
            }
            CodeInputBox {
                id: box3
                objectName: "codeBox3"
                focusSink: focusSink
                previousBox: box2
                text: login.codes[3]
                onEdited: value => login.setCode(3, value)
                onPasted: code => login.onPastedCode(code)
                onAccepted: login.submitCode()
            }
        }
        Item { width: 1; height: 20 }
        Text {
            objectName: "changeNumberLink"
            x: parent.width - width // at the reading start, on the right
            text: "تغییر شماره همراه"
            font: AppStyles.medium14Style
            color: AppColors.blueC8
            ClickArea {
                accessibleName: "تغییر شماره همراه"
                onActivated: login.changeNumber()
            }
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
        title: "تایید"
        isLoading: login.isLoading
        onPressed: login.submitCode()
    }
}
