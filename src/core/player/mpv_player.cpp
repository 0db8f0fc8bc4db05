#include "core/player/mpv_player.h"

#include "config/settings.h"
#include "core/player/mpv_loader.h"

#include <QCoreApplication>
#include <QDebug>
#include <algorithm>
#include <cmath>

MpvPlayer::MpvPlayer(QObject *parent)
    : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("mpv-events"));
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(3000);
    connect(&m_holdTimer, &QTimer::timeout, this, &MpvPlayer::releaseHeldPosition);
    // Quitting while playing runs the same teardown as the back control.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MpvPlayer::dispose);
}

MpvPlayer::~MpvPlayer()
{
    dispose();
}

void MpvPlayer::setAudioOutput(const QString &ao)
{
    if (m_audioOutput == ao)
        return;
    m_audioOutput = ao;
    // A view may have made the core already: the next file's audio opens
    // with the new output.
    if (m_handle && !m_disposed) {
        const QByteArray name = ao.toUtf8();
        mpv_set_property_string(m_handle->get(), "ao", name.constData());
    }
    emit audioOutputChanged();
}

void MpvPlayer::ensureCreated()
{
    if (m_created || m_disposed)
        return;
    m_created = true;
    m_controller
        = new MpvController({ m_audioOutput, m_videoOutput, AppSettings::current().hardwareDecoding });
    m_handle = m_controller->handle();
    if (!m_handle) {
        delete m_controller;
        m_controller = nullptr;
        return;
    }
    connect(m_controller, &MpvController::propertyChanged, this, &MpvPlayer::onPropertyChanged);
    connect(m_controller, &MpvController::seekLanded, this, &MpvPlayer::onSeekLanded);
    connect(m_controller, &MpvController::fileLoaded, this, [this] {
        if (m_disposed)
            return;
        // The track list may arrive after this event: read it now.
        mpv_node node;
        if (mpv_get_property(m_handle->get(), MpvProp::kTrackList, MPV_FORMAT_NODE, &node) >= 0) {
            onPropertyChanged(QString::fromLatin1(MpvProp::kTrackList), mpvNodeToVariant(&node));
            mpv_free_node_contents(&node);
        }
        m_loaded = true;
        emit loadedChanged();
        emit fileLoaded();
    });
    connect(
        m_controller, &MpvController::fileEnded, this, [this](bool failed, bool atEof, const QString &error) {
            if (m_disposed)
                return;
            if (failed)
                emit openFailed(error);
            releaseHeldPosition();
            if (atEof) {
                // The engine let go of the file; playing or seeking opens it again.
                if (m_loaded) {
                    m_loaded = false;
                    emit loadedChanged();
                }
                setEndState(m_eofReached, true);
                // Paused, as the engine is when it holds the last frame, so the
                // controls offer to play and playing starts again.
                if (m_handle) {
                    int flag = 1;
                    mpv_set_property_async(m_handle->get(), 0, MpvProp::kPause, MPV_FORMAT_FLAG, &flag);
                }
            }
        });
    m_controller->moveToThread(&m_thread);
    m_thread.start();
    if (m_volume != 100)
        setVolume(m_volume);
    if (m_muted)
        setMuted(true);
    if (m_paused) {
        int flag = 1;
        mpv_set_property_async(m_handle->get(), 0, MpvProp::kPause, MPV_FORMAT_FLAG, &flag);
    }
    if (m_speed != 1.0)
        setSpeed(m_speed);
    if (m_videoOutput != QLatin1String("libmpv"))
        m_renderReady = true;
}

MpvHandlePtr MpvPlayer::handle()
{
    ensureCreated();
    return m_handle;
}

void MpvPlayer::setRenderReady()
{
    if (m_renderReady || m_disposed)
        return;
    m_renderReady = true;
    if (m_pendingOpen) {
        const auto [address, startAt] = *m_pendingOpen;
        m_pendingOpen.reset();
        startLoad(address, startAt);
    }
}

void MpvPlayer::open(const QString &address, double startAt)
{
    ensureCreated();
    if (!m_handle) {
        // No engine (libmpv missing or refusing to start): say so the way a
        // file that cannot be played says so, rather than showing black.
        if (!m_disposed) {
            const QString why = MpvLoader::errorString();
            emit openFailed(why.isEmpty() ? QStringLiteral("cannot create the video engine")
                                          : QStringLiteral("the video engine is not available: ") + why);
        }
        return;
    }
    if (!m_renderReady) {
        m_pendingOpen = qMakePair(address, startAt);
        return;
    }
    startLoad(address, startAt);
}

