#pragma once
// The picture of an MpvPlayer drawn by mpv into an OpenGL framebuffer, for
// an OpenGL scene graph. The render context lives on the render thread: made
// by the renderer, freed by it (or when the player is disposed).
#include "core/player/mpv_player.h"

#include <QMutex>
#include <QPointer>
#include <QQuickFramebufferObject>
#include <memory>

struct MpvGlShared;

class MpvGlView : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MpvPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
public:
    explicit MpvGlView(QQuickItem *parent = nullptr);
    ~MpvGlView() override;

    Renderer *createRenderer() const override;

    MpvPlayer *player() const { return m_player; }
    void setPlayer(MpvPlayer *player);

signals:
    void playerChanged();

private:
    friend class MpvGlRenderer;
    QPointer<MpvPlayer> m_player;
    std::shared_ptr<MpvGlShared> m_shared;
};
