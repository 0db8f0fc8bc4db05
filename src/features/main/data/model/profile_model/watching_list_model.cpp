#include "features/main/data/model/profile_model/watching_list_model.h"

using namespace jsonread;

TitleData TitleData::fromJson(const Json &json)
{
    requireObject(json);
    TitleData m;
    m.type = text(json, "type");
    m.id = integer(json, "id");
    m.imdbId = text(json, "imdb_id");
    m.name = text(json, "name");
    m.year = text(json, "year");
    m.image = text(json, "image");
    m.backdrop = text(json, "backdrop");
    m.rate = any(json, "rate");
    m.votes = any(json, "votes");
    m.storyline = text(json, "storyline");
    m.dubbed = integer(json, "dubbed");
    m.subbed = integer(json, "subbed");
    m.createdAt = integer(json, "created_at");
    m.updatedAt = integer(json, "updated_at");
    m.status = integer(json, "status");
    m.isPrivate = integer(json, "private");
    return m;
}

Json TitleData::toJson() const
{
    Json j = Json::object();
    put(j, "type", write(type));
    put(j, "id", write(id));
    put(j, "imdb_id", write(imdbId));
    put(j, "name", write(name));
    put(j, "year", write(year));
    put(j, "image", write(image));
    put(j, "backdrop", write(backdrop));
    put(j, "rate", rate);
    put(j, "votes", votes);
    put(j, "storyline", write(storyline));
    put(j, "dubbed", write(dubbed));
    put(j, "subbed", write(subbed));
    put(j, "created_at", write(createdAt));
    put(j, "updated_at", write(updatedAt));
    put(j, "status", write(status));
    put(j, "private", write(isPrivate));
    return j;
}

namespace watching {

WatchingList WatchingList::fromJson(const Json &json)
{
    requireObject(json);
    WatchingList m;
    m.type = textForm(json, "type");
    m.id = textForm(json, "id");
    m.imdbId = textForm(json, "imdbId");
    m.name = textForm(json, "name");
    m.image = textForm(json, "image");
    m.duration = textForm(json, "duration");
    m.percentageWatch = any(json, "percentageWatch");
    m.detail = textForm(json, "detail");
    if (const Json *v = find(json, "titleData"))
        m.titleData = record<TitleData>(*v, "titleData");
    return m;
}

Json WatchingList::toJson() const
{
    Json j = Json::object();
    put(j, "type", write(type));
    put(j, "id", write(id));
    put(j, "imdbId", write(imdbId));
    put(j, "name", write(name));
    put(j, "image", write(image));
    put(j, "duration", write(duration));
    put(j, "percentageWatch", percentageWatch);
    put(j, "detail", write(detail));
    if (titleData)
        put(j, "titleData", titleData->toJson());
    return j;
}

} // namespace watching

WatchingListModel WatchingListModel::fromJson(const Json &json)
{
    requireObject(json);
    WatchingListModel m;
    const auto read = [](const Json &e) { return watching::WatchingList::fromJson(e); };
    appendWhileValid(m.watchingList, find(json, "watchingList"), read);
    appendWhileValid(m.watchingList, find(json, "movies"), read);
    appendWhileValid(m.watchingList, find(json, "tvshows"), read);
    m.scrollIndex = pageIndexOr(json, 0);
    return m;
}

Json WatchingListModel::toJson() const
{
    Json j = Json::object();
    put(j, "watchingList", writeList(watchingList));
    put(j, "scrollIndex", write(scrollIndex));
    return j;
}