void MpvPlayer::startLoad(const QString &address, double startAt)
{
    if (!m_handle)
        return;
    if (m_loaded) {
        m_loaded = false;
        emit loadedChanged();
    }
    m_address = address;
    setEndState(false, false);
    m_controller->cancelSeek();
    releaseHeldPosition();
    if (address.isEmpty()) {
        const char *cmd[] = { "stop", nullptr };
        mpv_command_async(m_handle->get(), 0, cmd);
        return;
    }
    const QByteArray file = address.toUtf8();
    if (startAt > 0) {
        const QByteArray start = "start=" + QByteArray::number(startAt, 'f', 3);
        const char *cmd[] = { "loadfile", file.constData(), "replace", start.constData(), nullptr };
        mpv_command_async(m_handle->get(), 0, cmd);
    } else {
        const char *cmd[] = { "loadfile", file.constData(), "replace", nullptr };
        mpv_command_async(m_handle->get(), 0, cmd);
    }
    // A new file plays at once: the pause the engine took at the end of the
    // previous one (or that the end handler set) would otherwise carry over.
    // Queued after the load, so the old file's end cannot pause it again.
    int flag = 0;
    mpv_set_property_async(m_handle->get(), 0, MpvProp::kPause, MPV_FORMAT_FLAG, &flag);
}

void MpvPlayer::setEngineProperty(const QString &name, const QString &value)
{
    ensureCreated();
    if (!m_handle)
        return;
    const QByteArray n = name.toUtf8();
    QByteArray v = value.toUtf8();
    char *data = v.data();
    mpv_set_property_async(m_handle->get(), 0, n.constData(), MPV_FORMAT_STRING, &data);
}

QVariant MpvPlayer::engineProperty(const QString &name) const
{
    if (!m_handle)
        return {};
    char *text = mpv_get_property_string(m_handle->get(), name.toUtf8().constData());
    if (!text)
        return {};
    const QString value = QString::fromUtf8(text);
    mpv_free(text);
    return value;
}

void MpvPlayer::setSubtitleTrack(const QString &track)
{
    ensureCreated();
    if (!m_handle)
        return;
    mpv_handle *mpv = m_handle->get();
    const bool on = track != QLatin1String("no");
    if (on) {
        // "auto" alone picks nothing unless a track is flagged default or
        // matches the preferred languages.
        mpv_set_property_string(mpv, MpvProp::kSlang, "fa,fas,per,fa-IR");
        mpv_set_property_string(mpv, MpvProp::kSid, "auto");
        // At run time "auto" may choose nothing: then take the default
        // track, else a Persian one, else the first.
        if (!engineProperty(QString::fromLatin1(MpvProp::kCurrentSubId)).isValid()
            && !m_subtitleTracks.isEmpty()) {
            QVariantMap pick = m_subtitleTracks.first().toMap();
            bool preferred = false;
            for (const QVariant &track : std::as_const(m_subtitleTracks)) {
                const QVariantMap t = track.toMap();
                const QString lang = t.value(QStringLiteral("lang")).toString();
                if (t.value(QStringLiteral("default")).toBool()) {
                    pick = t;
                    break;
                }
                if (!preferred
                    && (lang == QLatin1String("fa") || lang == QLatin1String("fas")
                        || lang == QLatin1String("per"))) {
                    pick = t;
                    preferred = true;
                }
            }
            const QByteArray id = pick.value(QStringLiteral("id")).toString().toUtf8();
            mpv_set_property_string(mpv, MpvProp::kSid, id.constData());
        }
        // While paused the new subtitle shows only after a redraw.
        if (m_paused && m_loaded)
            seek(m_position);
    } else {
        mpv_set_property_string(mpv, MpvProp::kSid, "no");
    }
}

void MpvPlayer::selectTrack(const char *property, int id)
{
    ensureCreated();
    if (!m_handle || m_disposed)
        return;
    const QByteArray value = id > 0 ? QByteArray::number(id) : QByteArray("no");
    mpv_set_property_string(m_handle->get(), property, value.constData());
}

void MpvPlayer::selectSubtitleTrack(int id)
{
    selectTrack(MpvProp::kSid, id);
    // While paused the new subtitle shows only after a redraw.
    if (id > 0 && m_paused && m_loaded && !atEnd())
        seek(m_position);
}

void MpvPlayer::selectAudioTrack(int id)
{
    selectTrack(MpvProp::kAid, id);
}

