/*
 * Reads the player route's loosely typed argument list into a typed struct and builds the same
 * list for the screens that open the player. The builders and parse() are two ends of one format:
 * the list's order, the map's keys and the rule that an absent key means "not known" have to
 * change on both sides together. A caller makes the map with extras(), may add to it with
 * addShown(), and wraps it with stream() or offline(). Reading does not report errors: a value of
 * the wrong kind turns into an absent text, a zero or an empty entry, so the player gets a
 * complete struct whatever was passed.
 */
#include "features/main/presentation/video_player/player_route.h"

#include "config/router/route_paths.h"
#include "core/json/json.h"

#include <QJsonDocument>
#include <algorithm>
#include <cmath>

namespace PlayerRoute {

namespace {
    // Takes an entry in two forms: the typed value that stream() wraps, or a plain map with the
    // entry's JSON fields. Anything else is absent, which parse() turns into an empty entry.
    std::optional<DownloadList> entryFrom(const QVariant &value)
    {
        if (value.metaType() == QMetaType::fromType<DownloadList>())
            return value.value<DownloadList>();
        if (value.metaType().id() == QMetaType::QVariantMap) {
            // The map is written out as JSON text and parsed again because fromJson reads the
            // program's Json type, not a QVariantMap.
            const QByteArray text = QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
            try {
                return DownloadList::fromJson(Json::parse(text.constData()));
            } catch (const std::exception &) {
                return std::nullopt; // a malformed entry plays nothing
            }
        }
        return std::nullopt;
    }

    // Ids can come as text or as whole numbers, so 42 and "42" both give "42". An empty string
    // counts as absent, which lets callers test the optional alone; other types, a double or a
    // bool for instance, are absent too.
    std::optional<QString> textOf(const QVariant &value)
    {
        if (value.metaType().id() == QMetaType::QString && !value.toString().isEmpty())
            return value.toString();
        if (value.metaType().id() == QMetaType::Int || value.metaType().id() == QMetaType::LongLong)
            return QString::number(value.toLongLong());
        return std::nullopt;
    }
} // namespace

QString path()
{
    return RoutePath::kVideoPlayer;
}

Arguments parse(const QVariant &arguments)
{
    Arguments args;
    const QVariantList list = arguments.toList();
    // Both the offline flag and the file are needed. As on the other ways out, videoFile is set,
    // so the player finds an entry even when nothing usable was passed.
    if (list.size() < 2) {
        args.videoFile = DownloadList {};
        return args;
    }
    args.isOffline = list.at(0).toBool();
    if (args.isOffline) {
        const QVariant &path = list.at(1);
        if (path.metaType().id() == QMetaType::QString)
            args.filePath = path.toString();
        // A local file gets an entry as well, with its path as the address. A path that is not a
        // string leaves both the path and the address absent.
        DownloadList local;
        local.downloadUrl = args.filePath;
        args.videoFile = local;
    } else {
        args.videoFile = entryFrom(list.at(1));
        if (!args.videoFile)
            args.videoFile = DownloadList {};
    }
    if (list.size() > 2) {
        // A third item that is not a map converts to an empty one, and every field below then
        // takes its absent value.
        const QVariantMap extra = list.at(2).toMap();
        args.recordId = textOf(extra.value(QStringLiteral("id")));
        args.titleId = textOf(extra.value(QStringLiteral("titleId")));
        for (const QVariant &item : extra.value(QStringLiteral("next")).toList()) {
            const QVariantMap m = item.toMap();
            NextEpisode next;
            next.label = m.value(QStringLiteral("label")).toString();
            next.id = textOf(m.value(QStringLiteral("id")));
            next.downloadUrl = textOf(m.value(QStringLiteral("downloadUrl")));
            for (const QVariant &url : m.value(QStringLiteral("subtitleUrlList")).toList()) {
                if (url.metaType().id() == QMetaType::QString)
                    next.subtitleUrls.append(url.toString());
            }
            // toInt() gives 0 for a missing or unreadable number and max() lifts a negative one to
            // 0, the value that stands for "not known".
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
        // Only a share strictly inside the file is kept: 0.4 stays 0.4, while 0, 1 and 1.2 become
        // 0, which starts the file from its beginning.
        args.startShare = std::isfinite(share) && share > 0 && share < 1 ? share : 0;
    }
    return args;
}

// Writes only what is known, since parse() reads a missing key as absent. The shown name, episode
// and poster are left to addShown(); "type", "imdbId", "image", "season" and "startShare", which
// parse() also reads, are written by neither.
QVariantMap extras(const std::optional<QString> &recordId, const std::optional<QString> &titleId,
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
            QVariantMap m { { QStringLiteral("label"), n.label } };
            if (n.id)
                m.insert(QStringLiteral("id"), *n.id);
            if (n.downloadUrl)
                m.insert(QStringLiteral("downloadUrl"), *n.downloadUrl);
            if (!n.subtitleUrls.isEmpty())
                m.insert(QStringLiteral("subtitleUrlList"), n.subtitleUrls);
            if (n.episodeNumber > 0)
                m.insert(QStringLiteral("episodeNumber"), n.episodeNumber);
            list.append(m);
        }
        map.insert(QStringLiteral("next"), list);
    }
    return map;
}

void addShown(QVariantMap &extras, const std::optional<QString> &name, const std::optional<QString> &episode,
    const std::optional<QString> &poster)
{
    const auto put = [&extras](const char *key, const std::optional<QString> &value) {
        // A value replaces what the map already holds under that key; an absent or empty one
        // leaves the earlier entry in place.
        if (value && !value->isEmpty())
            extras.insert(QString::fromLatin1(key), *value);
    };
    put("name", name);
    put("episode", episode);
    put("poster", poster);
}

QVariantList stream(const DownloadList &entry, const QVariantMap &extras)
{
    // fromValue() keeps the entry's own type, so entryFrom() takes it back directly without the
    // detour through JSON.
    return QVariantList { false, QVariant::fromValue(entry), extras };
}

QVariantList offline(const QString &path, const QVariantMap &extras)
{
    return QVariantList { true, path, extras };
}

} // namespace PlayerRoute
