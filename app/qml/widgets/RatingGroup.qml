pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// One rating of a card: its icon and its value in the rating's colour.
Row {
    id: group

    property string value
    property color valueColor: AppColors.white
    property string iconPath
    // The most the group may take; a longer value is cut with an ellipsis.
    property real maximumWidth: Number.POSITIVE_INFINITY

    spacing: 4

    AssetImage {
        objectName: "ratingIcon"
        anchors.verticalCenter: parent.verticalCenter
        path: group.iconPath
        width: 16
        height: 16
        sourceSize.width: 32
    }
    Text {
        objectName: "ratingValue"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, Math.max(0, group.maximumWidth - 16 - group.spacing))
        elide: Text.ElideRight
        text: group.value
        font: AppStyles.medium12Style
        color: group.valueColor
    }
}
