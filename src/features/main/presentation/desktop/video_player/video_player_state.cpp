#include "features/main/presentation/desktop/video_player/video_player_state.h"

#include "config/app_providers.h"
#include "config/settings.h"
#include "core/player/player_skip.h"
#include "core/utils/orientation.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {
const QString kVolumeKey = QStringLiteral("player/volume");
const QString kMutedKey = QStringLiteral("player/muted");

std::optional<DownloadList> entryFrom(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<DownloadList>())
        return value.value<DownloadList>();
    if (value.metaType().id() == QMetaType::QVariantMap) {
        const QByteArray text = QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
        try {
            return DownloadList::fromJson(Json::parse(text.constData()));
        } catch (const std::exception &) {
            return std::nullopt; // a malformed entry plays nothing
        }
    }
    return std::nullopt;
}

// The subtitle renderer cannot read the program's resources: give it a copy
// of the medium face in the cache folder. Empty when that is not possible.
QString subtitleFontDir()
{
    static const QString dir = [] {
        const QString target =
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/player-fonts");
        const QString file = target + QStringLiteral("/Vazirmatn-Medium.ttf");
        const QString source = QStringLiteral(":/assets/fonts/Vazirmatn-Medium.ttf");
        if (QFile::exists(file))
            return target;
        if (!QFile::exists(source) || !QDir().mkpath(target) || !QFile::copy(source, file))
            return QString();
        return target;
    }();
    return dir;
}
} // namespace

VideoPlayerState::VideoPlayerState(QObject *parent) : QObject(parent)
{
    Orientation::instance().setPreferredOrientations(Qt::PortraitOrientation | Qt::LandscapeOrientation |
                                                     Qt::InvertedLandscapeOrientation);
}

VideoPlayerState::~VideoPlayerState()
{
    close();
}

const QList<QPair<QString, QString>> &VideoPlayerState::engineProperties()
{
    static const QList<QPair<QString, QString>> props = {
        {QString::fromLatin1(MpvProp::kCache), QStringLiteral("yes")},
        {QString::fromLatin1(MpvProp::kCacheSecs), QStringLiteral("30")},
        {QString::fromLatin1(MpvProp::kDemuxerDonateBuffer), QStringLiteral("yes")},
        {QString::fromLatin1(MpvProp::kForceSeekable), QStringLiteral("yes")},
        {QString::fromLatin1(MpvProp::kDemuxerSeekableCache), QStringLiteral("auto")},
    };
    return props;
}

VideoPlayerState::Arguments VideoPlayerState::parseArguments(const QVariant &arguments)
{
    Arguments args;
    const QVariantList list = arguments.toList();
    if (list.size() < 2) {
        args.videoFile = DownloadList{};
        return args;
    }
    args.isOffline = list.at(0).toBool();
    if (args.isOffline) {
        const QVariant path = list.at(1);
        if (path.metaType().id() == QMetaType::QString)
            args.filePath = path.toString();
        DownloadList local;
        local.downloadUrl = args.filePath;
        args.videoFile = local;
    } else {
        args.videoFile = entryFrom(list.at(1));
        if (!args.videoFile)
            args.videoFile = DownloadList{};
    }
    return args;
}

QString VideoPlayerState::address() const
{
    if (m_args.isOffline)
        return m_args.filePath.value_or(QString());
    return m_args.videoFile && m_args.videoFile->downloadUrl ? *m_args.videoFile->downloadUrl : QString();
}

MpvPlayer *VideoPlayerState::player()
{
    if (!m_player) {
        m_player = new MpvPlayer(this);
        const auto settings = AppSettings::openStore();
        m_player->setVolume(settings->value(kVolumeKey, 100).toInt());
        m_player->setMuted(settings->value(kMutedKey, false).toBool());
        connect(m_player, &MpvPlayer::volumeChanged, this, [this] {
            if (!m_player->disposed())
                AppSettings::openStore()->setValue(kVolumeKey, m_player->volume());
        });
        connect(m_player, &MpvPlayer::mutedChanged, this, [this] {
            if (!m_player->disposed())
                AppSettings::openStore()->setValue(kMutedKey, m_player->muted());
        });
        connect(m_player, &MpvPlayer::fileLoaded, this, &VideoPlayerState::onFileLoaded);
        connect(m_player, &MpvPlayer::pausedChanged, this, &VideoPlayerState::updateKeepAwake);
        connect(m_player, &MpvPlayer::loadedChanged, this, &VideoPlayerState::updateKeepAwake);
        connect(m_player, &MpvPlayer::disposedChanged, this, &VideoPlayerState::updateKeepAwake);
    }
    return m_player;
}

