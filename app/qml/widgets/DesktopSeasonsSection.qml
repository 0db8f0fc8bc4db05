pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The seasons section of a series: a row of season chips, the episodes of the
// selected season, and under each opened episode its files with a download
// control and a play button. Every tap goes to the picker.
Column {
    id: section

    property SeasonsPicker picker

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    spacing: 16

    ListView {
        id: chips

        width: section.width
        height: 44
        orientation: ListView.Horizontal
        spacing: 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: section.picker ? section.picker.seasonLabels : []

        delegate: Rectangle {
            id: chip

            required property int index
            required property string modelData
            readonly property bool selected: section.picker !== null && section.picker.selectedSeason === index + 1

            objectName: "seasonChip"

            width: label.implicitWidth + 40
            height: chips.height
            radius: Common.borderRadius()
            color: selected ? AppColors.white : AppColors.greyCard28
            Behavior on color {
                ColorAnimation { duration: 200 }
            }

            Text {
                id: label
                anchors.centerIn: parent
                text: chip.modelData
                font: AppStyles.medium14Style
                color: chip.selected ? AppColors.black06 : AppColors.white
                Behavior on color {
                    ColorAnimation { duration: 200 }
                }
            }

            ClickArea {
                accessibleName: chip.modelData
                onActivated: section.picker.selectSeason(chip.index)
            }
        }
    }

    Repeater {
        model: section.picker ? section.picker.episodes : null

        delegate: Rectangle {
            id: card

            required property int index
            required property string episodeTitle
            required property string seasonTitle
            required property bool isExpanded
            required property var files

            objectName: "episodeCard"
            width: section.width
            height: header.height + body.height
            radius: 12
            color: AppColors.greyCard1D
            clip: true

            Item {
                id: header

                objectName: "episodeHeader"
                width: card.width
                height: 68

                Column {
                    anchors.left: parent.left
                    anchors.leftMargin: 20
                    anchors.right: arrow.left
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4

                    Text {
                        width: parent.width
                        text: card.episodeTitle
                        font: AppStyles.medium16Style
                        color: AppColors.white
                        horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
                    }
                    Text {
                        width: parent.width
                        text: card.seasonTitle
                        font: AppStyles.regular12Style
                        color: AppColors.greyTextB5
                        horizontalAlignment: Text.AlignLeft
                    }
                }

                SvgIcon {
                    id: arrow
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    path: "assets/image/svg/arrow-left.svg"
                    iconWidth: 22
                    // The picture points left: turned it points up or down.
                    rotation: card.isExpanded ? 90 : -90
                }

                ClickArea {
                    accessibleName: card.episodeTitle
                    onActivated: section.picker.toggleEpisode(card.index)
                }
            }

            Item {
                id: body

                objectName: "episodeFiles"
                anchors.top: header.bottom
                width: card.width
                height: card.isExpanded ? fileRows.implicitHeight + 12 : 0
                opacity: card.isExpanded ? 1 : 0
                visible: height > 0
                Behavior on height {
                    NumberAnimation { duration: 350; easing.type: Easing.InOutCubic }
                }
                Behavior on opacity {
                    NumberAnimation { duration: 350 }
                }

                Column {
                    id: fileRows

                    width: body.width
                    spacing: 0

                    Repeater {
                        model: card.files

                        delegate: Item {
                            id: fileRow

                            required property int index
                            required property var modelData

                            width: fileRows.width
                            height: 84

                            Rectangle {
                                anchors.top: parent.top
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.leftMargin: 20
                                anchors.rightMargin: 20
                                height: 1
                                color: AppColors.grey6F
                                opacity: 0.3
                            }

                            NetworkImage {
                                id: poster
                                anchors.left: parent.left
                                anchors.leftMargin: 20
                                anchors.verticalCenter: parent.verticalCenter
                                width: 96
                                height: 60
                                radius: 8
                                url: section.picker ? section.picker.posterUrl : ""
                            }

                            Column {
                                anchors.left: poster.right
                                anchors.leftMargin: 14
                                anchors.right: play.left
                                anchors.rightMargin: 14
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8

                                Text {
                                    width: parent.width
                                    text: fileRow.modelData.encodeName
                                    font: AppStyles.medium14Style
                                    color: AppColors.white
                                    horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
                                    elide: Text.ElideRight
                                }
                                Item {
                                    width: parent.width
                                    height: download.implicitHeight

                                    Text {
                                        id: download
                                        objectName: "downloadFile"
                                        anchors.left: parent.left // the right, mirrored
                                        text: "دانلود"
                                        font: AppStyles.medium14Style
                                        color: AppColors.blueC8

                                        ClickArea {
                                            anchors.margins: -6
                                            accessibleName: "دانلود"
                                            onActivated: section.picker.addEpisodeFile(card.index, fileRow.index)
                                        }
                                    }
                                }
                            }

                            CommonButton {
                                id: play
                                objectName: "playFile"
                                anchors.right: parent.right
                                anchors.rightMargin: 20
                                anchors.verticalCenter: parent.verticalCenter
                                width: 44
                                height: 44
                                iconPath: "assets/image/svg/play.svg"
                                icWidth: 18
                                onPressed: section.picker.playEpisodeFile(card.index, fileRow.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
