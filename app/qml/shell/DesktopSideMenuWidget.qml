pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Orlavo.Core

// Right to left: the menu panel (2 parts, on the right) and the page
// (8 parts). The page goes in as this item's children.
Item {
    id: widget

    default property alias content: pageArea.data
    readonly property alias pageSlot: pageArea
    // Each shell frame has its own menu, which starts from home.
    property int shellId: 0

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    SideMenuState {
        id: menuState
        shellId: widget.shellId
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "sideMenuPanel"
            Layout.preferredWidth: Math.max(widget.width * 0.2, Layout.minimumWidth)
            // The longest label as the font draws it, on narrow windows too.
            Layout.minimumWidth: Math.ceil(menuColumn.implicitWidth)
            Layout.fillHeight: true
            color: ShellColors.black06

            // Sign-out stays at the bottom while everything fits; a short
            // window (or a large scale) scrolls the menu instead of cutting it.
            Flickable {
                id: menuScroll
                objectName: "sideMenuScroll"
                anchors.fill: parent
                contentWidth: width
                contentHeight: menuColumn.height + 48
                clip: contentHeight > height
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds

                ColumnLayout {
                    id: menuColumn
                    y: 24
                    width: menuScroll.width
                    height: Math.max(menuScroll.height - 48, implicitHeight)
                    spacing: 4

                    Image {
                        source: "qrc:/assets/image/png/logo-text-white.png"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredHeight: 40
                        Layout.preferredWidth: 140
                        Layout.bottomMargin: 24
                        fillMode: Image.PreserveAspectFit
                    }

                    Repeater {
                        model: menuState.entries.length - 1
                        SideMenuEntryRow {
                            required property int index
                            Layout.fillWidth: true
                            text: menuState.entries[index].text
                            icon: menuState.entries[index].icon
                            highlighted: menuState.highlightedIndex === index
                            onTapped: menuState.tapIndex(index)
                        }
                    }

                    Item {
                        Layout.fillHeight: true
                    }

                    SideMenuEntryRow {
                        readonly property int index: menuState.entries.length - 1
                        Layout.fillWidth: true
                        text: menuState.entries[index].text
                        icon: menuState.entries[index].icon
                        highlighted: false
                        onTapped: menuState.tapIndex(index)
                    }
                }
            }
        }

        Item {
            id: pageArea
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
        }
    }
}
