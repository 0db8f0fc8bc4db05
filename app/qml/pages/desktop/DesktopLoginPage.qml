pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// Sign-in: the texts panel (right) and the form panel with the phone stage
// or the code stage (left).
Rectangle {
    id: page

    property string routePath
    property var extra

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    LoginPageState {
        id: login
        onFocusCleared: focusSink.forceActiveFocus()
    }

    // The welcome texts of the init data; the splash no longer waits a
    // second for them, so the card follows them when they come after it.
    readonly property var loginStatics: {
        const init = AppProviders.mainProvider.initModel;
        const statics = init ? init.statics : undefined;
        return statics && statics.loginPage ? statics.loginPage : undefined;
    }

    // Holds the focus that no code box keeps (after a paste or the last
    // digit); Enter there still submits the code.
    Item {
        id: focusSink
        objectName: "loginFocusSink"
        focus: false
        Keys.onReturnPressed: focusSink.submitIfCodeStage()
        Keys.onEnterPressed: focusSink.submitIfCodeStage()
        function submitIfCodeStage() {
            if (!login.isPhoneStage)
                login.submitCode();
        }
    }

    Row {
        anchors.fill: parent

        // Texts panel.
        Item {
            width: page.width / 2
            height: page.height
            clip: true

            Image {
                anchors.fill: parent
                source: "qrc:/assets/image/png/desktop-login-bg.png"
                fillMode: Image.PreserveAspectCrop
                sourceSize.width: Math.max(1, Math.ceil(width))
            }

            Column {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 40
                spacing: 16

                ListView {
                    id: carousel
                    width: parent.width
                    height: 150
                    orientation: ListView.Horizontal
                    snapMode: ListView.SnapOneItem
                    highlightRangeMode: ListView.StrictlyEnforceRange
                    highlightMoveDuration: 500
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    model: login.carouselPageCount
                    currentIndex: login.carouselPage
                    onCurrentIndexChanged: login.carouselPage = currentIndex

                    delegate: Rectangle {
                        id: card
                        required property int index
                        readonly property string cardTitle: page.loginStatics && page.loginStatics.title
                                                            ? page.loginStatics.title : ""
                        readonly property string cardDescription: page.loginStatics && page.loginStatics.description
                                                                  ? page.loginStatics.description : ""
                        width: carousel.width
                        height: carousel.height
                        radius: 12
                        color: Qt.rgba(0, 0, 0, 0.55)
                        Column {
                            anchors.fill: parent
                            anchors.margins: 20
                            spacing: 10
                            Text {
                                width: parent.width
                                text: card.cardTitle
                                font: AppStyles.bold18Style
                                color: AppColors.white
                                horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
                                elide: Text.ElideLeft
                            }
                            Text {
                                width: parent.width
                                height: parent.height - 40
                                text: card.cardDescription
                                font: AppStyles.regular14Style
                                color: AppColors.greyTextB5
                                horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
                                wrapMode: Text.WordWrap
                                elide: Text.ElideLeft
                                lineHeight: 1.3
                            }
                        }
                    }
                }

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 6
                    Repeater {
                        model: login.carouselPageCount
                        Rectangle {
                            required property int index
                            width: 8
                            height: 8
                            radius: 4
                            color: AppColors.white
                            opacity: index === login.carouselPage ? 1 : 0.3
                        }
                    }
                }
            }
        }

        // Form panel.
        Item {
            width: page.width / 2
            height: page.height

            Column {
                id: form
                anchors.centerIn: parent
                width: Math.min(parent.width - 96, 380)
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
                Item { width: 1; height: 40 }
                Text {
                    width: parent.width
                    text: login.isPhoneStage ? "شماره همراه خود را وارد کنید" : "کد تایید ارسال شده را وارد کنید"
                    font: AppStyles.medium16Style
                    color: AppColors.white
                    horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
                }
                Item { width: 1; height: 16 }

                // Phone stage.
                Column {
                    width: parent.width
                    visible: login.isPhoneStage
                    spacing: 24
                    // Back from the code stage, ready for the number again.
                    onVisibleChanged: {
                        if (visible)
                            phoneField.forceActiveFocus();
                    }

                    InputField {
                        id: phoneField
                        objectName: "phoneField"
                        Accessible.name: "شماره همراه"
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
                    CommonButton {
                        width: parent.width
                        height: 50
                        title: "دریافت کد تایید"
                        isLoading: login.isLoading
                        onPressed: login.submitPhone()
                    }
                }

                // Code stage.
                Column {
                    width: parent.width
                    visible: !login.isPhoneStage
                    spacing: 16
                    // The stage opens ready for the first digit.
                    onVisibleChanged: {
                        if (visible)
                            box0.forceActiveFocus();
                    }

                    // Left to right: each box's next box is the one to its right.
                    Row {
                        id: boxes
                        width: parent.width
                        LayoutMirroring.enabled: false
                        spacing: (width - 4 * 56) / 3

                        CodeInputBox {
                            id: box0
                            objectName: "codeBox0"
                            Accessible.name: "کد تایید، رقم ۱"
                            nextBox: box1
                            text: login.codes[0]
                            onEdited: value => login.setCode(0, value)
                            onPasted: code => login.onPastedCode(code)
                            onAccepted: login.submitCode()
                        }
                        CodeInputBox {
                            id: box1
                            objectName: "codeBox1"
                            Accessible.name: "کد تایید، رقم ۲"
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
                            Accessible.name: "کد تایید، رقم ۳"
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
                            Accessible.name: "کد تایید، رقم ۴"
                            focusSink: focusSink
                            previousBox: box2
                            text: login.codes[3]
                            onEdited: value => login.setCode(3, value)
                            onPasted: code => login.onPastedCode(code)
                            onAccepted: login.submitCode()
                        }
                    }

                    Text {
                        x: parent.width - width // at the reading start, on the right
                        text: "تغییر شماره همراه"
                        font: AppStyles.medium14Style
                        color: AppColors.blueC8
                        ClickArea {
                            accessibleName: "تغییر شماره همراه"
                            onActivated: login.changeNumber()
                        }
                    }

                    CommonButton {
                        width: parent.width
                        height: 50
                        title: "ثبت کد تایید"
                        isLoading: login.isLoading
                        onPressed: login.submitCode()
                    }
                }
            }
        }
    }

    // The page opens ready for the number.
    Timer {
        interval: 0
        running: true
        onTriggered: if (login.isPhoneStage) phoneField.forceActiveFocus()
    }
}
