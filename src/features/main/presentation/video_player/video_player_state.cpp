#include "features/main/presentation/video_player/video_player_state.h"

#include "config/app_providers.h"
#include "config/settings.h"
#include "core/player/player_skip.h"
#include "core/utils/orientation.h"
#include "core/utils/persian_date.h"
#include "core/widgets/photo_widget/image_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cmath>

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

std::optional<QString> textOf(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString && !value.toString().isEmpty())
        return value.toString();
    if (value.metaType().id() == QMetaType::Int || value.metaType().id() == QMetaType::LongLong)
        return QString::number(value.toLongLong());
    return std::nullopt;
}
} // namespace

VideoPlayerState::VideoPlayerState(QObject *parent) : QObject(parent)
{
    m_resumeBarTimer.setSingleShot(true);
    m_resumeBarTimer.setInterval(kResumeBarMs);
    connect(&m_resumeBarTimer, &QTimer::timeout, this, [this] { setResumeBarShown(false); });
    m_saveTimer.setInterval(kSaveEveryMs);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] {
        if (m_player && !m_player->paused())
            savePosition();
    });
    m_nextTimer.setInterval(1000);
    connect(&m_nextTimer, &QTimer::timeout, this, &VideoPlayerState::onCountdownStep);
    // Connected before the player's own teardown on quit, so the place is
    // read while the engine still runs.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &VideoPlayerState::savePosition);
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
    if (list.size() > 2) {
        const QVariantMap extra = list.at(2).toMap();
        args.recordId = textOf(extra.value(QStringLiteral("id")));
        args.titleId = textOf(extra.value(QStringLiteral("titleId")));
        for (const QVariant &item : extra.value(QStringLiteral("next")).toList()) {
            const QVariantMap m = item.toMap();
            NextEpisode next;
            next.label = m.value(QStringLiteral("label")).toString();
            next.id = textOf(m.value(QStringLiteral("id")));
            next.downloadUrl = textOf(m.value(QStringLiteral("downloadUrl")));
            next.episodeNumber = std::max(0, m.value(QStringLiteral("episodeNumber")).toInt());
            args.next.append(next);
        }
        args.name = textOf(extra.value(QStringLiteral("name")));
        args.episode = textOf(extra.value(QStringLiteral("episode")));
        args.poster = textOf(extra.value(QStringLiteral("poster")));
        args.type = textOf(extra.value(QStringLiteral("type")));
        args.imdbId = textOf(extra.value(QStringLiteral("imdbId")));
        args.image = textOf(extra.value(QStringLiteral("image")));
        args.season = std::max(0, extra.value(QStringLiteral("season")).toInt());
        args.episodeNumber = std::max(0, extra.value(QStringLiteral("episodeNumber")).toInt());
        const double share = extra.value(QStringLiteral("startShare")).toDouble();
        args.startShare = std::isfinite(share) && share > 0 && share < 1 ? share : 0;
    }
    return args;
}

QVariantMap VideoPlayerState::extras(const std::optional<QString> &recordId, const std::optional<QString> &titleId,
                                     const QList<NextEpisode> &next)
{
    QVariantMap map;
    if (recordId)
        map.insert(QStringLiteral("id"), *recordId);
    if (titleId)
        map.insert(QStringLiteral("titleId"), *titleId);
    if (!next.isEmpty()) {
        QVariantList list;
        for (const NextEpisode &n : next) {
            QVariantMap m{{QStringLiteral("label"), n.label}};
            if (n.id)
                m.insert(QStringLiteral("id"), *n.id);
            if (n.downloadUrl)
                m.insert(QStringLiteral("downloadUrl"), *n.downloadUrl);
            if (n.episodeNumber > 0)
                m.insert(QStringLiteral("episodeNumber"), n.episodeNumber);
            list.append(m);
        }
        map.insert(QStringLiteral("next"), list);
    }
    return map;
}

void VideoPlayerState::addShown(QVariantMap &extras, const std::optional<QString> &name,
    const std::optional<QString> &episode, const std::optional<QString> &poster)
{
    const auto put = [&extras](const char *key, const std::optional<QString> &value) {
        if (value && !value->isEmpty())
            extras.insert(QString::fromLatin1(key), *value);
    };
    put("name", name);
    put("episode", episode);
    put("poster", poster);
}

