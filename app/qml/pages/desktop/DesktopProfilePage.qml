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
            id: picture
            objectName: "profilePicture"
            width: 120
            height: 120
            radius: 60
            url: profile.pictureUrl
        }

        // The two fields side by side while each keeps room for a whole
        // phone number; under each other in a narrow window.
        Grid {
            id: fields
            readonly property real minimumFieldWidth: 240
            width: parent.width - picture.width - parent.spacing
            columns: (width - columnSpacing) / 2 >= minimumFieldWidth ? 2 : 1
            columnSpacing: 24
            rowSpacing: 16
            readonly property real fieldWidth: columns === 2 ? (width - columnSpacing) / 2 : width
            anchors.verticalCenter: columns === 2 ? parent.verticalCenter : undefined

            Column {
                width: fields.fieldWidth
                spacing: 8
                Text {
                    objectName: "nameLabel"
                    width: parent.width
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
                width: fields.fieldWidth
                spacing: 8
                Text {
                    objectName: "contactLabel"
                    width: parent.width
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
                    LayoutMirroring.childrenInherit: true
                    horizontalAlignment: TextInput.AlignLeft
                }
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
