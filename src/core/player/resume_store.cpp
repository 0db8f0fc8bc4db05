#include "core/player/resume_store.h"

#include "core/local_storage/app_paths.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>

ResumeStore::ResumeStore(QString path)
    : m_path(std::move(path))
{
    load();
}

QString ResumeStore::defaultPath()
{
    return AppPaths::ownFile(QStringLiteral("player-memory.json"));
}

template <typename T> void ResumeStore::touch(QStringList &order, QHash<QString, T> &map, const QString &key)
{
    order.removeOne(key);
    order.append(key);
    while (order.size() > kMaxEntries)
        map.remove(order.takeFirst());
}

void ResumeStore::load()
{
    QFile file(m_path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        // Kept for a look later; the player starts with an empty memory.
        m_setAside = m_path + QStringLiteral(".damaged-")
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
        if (!QFile::rename(m_path, m_setAside)) {
            QFile::remove(m_path);
            m_setAside = m_path;
        }
        qWarning().noquote() << "player memory: damaged file set aside as" << m_setAside;
        return;
    }
    const QJsonObject root = doc.object();
    for (const auto &value : root.value(QLatin1String("positions")).toArray()) {
        const QJsonObject o = value.toObject();
        const QString key = o.value(QLatin1String("key")).toString();
        const double seconds = o.value(QLatin1String("position")).toDouble(-1);
        if (key.isEmpty() || !std::isfinite(seconds) || seconds < 0)
            continue; // one bad entry costs only itself
        Position p;
        p.seconds = seconds;
        p.duration = std::max(0.0, o.value(QLatin1String("duration")).toDouble());
        p.watched = o.value(QLatin1String("watched")).toBool();
        // Absent in files of earlier versions.
        p.titleId = o.value(QLatin1String("title")).toString();
        p.season = std::max(0, o.value(QLatin1String("season")).toInt());
        p.episode = std::max(0, o.value(QLatin1String("episode")).toInt());
        m_positions.insert(key, p);
        touch(m_positionOrder, m_positions, key);
    }
    for (const QJsonValue value : root.value(QLatin1String("titles")).toArray()) {
        const QJsonObject o = value.toObject();
        LastPlayed t;
        t.titleId = o.value(QLatin1String("title")).toString();
        t.key = o.value(QLatin1String("key")).toString();
        if (t.titleId.isEmpty() || t.key.isEmpty())
            continue;
        t.type = o.value(QLatin1String("type")).toString();
        t.imdbId = o.value(QLatin1String("imdbId")).toString();
        t.name = o.value(QLatin1String("name")).toString();
        t.image = o.value(QLatin1String("image")).toString();
        t.season = std::max(0, o.value(QLatin1String("season")).toInt());
        t.episode = std::max(0, o.value(QLatin1String("episode")).toInt());
        t.atMs = qint64(o.value(QLatin1String("at")).toDouble());
        m_titles.insert(t.titleId, t);
        touch(m_titleOrder, m_titles, t.titleId);
    }
    for (const QJsonValue value : root.value(QLatin1String("subtitles")).toArray()) {
        const QJsonObject o = value.toObject();
        const QString key = o.value(QLatin1String("key")).toString();
        if (key.isEmpty() || !o.value(QLatin1String("on")).isBool())
            continue;
        m_subtitles.insert(key, o.value(QLatin1String("on")).toBool());
        touch(m_subtitleOrder, m_subtitles, key);
    }
    loadTracks(root.value(QLatin1String("tracks")).toArray());
}

void ResumeStore::loadTracks(const QJsonArray &entries)
{
    const auto pickOf = [](const QJsonObject &o, QLatin1String kind) -> std::optional<TrackPick> {
        const QJsonValue pick = o.value(kind);
        if (!pick.isObject())
            return std::nullopt;
        // Files written before separate files were told apart have neither key.
        return TrackPick { pick[QLatin1String("language")].toString(),
            pick[QLatin1String("title")].toString(), pick[QLatin1String("external")].toBool(),
            pick[QLatin1String("address")].toString() };
    };
    for (const QJsonValue value : entries) {
        const QJsonObject o = value.toObject();
        const QString key = o.value(QLatin1String("key")).toString();
        TrackChoice choice { pickOf(o, QLatin1String("subtitle")), pickOf(o, QLatin1String("audio")) };
        if (key.isEmpty() || (!choice.subtitle && !choice.audio))
            continue;
        m_tracks.insert(key, choice);
        touch(m_trackOrder, m_tracks, key);
    }
}

