pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The phone slides: 0.8 wide for 1 high, each slide the full width, endless
// both ways, a new slide every 4 seconds; a shade towards the bottom with one
// mark per slide. With no slides it folds to nothing, fading over 300 ms.
Item {
    id: widget

    required property var slides
    signal slideTapped(var type, var imdbId)

    readonly property bool hasSlides: slides.length > 0
    // The slide on show, as the carousel reports it.
    property int current: 0

    height: hasSlides ? width / 0.8 : 0
    opacity: hasSlides ? 1 : 0
    clip: true
    Behavior on height { NumberAnimation { duration: 300 } }
    Behavior on opacity { NumberAnimation { duration: 300 } }

    PathView {
        id: view
        objectName: "mobileSlides"
        anchors.fill: parent
        model: widget.slides
        pathItemCount: Math.min(widget.slides.length, 3)
        // Every slide kept once made: a slide made again on each turn would
        // decode and fade in its picture anew every 4 seconds.
        cacheItemCount: Math.max(0, widget.slides.length - pathItemCount)
        preferredHighlightBegin: 0.5
        preferredHighlightEnd: 0.5
        highlightRangeMode: PathView.StrictlyEnforceRange
        snapMode: PathView.SnapOneItem
        onCurrentIndexChanged: widget.current = currentIndex

        readonly property real span: widget.width * Math.max(1, pathItemCount)
        path: Path {
            startX: widget.width / 2 - view.span / 2
            startY: widget.height / 2
            PathLine {
                x: widget.width / 2 + view.span / 2
                y: widget.height / 2
            }
        }

        delegate: Item {
            id: slide
            required property var modelData
            width: widget.width
            height: widget.height
            // A slide kept off the path is hidden, out of the scene graph
            // that each frame of a turn walks.
            visible: PathView.onPath

            NetworkImage {
                anchors.fill: parent
                url: slide.modelData.image
            }
            // A tap opens the title; a drag (down the page, or across the
            // slides) past the drag threshold is no tap.
            TapHandler {
                gesturePolicy: TapHandler.DragThreshold
                onTapped: widget.slideTapped(slide.modelData.type, slide.modelData.imdbId)
            }
        }

        NumberAnimation {
            id: advance
            target: view
            property: "offset"
            duration: 800
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]
        }
    }

    // The shade and the marks take no taps.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.height * 0.45
        enabled: false
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 1.0; color: AppColors.black06 }
        }
    }

    Row {
        objectName: "slideMarks"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        spacing: 6
        enabled: false

        Repeater {
            model: widget.slides.length
            Rectangle {
                required property int index
                readonly property bool onShow: index === widget.current
                objectName: onShow ? "slideMarkCurrent" : "slideMark"
                width: onShow ? 24 : 8
                height: 6
                radius: 3
                color: onShow ? AppColors.white : AppColors.grey6F
                Behavior on width { NumberAnimation { duration: 300 } }
                Behavior on color { ColorAnimation { duration: 300 } }
            }
        }
    }

    Timer {
        interval: 4000
        repeat: true
        running: widget.hasSlides && !view.moving && !view.dragging
        onTriggered: {
            // On to the next slide (a lower offset is a higher index); a
            // single slide moves onto itself.
            advance.from = view.offset;
            advance.to = Math.round(view.offset) - 1;
            advance.restart();
        }
    }
}
