#pragma once
// The player screen's route: its path and its arguments, read and built here
// only, so that a screen that opens the player needs neither the engine nor
// the player's state. The arguments are a list:
//   [isOffline, a local file's path (offline) or the file entry to stream, extras?]
// where extras, a map, holds "id" (the download record's id), "titleId",
// "next" (a list of maps with "label", "id", "downloadUrl" and
// "subtitleUrlList") and what the
// desktop's media controls show: "name" (the title's), "episode" (the label
// of what plays) and "poster" (the picture's address).
#include "features/main/data/model/main_model/video_content_model.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace PlayerRoute {

QString path();

// An episode queued after the one playing.
struct NextEpisode {
    QString label;
    std::optional<QString> id; // its file's id, which keys its download record
    std::optional<QString> downloadUrl;
    QStringList subtitleUrls = {};
    int episodeNumber = 0; // its place in the season, from 1; 0 when not known
};

struct Arguments {
    bool isOffline = false;
    std::optional<QString> filePath;
    std::optional<DownloadList> videoFile;
    std::optional<QString> recordId;
    std::optional<QString> titleId;
    QList<NextEpisode> next;
    std::optional<QString> name;
    std::optional<QString> episode;
    std::optional<QString> poster;
    // What the title's last played file remembers besides the place:
    // "type", "imdbId", "image" (the poster's path), and for an episode
    // "season" and "episodeNumber" (from 1).
    std::optional<QString> type;
    std::optional<QString> imdbId;
    std::optional<QString> image;
    int season = 0;
    int episodeNumber = 0;
    // "startShare": where to start, as a share of the duration, when the
    // file has no remembered place (watched on another device).
    double startShare = 0;
};

// Reads the arguments; anything else gives an entry with no address, which
// plays nothing.
Arguments parse(const QVariant &arguments);

// [false, entry, extras]: streams `entry`.
QVariantList stream(const DownloadList &entry, const QVariantMap &extras);
// [true, path, extras]: plays the downloaded file at `path`.
QVariantList offline(const QString &path, const QVariantMap &extras);

// The extras that queue `next` after a file of `titleId`.
QVariantMap extras(const std::optional<QString> &recordId, const std::optional<QString> &titleId,
    const QList<NextEpisode> &next = {});
// Adds the title's name, the label of what plays and the poster's address
// to the extras; absent or empty values are left out.
void addShown(QVariantMap &extras, const std::optional<QString> &name, const std::optional<QString> &episode,
    const std::optional<QString> &poster);

} // namespace PlayerRoute