void MpvPlayer::addSubtitleFile(const QString &path, const QString &title, const QString &language)
{
    ensureCreated();
    if (!m_handle || m_disposed || path.isEmpty())
        return;
    const QByteArray file = path.toUtf8();
    const QByteArray name = title.toUtf8();
    const QByteArray lang = language.toUtf8();
    // "auto": added without being selected; the choice is the player's.
    const char *cmd[] = { MpvProp::kSubAdd, file.constData(), "auto", name.constData(),
        language.isEmpty() ? nullptr : lang.constData(), nullptr };
    if (const int rc = mpv_command(m_handle->get(), cmd); rc < 0)
        qWarning().noquote() << "player: subtitle file not added:" << mpv_error_string(rc);
    // The command does not always announce the new list at once.
    mpv_node node;
    if (mpv_get_property(m_handle->get(), MpvProp::kTrackList, MPV_FORMAT_NODE, &node) >= 0) {
        onPropertyChanged(QString::fromLatin1(MpvProp::kTrackList), mpvNodeToVariant(&node));
        mpv_free_node_contents(&node);
    }
}

int MpvPlayer::selectedIn(const QVariantList &tracks)
{
    for (const QVariant &track : tracks) {
        const QVariantMap t = track.toMap();
        if (t.value(QStringLiteral("selected")).toBool())
            return t.value(QStringLiteral("id")).toInt();
    }
    return 0;
}

void MpvPlayer::setSpeed(double speed)
{
    if (!std::isfinite(speed) || speed <= 0)
        return;
    if (m_handle && !m_disposed)
        mpv_set_property_async(m_handle->get(), 0, MpvProp::kSpeed, MPV_FORMAT_DOUBLE, &speed);
    if (m_speed != speed) {
        m_speed = speed;
        emit speedChanged();
    }
}

void MpvPlayer::seek(double seconds, bool play)
{
    if (!m_handle || m_disposed)
        return;
    if (m_closedAtEnd) {
        reopenAt(seconds);
    } else {
        seekCommand(seconds);
    }
    if (play) {
        // Queued after the seek, so the engine does not meet the end again first.
        int flag = 0;
        mpv_set_property_async(m_handle->get(), 0, MpvProp::kPause, MPV_FORMAT_FLAG, &flag);
    }
}

void MpvPlayer::seekCommand(double seconds)
{
    seconds = std::max(0.0, seconds);
    // A redraw where the picture stands, or a step within the same few
    // frames, needs no keyframe picture first (it would only flash an older one).
    const bool quick = m_loaded && std::abs(seconds - m_position) >= 1.0;
    m_controller->seek(seconds, quick);
    if (quick) {
        m_heldPosition = seconds;
        m_holdTimer.start();
        if (m_position != seconds) {
            m_position = seconds;
            emit positionChanged();
        }
    } else if (m_heldPosition && *m_heldPosition != seconds) {
        // The engine reports an exact seek's target as its position itself.
        m_heldPosition.reset();
        m_holdTimer.stop();
    }
}

void MpvPlayer::onSeekLanded(double seconds)
{
    if (m_disposed || !m_heldPosition || *m_heldPosition != seconds)
        return;
    m_heldPosition.reset();
    m_holdTimer.stop();
    // The engine's figure from here on; the frame's own time when already known.
    if (m_enginePosition >= seconds - 0.1 && m_enginePosition < seconds + 1.0
        && m_enginePosition != m_position) {
        m_position = m_enginePosition;
        emit positionChanged();
    }
}

void MpvPlayer::releaseHeldPosition()
{
    m_holdTimer.stop();
    if (!m_heldPosition)
        return;
    m_heldPosition.reset();
    if (!m_disposed && m_enginePosition != m_position) {
        m_position = m_enginePosition;
        emit positionChanged();
    }
}

void MpvPlayer::reopenAt(double seconds)
{
    setEndState(false, false);
    m_controller->cancelSeek();
    releaseHeldPosition();
    const QByteArray file = m_address.toUtf8();
    const QByteArray start = "start=" + QByteArray::number(std::max(0.0, seconds), 'f', 3);
    const char *cmd[] = { "loadfile", file.constData(), "replace", start.constData(), nullptr };
    mpv_command_async(m_handle->get(), 0, cmd);
}

