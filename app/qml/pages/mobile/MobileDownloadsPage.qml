pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// Downloads on a phone: the app bar "دانلود ها", then one row per file with
// its poster (the percentage over it while it downloads, or how far a cut-off
// transfer got), the title, a blue line (a movie's size or an episode's
// label), the progress, and the button that plays, queues, cancels or takes it
// out of the queue.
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

    MobileProfileAppBar {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: implicitHeight
        title: "دانلود ها"
    }

    // Said once per run when damaged records of the list were set aside; a
    // tap closes it.
    Rectangle {
        id: damageNotice
        objectName: "downloadsDamageNotice"
        visible: downloads.damageNotice !== ""
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Common.padding().left
        anchors.rightMargin: Common.padding().right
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
        objectName: "mobileDownloadsList"
        anchors.top: damageNotice.visible ? damageNotice.bottom : appBar.bottom
        anchors.topMargin: damageNotice.visible ? 12 : 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: Common.padding().left
        anchors.rightMargin: Common.padding().right
        spacing: 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: downloads.rows
        ScrollBar.vertical: ScrollBar {}

        delegate: Rectangle {
            id: row

            required property int index
            required property string rowState
            required property string poster
            required property string title
            required property string mobileLine
            required property int percent
            required property string actionIcon
            required property string actionBackground
            required property string actionName

            readonly property bool downloading: rowState === "downloading"
            // Also a file whose transfer was cut off part way (its percent is then above 0).
            readonly property bool showsProgress: downloading || percent > 0

            width: ListView.view.width
            height: 104
            radius: Common.borderRadius()
            color: AppColors.greyCard1D

            NetworkImage {
                id: posterImage
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 60
                height: 84
                radius: 8
                url: row.poster
            }

            // Over the poster's top-left corner while it downloads.
            Rectangle {
                visible: row.showsProgress
                LayoutMirroring.enabled: false
                x: posterImage.x + 4 // x is never mirrored
                y: posterImage.y + 4
                width: badgeText.implicitWidth + 8
                height: 20
                radius: 6
                color: Qt.rgba(0, 0, 0, 0.7)
                Text {
                    id: badgeText
                    objectName: "downloadPercentBadge"
                    anchors.centerIn: parent
                    text: row.percent + "%"
                    font: AppStyles.medium10Style
                    color: AppColors.white
                }
            }

            Rectangle {
                id: action
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                height: 44
                radius: Common.borderRadius()
                color: AppColors.greyCard28
                gradient: row.actionBackground === "blueGradient" ? blueGradient : null

                Gradient {
                    id: blueGradient
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: AppColors.blueC8 }
                    GradientStop { position: 1; color: AppColors.blueFF }
                }
                SvgIcon {
                    anchors.centerIn: parent
                    path: row.actionIcon
                    iconWidth: 22
                }
                ClickArea {
                    accessibleName: row.actionName + " " + row.title
                    onActivated: downloads.tapAction(row.index)
                }
            }

            Column {
                anchors.left: posterImage.right
                anchors.leftMargin: 12
                anchors.right: action.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                Text {
                    width: parent.width
                    text: row.title
                    font: AppStyles.bold14Style
                    color: AppColors.white
                    horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "downloadMobileLine"
                    width: parent.width
                    text: row.mobileLine
                    font: AppStyles.medium12Style
                    color: AppColors.blueE9
                    horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Rectangle {
                    visible: row.showsProgress
                    width: parent.width
                    height: 5
                    radius: 2.5
                    color: AppColors.grey3A
                    Rectangle {
                        anchors.left: parent.left
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        width: parent.width * Math.max(0, Math.min(100, row.percent)) / 100
                        radius: 2.5
                        color: AppColors.blueC8
                        Behavior on width { NumberAnimation { duration: 150 } }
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
}
