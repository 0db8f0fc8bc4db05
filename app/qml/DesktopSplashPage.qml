pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The first screen: logo, word mark and the loading indicator while the
// state decides between the home screen and the sign-in screen.
Rectangle {
    id: page

    property string routePath
    property var extra

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    SplashPageState {
        id: splash
    }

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

    // After the first frame.
    Timer {
        interval: 0
        running: true
        onTriggered: splash.start()
    }
}
