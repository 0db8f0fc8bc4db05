pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// The kind of title searched: two radio buttons, each with its label.
Row {
    id: radios

    property string kind

    signal picked(string kind)

    spacing: 20

    Repeater {
        model: [{ value: "movies", label: "فیلمها" }, { value: "tvshows", label: "سریالها" }]
        delegate: Row {
            id: option
            required property var modelData
            spacing: 4
            RadioButton {
                id: radio
                objectName: "kindRadio"
                anchors.verticalCenter: parent.verticalCenter
                checkable: false
                checked: radios.kind === option.modelData.value
                onClicked: radios.picked(option.modelData.value)
                Accessible.name: option.modelData.label
                // The chosen kind is a filled disc in a blue ring; the other
                // an empty grey ring.
                indicator: Rectangle {
                    objectName: "kindRadioRing"
                    x: radio.leftPadding + (radio.availableWidth - width) / 2
                    y: (radio.height - height) / 2
                    implicitWidth: 24
                    implicitHeight: 24
                    radius: 12
                    color: "transparent"
                    border.width: 2
                    border.color: radio.checked ? AppColors.blueC8 : AppColors.grey6F
                    Rectangle {
                        objectName: "kindRadioDot"
                        anchors.centerIn: parent
                        width: 12
                        height: 12
                        radius: 6
                        color: AppColors.blueC8
                        visible: radio.checked
                    }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: option.modelData.label
                font: AppStyles.medium14Style
                color: AppColors.white
                ClickArea {
                    accessibleName: option.modelData.label
                    activeFocusOnTab: false
                    onActivated: radios.picked(option.modelData.value)
                }
            }
        }
    }
}