void MpvPlayer::setPaused(bool paused)
{
    if (!m_handle || m_disposed) {
        // No engine to ask: remembered, and applied when one is made.
        if (m_paused != paused) {
            m_paused = paused;
            emit pausedChanged();
        }
        return;
    }
    if (!paused && atEnd()) {
        // Unpaused at the end the engine would pause again at once.
        seek(0, true);
        return;
    }
    // The engine's own report updates m_paused: it may refuse (at the end).
    int flag = paused ? 1 : 0;
    mpv_set_property_async(m_handle->get(), 0, MpvProp::kPause, MPV_FORMAT_FLAG, &flag);
}

void MpvPlayer::setEndState(bool eofReached, bool closedAtEnd)
{
    const bool before = atEnd();
    m_eofReached = eofReached;
    m_closedAtEnd = closedAtEnd;
    if (atEnd() != before)
        emit atEndChanged();
}

void MpvPlayer::setVolume(int volume)
{
    volume = std::clamp(volume, 0, 100);
    if (m_handle && !m_disposed) {
        double v = volume;
        mpv_set_property_async(m_handle->get(), 0, MpvProp::kVolume, MPV_FORMAT_DOUBLE, &v);
    }
    if (m_volume != volume) {
        m_volume = volume;
        emit volumeChanged();
    }
}

void MpvPlayer::setMuted(bool muted)
{
    if (m_handle && !m_disposed) {
        int flag = muted ? 1 : 0;
        mpv_set_property_async(m_handle->get(), 0, MpvProp::kMute, MPV_FORMAT_FLAG, &flag);
    }
    if (m_muted != muted) {
        m_muted = muted;
        emit mutedChanged();
    }
}

void MpvPlayer::onPropertyChanged(const QString &name, const QVariant &value)
{
    if (m_disposed)
        return;
    const QByteArray key = name.toLatin1();
    if (key == MpvProp::kTimePos) {
        const double v = value.isValid() ? value.toDouble() : 0;
        m_enginePosition = v;
        if (m_heldPosition)
            return;
        if (v != m_position) {
            m_position = v;
            emit positionChanged();
        }
    } else if (key == MpvProp::kDuration) {
        const double v = value.isValid() ? value.toDouble() : 0;
        if (v != m_duration) {
            m_duration = v;
            emit durationChanged();
        }
    } else if (key == MpvProp::kPause) {
        if (value.isValid() && value.toBool() != m_paused) {
            m_paused = value.toBool();
            emit pausedChanged();
        }
    } else if (key == MpvProp::kVolume) {
        if (value.isValid()) {
            const int v = int(std::lround(value.toDouble()));
            if (v != m_volume) {
                m_volume = v;
                emit volumeChanged();
            }
        }
    } else if (key == MpvProp::kMute) {
        if (value.isValid() && value.toBool() != m_muted) {
            m_muted = value.toBool();
            emit mutedChanged();
        }
    } else if (key == MpvProp::kEofReached) {
        setEndState(value.isValid() && value.toBool(), m_closedAtEnd);
    } else if (key == MpvProp::kPausedForCache) {
        const bool v = value.toBool();
        if (v != m_buffering) {
            m_buffering = v;
            emit bufferingChanged();
        }
    } else if (key == MpvProp::kTrackList) {
        QVariantList subs;
        QVariantList audio;
        for (const QVariant &track : value.toList()) {
            const QString type = track.toMap().value(QStringLiteral("type")).toString();
            if (type == QLatin1String("sub"))
                subs.append(track);
            else if (type == QLatin1String("audio"))
                audio.append(track);
        }
        if (subs != m_subtitleTracks || audio != m_audioTracks) {
            m_subtitleTracks = subs;
            m_audioTracks = audio;
            emit trackListChanged();
        }
    } else if (key == MpvProp::kSpeed) {
        if (value.isValid() && value.toDouble() > 0 && value.toDouble() != m_speed) {
            m_speed = value.toDouble();
            emit speedChanged();
        }
    }
}

void MpvPlayer::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_pendingOpen.reset();
    m_heldPosition.reset();
    m_holdTimer.stop();
    // Silence at once, before the slower teardown.
    if (m_handle) {
        const char *cmd[] = { "stop", nullptr };
        mpv_command(m_handle->get(), cmd);
    }
    // Render contexts go before the core; a view still rendering keeps its
    // own reference and frees its context first.
    emit disposing();
    if (m_controller) {
        if (m_thread.isRunning())
            QMetaObject::invokeMethod(m_controller, "shutdown", Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        delete m_controller;
        m_controller = nullptr;
    }
    m_handle.reset();
    emit disposedChanged();
}
