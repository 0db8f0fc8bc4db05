#include "core/player/mpv_gl_view.h"

#include <QMutexLocker>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickWindow>
#include <mpv/render_gl.h>

// What the item (GUI thread) and its renderer (render thread) share.
struct MpvGlShared {
    QMutex mutex;
    mpv_render_context *ctx = nullptr;
    bool released = false; // the player was disposed or the item is gone
};

namespace {
void *getProcAddress(void *, const char *name)
{
    QOpenGLContext *gl = QOpenGLContext::currentContext();
    return gl ? reinterpret_cast<void *>(gl->getProcAddress(QByteArray(name))) : nullptr;
}

void onUpdate(void *ctx)
{
    QMetaObject::invokeMethod(static_cast<QQuickItem *>(ctx), &QQuickItem::update, Qt::QueuedConnection);
}

// Clears the callback, then frees the context. Called with the mutex held.
void releaseContext(MpvGlShared &shared)
{
    if (!shared.ctx)
        return;
    mpv_render_context_set_update_callback(shared.ctx, nullptr, nullptr);
    mpv_render_context_free(shared.ctx);
    shared.ctx = nullptr;
}
} // namespace

class MpvGlRenderer : public QQuickFramebufferObject::Renderer {
public:
    explicit MpvGlRenderer(std::shared_ptr<MpvGlShared> shared)
        : m_shared(std::move(shared))
    {
    }

    ~MpvGlRenderer() override
    {
        // On the render thread with the GL context current.
        QMutexLocker lock(&m_shared->mutex);
        releaseContext(*m_shared);
        lock.unlock();
        m_handle.reset(); // may be the last reference: the core goes after its context
    }

    void synchronize(QQuickFramebufferObject *item) override
    {
        auto *view = static_cast<MpvGlView *>(item);
        QMutexLocker lock(&m_shared->mutex);
        if (m_shared->released || !view->m_player || view->m_player->disposed()) {
            releaseContext(*m_shared);
            lock.unlock();
            m_handle.reset();
            return;
        }
        if (m_shared->ctx)
            return;
        m_handle = view->m_player->handle();
        if (!m_handle)
            return;
        mpv_opengl_init_params gl { &getProcAddress, nullptr };
        mpv_render_param params[] = {
            { MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL) },
            { MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl },
            { MPV_RENDER_PARAM_INVALID, nullptr },
        };
        if (mpv_render_context_create(&m_shared->ctx, m_handle->get(), params) < 0) {
            m_shared->ctx = nullptr;
            lock.unlock();
            m_handle.reset();
            return;
        }
        // The engine hands each frame over at its display time rather than
        // early, so the render call need not wait for that time (below).
        mpv_set_property_string(m_handle->get(), "video-timing-offset", "0");
        mpv_render_context_set_update_callback(m_shared->ctx, &onUpdate, view);
        QMetaObject::invokeMethod(view->m_player.data(), &MpvPlayer::setRenderReady, Qt::QueuedConnection);
    }

    void render() override
    {
        QMutexLocker lock(&m_shared->mutex);
        if (!m_shared->ctx)
            return;
        QOpenGLFramebufferObject *target = framebufferObject();
        mpv_opengl_fbo fbo { int(target->handle()), target->width(), target->height(), 0 };
        int flipY = 0;
        // Waiting here would hold the scene graph's thread (the GUI thread
        // under the basic render loop) for most of every frame.
        int block = 0;
        mpv_render_param params[] = {
            { MPV_RENDER_PARAM_OPENGL_FBO, &fbo },
            { MPV_RENDER_PARAM_FLIP_Y, &flipY },
            { MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block },
            { MPV_RENDER_PARAM_INVALID, nullptr },
        };
        mpv_render_context_render(m_shared->ctx, params);
    }

private:
    std::shared_ptr<MpvGlShared> m_shared;
    MpvHandlePtr m_handle;
};

MpvGlView::MpvGlView(QQuickItem *parent)
    : QQuickFramebufferObject(parent)
    , m_shared(std::make_shared<MpvGlShared>())
{
}

MpvGlView::~MpvGlView()
{
    // The renderer outlives the item; it must stop calling back into it.
    QMutexLocker lock(&m_shared->mutex);
    m_shared->released = true;
    if (m_shared->ctx)
        mpv_render_context_set_update_callback(m_shared->ctx, nullptr, nullptr);
}

QQuickFramebufferObject::Renderer *MpvGlView::createRenderer() const
{
    return new MpvGlRenderer(m_shared);
}

void MpvGlView::setPlayer(MpvPlayer *player)
{
    if (m_player == player)
        return;
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (m_player) {
        m_player->handle(); // the core is made here, on the GUI thread
        connect(m_player, &MpvPlayer::disposing, this, [this] {
            QMutexLocker lock(&m_shared->mutex);
            m_shared->released = true;
            if (m_shared->ctx)
                mpv_render_context_set_update_callback(m_shared->ctx, nullptr, nullptr);
            lock.unlock();
            update(); // the renderer frees the context at its next sync
        });
    }
    emit playerChanged();
    update();
}
