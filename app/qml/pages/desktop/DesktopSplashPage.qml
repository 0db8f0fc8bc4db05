pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The first screen: logo, word mark and the loading indicator while the
// state decides between the home screen and the sign-in screen.
SplashFace {
    id: page

    property string routePath
    property var extra

    SplashPageState {
        id: splash
    }

    // After the first frame.
    Timer {
        interval: 0
        running: true
        onTriggered: splash.start()
    }
}
