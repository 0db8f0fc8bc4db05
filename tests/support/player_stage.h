#pragma once
// One player page without its QML: an offscreen window, the software view
// and the state, with the sound going nowhere.
#include "core/player/mpv_player.h"
#include "core/player/mpv_software_view.h"
#include "features/main/presentation/video_player/video_player_state.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QVariantList>

struct PlayerStage {
    QQuickWindow window;
    VideoPlayerState *state = nullptr;
    MpvSoftwareView *view = nullptr;

    PlayerStage()
    {
        window.resize(320, 180);
        state = new VideoPlayerState(&window);
        state->player()->setAudioOutput(QStringLiteral("null"));
        state->setWindow(&window);
        view = new MpvSoftwareView(window.contentItem());
        view->setSize(QSizeF(320, 180));
        view->setPlayer(state->player());
        window.show();
    }
    ~PlayerStage() { delete view; }
    PlayerStage(const PlayerStage &) = delete;
    PlayerStage &operator=(const PlayerStage &) = delete;

    // Opens a local file; true once the engine has loaded it.
    bool startAndWaitLoaded(const QString &path)
    {
        QSignalSpy loaded(state->player(), &MpvPlayer::fileLoaded);
        state->start(QVariantList { true, path });
        return loaded.wait(20000) || !loaded.isEmpty();
    }
};
