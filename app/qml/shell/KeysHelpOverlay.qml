pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core
import Orlavo

// The keys overlay over every page (? or F1; Esc, ?, F1 or a click closes it):
// the router's list of keys, one section per column (one under the other in
// a narrow window).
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
        // Two columns of at most 340 where there is room, else one under the other.
        width: Math.min(overlay.width - 32, 2 * 340 + 40 + 40)
        height: Math.min(overlay.height - 32, content.implicitHeight + 40)
        clip: true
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

            Flow {
                id: sections
                width: content.width
                spacing: 40

                Repeater {
                    model: Router.keysHelp
                    delegate: Column {
                        id: section
                        required property var modelData
                        // One width for every row, so that actions and keys line up;
                        // two columns where they fit.
                        width: sections.width >= 560 ? (sections.width - sections.spacing) / 2 : sections.width
                        spacing: 8

                        Text {
                            width: section.width
                            horizontalAlignment: Text.AlignLeft
                            text: section.modelData.heading
                            color: "#158aff"
                            font.pixelSize: 15
                            font.bold: true
                        }
                        Repeater {
                            model: section.modelData.entries
                            delegate: Item {
                                id: entry
                                required property var modelData
                                width: section.width
                                height: keysBox.height
                                Text {
                                    anchors.left: parent.left
                                    anchors.right: keysBox.left
                                    anchors.rightMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    horizontalAlignment: Text.AlignLeft
                                    elide: Text.ElideRight
                                    text: entry.modelData.action
                                    color: "#ffffff"
                                    font.pixelSize: 14
                                }
                                Rectangle {
                                    id: keysBox
                                    anchors.right: parent.right
                                    width: keysText.implicitWidth + 14
                                    height: keysText.implicitHeight + 6
                                    radius: 4
                                    color: "#26ffffff"
                                    Text {
                                        id: keysText
                                        objectName: "keysHelpKeys"
                                        anchors.centerIn: parent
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
