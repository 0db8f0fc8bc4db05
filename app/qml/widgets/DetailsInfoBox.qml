pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// `MobileMovieDetailsWidget.videoInformationUi`: an icon followed by its
// entries, each but the last followed by " - "; entries may be tappable.
Rectangle {
    id: box

    property string iconPath
    // Each {title, isLast}.
    property var entries: []
    property bool tappable: false

    signal entryTapped(int index)

    implicitHeight: Math.max(48, flow.implicitHeight + 24)
    height: implicitHeight
    radius: Common.borderRadius()
    color: AppColors.greyCard1D

    SvgIcon {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        path: box.iconPath
        iconWidth: 20
    }

    Flow {
        id: flow
        anchors.left: icon.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        Repeater {
            model: box.entries
            Text {
                id: entry
                required property var modelData
                required property int index
                text: modelData.title + (modelData.isLast ? "" : " - ")
                font: AppStyles.medium14Style
                color: AppColors.white
                ClickArea {
                    enabled: box.tappable
                    accessibleName: entry.modelData.title
                    onActivated: box.entryTapped(entry.index)
                }
            }
        }
    }
}
