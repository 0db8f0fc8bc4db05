#include "core/player/mpv_software_view.h"

#include <QMutexLocker>
#include <QQuickWindow>
#include <QSGImageNode>
#include <cstdlib>
#include <memory>

namespace {
// mpv wants the rows 64-byte aligned.
constexpr int kAlign = 64;

struct AlignedFree {
    void operator()(void *p) const { std::free(p); }
};
} // namespace

MpvSoftwareView::MpvSoftwareView(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    // A new size needs a new picture at that size.
    connect(this, &QQuickItem::widthChanged, this, &QQuickItem::update);
    connect(this, &QQuickItem::heightChanged, this, &QQuickItem::update);
}

MpvSoftwareView::~MpvSoftwareView()
{
    freeContext();
}

void MpvSoftwareView::setPlayer(MpvPlayer *player)
{
    if (m_player == player)
        return;
    freeContext();
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (m_player) {
        m_player->handle(); // the core is made here, on the GUI thread
        connect(m_player, &MpvPlayer::disposing, this, &MpvSoftwareView::freeContext);
    }
    emit playerChanged();
    update();
}

QImage MpvSoftwareView::lastFrame() const
{
    QMutexLocker lock(&m_mutex);
    return m_frame.copy();
}

void MpvSoftwareView::onUpdate(void *ctx)
{
    QMetaObject::invokeMethod(static_cast<MpvSoftwareView *>(ctx), "onFrameReady", Qt::QueuedConnection);
}

void MpvSoftwareView::onFrameReady()
{
    {
        QMutexLocker lock(&m_mutex);
        m_dirty = true;
    }
    update();
}

void MpvSoftwareView::countFrame()
{
    ++m_frames;
    emit frameRendered();
}

bool MpvSoftwareView::createContext()
{
    // Runs with m_mutex held.
    if (m_ctx)
        return true;
    if (!m_player || m_player->disposed())
        return false;
    m_handle = m_player->handle();
    if (!m_handle)
        return false;
    mpv_render_param params[] = {
        { MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW) },
        { MPV_RENDER_PARAM_INVALID, nullptr },
    };
    if (mpv_render_context_create(&m_ctx, m_handle->get(), params) < 0) {
        m_ctx = nullptr;
        m_handle.reset();
        return false;
    }
    mpv_render_context_set_update_callback(m_ctx, &MpvSoftwareView::onUpdate, this);
    QMetaObject::invokeMethod(m_player, &MpvPlayer::setRenderReady, Qt::QueuedConnection);
    return true;
}

void MpvSoftwareView::freeContext()
{
    QMutexLocker lock(&m_mutex);
    if (m_ctx) {
        // No callback may reach this item once the context is gone.
        mpv_render_context_set_update_callback(m_ctx, nullptr, nullptr);
        mpv_render_context_free(m_ctx);
        m_ctx = nullptr;
    }
    m_handle.reset();
}

QSGNode *MpvSoftwareView::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize size = (boundingRect().size() * dpr).toSize();
    bool rendered = false;
    {
        QMutexLocker lock(&m_mutex);
        if (!size.isEmpty() && createContext()) {
            const uint64_t flags = mpv_render_context_update(m_ctx);
            if (m_dirty || (flags & MPV_RENDER_UPDATE_FRAME) || m_frame.size() != size) {
                m_dirty = false;
                int sw[2] = { size.width(), size.height() };
                size_t stride = (size_t(size.width()) * 4 + kAlign - 1) / kAlign * kAlign;
                std::unique_ptr<void, AlignedFree> buffer(
                    std::aligned_alloc(kAlign, stride * size_t(size.height())));
                if (buffer) {
                    mpv_render_param params[] = {
                        { MPV_RENDER_PARAM_SW_SIZE, sw },
                        { MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("bgra") },
                        { MPV_RENDER_PARAM_SW_STRIDE, &stride },
                        { MPV_RENDER_PARAM_SW_POINTER, buffer.get() },
                        { MPV_RENDER_PARAM_INVALID, nullptr },
                    };
                    if (mpv_render_context_render(m_ctx, params) >= 0) {
                        m_frame = QImage(static_cast<const uchar *>(buffer.get()), size.width(),
                            size.height(), qsizetype(stride), QImage::Format_RGB32)
                                      .copy();
                        rendered = true;
                    }
                }
            }
        }
    }
    if (rendered)
        QMetaObject::invokeMethod(this, "countFrame", Qt::QueuedConnection);

    QImage frame;
    {
        QMutexLocker lock(&m_mutex);
        frame = m_frame;
    }
    if (frame.isNull() || !window()) {
        delete old;
        return nullptr;
    }
    auto *node = static_cast<QSGImageNode *>(old);
    if (!node)
        node = window()->createImageNode();
    if (rendered || !node->texture()) {
        node->setTexture(window()->createTextureFromImage(frame));
        node->setOwnsTexture(true);
    }
    node->setRect(boundingRect());
    node->setFiltering(QSGTexture::Linear);
    return node;
}
