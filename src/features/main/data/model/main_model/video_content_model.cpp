#include "features/main/data/model/main_model/video_content_model.h"

using namespace jsonread;

namespace {
LazyTextList requiredTextList(const Json &json, std::string_view key)
{
    const Json *v = find(json, key);
    if (!v)
        throw FormatError(std::string(key) + ": expected an array, got nothing");
    return LazyTextList::fromJson(*v, key);
}
} // namespace

Files Files::fromJson(const Json &json)
{
    requireObject(json);
    Files m;
    m.encodeName = text(json, "encodeName");
    m.id = integer(json, "id");
    m.file = text(json, "file");
    m.softSub = text(json, "softSub");
    m.downloadUrl = requiredTextList(json, "downloadUrl");
    m.subtitleUrlList = requiredTextList(json, "subtitleUrlList");
    return m;
}

Json Files::toJson() const
{
    Json j = Json::object();
    put(j, "encodeName", write(encodeName));
    put(j, "id", write(id));
    put(j, "file", write(file));
    put(j, "softSub", write(softSub));
    put(j, "downloadUrl", downloadUrl.toJson());
    put(j, "subtitleUrlList", subtitleUrlList.toJson());
    return j;
}

Episodes Episodes::fromJson(const Json &json)
{
    requireObject(json);
    Episodes m;
    m.episodeNumber = integer(json, "episodeNumber");
    m.files = list<Files>(json, "files");
    return m;
}

Json Episodes::toJson() const
{
    Json j = Json::object();
    put(j, "episodeNumber", write(episodeNumber));
    if (files)
        put(j, "files", writeList(*files));
    return j;
}

StreamData StreamData::fromJson(const Json &json)
{
    requireObject(json);
    StreamData m;
    m.seasonNumber = integer(json, "seasonNumber");
    m.episodes = list<Episodes>(json, "episodes");
    return m;
}

Json StreamData::toJson() const
{
    Json j = Json::object();
    put(j, "seasonNumber", write(seasonNumber));
    if (episodes)
        put(j, "episodes", writeList(*episodes));
    return j;
}

DownloadList DownloadList::fromJson(const Json &json)
{
    requireObject(json);
    DownloadList m;
    m.id = textForm(json, "id");
    m.title = text(json, "title");
    m.encoder = textForm(json, "encoder");
    m.fileSize = textForm(json, "fileSize");
    m.qualitySampleImage = text(json, "qualitySampleImage");
    m.resolution = textForm(json, "resolution");
    m.subbed = textForm(json, "subbed");
    m.dubbed = textForm(json, "dubbed");
    m.fileType = textForm(json, "fileType");
    m.downloadUrl = textForm(json, "downloadUrl");
    // Must be an array; a non-text element is passed over rather than
    // failing the file, as the player would only fail to add it.
    if (const Json *v = find(json, "subtitleUrlList")) {
        if (!v->is_array())
            typeError("subtitleUrlList", "an array", *v);
        for (const Json &e : *v) {
            if (e.is_string())
                m.subtitleUrlList.append(QString::fromStdString(e.get<std::string>()));
        }
    }
    return m;
}

Json DownloadList::toJson() const
{
    Json j = Json::object();
    put(j, "id", write(id));
    put(j, "title", write(title));
    put(j, "encoder", write(encoder));
    put(j, "fileSize", write(fileSize));
    put(j, "qualitySampleImage", write(qualitySampleImage));
    put(j, "resolution", write(resolution));
    put(j, "subbed", write(subbed));
    put(j, "dubbed", write(dubbed));
    put(j, "fileType", write(fileType));
    put(j, "downloadUrl", write(downloadUrl));
    return j;
}

VideoContentModel VideoContentModel::fromJson(const Json &json)
{
    requireObject(json);
    VideoContentModel m;
    const char *key = "movie";
    const Json *title = find(json, "movie");
    if (!title) {
        key = "tvshow";
        title = find(json, "tvshow");
    }
    m.movie = title ? record<MovieContent>(*title, key) : MovieContent::fromJson(Json::object());
    // Seasons are best effort: the ones before a malformed season still play.
    if (const Json *v = find(json, "streamData")) {
        m.streamData.emplace();
        appendWhileValid(*m.streamData, v, [](const Json &e) { return StreamData::fromJson(e); });
    }
    m.downloads = list<DownloadList>(json, "downloads");
    return m;
}

Json VideoContentModel::toJson() const
{
    Json j = Json::object();
    if (movie)
        put(j, "movie", movie->toJson());
    if (downloads)
        put(j, "downloads", writeList(*downloads));
    if (streamData)
        put(j, "streamData", writeList(*streamData));
    return j;
}
