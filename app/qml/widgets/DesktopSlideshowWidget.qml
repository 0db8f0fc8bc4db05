pragma ComponentBehavior: Bound
import QtQuick

// The featured slides: 3.2 wide for 1 high, each slide 0.9 of the width so
// the neighbours show, endless both ways, a new slide every 4 seconds.
// One keyboard stop: the ring goes round the slide in the middle, the arrows
// turn the slides, Enter opens the one in the middle; while the keyboard is
// here the slides stay put, so Enter opens what is in view.
Item {
    id: widget

    required property var slides
    signal slideTapped(var type, var imdbId)

    readonly property real slideWidth: width * 0.9
    implicitHeight: width / 3.2
    visible: slides.length > 0

    function openCurrent() {
        const slide = widget.slides[view.currentIndex];
        if (slide)
            widget.slideTapped(slide.type, slide.imdbId);
    }
    // Read by the title's name; a slide without one by its place.
    function slideName(index: int): string {
        const slide = widget.slides[index];
        return slide && slide.title ? slide.title : "اسلاید " + (index + 1);
    }
    // One slide on: +1 brings in the one from the left, as the timer does.
    function turn(step: int) {
        advance.from = view.offset;
        advance.to = Math.round(view.offset) + step;
        advance.restart();
    }

    objectName: "homeSlideshow"
    activeFocusOnTab: visible
    Accessible.role: Accessible.Button
    Accessible.name: widget.slideName(view.currentIndex)
    Accessible.focusable: true
    Accessible.onPressAction: widget.openCurrent()
    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_Space:
            widget.openCurrent();
            break;
        case Qt.Key_Left:
            widget.turn(1);
            break;
        case Qt.Key_Right:
            widget.turn(-1);
            break;
        default:
            return;
        }
        event.accepted = true;
    }

    PathView {
        id: view
        anchors.fill: parent
        model: widget.slides
        pathItemCount: Math.min(widget.slides.length, 3)
        // Every slide kept once made: a slide made again on each turn would
        // decode and fade in its picture anew every 4 seconds.
        cacheItemCount: Math.max(0, widget.slides.length - pathItemCount)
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
            // A slide kept off the path is hidden, out of the scene graph
            // that each frame of a turn walks.
            visible: PathView.onPath

            NetworkImage {
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                url: slide.modelData.backdrop
                radius: 12
            }
            ClickArea {
                // The widget is the keyboard's stop, not each slide.
                activeFocusOnTab: false
                accessibleName: widget.slideName(slide.index)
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

    // Round the slide in the middle, inside its margins.
    Item {
        anchors.centerIn: parent
        width: widget.slideWidth - 12
        height: widget.height
        property real radius: 12
        FocusRing {
            objectName: "slideFocusRing"
            visible: widget.activeFocus
        }
    }

    Timer {
        interval: 4000
        repeat: true
        running: widget.visible && widget.slides.length > 0 && !view.moving && !view.dragging && !widget.activeFocus
        // A single slide moves onto itself.
        onTriggered: widget.turn(1)
    }
}
