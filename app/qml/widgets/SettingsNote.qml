pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The line under a preferences entry: why its value cannot change in this
// run, or why a typed value was not taken.
Text {
    objectName: "settingsNoteLabel"
    width: parent ? parent.width : implicitWidth
    visible: text !== ""
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignLeft // the right, mirrored
    font: AppStyles.regular12Style
    color: AppColors.yellow34
}