QString VideoPlayerState::resumeKeyFor(const Arguments &args)
{
    if (args.videoFile && args.videoFile->id && !args.videoFile->id->isEmpty())
        return QStringLiteral("file:") + *args.videoFile->id;
    if (args.recordId)
        return QStringLiteral("file:") + *args.recordId;
    const QString a = addressOf(args);
    if (a.isEmpty())
        return QString();
    if (a.contains(QLatin1String("://"))) {
        // Signed addresses change their query from one listing to the next.
        QUrl url(a);
        url.setQuery(QString());
        url.setFragment(QString());
        return QStringLiteral("address:") + url.toString();
    }
    return QStringLiteral("address:") + a;
}

ResumeStore::Played VideoPlayerState::playedOf(const Arguments &args)
{
    ResumeStore::Played played;
    played.titleId = args.titleId.value_or(QString());
    played.type = args.type.value_or(QString());
    played.imdbId = args.imdbId.value_or(QString());
    played.name = args.name.value_or(QString());
    played.image = args.image.value_or(QString());
    played.season = args.season;
    played.episode = args.episodeNumber;
    return played;
}

QString VideoPlayerState::subtitleKey() const
{
    if (m_args.titleId)
        return QStringLiteral("title:") + *m_args.titleId;
    return resumeKey();
}

