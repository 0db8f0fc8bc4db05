pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Orlavo.Core

// A movie's files in a sheet over the whole window: one row per file with a
// play and a download button. A tap on the sheet that no button takes, or
// Escape, closes it; so does playing. The sheet shows the messages of its
// own actions in its own bar over the bottom edge of the panel, where the
// panel keeps room for it: the rows never move under a second tap.
Popup {
    id: sheet

    property SeasonsPicker picker

    function showMessage(text: string, color: color) {
        messageText.text = text;
        messageBar.color = color;
        messageBar.shown = true;
        messageTimer.restart();
    }

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    focus: true
    // Taps outside the panel land on the sheet itself, which fills the window.
    closePolicy: Popup.CloseOnEscape
    background: Item {}
    Overlay.modal: Rectangle {
        color: "#8a000000"
    }

    enter: Transition {
        NumberAnimation { target: slide; property: "y"; from: panel.height; to: 0; duration: 250; easing.type: Easing.OutCubic }
    }

    onClosed: {
        messageBar.shown = false;
        messageTimer.stop();
    }

    Connections {
        target: sheet.picker

        function onSheetMessage(text: string, color: color) {
            sheet.showMessage(text, color);
        }
        function onSheetCloseRequested() {
            sheet.close();
        }
    }

    Timer {
        id: messageTimer
        interval: 3000
        onTriggered: messageBar.shown = false
    }

    Item {
        id: page

        anchors.fill: parent
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        MouseArea {
            anchors.fill: parent
            onClicked: sheet.close()
        }

        Rectangle {
            id: panel

            objectName: "sheetPanel"

            // Below the rows, room for the message bar whether it shows or not.
            readonly property real bottomRoom: messageBar.height + 8
            readonly property real rowsHeight: rows.implicitHeight + 24 + bottomRoom

            width: page.width
            height: Math.min(rowsHeight, page.height)
            y: page.height - height
            color: AppColors.greyBG23
            radius: Common.borderRadius()
            transform: Translate {
                id: slide
            }

            // Square off the bottom corners.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.radius
                color: parent.color
            }

            Flickable {
                anchors.fill: parent
                anchors.topMargin: 24
                anchors.bottomMargin: panel.bottomRoom
                contentHeight: rows.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                interactive: panel.rowsHeight > panel.height

                // Taps between the buttons close the sheet, as anywhere else on it.
                MouseArea {
                    width: parent.width
                    height: Math.max(parent.height, rows.implicitHeight)
                    onClicked: sheet.close()
                }

                Column {
                    id: rows

                    width: parent.width
                    spacing: 12

                    Repeater {
                        model: sheet.picker ? sheet.picker.movieFiles : []

                        delegate: Item {
                            id: fileRow

                            required property int index
                            required property var modelData

                            width: rows.width
                            height: Math.max(48, label.implicitHeight + 12)

                            Rectangle {
                                id: dot
                                anchors.left: parent.left
                                anchors.leftMargin: 24
                                anchors.verticalCenter: parent.verticalCenter
                                width: 8
                                height: 8
                                radius: 4
                                color: AppColors.blueC8
                            }

                            Text {
                                id: label
                                objectName: "movieFileLabel"
                                anchors.left: dot.right
                                anchors.leftMargin: 12
                                anchors.right: play.left
                                anchors.rightMargin: 16
                                anchors.verticalCenter: parent.verticalCenter
                                text: fileRow.modelData.text
                                font: AppStyles.medium14Style
                                color: AppColors.white
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
                            }

                            CommonButton {
                                id: play
                                objectName: "playMovie"
                                anchors.right: download.left
                                anchors.rightMargin: 10
                                anchors.verticalCenter: parent.verticalCenter
                                width: 44
                                height: 44
                                iconPath: "assets/image/svg/play.svg"
                                icWidth: 18
                                onPressed: sheet.picker.playMovieFile(fileRow.index)
                            }

                            CommonButton {
                                id: download
                                objectName: "addMovie"
                                anchors.right: parent.right
                                anchors.rightMargin: 24
                                anchors.verticalCenter: parent.verticalCenter
                                width: 44
                                height: 44
                                bgColor: AppColors.greyCard28
                                iconPath: "assets/image/svg/downloads.svg"
                                icWidth: 20
                                onPressed: sheet.picker.addMovieFile(fileRow.index)
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            id: messageBar

            objectName: "sheetMessageBar"

            property bool shown: false

            anchors.left: parent.left
            anchors.right: parent.right
            height: 45
            y: shown ? page.height - height : page.height
            visible: y < page.height
            Behavior on y {
                NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
            }

            Text {
                id: messageText
                anchors.fill: parent
                anchors.leftMargin: Common.padding().left
                anchors.rightMargin: Common.padding().right
                font: AppStyles.medium14Style
                color: AppColors.white
                horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }

            // Taps on the bar do nothing.
            MouseArea {
                anchors.fill: parent
            }
        }
    }
}
