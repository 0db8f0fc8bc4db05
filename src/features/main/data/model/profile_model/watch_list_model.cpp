#include "features/main/data/model/profile_model/watch_list_model.h"

using namespace jsonread;

WatchListModel WatchListModel::fromJson(const Json &json)
{
    requireObject(json);
    WatchListModel m;
    const auto read = [](const Json &e) { return MovieContent::fromJson(e); };
    appendWhileValid(m.mixedContent, find(json, "movies"), read);
    appendWhileValid(m.mixedContent, find(json, "tvshows"), read);
    m.scrollIndex = pageIndexOr(json, 0);
    return m;
}

Json WatchListModel::toJson() const
{
    Json j = Json::object();
    put(j, "mixedContent", writeList(mixedContent));
    put(j, "scrollIndex", write(scrollIndex));
    return j;
}
