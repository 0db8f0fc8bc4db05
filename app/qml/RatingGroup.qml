pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// One rating of a card: its icon and its value in the rating's colour.
Row {
    id: group

    property string value
    property color valueColor: AppColors.white
    property string iconPath

    spacing: 4

    AssetImage {
        anchors.verticalCenter: parent.verticalCenter
        path: group.iconPath
        width: 16
        height: 16
        sourceSize.width: 32
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: group.value
        font: AppStyles.medium12Style
        color: group.valueColor
    }
}
