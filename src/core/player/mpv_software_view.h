#pragma once
// The picture of an MpvPlayer drawn by the CPU: for scene graphs that are not
// OpenGL (the software backend under the offscreen platform, for one). mpv
// letterboxes into the item's size on black.
#include "core/player/mpv_player.h"

#include <QImage>
#include <QMutex>
#include <QPointer>
#include <QQuickItem>
#include <mpv/render.h>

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
    // Frames replaced before the window showed them: none, the picture is
    // drawn when the window paints.
    int framesUnshown() const { return 0; }
    // A copy of the last picture drawn.
    QImage lastFrame() const;

signals:
    void playerChanged();
    void frameRendered();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    Q_INVOKABLE void onFrameReady();
    Q_INVOKABLE void countFrame();
    static void onUpdate(void *ctx);
    bool createContext();
    void freeContext();

    QPointer<MpvPlayer> m_player;
    mutable QMutex m_mutex; // the context and the picture, across the render thread
    MpvHandlePtr m_handle;
    mpv_render_context *m_ctx = nullptr;
    QImage m_frame;
    bool m_dirty = true;
    int m_frames = 0;
};
