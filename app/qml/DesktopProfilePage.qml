pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The signed-in viewer's profile: the round picture beside two read-only
// fields, the name and the phone (or e-mail), each under its label.
Rectangle {
    id: page

    property string routePath
    property var extra

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    ProfilePageState {
        id: profile
    }

    LoadingIndicator {
        objectName: "profileLoading"
        anchors.centerIn: parent
        visible: profile.isLoading
    }

    Row {
        objectName: "profileRow"
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 24
        visible: !profile.isLoading

        NetworkImage {
            objectName: "profilePicture"
            width: 120
            height: 120
            radius: 60
            url: profile.pictureUrl
        }

        Column {
            width: (parent.width - 120 - 2 * parent.spacing) / 2
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Text {
                objectName: "nameLabel"
                text: "نام کاربری"
                font: AppStyles.medium14Style
                color: AppColors.white
            }
            InputField {
                objectName: "nameField"
                width: parent.width
                readOnly: true
                hintText: "نام کاربری"
                text: profile.name
            }
        }

        Column {
            width: (parent.width - 120 - 2 * parent.spacing) / 2
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Text {
                objectName: "contactLabel"
                text: profile.contactLabel
                font: AppStyles.medium14Style
                color: AppColors.white
            }
            InputField {
                objectName: "contactField"
                width: parent.width
                readOnly: true
                hintText: "شماره همراه"
                text: profile.contact
                // Numbers and addresses read left to right.
                LayoutMirroring.enabled: false
                horizontalAlignment: TextInput.AlignLeft
            }
        }
    }

    FailureNotice {
        x: 24
        y: 24 + 120 + 32
        width: parent.width - 48
        failure: profile.failure
        onRetryRequested: profile.retry()
    }

    Component.onCompleted: profile.start()
}
