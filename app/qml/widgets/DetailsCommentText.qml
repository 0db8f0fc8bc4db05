pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The plain text of a comment or an answer.
Text {
    font: AppStyles.regular14Style
    color: AppColors.white
    wrapMode: Text.Wrap
    lineHeight: 1.3
    horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
}