bool ResumeStore::write() const
{
    QJsonArray positions;
    for (const QString &key : m_positionOrder) {
        const Position &p = m_positions[key];
        QJsonObject o { { QStringLiteral("key"), key }, { QStringLiteral("position"), p.seconds },
            { QStringLiteral("duration"), p.duration }, { QStringLiteral("watched"), p.watched } };
        if (!p.titleId.isEmpty())
            o.insert(QStringLiteral("title"), p.titleId);
        if (p.season > 0)
            o.insert(QStringLiteral("season"), p.season);
        if (p.episode > 0)
            o.insert(QStringLiteral("episode"), p.episode);
        positions.append(o);
    }
    QJsonArray titles;
    for (const QString &id : m_titleOrder) {
        const LastPlayed &t = m_titles[id];
        titles.append(QJsonObject { { QStringLiteral("title"), t.titleId }, { QStringLiteral("key"), t.key },
            { QStringLiteral("type"), t.type }, { QStringLiteral("imdbId"), t.imdbId },
            { QStringLiteral("name"), t.name }, { QStringLiteral("image"), t.image },
            { QStringLiteral("season"), t.season }, { QStringLiteral("episode"), t.episode },
            { QStringLiteral("at"), double(t.atMs) } });
    }
    QJsonArray subtitles;
    for (const QString &key : m_subtitleOrder)
        subtitles.append(
            QJsonObject { { QStringLiteral("key"), key }, { QStringLiteral("on"), m_subtitles[key] } });
    QJsonArray tracks;
    const auto pickJson = [](const TrackPick &p) {
        QJsonObject o { { QStringLiteral("language"), p.language }, { QStringLiteral("title"), p.title } };
        if (p.external) {
            o.insert(QStringLiteral("external"), true);
            o.insert(QStringLiteral("address"), p.address);
        }
        return o;
    };
    for (const QString &key : m_trackOrder) {
        const TrackChoice &c = m_tracks[key];
        QJsonObject o { { QStringLiteral("key"), key } };
        if (c.subtitle)
            o.insert(QStringLiteral("subtitle"), pickJson(*c.subtitle));
        if (c.audio)
            o.insert(QStringLiteral("audio"), pickJson(*c.audio));
        tracks.append(o);
    }
    const QJsonObject root { { QStringLiteral("positions"), positions }, { QStringLiteral("titles"), titles },
        { QStringLiteral("subtitles"), subtitles }, { QStringLiteral("tracks"), tracks } };

    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "player memory: cannot write" << m_path;
        return false;
    }
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    return file.commit();
}

std::optional<ResumeStore::Position> ResumeStore::position(const QString &key) const
{
    const auto it = m_positions.constFind(key);
    if (it == m_positions.constEnd())
        return std::nullopt;
    return *it;
}

void ResumeStore::savePosition(const QString &key, double seconds, double duration)
{
    savePosition(key, seconds, duration, Played());
}

void ResumeStore::savePosition(const QString &key, double seconds, double duration, const Played &played)
{
    if (key.isEmpty() || !std::isfinite(seconds) || !std::isfinite(duration))
        return;
    Position p = m_positions.value(key);
    p.seconds = std::max(0.0, seconds);
    p.duration = std::max(0.0, duration);
    p.watched = p.duration > 0 && p.seconds > kWatchedShare * p.duration;
    if (!played.titleId.isEmpty()) {
        p.titleId = played.titleId;
        p.season = std::max(0, played.season);
        p.episode = std::max(0, played.episode);
    }
    m_positions.insert(key, p);
    touch(m_positionOrder, m_positions, key);
    if (!p.titleId.isEmpty()) {
        LastPlayed t = m_titles.value(p.titleId);
        t.titleId = p.titleId;
        t.key = key;
        t.season = p.season;
        t.episode = p.episode;
        // A downloaded file knows no card: the one kept from before stays.
        const auto keep = [](QString &field, const QString &value) {
            if (!value.isEmpty())
                field = value;
        };
        keep(t.type, played.type);
        keep(t.imdbId, played.imdbId);
        keep(t.name, played.name);
        keep(t.image, played.image);
        t.atMs = QDateTime::currentMSecsSinceEpoch();
        m_titles.insert(t.titleId, t);
        touch(m_titleOrder, m_titles, t.titleId);
    }
    write();
}

std::optional<ResumeStore::LastPlayed> ResumeStore::lastPlayed(const QString &titleId) const
{
    const auto it = m_titles.constFind(titleId);
    if (titleId.isEmpty() || it == m_titles.constEnd())
        return std::nullopt;
    return *it;
}

QList<ResumeStore::LastPlayed> ResumeStore::lastPlayedTitles() const
{
    QList<LastPlayed> list;
    list.reserve(m_titleOrder.size());
    for (auto it = m_titleOrder.crbegin(); it != m_titleOrder.crend(); ++it)
        list.append(m_titles.value(*it));
    return list;
}

double ResumeStore::startAt(const std::optional<Position> &saved)
{
    if (!saved || saved->watched || saved->seconds <= kMinResumeSeconds)
        return 0;
    if (saved->duration > 0 && saved->seconds >= kWatchedShare * saved->duration)
        return 0;
    return saved->seconds;
}

std::optional<bool> ResumeStore::subtitleChoice(const QString &key) const
{
    const auto it = m_subtitles.constFind(key);
    if (it == m_subtitles.constEnd())
        return std::nullopt;
    return *it;
}

void ResumeStore::saveSubtitleChoice(const QString &key, bool on)
{
    if (key.isEmpty())
        return;
    m_subtitles.insert(key, on);
    touch(m_subtitleOrder, m_subtitles, key);
    write();
}

ResumeStore::TrackChoice ResumeStore::trackChoice(const QString &key) const
{
    return m_tracks.value(key);
}

void ResumeStore::saveSubtitlePick(const QString &key, const TrackPick &pick)
{
    if (key.isEmpty())
        return;
    m_tracks[key].subtitle = pick;
    touch(m_trackOrder, m_tracks, key);
    write();
}

void ResumeStore::saveAudioPick(const QString &key, const TrackPick &pick)
{
    if (key.isEmpty())
        return;
    m_tracks[key].audio = pick;
    touch(m_trackOrder, m_tracks, key);
    write();
}
