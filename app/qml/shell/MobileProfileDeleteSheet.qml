pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// `MobileProfileWidget.showDeleteBottomSheet`: a modal sheet from the bottom
// of the window asking to confirm a deletion. "حذف" answers true; "انصراف",
// a tap outside it or Esc answer nothing. The behaviour is in C++.
Item {
    id: host

    anchors.fill: parent
    z: 900
    visible: MobileProfileWidget.sheetOpen || sheet.y < host.height
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    // The dimmed window behind the sheet; a tap on it dismisses.
    Rectangle {
        id: scrim
        objectName: "deleteSheetScrim"
        anchors.fill: parent
        color: "#000000"
        opacity: MobileProfileWidget.sheetOpen ? 0.5 : 0
        Behavior on opacity {
            NumberAnimation { duration: 200 }
        }
        MouseArea {
            anchors.fill: parent
            enabled: MobileProfileWidget.sheetOpen
            onClicked: MobileProfileWidget.dismiss()
        }
    }

    Rectangle {
        id: sheet
        objectName: "deleteSheet"
        width: host.width
        height: content.height + 48
        y: MobileProfileWidget.sheetOpen ? host.height - height : host.height
        color: AppColors.greyBG23
        radius: Common.borderRadius()
        Behavior on y {
            NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
        }

        // Only the top corners are round.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }

        // Taps on the sheet itself stay on it.
        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: content
            x: 16
            y: 24
            width: parent.width - 32
            spacing: 6

            Text {
                width: parent.width
                text: "مطمعن هستید که میخواهید"
                font: AppStyles.medium16Style
                color: AppColors.white
                horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "deleteSheetName"
                width: parent.width
                text: MobileProfileWidget.sheetName
                font: AppStyles.bold16Style
                color: AppColors.white
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                text: "را حذف کنید؟"
                font: AppStyles.medium16Style
                color: AppColors.white
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
            // 24 pixels before the buttons, the column's spacing included.
            Item {
                width: 1
                height: 24 - 2 * content.spacing
            }
            Row {
                id: buttons
                width: parent.width
                spacing: 8
                readonly property real buttonWidth: (width - spacing) / 2

                CommonButton {
                    objectName: "deleteSheetCancel"
                    width: buttons.buttonWidth
                    height: 50
                    title: "انصراف"
                    bgColor: AppColors.greyStroke38
                    onPressed: MobileProfileWidget.dismiss()
                }
                CommonButton {
                    objectName: "deleteSheetConfirm"
                    width: buttons.buttonWidth
                    height: 50
                    title: "حذف"
                    bgColor: AppColors.red40
                    onPressed: MobileProfileWidget.confirm()
                }
            }
        }
    }

    Keys.onEscapePressed: MobileProfileWidget.dismiss()
    focus: MobileProfileWidget.sheetOpen
}