QString VideoPlayerState::resumeTextFor(double seconds)
{
    const qint64 t = std::max<qint64>(0, qint64(seconds));
    const qint64 h = t / 3600, m = t / 60 % 60, sec = t % 60;
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    const QString clock = h > 0 ? QString::number(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(sec)
                                : two(m) + QLatin1Char(':') + two(sec);
    return QStringLiteral("ادامه پخش از ") + PersianDate::toPersianDigits(clock);
}

QString VideoPlayerState::nextCountdownText() const
{
    return PersianDate::persianNumber(m_nextRemaining);
}

QString VideoPlayerState::addressOf(const Arguments &args)
{
    if (args.isOffline)
        return args.filePath.value_or(QString());
    return args.videoFile && args.videoFile->downloadUrl ? *args.videoFile->downloadUrl : QString();
}

MpvPlayer *VideoPlayerState::player()
{
    if (!m_player) {
        m_player = new MpvPlayer(this);
        m_player->setVolume(AppSettings::savedValue(kVolumeKey, 100).toInt());
        m_player->setMuted(AppSettings::savedValue(kMutedKey, false).toBool());
        connect(m_player, &MpvPlayer::volumeChanged, this, [this] {
            if (!m_player->disposed())
                AppSettings::openStore()->setValue(kVolumeKey, m_player->volume());
        });
        connect(m_player, &MpvPlayer::mutedChanged, this, [this] {
            if (!m_player->disposed())
                AppSettings::openStore()->setValue(kMutedKey, m_player->muted());
        });
        connect(m_player, &MpvPlayer::fileLoaded, this, &VideoPlayerState::onFileLoaded);
        connect(m_player, &MpvPlayer::positionChanged, this, &VideoPlayerState::onPositionChanged);
        connect(m_player, &MpvPlayer::atEndChanged, this, &VideoPlayerState::onAtEndChanged);
        connect(m_player, &MpvPlayer::pausedChanged, this, [this] {
            if (m_player->paused())
                savePosition();
        });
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
    if (!m_store)
        m_store = std::make_unique<ResumeStore>();
    emit argumentsChanged();
    openCurrent();
}

void VideoPlayerState::openCurrent()
{
    m_subtitlesChosen = false;
    m_positionKnown = false;
    setNextCardShown(false);
    emit subtitleOnChanged();
    MpvPlayer *p = player();
    const QString key = resumeKey();
    // The viewer may have chosen to start every file from its beginning.
    const bool remember = AppSettings::current().rememberPosition;
    const auto saved = key.isEmpty() ? std::nullopt : m_store->position(key);
    m_resumeFrom = remember ? ResumeStore::startAt(saved) : 0;
    // Only a file this device never played starts from another device's share.
    m_pendingShare = remember && !saved ? m_args.startShare : 0;
    p->open(address(), m_resumeFrom);
    if (!m_engineTuned) {
        m_engineTuned = true;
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
        // The renderer lays every line out left to right unless told to take
        // the direction from the line's first strong letter: a Persian line
        // would end with its full stop on the right.
        p->setEngineProperty(QStringLiteral("sub-ass-force-style"), QStringLiteral("Encoding=-1"));
        applySubtitlePlace();
    }
    // The old controls leave the bus before the next episode's take it.
    m_mpris.reset();
    m_mpris = std::make_unique<Mpris>(p, displayTitle(), m_window);
    fetchPoster();
    if (m_resumeFrom > 0) {
        m_resumeText = resumeTextFor(m_resumeFrom);
        setResumeBarShown(true);
        m_resumeBarTimer.start();
    } else {
        m_resumeBarTimer.stop();
        setResumeBarShown(false);
    }
    m_saveTimer.start();
}

void VideoPlayerState::setControlsShare(double share)
{
    share = std::clamp(share, 0.0, 1.0);
    if (qFuzzyCompare(share + 1, m_controlsShare + 1))
        return;
    m_controlsShare = share;
    emit controlsShareChanged();
    applySubtitlePlace();
}

int VideoPlayerState::subtitlePositionFor(double controlsShare)
{
    // The engine's place of the line, in hundredths of the picture's height
    // from the top (100 is its usual place at the bottom); a few more for air.
    if (controlsShare <= 0)
        return 100;
    return std::clamp(int(std::floor(100 * (1 - controlsShare))) - 3, 0, 100);
}

void VideoPlayerState::applySubtitlePlace()
{
    if (!m_player || m_closed || !m_engineTuned)
        return;
    // The engine moves the lines of a running file by their place, not by
    // their bottom margin (read only when a track starts).
    m_player->setEngineProperty(
        QStringLiteral("sub-pos"), QString::number(subtitlePositionFor(m_controlsShare)));
    // A paused picture shows the new place only after a redraw, which an
    // exact seek to where it stands gives; at the end a seek would undo the
    // end (and the next episode's countdown).
    if (m_player->paused() && m_player->loaded() && !m_player->atEnd())
        m_player->seek(m_player->position());
}

void VideoPlayerState::setResumeBarShown(bool shown)
{
    if (m_resumeBarShown == shown && !shown)
        return;
    m_resumeBarShown = shown;
    emit resumeBarChanged();
}

void VideoPlayerState::playFromStart()
{
    m_resumeBarTimer.stop();
    setResumeBarShown(false);
    m_pendingShare = 0;
    if (!m_player || m_closed)
        return;
    m_resumeFrom = 0;
    seek(0);
}

void VideoPlayerState::onPositionChanged()
{
    if (m_pendingShare > 0 && m_player->loaded() && m_player->duration() > 0) {
        const double at = m_pendingShare * m_player->duration();
        m_pendingShare = 0;
        m_resumeFrom = at;
        m_player->seek(at);
        m_resumeText = resumeTextFor(at);
        setResumeBarShown(true);
        m_resumeBarTimer.start();
        return;
    }
    if (m_positionKnown || !m_player->loaded())
        return;
    // While a resumed file opens the engine may still say 0 for a moment.
    if (m_resumeFrom <= 0 || m_player->position() > 0)
        m_positionKnown = true;
}

void VideoPlayerState::savePosition()
{
    if (!m_store || !m_player || m_player->disposed() || !m_positionKnown)
        return;
    const QString key = resumeKey();
    if (key.isEmpty())
        return;
    const double duration = m_player->duration();
    const double at = m_player->atEnd() && duration > 0 ? duration : m_player->position();
    m_store->savePosition(key, at, duration, playedOf(m_args));
}

void VideoPlayerState::onAtEndChanged()
{
    if (m_closed)
        return;
    if (!m_player->atEnd()) {
        // Seeking back from the end calls off the next episode.
        cancelNext();
        return;
    }
    savePosition();
    if (m_args.next.isEmpty() || !AppSettings::current().autoplayNextEpisode)
        return;
    m_nextRemaining = kNextCountdownSeconds;
    setNextCardShown(true);
    m_nextTimer.start();
}

void VideoPlayerState::onCountdownStep()
{
    if (--m_nextRemaining > 0) {
        emit nextCardChanged();
        return;
    }
    playNext();
}

void VideoPlayerState::setNextCardShown(bool shown)
{
    if (!shown)
        m_nextTimer.stop();
    if (m_nextCardShown == shown)
        return;
    m_nextCardShown = shown;
    emit nextCardChanged();
}

void VideoPlayerState::cancelNext()
{
    setNextCardShown(false);
}

void VideoPlayerState::playNext()
{
    setNextCardShown(false);
    if (m_closed || m_args.next.isEmpty())
        return;
    savePosition();
    const NextEpisode next = m_args.next.takeFirst();
    DownloadList entry;
    entry.dubbed = QStringLiteral("0");
    entry.downloadUrl = next.downloadUrl;
    m_args.isOffline = false;
    m_args.filePath.reset();
    m_args.videoFile = entry;
    m_args.recordId = next.id;
    m_args.episode = next.label.isEmpty() ? std::nullopt : std::optional<QString>(next.label);
    m_args.episodeNumber = next.episodeNumber;
    m_args.startShare = 0;
    emit argumentsChanged();
    openCurrent();
}

QString VideoPlayerState::displayTitleFor(const Arguments &args)
{
    // A file's own title ("نسخه اصلی") names the cut, not what is watched.
    if (args.name)
        return args.episode ? *args.name + QStringLiteral(" - ") + *args.episode : *args.name;
    if (args.videoFile && args.videoFile->title && !args.videoFile->title->isEmpty())
        return *args.videoFile->title;
    const QString a = addressOf(args);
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
    // The viewer's last choice for this title wins over "on when there is a track".
    bool on = any;
    if (any && m_store) {
        if (const auto choice = m_store->subtitleChoice(subtitleKey()))
            on = *choice;
    }
    m_player->setSubtitleTrack(on ? QStringLiteral("auto") : QStringLiteral("no"));
    setSubtitleOn(on);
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
    if (m_store && m_hasSubtitleTrack)
        m_store->saveSubtitleChoice(subtitleKey(), subtitleOn());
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

void VideoPlayerState::fetchPoster()
{
    const QString address = m_args.poster.value_or(QString());
    if (address == m_posterAddress) {
        // Written already (the next episode of the same series), or on its way.
        if (m_mpris && !m_posterFile.isEmpty())
            m_mpris->setArtUrl(QUrl::fromLocalFile(m_posterFile).toString());
        return;
    }
    if (m_posterReply)
        m_posterReply->abort();
    m_posterAddress = address;
    m_posterFile.clear();
    const QUrl url(address);
    if (address.isEmpty() || !url.isValid() || url.isLocalFile())
        return;
    // The pictures' own road: their disk cache, no client key, no token.
    QNetworkAccessManager *network = nullptr;
    if (QQmlEngine *engine = qmlEngine(this))
        network = engine->networkAccessManager();
    if (!network) {
        if (!m_pictureNetwork)
            m_pictureNetwork = ImageCacheFactory().create(this);
        network = m_pictureNetwork;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply *reply = network->get(request);
    m_posterReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, address] {
        reply->deleteLater();
        if (m_posterReply == reply)
            m_posterReply.clear();
        if (reply->error() != QNetworkReply::NoError || m_closed || address != m_posterAddress)
            return;
        m_posterFile = Mpris::storeArt(address, reply->readAll());
        if (m_mpris && !m_posterFile.isEmpty())
            m_mpris->setArtUrl(QUrl::fromLocalFile(m_posterFile).toString());
    });
}

void VideoPlayerState::close()
{
    if (m_closed)
        return;
    // Leaving full screen restores the window too: the page that entered it
    // must not leave the window stuck there without its title bar.
    setFullScreen(false);
    // The place is read before the engine goes.
    savePosition();
    m_closed = true;
    m_saveTimer.stop();
    m_resumeBarTimer.stop();
    m_nextTimer.stop();
    AppProviders::instance().toolBarProvider()->setIsShow(true);
    Orientation::instance().requestPortrait();
    m_mpris.reset();
    if (m_posterReply)
        m_posterReply->abort();
    if (m_player)
        m_player->dispose();
    m_keepAwake.setActive(false);
}
