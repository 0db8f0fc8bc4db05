pragma ComponentBehavior: Bound
import QtQuick

// The player's control glyphs, drawn so that they need no picture files and
// work on every scene-graph backend.
Canvas {
    id: icon

    // play, pause, skip, fullscreen, exitFullscreen, volume, mute, subtitle
    property string kind: "play"
    property color color: "#ffffff"
    // Drawn mirrored left to right (the forward skip is the back one mirrored).
    property bool mirrored: false

    onKindChanged: requestPaint()
    onMirroredChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d");
        const w = width, h = height, s = Math.min(w, h);
        ctx.reset();
        if (icon.mirrored) {
            ctx.translate(w, 0);
            ctx.scale(-1, 1);
        }
        ctx.fillStyle = icon.color;
        ctx.strokeStyle = icon.color;
        ctx.lineWidth = Math.max(1.5, s / 12);
        ctx.lineCap = "round";
        ctx.lineJoin = "round";
        const x0 = (w - s) / 2, y0 = (h - s) / 2;
        function px(f) { return x0 + f * s; }
        function py(f) { return y0 + f * s; }
        switch (icon.kind) {
        case "play":
            ctx.beginPath();
            ctx.moveTo(px(0.28), py(0.18));
            ctx.lineTo(px(0.82), py(0.5));
            ctx.lineTo(px(0.28), py(0.82));
            ctx.closePath();
            ctx.fill();
            break;
        case "pause":
            ctx.fillRect(px(0.24), py(0.18), s * 0.17, s * 0.64);
            ctx.fillRect(px(0.59), py(0.18), s * 0.17, s * 0.64);
            break;
        case "skip":
            // A circular arrow running anticlockwise (back), its head at the
            // top pointing left; the forward button mirrors it.
            ctx.beginPath();
            ctx.arc(px(0.5), py(0.55), s * 0.32, -Math.PI * 0.5, Math.PI * 0.9, false);
            ctx.stroke();
            ctx.beginPath();
            ctx.moveTo(px(0.30), py(0.23));
            ctx.lineTo(px(0.54), py(0.07));
            ctx.lineTo(px(0.54), py(0.39));
            ctx.closePath();
            ctx.fill();
            break;
        case "fullscreen":
        case "exitFullscreen": {
            const inward = icon.kind === "exitFullscreen";
            const a = 0.18, b = 0.82, l = 0.22;
            const corners = [[a, a, 1, 1], [b, a, -1, 1], [a, b, 1, -1], [b, b, -1, -1]];
            for (const c of corners) {
                const cx = inward ? c[0] + c[2] * l : c[0];
                const cy = inward ? c[1] + c[3] * l : c[1];
                const dx = inward ? -c[2] : c[2];
                const dy = inward ? -c[3] : c[3];
                ctx.beginPath();
                ctx.moveTo(px(cx + dx * l), py(cy));
                ctx.lineTo(px(cx), py(cy));
                ctx.lineTo(px(cx), py(cy + dy * l));
                ctx.stroke();
            }
            break;
        }
        case "volume":
        case "mute":
            ctx.beginPath();
            ctx.moveTo(px(0.12), py(0.38));
            ctx.lineTo(px(0.30), py(0.38));
            ctx.lineTo(px(0.52), py(0.18));
            ctx.lineTo(px(0.52), py(0.82));
            ctx.lineTo(px(0.30), py(0.62));
            ctx.lineTo(px(0.12), py(0.62));
            ctx.closePath();
            ctx.fill();
            if (icon.kind === "mute") {
                ctx.beginPath();
                ctx.moveTo(px(0.64), py(0.36));
                ctx.lineTo(px(0.90), py(0.64));
                ctx.moveTo(px(0.90), py(0.36));
                ctx.lineTo(px(0.64), py(0.64));
                ctx.stroke();
            } else {
                ctx.beginPath();
                ctx.arc(px(0.52), py(0.5), s * 0.18, -Math.PI / 4, Math.PI / 4, false);
                ctx.stroke();
                ctx.beginPath();
                ctx.arc(px(0.52), py(0.5), s * 0.33, -Math.PI / 4, Math.PI / 4, false);
                ctx.stroke();
            }
            break;
        case "subtitle":
            ctx.strokeRect(px(0.1), py(0.2), s * 0.8, s * 0.6);
            ctx.fillRect(px(0.22), py(0.56), s * 0.22, s * 0.08);
            ctx.fillRect(px(0.50), py(0.56), s * 0.28, s * 0.08);
            ctx.fillRect(px(0.22), py(0.40), s * 0.36, s * 0.08);
            break;
        }
    }
}
