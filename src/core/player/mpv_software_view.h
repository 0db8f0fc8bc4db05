#pragma once
// The picture of an MpvPlayer drawn by the CPU: for scene graphs that are not
// OpenGL (the software backend under the offscreen platform, for one). mpv
// letterboxes into the item's size on black.
//
// The engine draws on a thread of the view's own, into one of two buffers
// kept for the size, each frame as the engine hands it over at its display
// time; the GUI thread never enters the engine's render call. The software
// scene graph paints the shown buffer straight into the window; nothing else
// copies a frame. A new frame waits (briefly) for the window to show the one
// before it rather than replace it unseen.
#include "core/player/mpv_player.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <memory>

struct MpvSoftwareFrames;

class MpvSoftwareView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MpvPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(int framesRendered READ framesRendered NOTIFY frameRendered)
public:
    explicit MpvSoftwareView(QQuickItem *parent = nullptr);
    ~MpvSoftwareView() override;

    MpvPlayer *player() const { return m_player; }
    void setPlayer(MpvPlayer *player);
    int framesRendered() const { return m_frames; }
    // Frames the engine drew that were replaced before the window showed them.
    int framesUnshown() const;
    // A copy of the last picture drawn.
    QImage lastFrame() const;

signals:
    void playerChanged();
    void frameRendered();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    Q_INVOKABLE void onFrameReady();
    Q_INVOKABLE void onContextReady();
    void startRendering();
    void stopRendering();

    QPointer<MpvPlayer> m_player;
    std::shared_ptr<MpvSoftwareFrames> m_shared;
    int m_frames = 0;
};
