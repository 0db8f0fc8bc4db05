pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The watch list's tab bar: two halves, "فیلم ها" and "سریال ها"; the half
// shown is filled. A tap on either half asks for the other tab.
Item {
    id: bar

    property bool isMovieTab: true

    signal tapped

    implicitHeight: 44

    component Half: Rectangle {
        id: half
        property string text
        property bool filled
        signal tapped
        radius: 10
        color: filled ? AppColors.blueC8 : "transparent"
        border.width: filled ? 0 : 1
        border.color: AppColors.grey6F

        Text {
            anchors.centerIn: parent
            text: half.text
            font: AppStyles.medium14Style
            color: half.filled ? AppColors.white : AppColors.greyTextB5
        }
        ClickArea {
            accessibleName: half.text
            Accessible.role: Accessible.PageTab
            Accessible.selected: half.filled
            onActivated: half.tapped()
        }
    }

    Row {
        anchors.fill: parent
        Half {
            objectName: "tabMovies"
            width: bar.width / 2
            height: bar.height
            text: "فیلم ها"
            filled: bar.isMovieTab
            onTapped: bar.tapped()
        }
        Half {
            objectName: "tabSeries"
            width: bar.width / 2
            height: bar.height
            text: "سریال ها"
            filled: !bar.isMovieTab
            onTapped: bar.tapped()
        }
    }
}
