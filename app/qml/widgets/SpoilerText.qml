pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// A text that may give away the story: covered by drifting white specks at
// first; a tap reveals it with a fading circle from the tap point, a second
// tap covers it again. The specks are few and drawn on one canvas, so a long
// list of comments stays cheap; they drift only while the text can be seen.
Item {
    id: spoiler

    property string text
    property font font: AppStyles.regular14Style
    property color color: AppColors.white
    property bool covered: true
    // Specks per square pixel of the covered area, kept within a budget.
    property real density: 0.12
    property int maxParticles: 2500

    // Where the last reveal started, and how far it has grown (0..1).
    property real revealX: 0
    property real revealY: 0
    property real revealProgress: 1

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    Text {
        id: label
        width: spoiler.width
        text: spoiler.text
        font: spoiler.font
        color: spoiler.color
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
        opacity: spoiler.covered ? 0 : 1
        Behavior on opacity {
            NumberAnimation { duration: 350 }
        }
    }

    Canvas {
        id: specks
        anchors.fill: parent
        visible: spoiler.covered || revealAnimation.running
        renderStrategy: Canvas.Cooperative

        property var particles: []
        property real phase: 0

        function seed() {
            const count = Math.min(spoiler.maxParticles, Math.round(width * height * spoiler.density));
            const list = [];
            for (let i = 0; i < count; ++i) {
                list.push({
                    x: Math.random() * width,
                    y: Math.random() * height,
                    vx: (Math.random() - 0.5) * 0.3,
                    vy: (Math.random() - 0.5) * 0.3,
                    size: 0.5 + Math.random() * 0.5,
                    alpha: 0.35 + Math.random() * 0.65
                });
            }
            particles = list;
        }

        onWidthChanged: seed()
        onHeightChanged: seed()

        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            const w = width;
            const h = height;
            const revealing = revealAnimation.running;
            const radius = spoiler.revealProgress * Math.hypot(Math.max(spoiler.revealX, w - spoiler.revealX),
                                                               Math.max(spoiler.revealY, h - spoiler.revealY));
            for (const p of particles) {
                p.x += p.vx;
                p.y += p.vy;
                if (p.x < 0) p.x += w;
                if (p.x > w) p.x -= w;
                if (p.y < 0) p.y += h;
                if (p.y > h) p.y -= h;
                let alpha = p.alpha * 0.7;
                if (revealing) {
                    // Inside the growing circle the specks are gone; at its rim they fade.
                    const d = Math.hypot(p.x - spoiler.revealX, p.y - spoiler.revealY);
                    if (d < radius)
                        continue;
                    alpha *= Math.min(1, (d - radius) / 24) * (1 - spoiler.revealProgress);
                }
                ctx.fillStyle = "rgba(255, 255, 255, " + alpha.toFixed(3) + ")";
                ctx.fillRect(p.x, p.y, p.size, p.size);
            }
        }

        Timer {
            interval: 50
            repeat: true
            running: specks.visible && specks.width > 0 && onScreen.onScreen
            onTriggered: specks.requestPaint()
        }
    }

    // Scrolled away, hidden or in a hidden window: nothing to drift.
    OnScreenWatch {
        id: onScreen
        item: spoiler
    }

    NumberAnimation {
        id: revealAnimation
        target: spoiler
        property: "revealProgress"
        from: 0
        to: 1
        duration: 450
        easing.type: Easing.OutQuad
    }

    function toggle(x: real, y: real) {
        if (spoiler.covered) {
            spoiler.revealX = x;
            spoiler.revealY = y;
            spoiler.covered = false;
            revealAnimation.restart();
        } else {
            revealAnimation.stop();
            spoiler.revealProgress = 1;
            specks.seed();
            spoiler.covered = true;
        }
    }

    MouseArea {
        id: tapArea
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        activeFocusOnTab: true
        onClicked: mouse => spoiler.toggle(mouse.x, mouse.y)
        Accessible.role: Accessible.Button
        Accessible.name: spoiler.covered ? "نمایش متن اسپویل" : spoiler.text
        Accessible.focusable: true
        Accessible.onPressAction: spoiler.toggle(spoiler.width / 2, spoiler.height / 2)
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                spoiler.toggle(spoiler.width / 2, spoiler.height / 2);
                event.accepted = true;
            }
        }
        FocusRing {}
    }
}
