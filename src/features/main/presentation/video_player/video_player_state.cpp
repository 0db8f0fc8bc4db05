/*
 * Runs one visit to the player screen, from the route's arguments to the teardown of the engine.
 * start() parses the arguments and openCurrent() opens the file; from there the engine's signals
 * lead: a loaded file gets its tracks chosen, a moving position becomes a place worth saving, and
 * the end starts the countdown that leads through playNext() back to openCurrent(). The arguments
 * in m_args are the shared state: they name the file, key the remembered place and choices, and
 * are rewritten for each queued episode. Subtitle files and the poster are fetched alongside, and
 * their replies are checked against the current file before use. close() is final: once m_closed
 * is set, the methods that would open, seek or choose do nothing.
 */
#include "features/main/presentation/video_player/video_player_state.h"

#include "config/settings.h"
#include "core/player/player_skip.h"
#include "core/player/player_tracks.h"
#include "core/utils/key_mapper.h"
#include "core/utils/orientation.h"
#include "core/utils/persian_date.h"
#include "core/widgets/photo_widget/image_cache.h"
#include "features/main/presentation/video_player/player_route.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {
const QString kVolumeKey = QStringLiteral("player/volume");
const QString kMutedKey = QStringLiteral("player/muted");

// The subtitle renderer cannot read the program's resources: give it a copy
// of the medium face in the cache folder. Empty when that is not possible.
QString subtitleFontDir()
{
    // A function-local static, so the copy is tried once per run and its outcome, a failure
    // included, is kept for every later file.
    static const QString dir = [] {
        const QString target = QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
            + QStringLiteral("/player-fonts");
        const QString file = target + QStringLiteral("/Vazirmatn-Medium.ttf");
        const QString source = QStringLiteral(":/assets/fonts/Vazirmatn-Medium.ttf");
        // A copy from an earlier run is used as it is, without comparing it with the one in the
        // resources.
        if (QFile::exists(file))
            return target;
        if (!QFile::exists(source) || !QDir().mkpath(target) || !QFile::copy(source, file))
            return QString();
        return target;
    }();
    return dir;
}

} // namespace

VideoPlayerState::VideoPlayerState(QObject *parent)
    : VideoPlayerState(defaultBackend(), parent)
{
}

// Sets up the timers and copies the subtitle and audio choices; the engine itself waits for the
// first call of player(). The copied choices are what later files use, so a changed setting has to
// be handed to this object to count.
VideoPlayerState::VideoPlayerState(Backend backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{
    m_resumeBarTimer.setSingleShot(true);
    m_resumeBarTimer.setInterval(kResumeBarMs);
    connect(&m_resumeBarTimer, &QTimer::timeout, this, [this] { setResumeBarShown(false); });
    m_saveTimer.setInterval(kSaveEveryMs);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] {
        // A paused file needs no periodic save, because the pause itself saved the place.
        if (m_player && !m_player->paused())
            savePosition();
    });
    // One tick a second, as onCountdownStep() takes one off m_nextRemaining, which counts seconds.
    m_nextTimer.setInterval(1000);
    connect(&m_nextTimer, &QTimer::timeout, this, &VideoPlayerState::onCountdownStep);
    // Connected before the player's own teardown on quit, so the place is
    // read while the engine still runs.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &VideoPlayerState::savePosition);
    Orientation::instance().setPreferredOrientations(
        Qt::PortraitOrientation | Qt::LandscapeOrientation | Qt::InvertedLandscapeOrientation);
    const AppSettings &settings = AppSettings::current();
    m_subtitleLanguages = settings.subtitleLanguages;
    m_subtitlesByDefault = settings.subtitlesByDefault;
    m_audioOriginalFirst = settings.audioOriginalFirst;
    m_subtitleSize = settings.subtitleSize;
    m_subtitleColour = settings.subtitleColour;
    m_subtitleBox = settings.subtitleBox;
}

VideoPlayerState::~VideoPlayerState()
{
    // Does nothing when the page was closed before.
    close();
}

