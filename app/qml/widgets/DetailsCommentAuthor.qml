pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The author row of a comment or an answer: round avatar, the name (with
// "پاسخ به ..." under it for an answer) taking the free width, the date.
// Laid out from the start; the page mirrors it to run right to left.
Item {
    id: row

    property string userName
    property string avatarUrl
    property string dateText
    property string replyToText

    implicitHeight: 40

    NetworkImage {
        id: avatar
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        radius: 20
        url: row.avatarUrl
    }

    Column {
        anchors.left: avatar.right
        anchors.leftMargin: 10
        anchors.right: date.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: parent.width
            text: row.userName
            font: AppStyles.medium14Style
            color: AppColors.white
            elide: Text.ElideLeft
            horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
        }
        Text {
            width: parent.width
            visible: row.replyToText !== ""
            text: row.replyToText
            font: AppStyles.regular12Style
            color: AppColors.greyTextB5
            elide: Text.ElideLeft
            horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
        }
    }

    Text {
        id: date
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.dateText
        font: AppStyles.regular12Style
        color: AppColors.greyTextB5
    }
}