void VideoPlayerState::start(const QVariant &arguments)
{
    if (m_closed)
        return;
    m_args = parseArguments(arguments);
    m_subtitlesChosen = false;
    emit argumentsChanged();
    emit subtitleOnChanged();
    MpvPlayer *p = player();
    p->open(address());
    // Set after the open is issued and before the file is read, so the
    // cache settings already apply to it.
    for (const auto &[name, value] : engineProperties())
        p->setEngineProperty(name, value);
    // Subtitles: the medium face at 40 on a translucent black box.
    const QString fonts = subtitleFontDir();
    if (!fonts.isEmpty()) {
        p->setEngineProperty(QStringLiteral("sub-fonts-dir"), fonts);
        p->setEngineProperty(QStringLiteral("sub-font"), QStringLiteral("Vazirmatn Medium"));
    }
    p->setEngineProperty(QStringLiteral("sub-font-size"), QStringLiteral("40"));
    p->setEngineProperty(QStringLiteral("sub-back-color"), QStringLiteral("#99000000"));
    p->setEngineProperty(QStringLiteral("sub-border-size"), QStringLiteral("0"));
    p->setEngineProperty(QStringLiteral("sub-shadow-offset"), QStringLiteral("4"));
    p->setEngineProperty(QStringLiteral("sub-align-y"), QStringLiteral("bottom"));
    m_mpris = std::make_unique<Mpris>(p, displayTitle(), m_window);
}

QString VideoPlayerState::displayTitle() const
{
    if (m_args.videoFile && m_args.videoFile->title && !m_args.videoFile->title->isEmpty())
        return *m_args.videoFile->title;
    const QString a = address();
    const QString path = a.contains(QLatin1String("://")) ? QUrl(a).path() : a;
    return path.section(QLatin1Char('/'), -1);
}

void VideoPlayerState::onFileLoaded()
{
    if (m_closed)
        return;
    if (m_subtitlesChosen) {
        // The same file opened again after its end: keep the viewer's choice.
        m_player->setSubtitleTrack(subtitleOn() ? QStringLiteral("auto") : QStringLiteral("no"));
        return;
    }
    m_subtitlesChosen = true;
    const bool any = m_player->subtitleTrackCount() > 0;
    if (any != m_hasSubtitleTrack) {
        m_hasSubtitleTrack = any;
        emit hasSubtitleTrackChanged();
    }
    m_player->setSubtitleTrack(any ? QStringLiteral("auto") : QStringLiteral("no"));
    setSubtitleOn(any);
}

void VideoPlayerState::setSubtitleOn(bool on)
{
    if (!m_args.videoFile || m_args.videoFile->subtitleOn == on)
        return;
    m_args.videoFile->subtitleOn = on;
    emit subtitleOnChanged();
}

void VideoPlayerState::toggleSubtitle()
{
    if (m_closed)
        return;
    if (m_args.videoFile)
        setSubtitleOn(!m_args.videoFile->subtitleOn);
    player()->setSubtitleTrack(subtitleOn() ? QStringLiteral("auto") : QStringLiteral("no"));
}

void VideoPlayerState::seek(double seconds)
{
    if (!m_player || m_closed)
        return;
    m_player->seek(seconds, m_player->atEnd());
}

void VideoPlayerState::skipBack()
{
    if (!m_player)
        return;
    if (const auto target = PlayerSkip::backTarget(m_player->position()))
        seek(*target);
}

void VideoPlayerState::skipForward()
{
    if (!m_player)
        return;
    if (const auto target = PlayerSkip::forwardTarget(m_player->position(), m_player->duration()))
        seek(*target);
}

void VideoPlayerState::changeVolume(int delta)
{
    MpvPlayer *p = player();
    p->setVolume(p->volume() + delta);
    if (delta > 0 && p->muted())
        p->setMuted(false);
}

void VideoPlayerState::setWindow(QWindow *window)
{
    if (m_window == window)
        return;
    m_window = window;
    emit windowChanged();
}

void VideoPlayerState::setFullScreen(bool on)
{
    if (m_closed || on == m_fullScreen)
        return;
    m_fullScreen = on;
    ToolBarProvider *toolBar = AppProviders::instance().toolBarProvider();
    toolBar->setIsShow(!on);
    if (m_window) {
        if (on) {
            m_visibilityBefore = m_window->visibility();
            m_window->showFullScreen();
        } else if (m_visibilityBefore == QWindow::FullScreen) {
            m_window->showFullScreen();
        } else if (m_visibilityBefore == QWindow::Maximized) {
            m_window->showMaximized();
        } else {
            m_window->showNormal();
        }
    }
    emit fullScreenChanged();
}

void VideoPlayerState::windowVisibilityChanged(int visibility)
{
    if (!m_player || m_player->disposed())
        return;
    if (visibility == QWindow::Minimized || visibility == QWindow::Hidden)
        m_player->setPaused(true);
}

void VideoPlayerState::updateKeepAwake()
{
    m_keepAwake.setActive(m_player && !m_closed && !m_player->disposed() && m_player->loaded() &&
                          !m_player->paused());
}

void VideoPlayerState::close()
{
    if (m_closed)
        return;
    // Leaving full screen restores the window too: the page that entered it
    // must not leave the window stuck there without its title bar.
    setFullScreen(false);
    m_closed = true;
    AppProviders::instance().toolBarProvider()->setIsShow(true);
    Orientation::instance().requestPortrait();
    m_mpris.reset();
    if (m_player)
        m_player->dispose();
    m_keepAwake.setActive(false);
}