const QList<QPair<QString, QString>> &VideoPlayerState::engineProperties()
{
    static const QList<QPair<QString, QString>> props = {
        { QString::fromLatin1(MpvProp::kCache), QStringLiteral("yes") },
        { QString::fromLatin1(MpvProp::kCacheSecs), QStringLiteral("30") },
        { QString::fromLatin1(MpvProp::kDemuxerDonateBuffer), QStringLiteral("yes") },
        { QString::fromLatin1(MpvProp::kForceSeekable), QStringLiteral("yes") },
        { QString::fromLatin1(MpvProp::kDemuxerSeekableCache), QStringLiteral("auto") },
    };
    return props;
}

// Names the file whose place is remembered: by its own id, else the download record's id, else its
// address. Both ids share the "file:" prefix, so a file streamed and later played from its
// download under the same id has one place. An empty key means there is nothing to remember it by,
// and savePosition() then skips it.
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

// Track choices belong to the title when it is known, so what is chosen in one episode holds for
// the next. Without a title they belong to the single file.
QString VideoPlayerState::subtitleKey() const
{
    if (m_args.titleId)
        return QStringLiteral("title:") + *m_args.titleId;
    return resumeKey();
}

// Whole seconds, rounded down, with hours only when there are any: 3725.8 becomes 1:02:05, 65
// becomes 01:05, and a negative time becomes 00:00. The digits are turned into Persian ones last.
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

// The local path or the stream's address, by isOffline; empty when the one asked for is absent.
QString VideoPlayerState::addressOf(const Arguments &args)
{
    if (args.isOffline)
        return args.filePath.value_or(QString());
    return args.videoFile && args.videoFile->downloadUrl ? *args.videoFile->downloadUrl : QString();
}

