pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Orlavo.Core

// `MobileMovieDetailsWidget.showRatePopup`: ten stars, the chosen value and
// "ثبت امتیاز". Confirming hands the value (0 included) to `rated`; the clear
// icon, Escape and a tap outside close it with nothing.
Popup {
    id: popup

    property int selected: 0

    signal rated(int value)

    function openWith(rating: int) {
        popup.selected = Math.max(0, Math.min(10, rating));
        popup.open();
    }

    parent: T.Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: Item {}
    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.55)
    }

    Item {
        width: popup.availableWidth
        height: popup.availableHeight
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        // A tap outside the panel closes it with nothing.
        MouseArea {
            anchors.fill: parent
            onClicked: popup.close()
        }

        Rectangle {
            id: panel
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: column.implicitHeight + 48
            color: AppColors.greyBG23
            radius: 16
            // Square bottom corners: only the top is rounded.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 16
                color: parent.color
            }
            MouseArea {
                anchors.fill: parent
            }

            Column {
                id: column
                x: 24
                y: 24
                width: panel.width - 48
                spacing: 16

                Item {
                    width: parent.width
                    height: 32
                    Text {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        // A zero-width non-joiner sits between "می" and "دهید".
                        text: "شما چه امتیازی می\u200Cدهید؟"
                        font: AppStyles.bold16Style
                        color: AppColors.white
                    }
                    SvgIcon {
                        objectName: "rateClear"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        path: "assets/image/svg/close-circle.svg"
                        iconWidth: 26
                        ClickArea {
                            anchors.margins: -8
                            accessibleName: "بستن"
                            onActivated: popup.close()
                        }
                    }
                }

                // Star 1 is the leftmost, in either reading direction. The
                // ten stars shrink to the panel's width on a narrow phone.
                Row {
                    id: stars
                    objectName: "rateStars"
                    readonly property real starWidth: Math.min(34, (column.width - 9 * spacing) / 10)
                    anchors.horizontalCenter: parent.horizontalCenter
                    LayoutMirroring.enabled: false
                    spacing: 8
                    Repeater {
                        model: 10
                        SvgIcon {
                            id: star
                            required property int index
                            path: index + 1 <= popup.selected ? "assets/image/svg/rate-yellow.svg" : "assets/image/svg/rate-empty.svg"
                            iconWidth: stars.starWidth
                            ClickArea {
                                accessibleName: "امتیاز " + (star.index + 1)
                                onActivated: popup.selected = star.index + 1
                            }
                        }
                    }
                }

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "امتیاز شما:"
                    font: AppStyles.medium14Style
                    color: AppColors.white
                }

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    Text {
                        objectName: "rateValue"
                        text: popup.selected
                        font: AppStyles.bold20Style
                        color: AppColors.yellow34
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: " از 10"
                        font: AppStyles.medium14Style
                        color: AppColors.white
                    }
                }

                CommonButton {
                    objectName: "rateSubmit"
                    width: parent.width
                    height: 50
                    title: "ثبت امتیاز"
                    onPressed: {
                        const value = popup.selected;
                        popup.close();
                        popup.rated(value);
                    }
                }
            }
        }
    }
}
