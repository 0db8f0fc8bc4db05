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

        // The logo's SVG drawn at build time (192 px): no SVG engine before
        // the first frame.
        AssetImage {
            anchors.horizontalCenter: parent.horizontalCenter
            path: "assets/image/drawn/logo-192.png"
            width: 96
            height: 96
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
