pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// The profile on a phone: a card with the round picture, the name and the
// phone (or e-mail), then the menu of the viewer's lists and sign-out.
Rectangle {
    id: page

    property string routePath
    property var extra

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    ProfilePageState {
        id: profile
        mobile: true
    }

    LoadingIndicator {
        objectName: "profileLoading"
        anchors.centerIn: parent
        visible: profile.isLoading
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        visible: !profile.isLoading
        contentWidth: width
        contentHeight: column.height + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: 16
            y: 24
            width: scroll.width - 32
            spacing: 12

            FailureNotice {
                width: parent.width
                failure: profile.failure
                onRetryRequested: profile.retry()
            }

            Rectangle {
                objectName: "profileCard"
                width: parent.width
                height: card.height + 48
                radius: 10
                color: AppColors.greyCard1D

                Column {
                    id: card
                    y: 24
                    width: parent.width
                    spacing: 12

                    NetworkImage {
                        objectName: "profilePicture"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 96
                        height: 96
                        radius: 48
                        url: profile.pictureUrl
                        // The placeholder's grey is the card's: the ring shows the round frame.
                        Rectangle {
                            objectName: "profilePictureRing"
                            anchors.fill: parent
                            radius: width / 2
                            color: "transparent"
                            border.width: 2
                            border.color: AppColors.grey6F
                        }
                    }
                    Text {
                        objectName: "profileName"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: profile.name
                        font: AppStyles.bold16Style
                        color: AppColors.white
                    }
                    Text {
                        objectName: "profileContact"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: profile.contact
                        textFormat: Text.PlainText
                        font: AppStyles.regular14Style
                        color: AppColors.greyTextB5
                        // Left to right, as numbers and addresses read.
                        LayoutMirroring.enabled: false
                    }
                }
            }

            Repeater {
                model: profile.menu
                delegate: Rectangle {
                    id: entry

                    required property int index
                    required property var modelData

                    objectName: "profileMenuEntry"
                    width: column.width
                    height: 56
                    radius: 10
                    color: AppColors.greyCard1D
                    border.width: entry.activeFocus ? 2 : 0
                    border.color: AppColors.blueC8
                    activeFocusOnTab: true
                    Keys.onReturnPressed: profile.activate(entry.index)
                    Keys.onEnterPressed: profile.activate(entry.index)

                    // From the line start: the right, mirrored.
                    Row {
                        objectName: "profileMenuLine"
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.left: parent.left
                        anchors.leftMargin: 16
                        spacing: 12
                        SvgIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            path: entry.modelData.icon
                            iconWidth: 24
                        }
                        Text {
                            objectName: "profileMenuText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: entry.modelData.text
                            font: AppStyles.medium14Style
                            color: AppColors.white
                        }
                    }
                    ClickArea {
                        accessibleName: entry.modelData.text
                        onActivated: profile.activate(entry.index)
                    }
                }
            }
        }
    }

    // After the first frame.
    Timer {
        interval: 0
        running: true
        onTriggered: profile.start()
    }
}
