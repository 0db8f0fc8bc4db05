pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Orlavo.Core

// The phone shell: the page above a bottom bar of home, search and profile.
// The page goes in as this item's children.
Item {
    id: widget

    default property alias content: pageArea.data
    readonly property alias pageSlot: pageArea
    // Each shell frame has its own bar.
    property int shellId: 0
    // The snack bars of the root view sit above this.
    readonly property int barHeight: 64

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    BottomNavState {
        id: nav
        shellId: widget.shellId
    }

    Item {
        id: pageArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bar.top
        clip: true
    }

    Rectangle {
        id: bar
        objectName: "bottomNavBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: widget.barHeight
        color: AppColors.black10

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 1
            color: AppColors.greyStroke38
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0

            Repeater {
                model: nav.entries
                Item {
                    id: entry
                    required property int index
                    required property var modelData
                    readonly property bool highlighted: nav.highlightedIndex === index
                    objectName: "bottomNavEntry" + index
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    Column {
                        anchors.centerIn: parent
                        spacing: 4

                        Item {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 24
                            height: 24
                            SvgIcon {
                                anchors.centerIn: parent
                                path: entry.modelData.icon
                                iconWidth: 24
                                color: AppColors.greyAA
                                opacity: entry.highlighted ? 0 : 1
                                Behavior on opacity { NumberAnimation { duration: 400 } }
                            }
                            SvgIcon {
                                anchors.centerIn: parent
                                path: entry.modelData.icon
                                iconWidth: 24
                                color: AppColors.blueE9
                                opacity: entry.highlighted ? 1 : 0
                                Behavior on opacity { NumberAnimation { duration: 400 } }
                            }
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: entry.modelData.text
                            font: AppStyles.medium12Style
                            color: entry.highlighted ? AppColors.white : AppColors.greyTextB5
                        }
                    }

                    ClickArea {
                        accessibleName: entry.modelData.text
                        Accessible.role: Accessible.PageTab
                        Accessible.selected: entry.highlighted
                        onActivated: nav.tapIndex(entry.index)
                    }
                }
            }
        }
    }
}