// Creates the engine's player on first use and wires it up; later calls return the same one.
// Methods that must not bring a player into being test m_player instead.
MpvPlayer *VideoPlayerState::player()
{
    if (!m_player) {
        m_player = new MpvPlayer(this);
        // The saved volume and mute are set before the signals are connected, so restoring them
        // does not write them straight back.
        m_player->setVolume(AppSettings::savedValue(kVolumeKey, 100).toInt());
        m_player->setMuted(AppSettings::savedValue(kMutedKey, false).toBool());
        connect(m_player, &MpvPlayer::volumeChanged, this, [this] {
            // Changes signalled once the player is disposed are not the viewer's and must not
            // overwrite the stored volume.
            if (!m_player->disposed())
                AppSettings::openStore()->setValue(kVolumeKey, m_player->volume());
        });
        connect(m_player, &MpvPlayer::mutedChanged, this, [this] {
            if (!m_player->disposed())
                AppSettings::openStore()->setValue(kMutedKey, m_player->muted());
        });
        connect(m_player, &MpvPlayer::fileLoaded, this, &VideoPlayerState::onFileLoaded);
        connect(m_player, &MpvPlayer::trackListChanged, this, &VideoPlayerState::tracksChanged);
        connect(m_player, &MpvPlayer::speedChanged, this, &VideoPlayerState::speedChanged);
        // Comes after speedChanged is connected, so the page hears of the starting speed. It calls
        // player() again, which returns at once only because m_player is already set.
        setPlaybackSpeed(AppSettings::current().playbackSpeed);
        connect(m_player, &MpvPlayer::positionChanged, this, &VideoPlayerState::onPositionChanged);
        connect(m_player, &MpvPlayer::atEndChanged, this, &VideoPlayerState::onAtEndChanged);
        connect(m_player, &MpvPlayer::pausedChanged, this, [this] {
            if (m_player->paused())
                savePosition();
        });
        // Whether the screen is kept awake depends on all three of these states, so a change in
        // any one works it out afresh.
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
    m_args = PlayerRoute::parse(arguments);
    // Created at the first start, so the methods that can run earlier test m_store.
    if (!m_store)
        m_store = std::make_unique<ResumeStore>();
    emit argumentsChanged();
    openCurrent();
}

// Opens the file m_args names, for the first file and for each queued one. All that belongs to the
// file before is reset first: the track choices, the known place, the next card and the fetched
// subtitles.
void VideoPlayerState::openCurrent()
{
    m_subtitlesChosen = false;
    m_viewerChoseTracks = false;
    m_chosenSubtitle = 0;
    m_chosenAudio = 0;
    // Until the new file reports a real place, savePosition() does nothing; otherwise an early 0
    // could overwrite the place remembered for this file.
    m_positionKnown = false;
    setNextCardShown(false);
    // The entry in m_args may carry another subtitle state than the one before, and no setter has
    // announced it.
    emit subtitleOnChanged();
    MpvPlayer *p = player();
    const QString key = resumeKey();
    // The viewer may have chosen to start every file from its beginning.
    const bool remember = AppSettings::current().rememberPosition;
    const auto saved = key.isEmpty() ? std::nullopt : m_store->position(key);
    // With remembering off the file starts at 0, but places are still saved, so switching it on
    // again finds them.
    m_resumeFrom = remember ? ResumeStore::startAt(saved) : 0;
    // Only a file this device never played starts from another device's share.
    m_pendingShare = remember && !saved ? m_args.startShare : 0;
    // The share cannot be used here because the duration is not known yet; onPositionChanged()
    // turns it into a place later.
    p->open(address(), m_resumeFrom);
    fetchExternalSubtitles();
    if (!m_engineTuned) {
        // Set before the calls below, since applySubtitlePlace() returns early while it is false.
        // The block runs for the first file only; the same engine then serves the queued ones.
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
        applySubtitleStyle();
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
    // Has to follow the new controls: a poster already stored is handed to them right away.
    fetchPoster();
    if (m_resumeFrom > 0) {
        m_resumeText = resumeTextFor(m_resumeFrom);
        setResumeBarShown(true);
        m_resumeBarTimer.start();
    } else {
        // A queued episode may open while the bar of the file before is still up, with a text that
        // no longer holds.
        m_resumeBarTimer.stop();
        setResumeBarShown(false);
    }
    m_saveTimer.start();
}

void VideoPlayerState::setControlsShare(double share)
{
    share = std::clamp(share, 0.0, 1.0);
    // Fuzzy comparison is relative and of no use next to 0, so both sides are moved up by 1 before
    // comparing.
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
    // Controls over a quarter of the picture give 75 - 3 = 72. Controls over all of it would give
    // -3, which is held at 0.
    return std::clamp(int(std::floor(100 * (1 - controlsShare))) - 3, 0, 100);
}

void VideoPlayerState::applySubtitlePlace()
{
    // Before the engine is tuned the share is only remembered; openCurrent() applies it when it
    // sets the engine up.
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
    // Showing the bar again still signals, because its text may be a new one; only a repeated hide
    // is silent.
    if (m_resumeBarShown == shown && !shown)
        return;
    m_resumeBarShown = shown;
    emit resumeBarChanged();
}

void VideoPlayerState::playFromStart()
{
    m_resumeBarTimer.stop();
    setResumeBarShown(false);
    // Otherwise a share still waiting for the duration would pull the viewer away from the
    // beginning a moment later.
    m_pendingShare = 0;
    if (!m_player || m_closed)
        return;
    m_resumeFrom = 0;
    seek(0);
}

// Does two things as the position moves: it carries out a start share once the duration is known,
// and it decides when the position may be trusted for saving.
void VideoPlayerState::onPositionChanged()
{
    if (m_pendingShare > 0 && m_player->loaded() && m_player->duration() > 0) {
        // A share of 0.4 in a file of 3000 seconds starts at 1200. The share is cleared before the
        // seek, so the position changes that follow do not repeat the jump.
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

// Called by the timer, on pause, at the end, before the next episode, on quit and on close. It is
// harmless at any moment: without a store, a live player, a known position or a key it does
// nothing.
void VideoPlayerState::savePosition()
{
    if (!m_store || !m_player || m_player->disposed() || !m_positionKnown)
        return;
    const QString key = resumeKey();
    if (key.isEmpty())
        return;
    const double duration = m_player->duration();
    // At the end the full duration is stored rather than the last reported position, which may
    // fall a little short of it.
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
    // Set before the card is shown, since the page reads the number when the card's signal
    // arrives.
    m_nextRemaining = kNextCountdownSeconds;
    setNextCardShown(true);
    m_nextTimer.start();
}

// Counting from 3, the first two ticks show 2 and 1 and the third starts the episode, so 0 is not
// shown.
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
    // The timer is stopped even when the card is already hidden, so no countdown runs on unseen.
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
    // Stops the countdown first: when the viewer starts the episode by hand, a later tick must not
    // skip one more.
    setNextCardShown(false);
    if (m_closed || m_args.next.isEmpty())
        return;
    // The place is saved under the arguments of the file being left, so this must come before they
    // are changed.
    savePosition();
    // Taking the episode out shortens the queue; when it is empty, onAtEndChanged() offers nothing
    // more. Title id, name, poster and season are kept from the file before, as the queue belongs
    // to one title.
    const NextEpisode next = m_args.next.takeFirst();
    DownloadList entry;
    entry.dubbed = QStringLiteral("0");
    entry.downloadUrl = next.downloadUrl;
    entry.subtitleUrlList = next.subtitleUrls;
    // A queued episode is streamed, even after a file played from disk.
    m_args.isOffline = false;
    m_args.filePath.reset();
    m_args.videoFile = entry;
    // The new entry is given no id of its own, so this one keys the episode's remembered place.
    m_args.recordId = next.id;
    m_args.episode = next.label.isEmpty() ? std::nullopt : std::optional<QString>(next.label);
    m_args.episodeNumber = next.episodeNumber;
    // The share was meant for the file the page was opened with, not for the episodes after it.
    m_args.startShare = 0;
    emit argumentsChanged();
    openCurrent();
}

// The title's name comes first, joined to the episode as "Name - Episode"; then the file's own
// title; then the last part of the path. For a web address the query is left out of that part.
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

// Runs each time the engine has loaded a file, including the same file opened again after its end.
// The first time the tracks are picked from the remembered choices; afterwards the current choice
// is put back.
void VideoPlayerState::onFileLoaded()
{
    if (m_closed)
        return;
    // Opening a file (again, after its end) drops the files added to it.
    m_externalsInEngine = false;
    addExternalSubtitles();
    if (m_subtitlesChosen) {
        // The same file opened again after its end: keep the viewer's choice.
        m_player->selectSubtitleTrack(subtitleOn() ? m_chosenSubtitle : 0);
        if (m_chosenAudio > 0)
            m_player->selectAudioTrack(m_chosenAudio);
        return;
    }
    // From here on, subtitle files that arrive late make addExternalSubtitles() pick again.
    m_subtitlesChosen = true;
    applyTrackChoice();
}

// Picks the subtitle and audio tracks from what is remembered for the title and the viewer's
// settings. It may run twice for a file, the second time when fetched subtitles join. Its picks
// are not saved, so a default does not turn into a remembered choice.
void VideoPlayerState::applyTrackChoice()
{
    if (!m_player || m_closed)
        return;
    const QVariantList subs = subtitleTracksWithAddresses();
    setHasSubtitleTrack(!subs.isEmpty());
    const QString key = subtitleKey();
    std::optional<bool> rememberedOn;
    ResumeStore::TrackChoice remembered;
    if (m_store) {
        rememberedOn = m_store->subtitleChoice(key);
        remembered = m_store->trackChoice(key);
    }
    m_chosenSubtitle = PlayerTracks::pickSubtitle(
        subs, rememberedOn, remembered.subtitle, m_subtitleLanguages, m_subtitlesByDefault);
    m_player->selectSubtitleTrack(m_chosenSubtitle);
    setSubtitleOn(m_chosenSubtitle > 0);
    m_chosenAudio = PlayerTracks::pickAudio(m_player->audioTracks(), remembered.audio, m_audioOriginalFirst);
    // Without a pick the engine keeps the audio track it chose itself.
    if (m_chosenAudio > 0)
        m_player->selectAudioTrack(m_chosenAudio);
}

void VideoPlayerState::setHasSubtitleTrack(bool any)
{
    if (any == m_hasSubtitleTrack)
        return;
    m_hasSubtitleTrack = any;
    emit hasSubtitleTrackChanged();
}

void VideoPlayerState::setSubtitleOn(bool on)
{
    // The state lives in the file entry. parse() sets one in every case, so it is missing only
    // before start().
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
    // On a file without subtitles the press is not stored, as it would change the choice for the
    // title's other episodes.
    if (m_store && m_hasSubtitleTrack)
        m_store->saveSubtitleChoice(subtitleKey(), subtitleOn());
    MpvPlayer *p = player();
    if (!subtitleOn()) {
        p->selectSubtitleTrack(0);
        return;
    }
    // Back on: the track shown before, else the one a new title would get.
    if (m_chosenSubtitle <= 0) {
        const auto remembered = m_store ? m_store->trackChoice(subtitleKey()).subtitle : std::nullopt;
        // Asked with subtitles on in both places, remembered and default, since the viewer has
        // just switched them on; what remains to settle is which track.
        m_chosenSubtitle = PlayerTracks::pickSubtitle(
            subtitleTracksWithAddresses(), true, remembered, m_subtitleLanguages, true);
    }
    p->selectSubtitleTrack(m_chosenSubtitle);
}

// An id of 0 means off. The track shown before is then kept in m_chosenSubtitle for switching back
// on.
void VideoPlayerState::chooseSubtitle(int id)
{
    if (m_closed || !m_player)
        return;
    // Keeps subtitle files that arrive later from replacing the viewer's choice with an automatic
    // one.
    m_viewerChoseTracks = true;
    if (id > 0)
        m_chosenSubtitle = id;
    setSubtitleOn(id > 0);
    m_player->selectSubtitleTrack(id);
    if (!m_store || !m_hasSubtitleTrack)
        return;
    const QString key = subtitleKey();
    m_store->saveSubtitleChoice(key, id > 0);
    // The picked track is stored apart from on and off, so switching off does not forget which one
    // was liked.
    if (id > 0)
        m_store->saveSubtitlePick(key, PlayerTracks::pickOf(subtitleTracksWithAddresses(), id));
}

// Audio has no "off", so an id of 0 or less is ignored. The pick goes under the same key as the
// subtitle choice and so holds for the whole title.
void VideoPlayerState::chooseAudio(int id)
{
    if (m_closed || !m_player || id <= 0)
        return;
    m_viewerChoseTracks = true;
    m_chosenAudio = id;
    m_player->selectAudioTrack(id);
    if (m_store)
        m_store->saveAudioPick(subtitleKey(), PlayerTracks::pickOf(m_player->audioTracks(), id));
}

void VideoPlayerState::cycleSubtitle()
{
    if (!m_player || !m_hasSubtitleTrack)
        return;
    // From what was asked last: the engine's own list may not have caught up.
    chooseSubtitle(PlayerTracks::nextInCycle(subtitleMenu(), subtitleOn() ? m_chosenSubtitle : 0));
}

void VideoPlayerState::cycleAudio()
{
    if (!hasAudioChoice())
        return;
    // Before any pick was made here, the cycle starts from the track the engine plays.
    const int current = m_chosenAudio > 0 ? m_chosenAudio : m_player->selectedAudioTrack();
    chooseAudio(PlayerTracks::nextInCycle(audioMenu(), current));
}

QVariantList VideoPlayerState::subtitleMenu() const
{
    if (!m_player)
        return {};
    return PlayerTracks::subtitleMenu(m_player->subtitleTracks(), m_player->selectedSubtitleTrack());
}

QVariantList VideoPlayerState::audioMenu() const
{
    if (!m_player)
        return {};
    return PlayerTracks::audioMenu(m_player->audioTracks(), m_player->selectedAudioTrack());
}

// Drops the subtitle files of the file before and requests those of the current one. They are
// loaded into the engine together, after the last reply, by addExternalSubtitles().
void VideoPlayerState::fetchExternalSubtitles()
{
    // Aborting finishes a reply at once: out of the list first.
    const auto before = std::exchange(m_externalReplies, {});
    for (const QPointer<QNetworkReply> &reply : before) {
        if (reply)
            reply->abort();
    }
    m_externalFiles.clear();
    m_externalAdded.clear();
    m_externalPending = 0;
    m_externalsInEngine = false;
    // Removing the temporary folder deletes the files fetched for the episode before.
    m_externalDir.reset();
    if (m_args.isOffline || !m_args.videoFile)
        return;
    const QStringList addresses = m_args.videoFile->subtitleUrlList;
    for (int i = 0; i < addresses.size(); ++i) {
        // Every address gets a slot, even one that is not fetched, so that index i means the same
        // file in the address list and in m_externalFiles.
        m_externalFiles.append(QString());
        const QUrl url(addresses.at(i));
        if (!url.isValid()
            || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
            continue;
        // The pictures' road: no client key, no token, the pictures' redirect rules.
        QNetworkRequest request(url);
        QNetworkReply *reply = pictureNetwork()->get(request);
        m_externalReplies.append(reply);
        ++m_externalPending;
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
            // Stops a download as soon as it passes the limit instead of reading all of it into
            // memory.
            if (received > kMaxSubtitleBytes)
                reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this, [this, i, reply] { onExternalFetched(i, reply); });
    }
}

void VideoPlayerState::onExternalFetched(int index, QNetworkReply *reply)
{
    reply->deleteLater();
    // Comes before the count is lowered: a reply that is no longer listed was never part of the
    // current count and would end the wait too early.
    if (!m_externalReplies.contains(reply))
        return; // a reply of the file before, or of a closed page
    m_externalReplies.removeOne(reply);
    --m_externalPending;
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    // A failed, empty or oversized reply leaves its slot empty, and addExternalSubtitles() skips
    // it. The others are still added once the count reaches 0.
    if (!body.isEmpty() && body.size() <= kMaxSubtitleBytes && index < m_externalFiles.size()) {
        if (!m_externalDir)
            m_externalDir = std::make_unique<QTemporaryDir>();
        // The engine tells the format by the name: keep the address's extension.
        QString ext = QFileInfo(reply->url().path()).suffix().toLower();
        // A path ending in ".VTT" is stored as vtt; an unknown or missing extension is stored as
        // srt.
        if (ext != QLatin1String("vtt") && ext != QLatin1String("ass") && ext != QLatin1String("ssa"))
            ext = QStringLiteral("srt");
        const QString path = m_externalDir->isValid()
            ? m_externalDir->filePath(QStringLiteral("%1.%2").arg(index + 1).arg(ext))
            : QString();
        // The file gets its final name at commit(), and the slot is filled only after that, so the
        // engine is not given a half-written file.
        QSaveFile file(path);
        if (!path.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(body) == body.size()
            && file.commit())
            m_externalFiles[index] = path;
    } else if (reply->error() != QNetworkReply::NoError
        && reply->error() != QNetworkReply::OperationCanceledError) {
        qWarning().noquote() << "player: subtitle file not fetched:"
                             << reply->url().toString(QUrl::RemoveQuery) << reply->errorString();
    }
    addExternalSubtitles();
}

// The engine knows a fetched subtitle by its temporary path, which differs from one visit to the
// next. This adds the address it came from, found through the shared index, so that a track can be
// told by something lasting.
QVariantList VideoPlayerState::subtitleTracksWithAddresses() const
{
    QVariantList tracks = m_player ? m_player->subtitleTracks() : QVariantList();
    const QStringList addresses = m_args.videoFile ? m_args.videoFile->subtitleUrlList : QStringList();
    for (QVariant &track : tracks) {
        QVariantMap t = track.toMap();
        const QString file = t.value(QStringLiteral("external-filename")).toString();
        const qsizetype i = file.isEmpty() ? -1 : m_externalFiles.indexOf(file);
        if (i < 0 || i >= addresses.size())
            continue;
        t.insert(QStringLiteral("address"), addresses.at(i));
        track = t;
    }
    return tracks;
}

// Called when the file has loaded and after each subtitle reply. Whichever comes last finds both
// conditions met and adds the files; the flag keeps it to once per load.
void VideoPlayerState::addExternalSubtitles()
{
    // All at once and in the file's order, so the menu's order never
    // depends on which reply came first.
    if (m_closed || !m_player || m_externalPending > 0 || m_externalsInEngine || !m_player->loaded())
        return;
    m_externalsInEngine = true;
    m_externalAdded.clear();
    const QStringList addresses = m_args.videoFile ? m_args.videoFile->subtitleUrlList : QStringList();
    for (int i = 0; i < m_externalFiles.size() && i < addresses.size(); ++i) {
        if (m_externalFiles.at(i).isEmpty())
            continue;
        m_player->addSubtitleFile(
            m_externalFiles.at(i), QString(), PlayerTracks::languageFromAddress(addresses.at(i)));
        m_externalAdded.append(m_externalFiles.at(i));
    }
    if (m_externalAdded.isEmpty())
        return;
    // A remembered language may be in one of these files only.
    if (m_subtitlesChosen && !m_viewerChoseTracks)
        applyTrackChoice();
    else
        setHasSubtitleTrack(m_player->subtitleTrackCount() > 0);
}

// Prefers the network manager of the QML engine, which the page's pictures use. Without one it
// creates its own once, as a child of this object.
QNetworkAccessManager *VideoPlayerState::pictureNetwork()
{
    if (QQmlEngine *engine = qmlEngine(this)) {
        if (QNetworkAccessManager *network = engine->networkAccessManager())
            return network;
    }
    if (!m_pictureNetwork)
        m_pictureNetwork = ImageCacheFactory().create(this);
    return m_pictureNetwork;
}

void VideoPlayerState::setPlaybackSpeed(double speed)
{
    const QList<double> &steps = PlayerTracks::speedSteps();
    // clamp() would let NaN through unchanged, so such a value becomes normal speed first. The
    // rest is held between the slowest and the fastest step offered.
    if (!std::isfinite(speed))
        speed = 1.0;
    player()->setSpeed(std::clamp(speed, steps.first(), steps.last()));
}

void VideoPlayerState::chooseSpeed(double speed)
{
    if (m_closed)
        return;
    setPlaybackSpeed(speed);
}

void VideoPlayerState::slower()
{
    chooseSpeed(PlayerTracks::stepSpeed(player()->speed(), -1));
}

void VideoPlayerState::faster()
{
    chooseSpeed(PlayerTracks::stepSpeed(player()->speed(), 1));
}

// The tolerance absorbs rounding in the speed the player reports. A speed that lies between two
// steps leaves no entry selected.
QVariantList VideoPlayerState::speedMenu() const
{
    const double current = m_player ? m_player->speed() : 1.0;
    QVariantList menu;
    for (double step : PlayerTracks::speedSteps()) {
        menu.append(QVariantMap { { QStringLiteral("speed"), step },
            { QStringLiteral("label"), PlayerTracks::speedText(step) },
            { QStringLiteral("selected"), std::abs(step - current) < 1e-6 } });
    }
    return menu;
}

// Empty at normal speed, so the page has a label only when the speed differs from it.
QString VideoPlayerState::speedText() const
{
    const double current = m_player ? m_player->speed() : 1.0;
    return std::abs(current - 1.0) < 1e-6 ? QString() : PlayerTracks::speedText(current);
}

void VideoPlayerState::setSubtitleStyle(int size, const QString &colour, bool box)
{
    // Stored even when there is no player yet; openCurrent() applies the style when it tunes the
    // engine.
    m_subtitleSize = size;
    m_subtitleColour = colour;
    m_subtitleBox = box;
    applySubtitleStyle();
}

void VideoPlayerState::applySubtitleStyle()
{
    if (!m_player || m_closed)
        return;
    for (const auto &[name, value] :
        PlayerTracks::subtitleStyle(m_subtitleSize, m_subtitleColour, m_subtitleBox))
        m_player->setEngineProperty(name, value);
    // A paused picture shows the new style only after a redraw.
    if (m_engineTuned && m_player->paused() && m_player->loaded() && !m_player->atEnd())
        m_player->seek(m_player->position());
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
    // No target means there is nowhere to skip to, and the position stays as it is.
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
    // Turning the volume up while muted brings the sound back; turning it down leaves the mute
    // alone.
    if (delta > 0 && p->muted())
        p->setMuted(false);
}

// Returns true when the key was used, false to let the caller handle it. The key is first mapped
// to its Latin one, with the scan code as help, so the letter shortcuts do not depend on the
// keyboard layout.
bool VideoPlayerState::pressKey(int key, quint32 nativeScanCode, int modifiers)
{
    switch (KeyMapper::latinKey(key, nativeScanCode, Qt::KeyboardModifiers(modifiers))) {
    case Qt::Key_Space:
        player()->togglePause();
        return true;
    case Qt::Key_Left:
        skipBack();
        return true;
    case Qt::Key_Right:
        skipForward();
        return true;
    case Qt::Key_Up:
        changeVolume(5);
        return true;
    case Qt::Key_Down:
        changeVolume(-5);
        return true;
    case Qt::Key_M:
        player()->setMuted(!player()->muted());
        return true;
    case Qt::Key_F:
    case Qt::Key_F11:
        toggleFullScreen();
        return true;
    case Qt::Key_Escape:
        // Out of full screen Esc goes back.
        if (!m_fullScreen)
            return false;
        setFullScreen(false);
        return true;
    case Qt::Key_BracketLeft:
        slower();
        return true;
    case Qt::Key_BracketRight:
        faster();
        return true;
    case Qt::Key_C:
        cycleSubtitle();
        return true;
    case Qt::Key_A:
        cycleAudio();
        return true;
    default:
        return false;
    }
}

void VideoPlayerState::setWindow(QWindow *window)
{
    if (m_window == window)
        return;
    m_window = window;
    emit windowChanged();
}

// Hides the tool bar and remembers how the window stood, so that leaving puts it back: full screen
// or maximised as before, and a normal window in any other case. It does nothing after closing,
// which is why close() calls it before setting m_closed.
void VideoPlayerState::setFullScreen(bool on)
{
    if (m_closed || on == m_fullScreen)
        return;
    m_fullScreen = on;
    if (m_backend.showToolBar)
        m_backend.showToolBar(!on);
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
    // Pausing also saves the place, through the player's signal. Showing the window again does not
    // resume; that is left to the viewer.
    if (visibility == QWindow::Minimized || visibility == QWindow::Hidden)
        m_player->setPaused(true);
}

void VideoPlayerState::updateKeepAwake()
{
    // Awake only while a loaded file is really playing. The whole condition is worked out each
    // time, so the order in which the signals come does not matter.
    m_keepAwake.setActive(
        m_player && !m_closed && !m_player->disposed() && m_player->loaded() && !m_player->paused());
}

// Gets the poster for the desktop's media controls. m_posterAddress says which poster is wanted
// and m_posterFile where it was stored, so episodes with the same poster share one download.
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
    // Without a usable web address the controls simply stay without a picture.
    if (address.isEmpty() || !url.isValid() || url.isLocalFile())
        return;
    // The pictures' own road: their disk cache, no client key, no token.
    QNetworkAccessManager *network = pictureNetwork();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply *reply = network->get(request);
    m_posterReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, address] {
        reply->deleteLater();
        // A newer request may have taken this member over already, and its reply must stay
        // reachable for aborting.
        if (m_posterReply == reply)
            m_posterReply.clear();
        // A late answer for an earlier poster must not replace the current one, nor may one
        // arriving after close() be stored.
        if (reply->error() != QNetworkReply::NoError || m_closed || address != m_posterAddress)
            return;
        m_posterFile = Mpris::storeArt(address, reply->readAll());
        if (m_mpris && !m_posterFile.isEmpty())
            m_mpris->setArtUrl(QUrl::fromLocalFile(m_posterFile).toString());
    });
}

