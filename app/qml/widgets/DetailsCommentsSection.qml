pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The comments of a title, in both details layouts: the heading with the
// write button, the cards, the indicator while a page loads and, after a
// failed page, a retry instead of asking again by itself.
Column {
    id: section

    required property MovieDetailsPageState details

    objectName: "commentsSection"
    spacing: 16

    Item {
        width: parent.width
        height: 44
        Text {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "نظرات"
            font: AppStyles.bold18Style
            color: AppColors.white
        }
        CommonButton {
            objectName: "writeCommentButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 130
            height: 42
            title: "ارسال نظر"
            iconPath: "assets/image/svg/message-text.svg"
            icWidth: 20
            onPressed: section.details.openWriteComment(null)
        }
    }

    Repeater {
        model: section.details.comments
        DetailsCommentCard {
            width: section.width
            onReplyTapped: commentId => section.details.openWriteComment(commentId)
            onRepliesToggled: row => section.details.toggleReplies(row)
        }
    }

    Column {
        width: parent.width
        visible: section.details.commentsLoading
        Item {
            width: 1
            height: 20
        }
        LoadingIndicator {
            objectName: "commentsLoading"
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }

    Row {
        objectName: "commentsFailed"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: section.details.commentsFailed
        height: visible ? implicitHeight : 0
        spacing: 16
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "دریافت نظرات انجام نشد."
            font: AppStyles.medium14Style
            color: AppColors.white
        }
        CommonButton {
            objectName: "commentsRetry"
            anchors.verticalCenter: parent.verticalCenter
            width: 140
            height: 42
            title: "تلاش دوباره"
            onPressed: section.details.retryComments()
        }
    }
}
