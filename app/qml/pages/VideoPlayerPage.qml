import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Orlavo.Core

// Plays one video, streamed or from disk. Laid out left to right whatever the
// app's direction; the state object decides, this file only draws.
Item {
    id: page

    property string routePath
    property var extra

    // From the palette.
    readonly property color blueE9: "#008ce9"
    readonly property color blueFF: "#158aff"
    readonly property color white: "#ffffff"

    property bool controlsShown: true
    // The phone set: a tap shows or hides the controls, and the targets are
    // sized for a finger.
    readonly property bool touch: Router.mobileLayout

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    focus: true

    function showControls() {
        page.controlsShown = true;
        hideTimer.restart();
    }

    function openMenu(menu: PlayerChoiceMenu) {
        page.showControls();
        menu.open();
    }

    function leave() {
        playerState.close();
        Router.backRoute();
    }

    function timeText(seconds: real): string {
        const t = Math.max(0, Math.floor(seconds));
        const h = Math.floor(t / 3600), m = Math.floor(t / 60) % 60, s = t % 60;
        const two = n => (n < 10 ? "0" : "") + n;
        return (h > 0 ? h + ":" + two(m) : two(m)) + ":" + two(s);
    }

    VideoPlayerState {
        id: playerState
        window: page.Window.window
        // The subtitles stand above the seek bar and the buttons while they show.
        controlsShare: page.controlsShown && videoBox.height > 0
                       ? Math.max(0, videoBox.height - seekBar.y) / videoBox.height : 0
    }

    Connections {
        target: page.Window.window
        function onVisibilityChanged(visibility: int) {
            playerState.windowVisibilityChanged(visibility);
        }
    }

    // Leaving by any road (the system back included) stops the sound first.
    StackView.onDeactivating: playerState.close()

    Keys.onPressed: event => {
        page.showControls();
        event.accepted = playerState.pressKey(event.key, event.nativeScanCode, event.modifiers);
    }

    Rectangle {
        anchors.fill: parent
        color: "#000000"
    }

    // The app bar with the back control.
    Item {
        id: appBar
        visible: !playerState.fullScreen
        height: visible ? 40 : 0
        anchors { left: parent.left; right: parent.right; top: parent.top }

        Item {
            width: 50
            height: 40
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: "بازگشت"
            Accessible.focusable: true
            Accessible.onPressAction: page.leave()
            Keys.onReturnPressed: page.leave()
            Keys.onEnterPressed: page.leave()
            FocusRing {}
            Image {
                anchors.centerIn: parent
                source: "qrc:/assets/image/svg/back.svg"
                sourceSize.width: 24
                sourceSize.height: 24
                fillMode: Image.PreserveAspectFit
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: page.leave()
            }
        }
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }

        // The 16:9 box; mpv letterboxes the picture inside it on black.
        Item {
            id: videoBox
            anchors.centerIn: parent
            width: Math.min(body.width, body.height * 16 / 9)
            height: width * 9 / 16

            Loader {
                id: viewLoader
                anchors.fill: parent
                // Chosen once the scene graph runs and its backend is known:
                // the core must not switch render contexts mid-file.
                sourceComponent: page.GraphicsInfo.api === GraphicsInfo.OpenGL ? glView
                               : (page.GraphicsInfo.api === GraphicsInfo.Unknown ? null : softwareView)
            }
            // Not bound (ComponentBehavior): Qt 6.4 then refuses to build these
            // components in the loader of a page the router creates.
            Component {
                id: glView
                MpvGlView { player: playerState.player } // qmllint disable unqualified
            }
            Component {
                id: softwareView
                MpvSoftwareView { player: playerState.player } // qmllint disable unqualified
            }

            BusyIndicator {
                anchors.centerIn: parent
                running: playerState.player.buffering
                visible: running
            }

            MouseArea {
                objectName: "videoTapArea"
                anchors.fill: parent
                hoverEnabled: !page.touch
                cursorShape: page.controlsShown || page.touch ? Qt.ArrowCursor : Qt.BlankCursor
                onPositionChanged: if (!page.touch) page.showControls()
                onClicked: {
                    if (page.touch && page.controlsShown)
                        page.controlsShown = false;
                    else
                        page.showControls();
                }
                onDoubleClicked: if (!page.touch) playerState.toggleFullScreen()
            }

            Item {
                id: controls
                anchors.fill: parent
                opacity: page.controlsShown ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 200 } }

                // Centre row: spaces 2, back, 1, play/pause, 1, forward, 2.
                Row {
                    id: primary
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    readonly property real unit: Math.max(0, (width - backButton.width - playButton.width
                                                             - forwardButton.width) / 6)
                    Item { width: primary.unit * 2; height: 1 }
                    PlayerIconButton {
                        id: backButton
                        anchors.verticalCenter: parent.verticalCenter
                        objectName: "skipBackButton"
                        kind: "skip"
                        size: page.touch ? 48 : 32
                        accessibleName: "۱۵ ثانیه عقب"
                        onClicked: { playerState.skipBack(); page.showControls(); }
                    }
                    Item { width: primary.unit; height: 1 }
                    PlayerIconButton {
                        id: playButton
                        objectName: "playButton"
                        anchors.verticalCenter: parent.verticalCenter
                        kind: playerState.player.paused ? "play" : "pause"
                        size: page.touch ? 72 : 48
                        accessibleName: playerState.player.paused ? "پخش" : "توقف"
                        onClicked: { playerState.player.togglePause(); page.showControls(); }
                    }
                    Item { width: primary.unit; height: 1 }
                    PlayerIconButton {
                        id: forwardButton
                        anchors.verticalCenter: parent.verticalCenter
                        objectName: "skipForwardButton"
                        kind: "skip"
                        mirrored: true
                        size: page.touch ? 48 : 32
                        accessibleName: "۱۵ ثانیه جلو"
                        onClicked: { playerState.skipForward(); page.showControls(); }
                    }
                    Item { width: primary.unit * 2; height: 1 }
                }

                Rectangle {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    height: 96
                    gradient: Gradient {
                        GradientStop { position: 0; color: "#00000000" }
                        GradientStop { position: 1; color: "#b0000000" }
                    }
                }

                Slider {
                    id: seekBar
                    objectName: "seekBar"
                    Accessible.name: "موقعیت پخش"
                    anchors { left: parent.left; right: parent.right; bottom: bottomBar.top; leftMargin: 16; rightMargin: 16 }
                    from: 0
                    to: Math.max(1, playerState.player.duration)
                    // Qt's accessibility bridge reads a slider's range under these names.
                    readonly property real minimumValue: from
                    readonly property real maximumValue: to
                    enabled: playerState.player.duration > 0
                    // The track is thin, the band that takes the pointer is not:
                    // the thumb must lie inside it to be grabbed.
                    height: page.touch ? 44 : 24
                    // Tab reaches the bar (a click leaves the keys with the page);
                    // there the arrows skip as they do on the page.
                    focusPolicy: Qt.TabFocus
                    Keys.onPressed: event => {
                        if (event.key !== Qt.Key_Left && event.key !== Qt.Key_Right)
                            return;
                        page.showControls();
                        if (event.key === Qt.Key_Left)
                            playerState.skipBack();
                        else
                            playerState.skipForward();
                        event.accepted = true;
                    }
                    FocusRing {}

                    // Where the thumb was last put while pressed: on release the
                    // value may already be back at the engine's position.
                    property real dragValue: 0
                    // Shown from the release until the engine reports that place.
                    property real pendingTarget: -1
                    readonly property real shownPosition: pressed ? value
                                                          : (pendingTarget >= 0 ? pendingTarget : playerState.player.position)

                    onValueChanged: if (pressed) dragValue = value
                    // One seek when the thumb is let go, not one per pixel.
                    onPressedChanged: {
                        page.showControls();
                        if (pressed) {
                            dragValue = value;
                            return;
                        }
                        pendingTarget = dragValue;
                        settleTimer.restart();
                        playerState.seek(dragValue);
                    }
                    Binding on value {
                        when: !seekBar.pressed
                        value: seekBar.pendingTarget >= 0 ? seekBar.pendingTarget : playerState.player.position
                        restoreMode: Binding.RestoreNone
                    }
                    Connections {
                        target: playerState.player
                        function onPositionChanged() {
                            if (seekBar.pendingTarget >= 0
                                    && Math.abs(playerState.player.position - seekBar.pendingTarget) < 1)
                                seekBar.pendingTarget = -1;
                        }
                    }
                    // A seek the engine never finishes must not freeze the bar.
                    Timer {
                        id: settleTimer
                        interval: 2000
                        onTriggered: seekBar.pendingTarget = -1
                    }
                    background: Rectangle {
                        x: seekBar.leftPadding
                        y: seekBar.topPadding + seekBar.availableHeight / 2 - height / 2
                        width: seekBar.availableWidth
                        height: 3
                        radius: 1.5
                        color: "#55ffffff"
                        Rectangle {
                            width: seekBar.visualPosition * parent.width
                            height: parent.height
                            radius: 1.5
                            color: page.blueE9
                        }
                    }
                    handle: Rectangle {
                        x: seekBar.leftPadding + seekBar.visualPosition * (seekBar.availableWidth - width)
                        y: seekBar.topPadding + seekBar.availableHeight / 2 - height / 2
                        width: page.touch ? 22 : 12
                        height: width
                        radius: width / 2
                        color: page.blueE9
                    }
                }

                // Bottom row: position and duration, space, speed, audio,
                // subtitles, full screen, volume.
                RowLayout {
                    id: bottomBar
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 16; rightMargin: 8; bottomMargin: 4 }
                    height: 44
                    spacing: 0

                    Text {
                        id: positionText
                        objectName: "positionText"
                        Layout.alignment: Qt.AlignVCenter
                        color: page.white
                        font.pixelSize: 14
                        text: page.timeText(seekBar.shownPosition) + " / " + page.timeText(playerState.player.duration)
                    }
                    Item {
                        Layout.fillWidth: true
                        height: 1
                    }
                    Text {
                        objectName: "speedText"
                        Layout.alignment: Qt.AlignVCenter
                        visible: text.length > 0
                        color: page.blueFF
                        font.pixelSize: 14
                        font.bold: true
                        text: playerState.speedText
                    }
                    PlayerIconButton {
                        id: speedButton
                        objectName: "speedButton"
                        Layout.alignment: Qt.AlignVCenter
                        kind: "speed"
                        accessibleName: "سرعت پخش"
                        size: 24
                        color: playerState.speedText.length > 0 ? page.blueFF : page.white
                        onClicked: page.openMenu(speedMenu)
                        PlayerChoiceMenu {
                            id: speedMenu
                            objectName: "speedMenu"
                            heading: "سرعت پخش"
                            valueKey: "speed"
                            entries: playerState.speedMenu
                            x: speedButton.width - width
                            y: -height - 8
                            onPicked: value => playerState.chooseSpeed(value)
                        }
                    }
                    PlayerIconButton {
                        id: audioButton
                        objectName: "audioButton"
                        Layout.alignment: Qt.AlignVCenter
                        visible: playerState.hasAudioChoice
                        kind: "audio"
                        accessibleName: "صدا"
                        size: 24
                        onClicked: page.openMenu(audioMenu)
                        PlayerChoiceMenu {
                            id: audioMenu
                            objectName: "audioMenu"
                            heading: "صدا"
                            entries: playerState.audioMenu
                            x: audioButton.width - width
                            y: -height - 8
                            onPicked: value => playerState.chooseAudio(value)
                        }
                    }
                    PlayerIconButton {
                        id: subtitleButton
                        objectName: "subtitleButton"
                        Layout.alignment: Qt.AlignVCenter
                        visible: playerState.hasSubtitleTrack
                        kind: "subtitle"
                        accessibleName: "زیرنویس"
                        checkable: true
                        checked: playerState.subtitleOn
                        size: 24
                        color: playerState.subtitleOn ? page.blueFF : page.white
                        onClicked: page.openMenu(subtitleMenu)
                        PlayerChoiceMenu {
                            id: subtitleMenu
                            objectName: "subtitleMenu"
                            heading: "زیرنویس"
                            entries: playerState.subtitleMenu
                            x: subtitleButton.width - width
                            y: -height - 8
                            onPicked: value => playerState.chooseSubtitle(value)
                        }
                    }
                    PlayerIconButton {
                        id: fullScreenButton
                        Layout.alignment: Qt.AlignVCenter
                        kind: playerState.fullScreen ? "exitFullscreen" : "fullscreen"
                        accessibleName: playerState.fullScreen ? "خروج از تمام صفحه" : "تمام صفحه"
                        size: 24
                        onClicked: playerState.toggleFullScreen()
                    }
                    Row {
                        id: volumeBox
                        objectName: "volumeBox"
                        Layout.alignment: Qt.AlignVCenter
                        Layout.preferredWidth: volumeIcon.width + volumeSlider.width
                        PlayerIconButton {
                            id: volumeIcon
                            objectName: "volumeIcon"
                            anchors.verticalCenter: parent.verticalCenter
                            kind: playerState.player.muted || playerState.player.volume === 0 ? "mute" : "volume"
                            accessibleName: playerState.player.muted ? "صدا" : "بی صدا"
                            size: 24
                            onClicked: playerState.player.muted = !playerState.player.muted
                        }
                        Slider {
                            id: volumeSlider
                            objectName: "volumeSlider"
                            Accessible.name: "بلندی صدا"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 90
                            height: 24
                            focusPolicy: Qt.TabFocus
                            from: 0
                            to: 100
                            readonly property real minimumValue: from
                            readonly property real maximumValue: to
                            Keys.onPressed: event => {
                                if (event.key !== Qt.Key_Left && event.key !== Qt.Key_Right)
                                    return;
                                page.showControls();
                                playerState.changeVolume(event.key === Qt.Key_Left ? -5 : 5);
                                event.accepted = true;
                            }
                            FocusRing {}
                            value: playerState.player.muted ? 0 : playerState.player.volume
                            onMoved: {
                                playerState.player.volume = Math.round(value);
                                if (value > 0)
                                    playerState.player.muted = false;
                            }
                            background: Rectangle {
                                x: volumeSlider.leftPadding
                                y: volumeSlider.topPadding + volumeSlider.availableHeight / 2 - height / 2
                                width: volumeSlider.availableWidth
                                height: 3
                                radius: 1.5
                                color: "#55ffffff"
                                Rectangle {
                                    width: volumeSlider.visualPosition * parent.width
                                    height: parent.height
                                    radius: 1.5
                                    color: page.white
                                }
                            }
                            handle: Rectangle {
                                x: volumeSlider.leftPadding + volumeSlider.visualPosition * (volumeSlider.availableWidth - width)
                                y: volumeSlider.topPadding + volumeSlider.availableHeight / 2 - height / 2
                                width: 10
                                height: 10
                                radius: 5
                                color: page.white
                            }
                        }
                    }
                }
            }
        }
    }

    // "Resume from …" with a way back to the start; shown for 8 s.
    Rectangle {
        id: resumeBar
        objectName: "resumeBar"
        visible: playerState.resumeBarShown
        anchors { horizontalCenter: body.horizontalCenter; top: body.top; topMargin: 16 }
        width: resumeRow.implicitWidth + 32
        height: 44
        radius: 8
        color: "#d9202020"
        Row {
            id: resumeRow
            anchors.centerIn: parent
            layoutDirection: Qt.RightToLeft
            spacing: 16
            Text {
                objectName: "resumeText"
                anchors.verticalCenter: parent.verticalCenter
                color: page.white
                font.pixelSize: 15
                text: playerState.resumeText
            }
            Rectangle {
                objectName: "fromStartButton"
                anchors.verticalCenter: parent.verticalCenter
                width: fromStartText.implicitWidth + 20
                height: 30
                radius: 6
                color: page.blueFF
                Text {
                    id: fromStartText
                    anchors.centerIn: parent
                    color: page.white
                    font.pixelSize: 14
                    text: "از ابتدا"
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: playerState.playFromStart()
                }
            }
        }
    }

    // The next episode of the season, played when the countdown ends; low
    // in the corner, clear of the centre buttons and the seek bar.
    Rectangle {
        id: nextCard
        objectName: "nextCard"
        visible: playerState.nextCardShown
        anchors { right: body.right; bottom: body.bottom; rightMargin: 16; bottomMargin: 66 }
        width: nextGrid.implicitWidth + 24
        height: nextGrid.implicitHeight + 16
        radius: 8
        color: "#e6202020"
        GridLayout {
            id: nextGrid
            anchors.centerIn: parent
            LayoutMirroring.enabled: true
            columns: 2
            rowSpacing: 6
            columnSpacing: 12
            Text {
                color: page.white
                font.pixelSize: 15
                font.bold: true
                text: "قسمت بعد"
            }
            Rectangle {
                Layout.alignment: Qt.AlignVCenter
                width: 24
                height: 24
                radius: 12
                color: page.blueFF
                Text {
                    objectName: "nextCountdown"
                    anchors.centerIn: parent
                    color: page.white
                    font.pixelSize: 12
                    text: playerState.nextCountdownText
                }
            }
            Text {
                objectName: "nextLabel"
                color: "#ccffffff"
                font.pixelSize: 13
                text: playerState.nextLabel
            }
            Rectangle {
                objectName: "cancelNextButton"
                width: cancelText.implicitWidth + 18
                height: 24
                radius: 6
                color: "#33ffffff"
                Text {
                    id: cancelText
                    anchors.centerIn: parent
                    color: page.white
                    font.pixelSize: 12
                    text: "لغو"
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: playerState.cancelNext()
                }
            }
        }
    }

    // Hides the controls (and the pointer) 5 s after the last movement.
    Timer {
        id: hideTimer
        interval: 5000
        running: true
        // Not while a menu is open over them.
        onTriggered: {
            if (subtitleMenu.opened || audioMenu.opened || speedMenu.opened)
                restart();
            else
                page.controlsShown = false;
        }
    }

    // The arguments are read after the first frame.
    Timer {
        interval: 0
        running: true
        onTriggered: {
            playerState.start(page.extra);
            page.forceActiveFocus();
        }
    }
}
