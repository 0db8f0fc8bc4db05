#pragma once
// One video player: the mpv core behind a controller thread, with the state
// the controls show. Lives on the GUI thread. Every way of closing ends in
// dispose(), which is safe to call again.
#include "core/player/mpv_controller.h"

#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class MpvPlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString audioOutput READ audioOutput WRITE setAudioOutput NOTIFY audioOutputChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(bool atEnd READ atEnd NOTIFY atEndChanged)
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY bufferingChanged)
    Q_PROPERTY(int subtitleTrackCount READ subtitleTrackCount NOTIFY trackListChanged)
    Q_PROPERTY(int audioTrackCount READ audioTrackCount NOTIFY trackListChanged)
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool disposed READ disposed NOTIFY disposedChanged)
public:
    explicit MpvPlayer(QObject *parent = nullptr);
    ~MpvPlayer() override;

    // Output names for the core, read when it is created (first use); a new
    // audio output also reaches a core made already, from its next file on.
    QString audioOutput() const { return m_audioOutput; }
    void setAudioOutput(const QString &ao);
    // "libmpv" (default) renders through a view; "null" plays without one.
    void setVideoOutput(const QString &vo) { m_videoOutput = vo; }

    // The core, created on first use; null once disposed or if mpv failed.
    MpvHandlePtr handle();
    // A view calls this once its render context exists: the core cannot
    // open a file before that.
    void setRenderReady();
    bool renderReady() const { return m_renderReady; }

    // Opens and starts playing `address` (local path or absolute URL), from
    // `startAt` seconds when that is above 0. An empty address stops and
    // plays nothing.
    Q_INVOKABLE void open(const QString &address, double startAt = 0);
    // Sets a property without waiting for the core.
    Q_INVOKABLE void setEngineProperty(const QString &name, const QString &value);
    // Reads a property as text; null when unavailable.
    Q_INVOKABLE QVariant engineProperty(const QString &name) const;
    // "auto" picks a subtitle track (the default one, else the first);
    // "no" turns subtitles off. Returns once the core has the choice.
    Q_INVOKABLE void setSubtitleTrack(const QString &track);
    // Selects a track by the engine's id; 0 turns that kind off.
    Q_INVOKABLE void selectSubtitleTrack(int id);
    Q_INVOKABLE void selectAudioTrack(int id);
    // Adds a subtitle file of the open media as a track (not selected), with
    // the title and language it is listed under; empty ones are left out.
    void addSubtitleFile(const QString &path, const QString &title, const QString &language);
    // With `play`, playback also resumes (the engine pauses at the end).
    // A jump of a second or more shows the nearest earlier keyframe at once
    // and lands on the exact frame right after; position() says the target
    // all along.
    Q_INVOKABLE void seek(double seconds, bool play = false);
    Q_INVOKABLE void togglePause() { setPaused(!m_paused); }
    Q_INVOKABLE void dispose();

    double position() const { return m_position; }
    double duration() const { return m_duration; }
    // As the engine last reported it: the engine pauses by itself at the
    // end, so a value guessed here would go stale.
    bool paused() const { return m_paused; }
    // Playing again after the end starts from the beginning.
    void setPaused(bool paused);
    // Played to the end: held on the last frame, or closed by the engine.
    bool atEnd() const { return m_eofReached || m_closedAtEnd; }
    int volume() const { return m_volume; }
    void setVolume(int volume);
    bool muted() const { return m_muted; }
    void setMuted(bool muted);
    bool buffering() const { return m_buffering; }
    int subtitleTrackCount() const { return int(m_subtitleTracks.size()); }
    QVariantList subtitleTracks() const { return m_subtitleTracks; }
    int audioTrackCount() const { return static_cast<int>(m_audioTracks.size()); }
    // The engine's track maps ("id", "lang", "title", "default", "selected",
    // "external", "external-filename"...), in its order.
    QVariantList audioTracks() const { return m_audioTracks; }
    // The id of the selected track of that kind, 0 when none is.
    int selectedSubtitleTrack() const { return selectedIn(m_subtitleTracks); }
    int selectedAudioTrack() const { return selectedIn(m_audioTracks); }
    double speed() const { return m_speed; }
    // Remembered before the engine exists and applied when it is made.
    void setSpeed(double speed);
    bool loaded() const { return m_loaded; }
    bool disposed() const { return m_disposed; }

signals:
    void audioOutputChanged();
    void positionChanged();
    void durationChanged();
    void pausedChanged();
    void atEndChanged();
    void volumeChanged();
    void mutedChanged();
    void bufferingChanged();
    void trackListChanged();
    void speedChanged();
    void loadedChanged();
    void disposedChanged();
    // The open finished: loaded, or failed with the core's reason.
    void fileLoaded();
    void openFailed(const QString &error);
    // Views free their render contexts when they see this.
    void disposing();

private:
    void ensureCreated();
    void onPropertyChanged(const QString &name, const QVariant &value);
    void startLoad(const QString &address, double startAt);
    // Opens the last file again, at `seconds`, after the engine closed it at the end.
    void reopenAt(double seconds);
    void setEndState(bool eofReached, bool closedAtEnd);
    void seekCommand(double seconds);
    void onSeekLanded(double seconds);
    // Stops showing the target of a two-step seek as the position.
    void releaseHeldPosition();
    void selectTrack(const char *property, int id);
    static int selectedIn(const QVariantList &tracks);

    QString m_audioOutput = QStringLiteral("auto");
    QString m_videoOutput = QStringLiteral("libmpv");
    QThread m_thread;
    MpvController *m_controller = nullptr;
    MpvHandlePtr m_handle;
    bool m_created = false;
    bool m_renderReady = false;
    bool m_disposed = false;
    std::optional<QPair<QString, double>> m_pendingOpen;
    QString m_address;

    double m_position = 0;
    // While a two-step seek is on its way, the target; the engine's own
    // position meanwhile (the keyframe's time) is kept in m_enginePosition.
    std::optional<double> m_heldPosition;
    double m_enginePosition = 0;
    // A landing the engine never reports must not freeze the position.
    QTimer m_holdTimer;
    double m_duration = 0;
    bool m_paused = false;
    bool m_eofReached = false;
    bool m_closedAtEnd = false;
    int m_volume = 100;
    bool m_muted = false;
    bool m_buffering = false;
    bool m_loaded = false;
    QVariantList m_subtitleTracks;
    QVariantList m_audioTracks;
    double m_speed = 1.0;
};
