pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// One comment: author row, the text (covered when it gives the story away),
// the reply chip and the answers toggle; below, the answers block that
// cross-fades in and out over 300 ms.
Rectangle {
    id: card

    required property int index
    required property var commentId
    required property string userName
    required property string avatarUrl
    required property string text
    required property bool isSpoiler
    required property string dateText
    required property string replyCountText
    required property bool hasReplies
    required property bool showReplies
    required property var replies

    signal replyTapped(var commentId)
    signal repliesToggled(int row)

    implicitHeight: column.implicitHeight + 32
    radius: 12
    color: AppColors.greyCard1D

    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 12

        DetailsCommentAuthor {
            width: parent.width
            userName: card.userName
            avatarUrl: card.avatarUrl
            dateText: card.dateText
        }

        DetailsCommentText {
            width: parent.width
            visible: !card.isSpoiler
            text: card.text
        }
        SpoilerText {
            width: parent.width
            visible: card.isSpoiler
            text: card.text
        }

        Item {
            width: parent.width
            height: 32

            Rectangle {
                objectName: "replyChip"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: chipRow.implicitWidth + 20
                height: 30
                radius: 15
                color: AppColors.greyCard28
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 6
                    SvgIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        path: "assets/image/svg/messages-2.svg"
                        iconWidth: 16
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.replyCountText
                        font: AppStyles.medium12Style
                        color: AppColors.white
                    }
                }
                ClickArea {
                    accessibleName: "پاسخ"
                    onActivated: card.replyTapped(card.commentId)
                }
            }

            Item {
                objectName: "answersToggle"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: card.hasReplies
                width: toggleRow.implicitWidth
                height: 30

                Row {
                    id: toggleRow
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.showReplies ? "بستن" : "مشاهده"
                        font: AppStyles.medium12Style
                        color: AppColors.blueFF
                    }
                    // A chevron drawn with two strokes: up when open, down when closed.
                    Canvas {
                        id: chevron
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12
                        height: 12
                        rotation: card.showReplies ? 180 : 0
                        onPaint: {
                            const ctx = getContext("2d");
                            ctx.reset();
                            ctx.strokeStyle = AppColors.blueFF;
                            ctx.lineWidth = 1.6;
                            ctx.beginPath();
                            ctx.moveTo(2, 4);
                            ctx.lineTo(6, 8);
                            ctx.lineTo(10, 4);
                            ctx.stroke();
                        }
                    }
                }
                ClickArea {
                    accessibleName: "نمایش پاسخ ها"
                    onActivated: card.repliesToggled(card.index)
                }
            }
        }

        // The answers: shown only while open, fading over 300 ms.
        Column {
            id: answers
            objectName: "answersBlock"
            width: parent.width
            opacity: card.showReplies ? 1 : 0
            visible: opacity > 0
            height: visible ? implicitHeight : 0
            Behavior on opacity {
                NumberAnimation { duration: 300 }
            }

            CommonLine { width: parent.width }
            Row {
                anchors.left: parent.left // the start: the right, mirrored
                spacing: 6
                SvgIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    path: "assets/image/svg/messages-2.svg"
                    iconWidth: 16
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "جواب ها"
                    font: AppStyles.medium14Style
                    color: AppColors.white
                }
            }
            CommonLine { width: parent.width }

            Repeater {
                model: card.replies
                Column {
                    id: answer
                    required property var modelData
                    required property int index
                    width: answers.width
                    spacing: 10
                    CommonLine {
                        width: parent.width
                        visible: answer.index > 0
                    }
                    DetailsCommentAuthor {
                        width: parent.width
                        userName: answer.modelData.userName
                        avatarUrl: answer.modelData.avatarUrl
                        dateText: answer.modelData.dateText
                        replyToText: answer.modelData.replyToText
                    }
                    DetailsCommentText {
                        width: parent.width
                        visible: !answer.modelData.isSpoiler
                        text: answer.modelData.text
                    }
                    SpoilerText {
                        width: parent.width
                        visible: answer.modelData.isSpoiler
                        text: answer.modelData.text
                    }
                }
            }
        }
    }

}
