#include "core/player/mpv_controller.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>
#include <dlfcn.h>
#include <link.h>

namespace {
struct Observed {
    const char *name;
    mpv_format format;
};

constexpr Observed kObserved[] = {
    { MpvProp::kTimePos, MPV_FORMAT_DOUBLE },
    { MpvProp::kDuration, MPV_FORMAT_DOUBLE },
    { MpvProp::kPause, MPV_FORMAT_FLAG },
    { MpvProp::kVolume, MPV_FORMAT_DOUBLE },
    { MpvProp::kMute, MPV_FORMAT_FLAG },
    { MpvProp::kTrackList, MPV_FORMAT_NODE },
    { MpvProp::kPausedForCache, MPV_FORMAT_FLAG },
    { MpvProp::kEofReached, MPV_FORMAT_FLAG },
    { MpvProp::kSpeed, MPV_FORMAT_DOUBLE },
};
} // namespace

QVariant mpvNodeToVariant(const mpv_node *node)
{
    switch (node->format) {
    case MPV_FORMAT_STRING:
        return QString::fromUtf8(node->u.string);
    case MPV_FORMAT_FLAG:
        return node->u.flag != 0;
    case MPV_FORMAT_INT64:
        return qlonglong(node->u.int64);
    case MPV_FORMAT_DOUBLE:
        return node->u.double_;
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList list;
        for (int i = 0; i < node->u.list->num; ++i)
            list.append(mpvNodeToVariant(&node->u.list->values[i]));
        return list;
    }
    case MPV_FORMAT_NODE_MAP: {
        QVariantMap map;
        for (int i = 0; i < node->u.list->num; ++i)
            map.insert(QString::fromUtf8(node->u.list->keys[i]), mpvNodeToVariant(&node->u.list->values[i]));
        return map;
    }
    default:
        return {};
    }
}

MpvController::MpvController(const Options &options)
{
    mpv_handle *mpv = mpv_create();
    if (!mpv)
        return;
    const QByteArray ao = options.audioOutput.toUtf8();
    const QByteArray vo = options.videoOutput.toUtf8();
    mpv_set_option_string(mpv, "vo", vo.constData());
    mpv_set_option_string(mpv, "ao", ao.constData());
    // Where no hardware decoder works the engine decodes in software.
    const QByteArray hwdec = options.hardwareDecoding.isEmpty()
        ? QByteArray("no")
        : hardwareDecodingFor(options.hardwareDecoding, vdpauDriverDirs()).toUtf8();
    mpv_set_option_string(mpv, "hwdec", hwdec.constData());
    mpv_set_option_string(mpv, "gpu-hwdec-interop", "no");
    // The viewer seeks back after the end rather than losing the picture.
    mpv_set_option_string(mpv, "keep-open", "yes");
    mpv_set_option_string(mpv, "idle", "yes");
    mpv_set_option_string(mpv, "input-default-bindings", "no");
    mpv_set_option_string(mpv, "osc", "no");
    mpv_set_option_string(mpv, "terminal", "no");
    // A stray .srt beside a file must not appear on its own.
    mpv_set_option_string(mpv, "sub-auto", "no");
    // Played faster or slower, voices keep their pitch.
    mpv_set_option_string(mpv, MpvProp::kAudioPitchCorrection, "yes");
    if (mpv_initialize(mpv) < 0) {
        mpv_terminate_destroy(mpv);
        return;
    }
    m_handle = std::make_shared<MpvHandle>(mpv);
    for (const Observed &o : kObserved)
        mpv_observe_property(mpv, 0, o.name, o.format);
    mpv_set_wakeup_callback(mpv, &MpvController::onWakeup, this);
}

QString MpvController::hardwareDecodingFor(const QString &setting, const QStringList &vdpauDriverDirs)
{
    if (vdpauDriverDirs.isEmpty()
        || (setting != QLatin1String("auto-safe") && setting != QLatin1String("auto-copy-safe")))
        return setting;
    for (const QString &dir : vdpauDriverDirs) {
        const QStringList drivers = QDir(dir).entryList({ QStringLiteral("libvdpau_*.so*") }, QDir::Files);
        for (const QString &driver : drivers) {
            if (!driver.startsWith(QLatin1String("libvdpau_trace.")))
                return setting;
        }
    }
    return QStringLiteral("vaapi-copy");
}