// Ends the visit, once, whether called by the page or the destructor. The order matters: full
// screen and the saved place need a page still open and an engine still running, so both come
// before the flag and dispose().
void VideoPlayerState::close()
{
    if (m_closed)
        return;
    // Leaving full screen restores the window too: the page that entered it
    // must not leave the window stuck there without its title bar.
    setFullScreen(false);
    // The place is read before the engine goes.
    savePosition();
    // Set before the aborts and dispose() below, so the handlers their signals reach see a closed
    // page and return.
    m_closed = true;
    m_saveTimer.stop();
    m_resumeBarTimer.stop();
    m_nextTimer.stop();
    // Shown again even if full screen was not on; the rest of the program relies on the bar being
    // back.
    if (m_backend.showToolBar)
        m_backend.showToolBar(true);
    Orientation::instance().requestPortrait();
    m_mpris.reset();
    if (m_posterReply)
        m_posterReply->abort();
    // Emptied before aborting, so onExternalFetched() no longer finds the replies and stops after
    // scheduling their deletion.
    const auto externals = std::exchange(m_externalReplies, {});
    for (const QPointer<QNetworkReply> &reply : externals) {
        if (reply)
            reply->abort();
    }
    if (m_player)
        m_player->dispose();
    m_keepAwake.setActive(false);
}
