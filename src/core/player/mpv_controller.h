#pragma once
// Owns the mpv core and reads its events on a thread of its own; what it
// learns reaches the GUI thread as queued signals. Commands and property
// writes go straight to the core, whose client API is thread-safe.
#include "core/player/mpv_handle.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

class MpvController : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString audioOutput = QStringLiteral("auto");
        QString videoOutput = QStringLiteral("libmpv");
        QString hardwareDecoding = QStringLiteral("no");
    };

    // Creates and initialises the core; handle() is null when that failed.
    explicit MpvController(const Options &options);
    ~MpvController() override;

    MpvHandlePtr handle() const { return m_handle; }

    // The engine's hwdec for the setting. The safe automatic choices end with
    // a VDPAU probe whose failure libvdpau prints on the terminal ("Failed to
    // open VDPAU backend") on every playback. Where none of its drivers is in
    // `vdpauDriverDirs` that probe cannot succeed, and without the NVIDIA
    // driver (which brings one) only VA-API is left: "vaapi-copy". An empty
    // list means libvdpau is not in the process; the setting stays as it is.
    static QString hardwareDecodingFor(const QString &setting, const QStringList &vdpauDriverDirs);
    // Where the loaded libvdpau looks for drivers (VDPAU_DRIVER_PATH, else its
    // own folder's vdpau/, and its own folder); empty when it is not loaded
    // or VDPAU_DRIVER names a driver.
    static QStringList vdpauDriverDirs();

    // From any thread; the latest call wins. `quick`: the engine first goes to
    // the keyframe at or before `seconds`, which shows a picture at once, and
    // once it has shown that, seeks exactly (an exact seek alone decodes from
    // that keyframe before anything changes on screen). Either way
    // seekLanded() says when the exact frame is there.
    void seek(double seconds, bool quick);
    // Calls off a second step still to come (a new file, a reopen).
    void cancelSeek();

    // On the controller's thread: stops event delivery and lets go of the core.
    Q_INVOKABLE void shutdown();

signals:
    void propertyChanged(const QString &name, const QVariant &value);
    void fileLoaded();
    // `atEof`: played to the end and closed (keep-open did not hold it).
    void fileEnded(bool failed, bool atEof, const QString &error);
    // The engine stands on the exact frame of the last seek to `seconds`.
    void seekLanded(double seconds);

private:
    Q_INVOKABLE void drainEvents();
    static void onWakeup(void *ctx);
    void handleEvent(const mpv_event &event);
    void onPlaybackRestart();
    void sendSeek(double seconds, const char *flags);

    MpvHandlePtr m_handle;
    // Guards the two below and keeps the order of the seeks sent: the GUI
    // thread sends the first step, this thread the second.
    QMutex m_seekLock;
    std::optional<double> m_exactNext; // sent when the keyframe's picture is shown
    std::optional<double> m_exactSent; // reported when the engine is there
};

// Turns an mpv node (maps, lists, scalars) into the matching QVariant.
QVariant mpvNodeToVariant(const mpv_node *node);
