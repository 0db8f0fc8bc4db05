#include "core/player/mpv_software_view.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mpv/render.h>
#include <mutex>
#include <thread>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// mpv wants the rows 64-byte aligned.
constexpr int kAlign = 64;
// How long a drawn frame waits for the window to show the one before it.
// The engine's own thread gives up on a frame that is not taken within
// 200 ms, so the render thread must be back for the next one well before.
constexpr auto kShowWait = std::chrono::milliseconds(100);

struct AlignedFree {
    void operator()(uchar *p) const { std::free(p); }
};

struct Buffer {
    std::unique_ptr<uchar, AlignedFree> data;
    QSize size;
    size_t stride = 0;

    bool fit(QSize wanted)
    {
        if (data && size == wanted)
            return true;
        stride = (size_t(wanted.width()) * 4 + kAlign - 1) / kAlign * kAlign;
        data.reset(static_cast<uchar *>(std::aligned_alloc(kAlign, stride * size_t(wanted.height()))));
        size = data ? wanted : QSize();
        return bool(data);
    }
    // The pixels as an image, without a copy.
    QImage image() const
    {
        return data ? QImage(data.get(), size.width(), size.height(), qsizetype(stride), QImage::Format_RGB32)
                    : QImage();
    }
};
} // namespace

// What the view (GUI thread), its render thread, the scene graph's node and
// the engine's update callback share.
struct MpvSoftwareFrames {
    std::mutex mutex;
    std::condition_variable wake; // news for the render thread, or the front buffer shown
    bool pending = true; // the engine has news, or the size changed
    bool stop = false;
    QSize wanted; // device pixels
    Buffer front; // shown; only drawn from with the mutex held
    Buffer back; // the render thread's
    bool frontShown = true;
    quint64 serial = 0; // of the frame in `front`
    int unshown = 0;
    std::thread thread;

    static void onUpdate(void *self)
    {
        auto *frames = static_cast<MpvSoftwareFrames *>(self);
        {
            std::lock_guard lock(frames->mutex);
            frames->pending = true;
        }
        frames->wake.notify_all();
    }

    // The scene graph painted the front buffer.
    void markShown()
    {
        // With the mutex held.
        if (frontShown)
            return;
        frontShown = true;
        wake.notify_all();
    }

    // On the render thread, from start to stop; `view` hears of each frame.
    void run(MpvHandlePtr handle, QObject *view)
    {
        mpv_render_param create[] = {
            { MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW) },
            { MPV_RENDER_PARAM_INVALID, nullptr },
        };
        mpv_render_context *ctx = nullptr;
        if (mpv_render_context_create(&ctx, handle->get(), create) < 0)
            return;
        // The engine hands each frame over at its display time rather than
        // early, so the render call need not wait inside the engine for that
        // time (below).
        mpv_set_property_string(handle->get(), "video-timing-offset", "0");
        mpv_render_context_set_update_callback(ctx, &MpvSoftwareFrames::onUpdate, this);
        QMetaObject::invokeMethod(view, "onContextReady", Qt::QueuedConnection);
        for (;;) {
            QSize size;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return pending || stop; });
                if (stop)
                    break;
                pending = false;
                size = wanted;
            }
            // Every wake-up draws, whatever the flags say: a frame the engine
            // handed over and then took back (it waits 200 ms for the render
            // call) is its current frame now, and only a render brings it.
            mpv_render_context_update(ctx);
            if (size.isEmpty() || !back.fit(size))
                continue;
            int sw[2] = { size.width(), size.height() };
            // No waiting inside the engine for the display time (the engine
            // paces the frames, above): held there, this thread came back
            // late for the next frame, which the engine then dropped.
            int block = 0;
            mpv_render_param params[] = {
                { MPV_RENDER_PARAM_SW_SIZE, sw },
                { MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("bgra") },
                { MPV_RENDER_PARAM_SW_STRIDE, &back.stride },
                { MPV_RENDER_PARAM_SW_POINTER, back.data.get() },
                { MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block },
                { MPV_RENDER_PARAM_INVALID, nullptr },
            };
            if (mpv_render_context_render(ctx, params) < 0)
                continue;
            {
                std::unique_lock lock(mutex);
                // The window has not painted the last frame yet: give it the
                // time to, rather than replace that frame unseen.
                wake.wait_for(lock, kShowWait, [this] { return frontShown || stop; });
                if (stop)
                    break;
                std::swap(front, back);
                if (!frontShown)
                    ++unshown;
                frontShown = false;
                ++serial;
            }
            QMetaObject::invokeMethod(view, "onFrameReady", Qt::QueuedConnection);
        }
        // No callback may reach this object once the context is gone; the
        // core goes after its context.
        mpv_render_context_set_update_callback(ctx, nullptr, nullptr);
        mpv_render_context_free(ctx);
        handle.reset();
    }
};

