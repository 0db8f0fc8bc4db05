pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// One section of the preferences page: its heading, then its entries (the
// children given where it is used), on a card.
Rectangle {
    id: section

    property string title
    default property alias entries: body.data

    implicitHeight: body.height + 32
    radius: 10
    color: AppColors.greyCard1D

    Column {
        id: body
        x: 16
        y: 16
        width: section.width - 32
        spacing: 16

        Text {
            objectName: "settingsSectionHeading"
            width: body.width
            text: section.title
            font: AppStyles.bold16Style
            color: AppColors.white
            horizontalAlignment: Text.AlignLeft // the right, mirrored
        }
    }
}
