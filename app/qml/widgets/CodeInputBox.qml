pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// `InputWidget.codeInput`: one square box of a one-time code. Focus moves on
// after a character and back when emptied; four characters at once are a
// pasted code, handed to `pasted`.
TextField {
    id: box

    property Item nextBox: null
    property Item previousBox: null
    property color fillColor: "transparent"
    property real size: 56
    property real verticalPadding: 0
    // Takes the focus when the last box gives it up, so that keys such as
    // Enter still reach the screen; without one the focus simply goes.
    property Item focusSink: null

    signal pasted(string code)
    // Any other change of the text by the viewer.
    signal edited(string text)

    width: size
    height: size
    topPadding: verticalPadding
    bottomPadding: verticalPadding
    leftPadding: 0
    rightPadding: 0
    horizontalAlignment: TextInput.AlignHCenter
    verticalAlignment: TextInput.AlignVCenter
    color: AppColors.white
    font: AppStyles.medium18Style
    inputMethodHints: Qt.ImhDigitsOnly
    selectByMouse: true

    background: Rectangle {
        radius: Common.borderRadius()
        color: box.fillColor
        border.width: 1
        border.color: AppColors.grey6F
    }

    onTextEdited: {
        const action = InputWidget.codeBoxAction(box.text, box.nextBox !== null, box.previousBox !== null);
        if (action !== InputWidget.Pasted)
            box.edited(box.text);
        switch (action) {
        case InputWidget.FocusNext:
            box.nextBox.forceActiveFocus();
            break;
        case InputWidget.DropFocus:
            if (box.focusSink)
                box.focusSink.forceActiveFocus();
            else
                box.focus = false;
            break;
        case InputWidget.FocusPrevious:
            box.previousBox.forceActiveFocus();
            break;
        case InputWidget.Pasted:
            box.pasted(box.text.trim());
            break;
        default:
            break;
        }
    }
}