namespace {
// Copies `rows` rows of `bytes` into the window's buffer. The stores bypass
// the cache: these pixels are next read by the window system, not by us, and
// a cached store first fetches every line it overwrites.
void copyRows(
    uchar *dst, qsizetype dstStride, const uchar *src, qsizetype srcStride, qsizetype bytes, int rows)
{
#if defined(__SSE2__)
    for (int y = 0; y < rows; ++y, dst += dstStride, src += srcStride) {
        uchar *d = dst;
        const uchar *s = src;
        qsizetype n = bytes;
        const qsizetype head = std::min<qsizetype>(n, qsizetype((16 - (quintptr(d) & 15)) & 15));
        std::memcpy(d, s, size_t(head));
        d += head;
        s += head;
        n -= head;
        for (; n >= 64; n -= 64, d += 64, s += 64) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 16));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 32));
            const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 48));
            _mm_stream_si128(reinterpret_cast<__m128i *>(d), a);
            _mm_stream_si128(reinterpret_cast<__m128i *>(d + 16), b);
            _mm_stream_si128(reinterpret_cast<__m128i *>(d + 32), c);
            _mm_stream_si128(reinterpret_cast<__m128i *>(d + 48), e);
        }
        std::memcpy(d, s, size_t(n));
    }
    _mm_sfence();
#else
    for (int y = 0; y < rows; ++y, dst += dstStride, src += srcStride)
        std::memcpy(dst, src, size_t(bytes));
#endif
}

// Puts the frame into the painter's image as it is where painting it would
// only copy rows: same size, no opacity, a whole-pixel offset and a target of
// 32-bit pixels. False when it must be painted the ordinary way.
bool copyStraight(QPainter *painter, const QImage &frame, const QRectF &rect, const QTransform &transform)
{
    QPaintDevice *device = painter->device();
    if (!device || device->devType() != QInternal::Image || painter->opacity() < 1.0
        || !painter->worldTransform().isIdentity() || transform.type() > QTransform::TxTranslate)
        return false;
    auto *target = static_cast<QImage *>(device);
    const QImage::Format format = target->format();
    // The frame's pixels are opaque (alpha 0xff): valid premultiplied too.
    if (target->devicePixelRatio() != 1.0
        || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
            && format != QImage::Format_ARGB32_Premultiplied))
        return false;
    const QRectF placed = transform.mapRect(rect);
    const QPoint at(qRound(placed.x()), qRound(placed.y()));
    if (placed.size() != QSizeF(frame.size()) || std::abs(placed.x() - at.x()) > 1e-6
        || std::abs(placed.y() - at.y()) > 1e-6)
        return false;
    QRegion region(QRect(at, frame.size()));
    region &= target->rect();
    if (painter->hasClipping())
        region &= painter->clipRegion();
    uchar *bits = target->bits();
    const qsizetype stride = target->bytesPerLine();
    for (const QRect &r : region) {
        copyRows(bits + r.y() * stride + qsizetype(r.x()) * 4, stride,
            frame.constBits() + (r.y() - at.y()) * frame.bytesPerLine() + qsizetype(r.x() - at.x()) * 4,
            frame.bytesPerLine(), qsizetype(r.width()) * 4, r.height());
    }
    return true;
}

// Paints the shown buffer into the software scene graph's target.
class FrameNode : public QSGRenderNode {
public:
    FrameNode(QQuickWindow *window, std::shared_ptr<MpvSoftwareFrames> frames)
        : m_window(window)
        , m_frames(std::move(frames))
    {
    }

    void render(const RenderState *state) override
    {
        auto *painter = static_cast<QPainter *>(
            m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        if (!painter)
            return;
        const QRegion *clip = state->clipRegion();
        if (clip && !clip->isEmpty())
            painter->setClipRegion(*clip, Qt::ReplaceClip); // before the transform
        std::lock_guard lock(m_frames->mutex);
        QImage image = m_frames->front.image();
        if (image.isNull())
            return;
        m_frames->markShown();
        // Most frames: straight into the window's buffer, one pass.
        const QTransform transform = matrix()->toTransform();
        if (inheritedOpacity() >= 1.0 && copyStraight(painter, image, m_rect, transform))
            return;
        painter->setTransform(transform);
        painter->setOpacity(inheritedOpacity());
        const qreal dpr = m_window->effectiveDevicePixelRatio();
        if ((m_rect.size() * dpr).toSize() == image.size()) {
            // Same size: a row copy, no scaling.
            image.setDevicePixelRatio(dpr);
            painter->drawImage(m_rect.topLeft(), image);
        } else {
            painter->drawImage(m_rect, image); // while a new size is on its way
        }
    }
    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering | OpaqueRendering; }
    QRectF rect() const override { return m_rect; }

