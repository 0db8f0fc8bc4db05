pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core
import Orlavo

// The keys overlay over every page (? or F1; Esc, ?, F1 or a click closes it):
// the router's list of keys, one section per column.
Rectangle {
    id: overlay

    objectName: "keysHelpOverlay"
    color: "#cc000000"
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    MouseArea {
        anchors.fill: parent
        onClicked: Router.keysHelpShown = false
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(overlay.width - 32, sections.implicitWidth + 48)
        height: Math.min(overlay.height - 32, content.implicitHeight + 40)
        radius: 12
        color: ShellColors.black06
        border.color: "#33ffffff"

        // Clicks on the card stay on it.
        MouseArea { anchors.fill: parent }

        Column {
            id: content
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
            spacing: 16

            Text {
                objectName: "keysHelpHeading"
                width: content.width
                horizontalAlignment: Text.AlignLeft
                text: "کلیدهای میانبر"
                color: "#ffffff"
                font.pixelSize: 20
                font.bold: true
            }

            Row {
                id: sections
                spacing: 40

                Repeater {
                    model: Router.keysHelp
                    delegate: Column {
                        id: section
                        required property var modelData
                        spacing: 8

                        Text {
                            text: section.modelData.heading
                            color: "#158aff"
                            font.pixelSize: 15
                            font.bold: true
                        }
                        Repeater {
                            model: section.modelData.entries
                            delegate: Row {
                                id: entry
                                required property var modelData
                                spacing: 12
                                Text {
                                    width: 170
                                    horizontalAlignment: Text.AlignLeft
                                    text: entry.modelData.action
                                    color: "#ffffff"
                                    font.pixelSize: 14
                                }
                                Rectangle {
                                    width: keysText.implicitWidth + 14
                                    height: keysText.implicitHeight + 6
                                    radius: 4
                                    color: "#26ffffff"
                                    Text {
                                        id: keysText
                                        objectName: "keysHelpKeys"
                                        anchors.centerIn: parent
                                        // Key names read left to right.
                                        LayoutMirroring.enabled: false
                                        text: entry.modelData.keys
                                        color: "#ffffff"
                                        font.pixelSize: 13
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Text {
                width: content.width
                horizontalAlignment: Text.AlignLeft
                text: "برای بستن Esc را بزنید."
                color: "#99ffffff"
                font.pixelSize: 12
            }
        }
    }
}