QStringList MpvController::vdpauDriverDirs()
{
    if (qEnvironmentVariableIsSet("VDPAU_DRIVER"))
        return {};
    // Only asked: libvdpau is there when the engine's decoders brought it.
    void *lib = dlopen("libvdpau.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib)
        return {};
    link_map *map = nullptr;
    QString own;
    if (dlinfo(lib, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
        own = QFileInfo(QFile::decodeName(map->l_name)).canonicalPath();
    dlclose(lib);
    if (own.isEmpty())
        return {};
    const QString path = qEnvironmentVariable("VDPAU_DRIVER_PATH");
    return { path.isEmpty() ? own + QStringLiteral("/vdpau") : path, own };
}

MpvController::~MpvController()
{
    shutdown();
}

void MpvController::shutdown()
{
    if (!m_handle)
        return;
    mpv_set_wakeup_callback(m_handle->get(), nullptr, nullptr);
    QMutexLocker lock(&m_seekLock);
    m_exactNext.reset();
    m_exactSent.reset();
    m_handle.reset();
}

void MpvController::sendSeek(double seconds, const char *flags)
{
    const QByteArray target = QByteArray::number(seconds, 'f', 3);
    const char *cmd[] = { "seek", target.constData(), flags, nullptr };
    mpv_command_async(m_handle->get(), 0, cmd);
}

void MpvController::seek(double seconds, bool quick)
{
    QMutexLocker lock(&m_seekLock);
    if (!m_handle)
        return;
    if (quick) {
        // The engine runs commands in order, so the exact step sent later
        // always follows this one; a newer target replaces an older one here
        // before its exact step is sent.
        m_exactNext = seconds;
        sendSeek(seconds, "absolute+keyframes");
    } else {
        m_exactNext.reset();
        m_exactSent = seconds;
        sendSeek(seconds, "absolute+exact");
    }
}

void MpvController::cancelSeek()
{
    QMutexLocker lock(&m_seekLock);
    m_exactNext.reset();
    m_exactSent.reset();
}

void MpvController::onPlaybackRestart()
{
    QMutexLocker lock(&m_seekLock);
    if (!m_handle)
        return;
    if (m_exactNext) {
        // The keyframe's picture is on screen: now the frame asked for.
        m_exactSent = m_exactNext;
        m_exactNext.reset();
        sendSeek(*m_exactSent, "absolute+exact");
        return;
    }
    if (!m_exactSent)
        return;
    const double target = *m_exactSent;
    // Asked of the core without the lock, so a press meanwhile never waits
    // for it (only this thread lets go of the handle).
    lock.unlock();
    // A restart may still be an older step's: landed only when the engine
    // stands at the target (on its frame, or a little past it when playing).
    double at = 0;
    if (mpv_get_property(m_handle->get(), MpvProp::kTimePos, MPV_FORMAT_DOUBLE, &at) < 0)
        return;
    if (at < target - 0.1 || at > target + 1.0)
        return;
    lock.relock();
    // A newer seek since then is reported by its own restart.
    if (m_exactNext || m_exactSent != target)
        return;
    m_exactSent.reset();
    lock.unlock();
    emit seekLanded(target);
}

void MpvController::onWakeup(void *ctx)
{
    QMetaObject::invokeMethod(static_cast<MpvController *>(ctx), "drainEvents", Qt::QueuedConnection);
}

void MpvController::drainEvents()
{
    if (!m_handle)
        return;
    for (;;) {
        const mpv_event *event = mpv_wait_event(m_handle->get(), 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            return;
        handleEvent(*event);
        if (event->event_id == MPV_EVENT_SHUTDOWN)
            return;
    }
}

void MpvController::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *prop = static_cast<const mpv_event_property *>(event.data);
        QVariant value;
        switch (prop->format) {
        case MPV_FORMAT_DOUBLE:
            value = *static_cast<const double *>(prop->data);
            break;
        case MPV_FORMAT_FLAG:
            value = *static_cast<const int *>(prop->data) != 0;
            break;
        case MPV_FORMAT_NODE:
            value = mpvNodeToVariant(static_cast<const mpv_node *>(prop->data));
            break;
        default:
            break; // unavailable: an invalid value
        }
        emit propertyChanged(QString::fromUtf8(prop->name), value);
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        emit fileLoaded();
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        onPlaybackRestart();
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        const bool failed = end->reason == MPV_END_FILE_REASON_ERROR;
        emit fileEnded(failed, end->reason == MPV_END_FILE_REASON_EOF,
            failed ? QString::fromUtf8(mpv_error_string(end->error)) : QString());
        break;
    }
    default:
        break;
    }
}
