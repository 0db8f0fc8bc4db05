pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Orlavo.Core

// `CommonMovieDetailsWidget.showWriteCommentDialog`: a transparent sheet over
// the whole window with the writing panel at its bottom. The text and the
// spoiler box start afresh at each opening; the sheet closes when the page
// state says the comment went through, and stays open with the text kept
// when it did not.
Popup {
    id: sheet

    required property MovieDetailsPageState details
    // null for a new comment, else the id of the answered comment.
    property var replyTo: null

    function openFor(replyTo: var) {
        sheet.replyTo = replyTo;
        field.text = "";
        spoilerBox.checked = false;
        sheet.open();
        field.forceActiveFocus();
    }

    parent: T.Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: Item {}
    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.55)
    }

    Connections {
        target: sheet.details
        function onCommentSent() {
            sheet.close();
        }
    }

    Item {
        width: sheet.availableWidth
        height: sheet.availableHeight
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        // A tap that no control takes closes the sheet.
        MouseArea {
            anchors.fill: parent
            onClicked: sheet.close()
        }

        Rectangle {
            id: panel
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: column.implicitHeight + 48
            color: AppColors.greyBG23
            radius: 16
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 16
                color: parent.color
            }
            // Taps on the panel stay on the panel.
            MouseArea {
                anchors.fill: parent
            }

            Column {
                id: column
                x: 24
                y: 24
                width: panel.width - 48
                spacing: 16

                Item {
                    width: parent.width
                    height: 32
                    Text {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: "نوشتن نظر"
                        font: AppStyles.bold16Style
                        color: AppColors.white
                    }
                    SvgIcon {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        path: "assets/image/svg/close-circle.svg"
                        iconWidth: 26
                        ClickArea {
                            anchors.margins: -8
                            accessibleName: "بستن"
                            onActivated: sheet.close()
                        }
                    }
                }

                Row {
                    anchors.left: parent.left // the start: the right, mirrored
                    spacing: 8
                    CheckBox {
                        id: spoilerBox
                        objectName: "spoilerBox"
                        Accessible.name: "نظرم حاوی اسپویل است"
                        anchors.verticalCenter: parent.verticalCenter
                        padding: 0
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "نظرم حاوی اسپویل است"
                        font: AppStyles.medium14Style
                        color: AppColors.white
                        MouseArea {
                            anchors.fill: parent
                            onClicked: spoilerBox.toggle()
                        }
                    }
                }

                ScrollView {
                    id: fieldScroll
                    width: parent.width
                    // Up to four lines show; more scroll inside the field.
                    height: Math.min(field.implicitHeight, 4 * fontMetrics.height + 32)
                    TextArea {
                        id: field
                        objectName: "commentField"
                        wrapMode: TextEdit.Wrap
                        color: AppColors.white
                        font.family: AppStyles.medium16Style.family
                        font.weight: AppStyles.medium16Style.weight
                        font.pixelSize: 16
                        font.letterSpacing: 1
                        selectByMouse: true
                        selectionColor: AppColors.blueC8
                        padding: 16
                        horizontalAlignment: TextEdit.AlignLeft // line start: the right, mirrored
                        placeholderText: "نظر خودت رو اینجا بنویس"
                        placeholderTextColor: AppColors.greyText5F
                        background: Rectangle {
                            radius: 12
                            color: "transparent"
                            border.width: 1
                            border.color: AppColors.grey6F
                        }
                    }
                }
                FontMetrics {
                    id: fontMetrics
                    font: field.font
                }

                CommonButton {
                    objectName: "sendComment"
                    width: parent.width
                    height: 50
                    title: "ارسال"
                    isLoading: sheet.details.commentSending
                    onPressed: sheet.details.sendComment(field.text, spoilerBox.checked, sheet.replyTo)
                }
            }
        }
    }
}