    const MpvSoftwareFrames *frames() const { return m_frames.get(); }
    // True when the node has something new to paint.
    bool update(const QRectF &rect, quint64 serial)
    {
        const bool changed = rect != m_rect || serial != m_serial;
        m_rect = rect;
        m_serial = serial;
        return changed;
    }

private:
    QQuickWindow *m_window;
    std::shared_ptr<MpvSoftwareFrames> m_frames;
    QRectF m_rect;
    quint64 m_serial = 0;
};
} // namespace

MpvSoftwareView::MpvSoftwareView(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

MpvSoftwareView::~MpvSoftwareView()
{
    stopRendering();
}

void MpvSoftwareView::setPlayer(MpvPlayer *player)
{
    if (m_player == player)
        return;
    stopRendering();
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (m_player) {
        connect(m_player, &MpvPlayer::disposing, this, [this] {
            stopRendering();
            update();
        });
        startRendering();
    }
    emit playerChanged();
    update();
}

void MpvSoftwareView::startRendering()
{
    if (m_shared || !m_player || m_player->disposed())
        return;
    MpvHandlePtr handle = m_player->handle(); // the core is made here, on the GUI thread
    if (!handle)
        return;
    m_shared = std::make_shared<MpvSoftwareFrames>();
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    m_shared->wanted = (boundingRect().size() * dpr).toSize();
    MpvSoftwareFrames *frames = m_shared.get();
    frames->thread = std::thread(
        [frames, handle = std::move(handle), this]() mutable { frames->run(std::move(handle), this); });
}

void MpvSoftwareView::stopRendering()
{
    if (!m_shared)
        return;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stop = true;
    }
    m_shared->wake.notify_all();
    m_shared->thread.join();
    // The scene graph's node may still hold the buffers; it draws them no more
    // once this view has no contents (the next sync drops it).
    m_shared.reset();
}

void MpvSoftwareView::onContextReady()
{
    if (m_player)
        m_player->setRenderReady();
}

void MpvSoftwareView::onFrameReady()
{
    ++m_frames;
    emit frameRendered();
    update();
}

int MpvSoftwareView::framesUnshown() const
{
    if (!m_shared)
        return 0;
    std::lock_guard lock(m_shared->mutex);
    return m_shared->unshown;
}

QImage MpvSoftwareView::lastFrame() const
{
    if (!m_shared)
        return {};
    std::lock_guard lock(m_shared->mutex);
    return m_shared->front.image().copy();
}

void MpvSoftwareView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update(); // the next sync asks for a picture at the new size
}

QSGNode *MpvSoftwareView::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QQuickWindow *win = window();
    if (!m_shared || !win) {
        delete old;
        return nullptr;
    }
    const qreal dpr = win->effectiveDevicePixelRatio();
    const QSize size = (boundingRect().size() * dpr).toSize();
    bool hasFrame = false;
    quint64 serial = 0;
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->wanted != size) {
            m_shared->wanted = size;
            m_shared->pending = true;
            m_shared->wake.notify_all();
        }
        hasFrame = m_shared->front.data != nullptr;
        serial = m_shared->serial;
    }
    if (!hasFrame) {
        delete old;
        return nullptr;
    }
    if (win->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        auto *node = static_cast<FrameNode *>(old);
        if (node && node->frames() != m_shared.get()) {
            delete node; // drawn from another player's buffers
            node = nullptr;
        }
        if (!node)
            node = new FrameNode(win, m_shared);
        if (node->update(boundingRect(), serial))
            node->markDirty(QSGNode::DirtyMaterial);
        return node;
    }
    // Another scene graph: the picture goes up as a texture.
    auto *node = static_cast<QSGImageNode *>(old);
    if (!node)
        node = win->createImageNode();
    QImage frame;
    {
        std::lock_guard lock(m_shared->mutex);
        frame = m_shared->front.image().copy();
        m_shared->markShown();
    }
    node->setTexture(win->createTextureFromImage(frame));
    node->setOwnsTexture(true);
    node->setRect(boundingRect());
    node->setFiltering(QSGTexture::Linear);
    return node;
}
