pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// `MobileProfileWidget.appBar`: an 80-pixel bar with the title centred and the
// back icon in a 50 x 40 tap area at the left end, 12 pixels from the edge.
Item {
    id: bar

    property string title

    implicitHeight: 80
    LayoutMirroring.enabled: false

    Text {
        anchors.centerIn: parent
        text: bar.title
        font: AppStyles.medium14Style
        color: AppColors.white
    }

    Item {
        id: back
        objectName: "appBarBack"
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 50
        height: 40

        SvgIcon {
            anchors.centerIn: parent
            path: "assets/image/svg/back.svg"
            iconWidth: 24
        }
        ClickArea {
            accessibleName: "بازگشت"
            onActivated: Router.backRoute()
        }
    }
}
