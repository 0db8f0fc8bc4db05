pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The phone set's first screen: logo, word mark and the loading indicator
// while the state probes the connection and asks for the profile.
SplashFace {
    id: page

    property string routePath
    property var extra

    SplashPageState {
        id: splash
        mobile: true
    }

    // After the first frame.
    Timer {
        interval: 0
        running: true
        onTriggered: splash.start()
    }
}
