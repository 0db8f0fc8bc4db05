#pragma once
// What the player page keeps and decides: the route's arguments, the one
// player, the subtitle switch, the skip controls, full screen and the
// teardown that every way of leaving runs.
#include "core/player/keep_awake.h"
#include "core/player/mpris.h"
#include "core/player/mpv_player.h"
#include "core/player/resume_store.h"
#include "features/main/presentation/video_player/player_route.h"

#include <QObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <QWindow>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

class VideoPlayerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MpvPlayer *player READ player CONSTANT)
    Q_PROPERTY(bool isOffline READ isOffline NOTIFY argumentsChanged)
    Q_PROPERTY(QString filePath READ filePath NOTIFY argumentsChanged)
    Q_PROPERTY(QString address READ address NOTIFY argumentsChanged)
    Q_PROPERTY(bool subtitleOn READ subtitleOn NOTIFY subtitleOnChanged)
    Q_PROPERTY(bool hasSubtitleTrack READ hasSubtitleTrack NOTIFY hasSubtitleTrackChanged)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY fullScreenChanged)
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool resumeBarShown READ resumeBarShown NOTIFY resumeBarChanged)
    Q_PROPERTY(QString resumeText READ resumeText NOTIFY resumeBarChanged)
    Q_PROPERTY(bool nextCardShown READ nextCardShown NOTIFY nextCardChanged)
    Q_PROPERTY(QString nextLabel READ nextLabel NOTIFY nextCardChanged)
    Q_PROPERTY(QString nextCountdownText READ nextCountdownText NOTIFY nextCardChanged)
    // How much of the picture's height the controls cover from the bottom
    // while shown (0 when hidden): the subtitles stand above that.
    Q_PROPERTY(double controlsShare READ controlsShare WRITE setControlsShare NOTIFY controlsShareChanged)
    // The track menus: maps with "id" (0: off), "label" and "selected".
    Q_PROPERTY(QVariantList subtitleMenu READ subtitleMenu NOTIFY tracksChanged)
    Q_PROPERTY(QVariantList audioMenu READ audioMenu NOTIFY tracksChanged)
    // The audio button shows only with two tracks or more.
    Q_PROPERTY(bool hasAudioChoice READ hasAudioChoice NOTIFY tracksChanged)
    // Maps with "speed", "label" and "selected"; the label shown in the
    // controls, empty at 1×.
    Q_PROPERTY(QVariantList speedMenu READ speedMenu NOTIFY speedChanged)
    Q_PROPERTY(QString speedText READ speedText NOTIFY speedChanged)
