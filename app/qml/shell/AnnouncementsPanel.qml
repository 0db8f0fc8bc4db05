pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// The bell's panel: the announcements, newest first, each with its picture,
// title and message; a tap opens one large. Right to left like the pages.
Popup {
    id: panel

    required property AnnouncementsState announcements

    width: 380
    height: Math.min(440, (parent && parent.Window.window ? parent.Window.window.height : 600) - 60)
    padding: 0
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: panel.announcements.panelOpened()

    background: Rectangle {
        color: AppColors.greyBG23
        radius: Common.borderRadius()
        border.color: AppColors.greyStroke38
    }

    Item {
        anchors.fill: parent
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        Text {
            id: heading
            objectName: "announcementsHeading"
            x: 16
            y: 12
            width: parent.width - 32
            text: "اعلان ها"
            font: AppStyles.bold16Style
            color: AppColors.white
            horizontalAlignment: Text.AlignLeft
        }

        ListView {
            id: list
            objectName: "announcementsList"
            anchors.top: heading.bottom
            anchors.topMargin: 8
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: panel.announcements.items
            ScrollBar.vertical: ScrollBar {}

            onContentYChanged: panel.announcements.onScrolled(contentY - originY, contentHeight, height)
            onContentHeightChanged: panel.announcements.onScrolled(contentY - originY, contentHeight, height)
            onHeightChanged: panel.announcements.onScrolled(contentY - originY, contentHeight, height)

            delegate: Item {
                id: entry
                required property int index
                required property var modelData
                objectName: "announcementRow"
                width: list.width
                height: 96

                NetworkImage {
                    id: picture
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 72
                    height: 72
                    radius: 8
                    url: entry.modelData.image
                }
                Column {
                    anchors.left: picture.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        objectName: "announcementTitle"
                        width: parent.width
                        text: entry.modelData.title
                        font: entry.modelData.opened ? AppStyles.medium14Style : AppStyles.bold14Style
                        color: AppColors.white
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "announcementMessage"
                        width: parent.width
                        text: entry.modelData.message
                        font: AppStyles.regular12Style
                        color: AppColors.greyTextB5
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
                // Not opened yet.
                Rectangle {
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !entry.modelData.opened
                    width: 6
                    height: 6
                    radius: 3
                    color: AppColors.blueE9
                }
                ClickArea {
                    accessibleName: entry.modelData.title
                    onActivated: panel.announcements.open(entry.index)
                }
            }
        }
    }

    Connections {
        target: panel.announcements
        function onShownChanged() {
            if (panel.announcements.hasShown)
                large.open();
            else
                large.close();
        }
    }

    // One announcement, large.
    Popup {
        id: large
        objectName: "announcementLarge"
        parent: panel.parent ? panel.parent.Window.contentItem : null
        anchors.centerIn: parent
        width: Math.min(560, parent ? parent.width - 80 : 560)
        modal: true
        focus: true
        padding: 24
        onClosed: panel.announcements.closeShown()
        background: Rectangle {
            color: AppColors.greyBG23
            radius: Common.borderRadius()
        }
        Column {
            width: parent.width
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
            spacing: 16
            NetworkImage {
                objectName: "announcementLargePicture"
                width: parent.width
                height: width * 9 / 16
                radius: 10
                url: panel.announcements.shownImage
            }
            Text {
                objectName: "announcementLargeTitle"
                width: parent.width
                text: panel.announcements.shownTitle
                font: AppStyles.bold18Style
                color: AppColors.white
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "announcementLargeMessage"
                width: parent.width
                text: panel.announcements.shownMessage
                font: AppStyles.regular14Style
                color: AppColors.greyTextB5
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
        }
    }
}
