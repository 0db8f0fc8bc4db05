pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// `CommonSearchWidget.lastedSearchHostoryUi`: the heading with "پاک کردن"
// at its other end, then one chip per recent text. The chips take no taps.
Column {
    id: block

    property var texts: []

    signal clearTapped

    spacing: 12

    Item {
        width: block.width
        height: heading.implicitHeight
        Text {
            id: heading
            objectName: "historyHeading"
            anchors.left: parent.left
            text: "آخرین جستجوهای من"
            font: AppStyles.bold18Style
            color: AppColors.white
        }
        Text {
            objectName: "historyClear"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "پاک کردن"
            font: AppStyles.medium14Style
            color: AppColors.red40
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: block.clearTapped()
            }
        }
    }

    ListView {
        width: block.width
        height: 36
        orientation: ListView.Horizontal
        spacing: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: block.texts
        delegate: Rectangle {
            id: chip
            required property string modelData
            width: chipText.implicitWidth + 28
            height: 36
            radius: 18
            color: AppColors.greyCard26
            Text {
                id: chipText
                objectName: "historyChip"
                anchors.centerIn: parent
                text: chip.modelData
                font: AppStyles.regular14Style
                color: AppColors.greyTextB5
            }
        }
    }
}
