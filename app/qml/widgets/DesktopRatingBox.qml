pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// `DesktopMovieDetailsWidget.allRatingBox`: the Metacritic and IMDb figures,
// a divider, then the users' rating with the viewer's own star.
Rectangle {
    id: box

    required property MovieDetailsPageState details

    implicitWidth: 300
    implicitHeight: content.implicitHeight + 32
    radius: 12
    color: AppColors.greyCard1D

    Column {
        id: content
        x: 16
        y: 16
        width: box.width - 32
        spacing: 0

        Row {
            width: parent.width
            Repeater {
                model: [
                    { icon: "assets/image/png/meta.png", scale: "100", value: box.details.metaScoreText, color: AppColors.green42, svg: false },
                    { icon: "assets/image/svg/imdb.svg", scale: "10", value: box.details.imdbRateText, color: AppColors.yellow34, svg: true }
                ]
                Column {
                    id: group
                    required property var modelData
                    width: content.width / 2
                    spacing: 8
                    Item {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 48
                        height: 28
                        AssetImage {
                            anchors.fill: parent
                            visible: !group.modelData.svg
                            path: group.modelData.svg ? "" : group.modelData.icon
                            sourceSize.height: 56
                        }
                        SvgIcon {
                            anchors.centerIn: parent
                            visible: group.modelData.svg
                            path: group.modelData.svg ? group.modelData.icon : ""
                            iconWidth: 44
                        }
                    }
                    // "100 / " then the score, right to left: the scale stands at
                    // the right and the score after it, at the left. The scale has
                    // no letter of its own, so a right-to-left mark sets its
                    // direction; otherwise it would be drawn as "100 / ".
                    Row {
                        objectName: "ratingFigure"
                        anchors.horizontalCenter: parent.horizontalCenter
                        Text {
                            objectName: "ratingScale"
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 2
                            text: "\u200F" + group.modelData.scale + " / "
                            font: AppStyles.regular12Style
                            color: AppColors.greyTextB5
                        }
                        Text {
                            objectName: "ratingValue"
                            text: group.modelData.value
                            font: AppStyles.bold16Style
                            color: group.modelData.color
                        }
                    }
                }
            }
        }

        CommonLine {
            width: parent.width
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "امتیاز کاربران  "
                font: AppStyles.medium14Style
                color: AppColors.white
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: box.details.orlavoRateText
                font: AppStyles.bold16Style
                color: AppColors.blueFF
            }
        }
        Item {
            width: 1
            height: 8
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "(" + box.details.orlavoVotesText + " رای)"
                font: AppStyles.regular12Style
                color: AppColors.greyTextB5
            }
            Rectangle {
                objectName: "rateStar"
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                radius: Common.borderRadius()
                color: AppColors.greyCard28
                SvgIcon {
                    anchors.centerIn: parent
                    path: "assets/image/svg/star.svg"
                    iconWidth: 22
                    color: box.details.isRated ? AppColors.yellow34 : AppColors.greyStroke38
                }
                ClickArea {
                    accessibleName: "امتیاز دادن"
                    onActivated: box.details.requestRating()
                }
            }
        }
    }
}
