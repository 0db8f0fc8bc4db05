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
    // Nothing is chosen until the state says so: the box's own index falls
    // back to the first entry ("هیچکدام") whenever its list is replaced.
    readonly property bool hasChoice: chosenIndex >= 0 && chosenIndex < choices.length

    signal picked(int index)

    spacing: 14

    Text {
        objectName: "filterLabel"
        width: dropDown.width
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
        // Where Tab put the keyboard, as on the other controls.
        FocusRing {}

        contentItem: Text {
            objectName: "filterBoxText"
            // The indicator stands at the end: the wider gap goes there.
            leftPadding: box.mirrored ? 32 : 12
            rightPadding: box.mirrored ? 12 : 32
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft // the right, mirrored
            elide: Text.ElideRight
            text: dropDown.hasChoice ? dropDown.choices[dropDown.chosenIndex] : "انتخاب کنید"
            font: dropDown.hasChoice ? AppStyles.medium14Style : AppStyles.regular12Style
            color: dropDown.hasChoice ? AppColors.white : AppColors.greyTextB5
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
                objectName: "filterChoiceLabel"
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
                // The popup lives in the window's overlay, outside the
                // mirrored page: it takes the box's direction itself.
                LayoutMirroring.enabled: box.mirrored
                LayoutMirroring.childrenInherit: true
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
