#pragma once
// What the player is told besides the file itself: the download record's id
// of what plays (which keys its remembered place), the title's id (which keys
// the subtitle choice) and, for an episode, the episodes after it in its
// season, each with its file at the same place in its list (else its first),
// and what the desktop's media controls show: the title's name, the
// episode's label and the poster.
#include "features/main/data/model/main_model/video_content_model.h"

#include <QVariantMap>
#include <optional>

namespace PlayerQueue {
// The title's id, else its IMDb id; null when neither is known.
std::optional<QString> titleId(const std::optional<VideoContentModel> &content);
// "فصل یک، قسمت دو": episode position `episode` (from 0) of `season` (from 1).
QString episodeLabel(qint64 season, qsizetype episode);
// The extras element for file `file` of episode position `episode` of the
// selected season. Episodes without a playable file are skipped.
QVariantMap afterEpisode(const std::optional<VideoContentModel> &content, int episode, int file);
// The text elements of an address list, in order; others are passed over.
QStringList texts(const LazyTextList &list);
// The extras element for a file of the movie.
QVariantMap forMovie(const std::optional<VideoContentModel> &content);
} // namespace PlayerQueue
