pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// `InputWidget.input`: a single-line field, white medium 16 text, grey hint,
// 16 pixels of padding, a rounded outline.
TextField {
    id: field

    property color fillColor: "transparent"
    property bool isBorder: true
    property real radius: 12
    property string rightIconPath
    property string hintText

    signal tapRightIcon

    Accessible.name: hintText !== "" ? hintText : placeholderText

    color: AppColors.white
    font.family: AppStyles.medium16Style.family
    font.weight: AppStyles.medium16Style.weight
    font.pixelSize: 16
    font.letterSpacing: 1
    selectionColor: AppColors.blueC8
    selectedTextColor: AppColors.white
    padding: 16
    // The start of the line, whatever the text: an empty field would
    // otherwise put its caret at the left, away from the hint.
    horizontalAlignment: TextInput.AlignLeft // the right, mirrored
    // Room for the icon on the side where it stands (its end).
    readonly property bool iconAtLeft: rightIconPath !== "" && field.LayoutMirroring.enabled
    readonly property bool iconAtRight: rightIconPath !== "" && !field.LayoutMirroring.enabled
    leftPadding: 16 + (iconAtLeft ? 40 : 0)
    rightPadding: 16 + (iconAtRight ? 40 : 0)
    inputMethodHints: Qt.ImhNoPredictiveText
    selectByMouse: true

    background: Rectangle {
        radius: field.radius
        color: field.fillColor
        border.width: 1
        border.color: field.isBorder ? AppColors.grey6F : "transparent"
    }

    // The hint uses the regular face with no letter spacing.
    // Placed by x, which mirroring leaves alone, like the field's padding.
    Text {
        objectName: "inputHint"
        x: field.leftPadding
        width: field.width - field.leftPadding - field.rightPadding
        height: field.height
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: field.horizontalAlignment
        visible: field.text === "" && field.hintText !== ""
        text: field.hintText
        color: AppColors.greyText5F
        font: AppStyles.regular16Style
    }

    SvgIcon {
        visible: field.rightIconPath !== ""
        path: field.rightIconPath
        iconWidth: 24
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        anchors.rightMargin: 8
        MouseArea {
            anchors.fill: parent
            anchors.margins: -8
            onClicked: field.tapRightIcon()
        }
    }
}
