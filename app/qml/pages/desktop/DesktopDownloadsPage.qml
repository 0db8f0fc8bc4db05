pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// Downloads: one card per file of the downloads list, with its state and the
// button that plays, queues, cancels or takes it out of the queue. No app bar;
// an empty list is an empty page.
Rectangle {
    id: page

    property string routePath
    property var extra

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    DownloadsPageState {
        id: downloads
    }

    // Said once per run when damaged records of the list were set aside; a
    // tap closes it.
    Rectangle {
        id: damageNotice
        objectName: "downloadsDamageNotice"
        visible: downloads.damageNotice !== ""
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 24
        height: visible ? noticeText.implicitHeight + 24 : 0
        radius: Common.borderRadius()
        color: AppColors.greyCard28

        Text {
            id: noticeText
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 16
            text: downloads.damageNotice
            font: AppStyles.medium14Style
            color: AppColors.white
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.WordWrap
        }

        ClickArea {
            accessibleName: "بستن پیام"
            onActivated: downloads.dismissDamageNotice()
        }
    }

    ListView {
        id: list
        anchors.top: damageNotice.visible ? damageNotice.bottom : parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        spacing: 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: downloads.rows
        ScrollBar.vertical: ScrollBar {}

        delegate: Rectangle {
            id: card

            required property int index
            required property string rowState
            required property string poster
            required property string title
            required property string episodeTitle
            required property string fileSize
            required property int percent
            required property string actionIcon
            required property string actionBackground
            required property string actionName

            readonly property bool downloading: rowState === "downloading"
            // Also a file whose transfer was cut off part way (its percent is then above 0).
            readonly property bool showsProgress: downloading || percent > 0

            width: ListView.view.width
            height: 112
            radius: Common.borderRadius()
            color: AppColors.greyCard1D

            NetworkImage {
                id: posterImage
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 64
                height: 88
                radius: 8
                url: card.poster
            }

            ActionButton {
                id: action
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                iconPath: card.actionIcon
                gradientBackground: card.actionBackground === "blueGradient"
                accessibleName: card.actionName
                onPressed: downloads.tapAction(card.index)
            }

            Rectangle {
                id: percentBox
                visible: card.showsProgress
                anchors.right: action.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 56
                height: 32
                radius: 8
                color: AppColors.greyCard28
                Text {
                    anchors.centerIn: parent
                    text: card.percent + "%"
                    font: AppStyles.medium14Style
                    color: AppColors.white
                }
            }

            Column {
                anchors.left: posterImage.right
                anchors.leftMargin: 16
                anchors.right: card.showsProgress ? percentBox.left : action.left
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 14

                Row {
                    id: titleLine
                    width: parent.width
                    spacing: 8

                    Text {
                        id: titleText
                        width: Math.max(0, Math.min(implicitWidth, titleLine.width
                                        - (episodeText.visible ? ring.width + episodeText.width + 2 * titleLine.spacing : 0)))
                        text: card.title
                        font: AppStyles.bold16Style
                        color: AppColors.white
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Rectangle {
                        id: ring
                        visible: card.episodeTitle !== ""
                        anchors.verticalCenter: titleText.verticalCenter
                        width: 8
                        height: 8
                        radius: 4
                        color: "transparent"
                        border.width: 1.5
                        border.color: AppColors.greyAA
                    }
                    Text {
                        id: episodeText
                        visible: card.episodeTitle !== ""
                        anchors.verticalCenter: titleText.verticalCenter
                        // A long label leaves the title at least half the line.
                        width: Math.max(0, Math.min(implicitWidth, titleLine.width / 2 - ring.width - 2 * titleLine.spacing))
                        text: card.episodeTitle
                        font: AppStyles.regular14Style
                        color: AppColors.greyTextB5
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }

                Text {
                    visible: !card.showsProgress && card.fileSize !== ""
                    width: parent.width
                    text: card.fileSize
                    font: AppStyles.medium14Style
                    color: AppColors.blueE9
                    // Mirrored: the start of the line, whatever the text's own direction.
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                Rectangle {
                    visible: card.showsProgress
                    width: parent.width
                    height: 6
                    radius: 3
                    color: AppColors.grey3A
                    Rectangle {
                        anchors.left: parent.left
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        width: parent.width * Math.max(0, Math.min(100, card.percent)) / 100
                        radius: 3
                        color: AppColors.blueC8
                        Behavior on width {
                            NumberAnimation { duration: 150 }
                        }
                    }
                }
            }
        }
    }

    // A box that could not be opened is said, not shown as an empty list.
    Text {
        anchors.centerIn: parent
        width: parent.width - 48
        visible: downloads.storageError !== "" && list.count === 0
        text: downloads.storageError
        font: AppStyles.medium14Style
        color: AppColors.greyTextB5
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }

    component ActionButton: Rectangle {
        id: button

        property string iconPath
        property bool gradientBackground: false
        property string accessibleName

        signal pressed

        width: 48
        height: 48
        radius: Common.borderRadius()
        color: AppColors.greyCard28
        gradient: gradientBackground ? blueGradient : null

        Gradient {
            id: blueGradient
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: AppColors.blueC8 }
            GradientStop { position: 1; color: AppColors.blueFF }
        }

        SvgIcon {
            anchors.centerIn: parent
            path: button.iconPath
            iconWidth: 24
        }

        ClickArea {
            accessibleName: button.accessibleName
            onActivated: button.pressed()
        }
    }
}
