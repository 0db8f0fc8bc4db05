pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The featured slides: 3.2 wide for 1 high, each slide 0.9 of the width so
// the neighbours show, endless both ways, a new slide every 4 seconds.
Item {
    id: widget

    required property var slides
    signal slideTapped(var type, var imdbId)

    readonly property real slideWidth: width * 0.9
    implicitHeight: width / 3.2
    visible: slides.length > 0

    PathView {
        id: view
        anchors.fill: parent
        model: widget.slides
        pathItemCount: Math.min(widget.slides.length, 3)
        preferredHighlightBegin: 0.5
        preferredHighlightEnd: 0.5
        highlightRangeMode: PathView.StrictlyEnforceRange
        snapMode: PathView.SnapToItem
        clip: true

        readonly property real span: widget.slideWidth * Math.max(1, pathItemCount)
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
            required property int index
            width: widget.slideWidth
            height: widget.height

            NetworkImage {
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                url: slide.modelData.backdrop
                radius: 12
            }
            ClickArea {
                accessibleName: "اسلاید " + (slide.index + 1)
                onActivated: widget.slideTapped(slide.modelData.type, slide.modelData.imdbId)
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

    Timer {
        interval: 4000
        repeat: true
        running: widget.visible && widget.slides.length > 0 && !view.moving && !view.dragging
        onTriggered: {
            // A single slide moves onto itself.
            advance.from = view.offset;
            advance.to = Math.round(view.offset) + 1;
            advance.restart();
        }
    }
}
