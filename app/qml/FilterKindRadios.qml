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
                objectName: "kindRadio"
                anchors.verticalCenter: parent.verticalCenter
                checkable: false
                checked: radios.kind === option.modelData.value
                onClicked: radios.picked(option.modelData.value)
                Accessible.name: option.modelData.label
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
