#pragma once
// What the player page keeps and decides: the route's arguments, the one
// player, the subtitle switch, the skip controls, full screen and the
// teardown that every way of leaving runs.
#include "core/player/keep_awake.h"
#include "core/player/mpris.h"
#include "core/player/mpv_player.h"
#include "features/main/data/model/main_model/video_content_model.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class VideoPlayerState : public QObject
{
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
public:
    explicit VideoPlayerState(QObject *parent = nullptr);
    ~VideoPlayerState() override;

    struct Arguments
    {
        bool isOffline = false;
        std::optional<QString> filePath;
        std::optional<DownloadList> videoFile;
    };
    // Reads [isOffline, path or file entry]; anything else gives an entry
    // with no address, which plays nothing.
    static Arguments parseArguments(const QVariant &arguments);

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
    Q_INVOKABLE void setFullScreen(bool on);
    Q_INVOKABLE void toggleFullScreen() { setFullScreen(!m_fullScreen); }
    Q_INVOKABLE void changeVolume(int delta);
    // Pauses when the window is minimised or hidden; never resumes by itself.
    Q_INVOKABLE void windowVisibilityChanged(int visibility);
    // The teardown every way of leaving runs; safe to call again.
    Q_INVOKABLE void close();

    bool isOffline() const { return m_args.isOffline; }
    QString filePath() const { return m_args.filePath.value_or(QString()); }
    QString address() const;
    bool subtitleOn() const { return m_args.videoFile && m_args.videoFile->subtitleOn; }
    bool hasSubtitleTrack() const { return m_hasSubtitleTrack; }
    bool fullScreen() const { return m_fullScreen; }
    QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);
    const std::optional<DownloadList> &videoFile() const { return m_args.videoFile; }
    bool keepingAwake() const { return m_keepAwake.isActive(); }
    // The desktop's media controls, from start() until close().
    const Mpris *mpris() const { return m_mpris.get(); }
    // What the media controls show: the file's title, else its file name.
    QString displayTitle() const;

    // The five engine settings, in the order they are applied.
    static const QList<QPair<QString, QString>> &engineProperties();

signals:
    void argumentsChanged();
    void subtitleOnChanged();
    void hasSubtitleTrackChanged();
    void fullScreenChanged();
    void windowChanged();

private:
    void onFileLoaded();
    void setSubtitleOn(bool on);
    void updateKeepAwake();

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
};