public:
    // What the player reaches outside its page.
    struct Backend {
        // Shows or hides the shell's tool bar (hidden in full screen).
        std::function<void(bool shown)> showToolBar;
    };
    static Backend defaultBackend();

    explicit VideoPlayerState(QObject *parent = nullptr);
    VideoPlayerState(Backend backend, QObject *parent = nullptr);
    ~VideoPlayerState() override;

    // What the route hands the page (see PlayerRoute).
    using NextEpisode = PlayerRoute::NextEpisode;
    using Arguments = PlayerRoute::Arguments;
    // What the player reports with each saved place.
    static ResumeStore::Played playedOf(const Arguments &args);

    static constexpr int kResumeBarMs = 8000;
    static constexpr int kSaveEveryMs = 10000;
    static constexpr int kNextCountdownSeconds = 10;

    // The player, made on first use.
    MpvPlayer *player();

    // Reads the arguments, opens the media and tunes the engine.
    Q_INVOKABLE void start(const QVariant &arguments);
    // A seek from the controls; from the end it also plays again, as a seek
    // before the end goes on playing.
    Q_INVOKABLE void seek(double seconds);
    Q_INVOKABLE void skipBack();
    Q_INVOKABLE void skipForward();
    Q_INVOKABLE void toggleSubtitle();
    // The viewer's pick from a menu (engine id; 0 turns subtitles off),
    // remembered for the title.
    Q_INVOKABLE void chooseSubtitle(int id);
    Q_INVOKABLE void chooseAudio(int id);
    // The c and a keys: the next entry of the menu, round.
    Q_INVOKABLE void cycleSubtitle();
    Q_INVOKABLE void cycleAudio();
    // The [ and ] keys, and the speed menu.
    Q_INVOKABLE void slower();
    Q_INVOKABLE void faster();
    Q_INVOKABLE void chooseSpeed(double speed);
    Q_INVOKABLE void setFullScreen(bool on);
    Q_INVOKABLE void toggleFullScreen() { setFullScreen(!m_fullScreen); }
    Q_INVOKABLE void changeVolume(int delta);
    // A key press the page's children let pass (QML's key, native scan code
    // and modifiers): Space, the arrows, M, F, F11, Esc in full screen, [ ],
    // C and A, by physical key under a non-Latin layout. False when the key
    // is not the player's, so that it goes on to the window.
    Q_INVOKABLE bool pressKey(int key, quint32 nativeScanCode, int modifiers);
    // Pauses when the window is minimised or hidden; never resumes by itself.
    Q_INVOKABLE void windowVisibilityChanged(int visibility);
    // The teardown every way of leaving runs; safe to call again.
    Q_INVOKABLE void close();
    // "از ابتدا" on the resume bar.
    Q_INVOKABLE void playFromStart();
    Q_INVOKABLE void cancelNext();
    // Plays the queued episode now (the countdown's end).
    Q_INVOKABLE void playNext();

    // Where the place of what plays is remembered; empty plays unremembered.
    QString resumeKey() const { return resumeKeyFor(m_args); }
    static QString resumeKeyFor(const Arguments &args);
    // Where the subtitle choice is remembered: the title, else the file.
    QString subtitleKey() const;
    bool resumeBarShown() const { return m_resumeBarShown; }
    QString resumeText() const { return m_resumeText; }
    bool nextCardShown() const { return m_nextCardShown; }
    QString nextLabel() const { return m_args.next.isEmpty() ? QString() : m_args.next.first().label; }
    QString nextCountdownText() const;
    const Arguments &arguments() const { return m_args; }
    // The length of one countdown step (a second); tests shorten it.
    void setCountdownStepMs(int ms) { m_nextTimer.setInterval(ms); }
    double controlsShare() const { return m_controlsShare; }
    void setControlsShare(double share);
    // The engine's subtitle place that keeps the lines above controls
    // covering `controlsShare` of the picture.
    static int subtitlePositionFor(double controlsShare);
    // "ادامه پخش از ۰۱:۰۵".
    static QString resumeTextFor(double seconds);

    bool isOffline() const { return m_args.isOffline; }
    QString filePath() const { return m_args.filePath.value_or(QString()); }
    QString address() const { return addressOf(m_args); }
    static QString addressOf(const Arguments &args);
    bool subtitleOn() const { return m_args.videoFile && m_args.videoFile->subtitleOn; }
    bool hasSubtitleTrack() const { return m_hasSubtitleTrack; }
    bool fullScreen() const { return m_fullScreen; }
    QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);
    const std::optional<DownloadList> &videoFile() const { return m_args.videoFile; }
    bool keepingAwake() const { return m_keepAwake.isActive(); }
    // The desktop's media controls, from start() until close().
    const Mpris *mpris() const { return m_mpris.get(); }
    // What the media controls show: the title's name (with the episode's
    // label after " - "), else the file's title, else its file name.
    QString displayTitle() const { return displayTitleFor(m_args); }
    static QString displayTitleFor(const Arguments &args);

    QVariantList subtitleMenu() const;
    QVariantList audioMenu() const;
    bool hasAudioChoice() const { return m_player && m_player->audioTrackCount() >= 2; }
    QVariantList speedMenu() const;
    QString speedText() const;
    // The separate subtitle files added to the engine, in the file's order
    // (an address that could not be fetched is left out).
    QStringList externalSubtitleFiles() const { return m_externalAdded; }

    // Choices the preferences page changes while a video plays: the speed
    // applies at once (and to the next video), the subtitle style at once,
    // the languages and the default from the next file on.
    void setPlaybackSpeed(double speed);
    void setSubtitleStyle(int size, const QString &colour, bool box);
    void setSubtitleLanguages(const QStringList &languages) { m_subtitleLanguages = languages; }
    void setSubtitlesByDefault(bool on) { m_subtitlesByDefault = on; }
    void setAudioOriginalFirst(bool original) { m_audioOriginalFirst = original; }
    // A separate subtitle file larger than this is not fetched.
    static constexpr qint64 kMaxSubtitleBytes = qint64(8) * 1024 * 1024;

    // The five engine settings, in the order they are applied.
    static const QList<QPair<QString, QString>> &engineProperties();

