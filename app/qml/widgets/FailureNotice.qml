pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// A load that failed: what went wrong, centred, and "تلاش دوباره" under it.
// Shown only while `failure` is not LoadFailure.None; takes no room otherwise.
Column {
    id: notice

    // A LoadFailure value, from the screen's state.
    property int failure: LoadFailure.None
    // The screen's own words for a connection failure.
    property string connectionText: "ارتباط با سرور برقرار نشد."

    signal retryRequested

    objectName: "failureNotice"
    visible: failure !== LoadFailure.None
    height: visible ? implicitHeight : 0
    spacing: 12

    Text {
        objectName: "failureNoticeText"
        anchors.horizontalCenter: parent.horizontalCenter
        text: notice.failure === LoadFailure.Unreadable ? "پاسخ سرور قابل خواندن نبود." : notice.connectionText
        font: AppStyles.medium14Style
        color: AppColors.white
    }
    CommonButton {
        objectName: "failureRetry"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 140
        height: 42
        title: "تلاش دوباره"
        onPressed: notice.retryRequested()
    }
}
