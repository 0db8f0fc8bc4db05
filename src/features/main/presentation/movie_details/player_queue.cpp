/*
 * Builds the maps of extras that travel to the player with a file, one for a movie and one for an
 * episode. Both start from PlayerRoute::extras with the title's id and then go through addShown
 * for what is displayed and remembered about the title. The episode path also walks the rest of
 * the selected season to queue what can play next. No state is kept between calls, and absent
 * content still yields a map.
 */
#include "features/main/presentation/movie_details/player_queue.h"

#include "core/json/json_read.h"
#include "core/utils/media_url.h"
#include "core/utils/number_to_words.h"
#include "features/main/presentation/video_player/player_route.h"

namespace PlayerQueue {

std::optional<QString> titleId(const std::optional<VideoContentModel> &content)
{
    if (!content || !content->movie)
        return std::nullopt;
    // An empty id counts as missing, so a movie with id "" and a filled imdbId is known by the
    // latter.
    if (content->movie->id && !content->movie->id->isEmpty())
        return content->movie->id;
    if (content->movie->imdbId && !content->movie->imdbId->isEmpty())
        return content->movie->imdbId;
    return std::nullopt;
}

QString episodeLabel(qint64 season, qsizetype episode)
{
    return QStringLiteral("فصل ") + NumberToWords::getWord(season) + QStringLiteral("، قسمت ")
        + NumberToWords::getWord(qint64(episode) + 1);
}

namespace {
    void addShown(QVariantMap &extras, const std::optional<VideoContentModel> &content,
        const std::optional<QString> &episode)
    {
        if (!content || !content->movie)
            return;
        // The poster is what MediaUrl::upload returns, while the "image" key below keeps the
        // model's own value.
        const QString poster = MediaUrl::upload(content->movie->image);
        PlayerRoute::addShown(extras, content->movie->name, episode,
            poster.isEmpty() ? std::nullopt : std::optional<QString>(poster));
        // The title's card, kept with its last played file.
        const auto put = [&extras](const char *key, const std::optional<QString> &value) {
            // Absent and empty values leave their key out, so a reader meets no key rather than an
            // empty text.
            if (value && !value->isEmpty())
                extras.insert(QString::fromLatin1(key), *value);
        };
        put("type", content->movie->type);
        put("imdbId", content->movie->imdbId);
        put("image", content->movie->image);
    }
} // namespace

QStringList texts(const LazyTextList &list)
{
    QStringList out;
    for (const QVariant &v : list.toVariantList()) {
        // The stored type is checked because toString would also turn a number into text.
        if (v.metaType().id() == QMetaType::QString)
            out.append(v.toString());
    }
    return out;
}

QVariantMap forMovie(const std::optional<VideoContentModel> &content)
{
    QVariantMap extras = PlayerRoute::extras(std::nullopt, titleId(content));
    addShown(extras, content, std::nullopt);
    return extras;
}

QVariantMap afterEpisode(const std::optional<VideoContentModel> &content, int episode, int file)
{
    std::optional<QString> recordId;
    QList<PlayerRoute::NextEpisode> next;
    // selectedSeason counts from 1 and the list from 0; without content the -1 fails the range
    // check below.
    const qint64 season = content ? content->selectedSeason - 1 : -1;
    if (content && content->streamData && season >= 0 && season < content->streamData->size()) {
        const auto &episodes = content->streamData->at(season).episodes;
        if (episodes && episode >= 0 && episode < episodes->size()) {
            const auto &files = episodes->at(episode).files;
            if (files && file >= 0 && file < files->size() && files->at(file).id)
                recordId = QString::number(*files->at(file).id);
            // With file 2 playing, a later episode of three files queues its file 2, and one of
            // only two files queues its first.
            for (qsizetype e = episode + 1; e < episodes->size(); ++e) {
                const auto &list = episodes->at(e).files;
                if (!list || list->isEmpty())
                    continue;
                const Files &picked = file < list->size() ? list->at(file) : list->first();
                PlayerRoute::NextEpisode n;
                n.label = episodeLabel(content->selectedSeason, e);
                n.episodeNumber = int(e) + 1;
                if (picked.id)
                    n.id = QString::number(*picked.id);
                // Reading an address may throw FormatError. The label then stays without an
                // address and the check below drops this episode, so one bad entry does not end
                // the queue.
                try {
                    if (!picked.downloadUrl.isEmpty())
                        n.downloadUrl = picked.downloadUrl.at(0);
                } catch (const FormatError &) {
                }
                if (!n.downloadUrl)
                    continue;
                n.subtitleUrls = texts(picked.subtitleUrlList);
                next.append(n);
            }
        }
    }
    QVariantMap extras = PlayerRoute::extras(recordId, titleId(content), next);
    if (content && season >= 0) {
        addShown(extras, content, episodeLabel(content->selectedSeason, episode));
        // Both numbers count from 1, so episode position 0 is written as 1.
        extras.insert(QStringLiteral("season"), int(content->selectedSeason));
        extras.insert(QStringLiteral("episodeNumber"), episode + 1);
    }
    return extras;
}

} // namespace PlayerQueue