signals:
    void argumentsChanged();
    void subtitleOnChanged();
    void hasSubtitleTrackChanged();
    void fullScreenChanged();
    void windowChanged();
    void resumeBarChanged();
    void nextCardChanged();
    void controlsShareChanged();
    void tracksChanged();
    void speedChanged();

private:
    void openCurrent();
    void savePosition();
    void onPositionChanged();
    void onAtEndChanged();
    void onCountdownStep();
    void setResumeBarShown(bool shown);
    void setNextCardShown(bool shown);
    void onFileLoaded();
    void setSubtitleOn(bool on);
    void updateKeepAwake();
    void fetchPoster();
    void applySubtitlePlace();
    void applySubtitleStyle();
    // Picks the tracks a new file starts with (remembered, else preferred).
    void applyTrackChoice();
    void fetchExternalSubtitles();
    void onExternalFetched(int index, QNetworkReply *reply);
    void addExternalSubtitles();
    // The engine's subtitle tracks, each separate file's with the address it
    // was fetched from ("address"), so that a pick of it is remembered as such.
    QVariantList subtitleTracksWithAddresses() const;
    void setHasSubtitleTrack(bool any);
    QNetworkAccessManager *pictureNetwork();

    Backend m_backend;
    MpvPlayer *m_player = nullptr;
    Arguments m_args;
    bool m_hasSubtitleTrack = false;
    bool m_subtitlesChosen = false;
    bool m_fullScreen = false;
    bool m_closed = false;
    QWindow::Visibility m_visibilityBefore = QWindow::Windowed;
    QPointer<QWindow> m_window;
    KeepAwake m_keepAwake;
    std::unique_ptr<Mpris> m_mpris;
    // The poster written for the media controls, and the address it came from.
    QString m_posterAddress;
    QString m_posterFile;
    QPointer<QNetworkReply> m_posterReply;
    QNetworkAccessManager *m_pictureNetwork = nullptr; // outside a QML engine only

    std::unique_ptr<ResumeStore> m_store;
    bool m_engineTuned = false;
    double m_controlsShare = 0;
    double m_resumeFrom = 0;
    // A share of the duration still to seek to once the duration is known.
    double m_pendingShare = 0;
    // The engine has reported a place in this file: only then is it saved,
    // so a page closed before the file opened keeps the earlier place.
    bool m_positionKnown = false;
    bool m_resumeBarShown = false;
    QString m_resumeText;
    QTimer m_resumeBarTimer;
    QTimer m_saveTimer;
    bool m_nextCardShown = false;
    int m_nextRemaining = 0;
    QTimer m_nextTimer;

    // The separate subtitle files of what plays: fetched into a folder of
    // this page's own, then added to the engine in the file's order.
    std::unique_ptr<QTemporaryDir> m_externalDir;
    QList<QPointer<QNetworkReply>> m_externalReplies;
    QStringList m_externalFiles; // per address: the fetched file, empty while pending or failed
    int m_externalPending = 0;
    QStringList m_externalAdded;
    bool m_externalsInEngine = false;
    // The viewer picked a track of this file: arriving files change nothing.
    bool m_viewerChoseTracks = false;
    int m_chosenSubtitle = 0;
    int m_chosenAudio = 0;
    QStringList m_subtitleLanguages;
    bool m_subtitlesByDefault = true;
    bool m_audioOriginalFirst = false;
    int m_subtitleSize = 1;
    QString m_subtitleColour = QStringLiteral("white");
    bool m_subtitleBox = true;
};
