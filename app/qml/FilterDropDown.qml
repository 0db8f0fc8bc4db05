pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// `CommonSearchWidget.filterDropDownUi`: the label in bold, then the
// drop-down; "هیچکدام" is the first choice and "انتخاب کنید" shows while
// nothing is chosen. Underlined or framed.
Column {
    id: dropDown

    property string label
    property var choices: []
    property int chosenIndex: -1
    property bool isUnderLineBorder: false

    signal picked(int index)

    spacing: 14

    Text {
        text: dropDown.label
        font: AppStyles.bold14Style
        color: AppColors.white
    }

    ComboBox {
        id: box
        objectName: "filterBox"
        width: dropDown.width
        height: 44
        model: dropDown.choices
        currentIndex: dropDown.chosenIndex
        hoverEnabled: false
        onActivated: index => dropDown.picked(index)
        Accessible.name: dropDown.label

        contentItem: Text {
            objectName: "filterBoxText"
            leftPadding: 12
            rightPadding: 32
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft // the right, mirrored
            elide: Text.ElideRight
            text: box.currentIndex < 0 ? "انتخاب کنید" : box.displayText
            font: box.currentIndex < 0 ? AppStyles.regular12Style : AppStyles.medium14Style
            color: box.currentIndex < 0 ? AppColors.greyTextB5 : AppColors.white
        }
        background: Rectangle {
            color: "transparent"
            radius: dropDown.isUnderLineBorder ? 0 : 10
            border.width: dropDown.isUnderLineBorder ? 0 : 1
            border.color: AppColors.grey6F
            Rectangle {
                visible: dropDown.isUnderLineBorder
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: AppColors.grey6F
            }
        }
        delegate: ItemDelegate {
            id: choice
            required property int index
            required property string modelData
            width: box.width
            hoverEnabled: false
            contentItem: Text {
                text: choice.modelData
                font: AppStyles.medium14Style
                color: AppColors.white
                horizontalAlignment: Text.AlignLeft // the right, mirrored
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                color: box.highlightedIndex === choice.index ? AppColors.greyCard28 : AppColors.greyCard1D
            }
        }
        popup: Popup {
            y: box.height
            width: box.width
            implicitHeight: Math.min(list.contentHeight, (box.Window.height > 0 ? box.Window.height : 800) / 2)
            padding: 0
            contentItem: ListView {
                id: list
                clip: true
                model: box.popup.visible ? box.delegateModel : null
                currentIndex: box.highlightedIndex
                ScrollIndicator.vertical: ScrollIndicator {}
            }
            background: Rectangle {
                color: AppColors.greyCard1D
                radius: 8
            }
        }
    }
}
