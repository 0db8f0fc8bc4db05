pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// `loading`: a spinning activity indicator of radius 12, primary blue unless told.
Item {
    id: indicator

    property color color: AppColors.blueC8

    implicitWidth: 24
    implicitHeight: 24

    Canvas {
        id: arc
        anchors.centerIn: parent
        width: 24
        height: 24
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.lineWidth = 3;
            ctx.lineCap = "round";
            ctx.strokeStyle = indicator.color;
            ctx.beginPath();
            ctx.arc(12, 12, 10, 0, Math.PI * 1.5);
            ctx.stroke();
        }
        Connections {
            target: indicator
            function onColorChanged() {
                arc.requestPaint();
            }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: indicator.visible
        }
    }
}
