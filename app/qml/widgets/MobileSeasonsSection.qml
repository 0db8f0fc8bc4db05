pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The phone seasons section: the header "تمامی قسمت ها" with an arrow that
// shows or hides the chips and episodes, which cross-fade over 300 ms.
Column {
    id: section

    property SeasonsPicker picker

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    spacing: 12

    Item {
        width: section.width
        height: 40

        Text {
            objectName: "allEpisodesHeader"
            anchors.left: parent.left // the start: the right, mirrored
            anchors.verticalCenter: parent.verticalCenter
            text: "تمامی قسمت ها"
            font: AppStyles.bold16Style
            color: AppColors.white
        }
        Rectangle {
            objectName: "episodesToggle"
            anchors.right: parent.right // the end: the left, mirrored
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            radius: Common.borderRadius()
            color: AppColors.greyCard28
            SvgIcon {
                anchors.centerIn: parent
                path: "assets/image/svg/arrow-left.svg"
                iconWidth: 18
                color: AppColors.white
                // Up while shown, down while hidden.
                rotation: section.picker && section.picker.showEpisodes ? 90 : -90
            }
            ClickArea {
                accessibleName: "تمامی قسمت ها"
                onActivated: section.picker.toggleShowEpisodes()
            }
        }
    }

    Item {
        id: body
        readonly property bool shown: section.picker !== null && section.picker.showEpisodes
        objectName: "episodesBody"
        width: section.width
        height: shown ? seasons.implicitHeight : 0
        opacity: shown ? 1 : 0
        clip: true
        Behavior on height { NumberAnimation { duration: 300 } }
        Behavior on opacity { NumberAnimation { duration: 300 } }

        DesktopSeasonsSection {
            id: seasons
            width: parent.width
            picker: section.picker
        }
    }
}
