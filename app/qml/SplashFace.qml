pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// What the splash shows: logo, word mark and the loading indicator.
Rectangle {
    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Column {
        anchors.centerIn: parent
        spacing: 24

        SvgIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            path: "assets/image/svg/logo.svg"
            iconWidth: 96
        }
        AssetImage {
            anchors.horizontalCenter: parent.horizontalCenter
            path: "assets/image/png/logo-text.png"
            width: 160
            height: 48
        }
        LoadingIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }
}
