/*
 * Converts the discover page's records between JSON and typed structs. A list or content block
 * that is unset has its key left out by toJson, while a missing searchHistory fails the whole
 * decode with FormatError.
 */
#include "features/main/data/model/search_model/discover_model.h"

using namespace jsonread;

DiscoverContent DiscoverContent::fromJson(const Json &json)
{
    requireObject(json);
    DiscoverContent m;
    m.movies = list<MovieContent>(json, "movies");
    m.tvshows = list<MovieContent>(json, "tvshows");
    return m;
}

Json DiscoverContent::toJson() const
{
    Json j = Json::object();
    if (movies)
        put(j, "movies", writeList(*movies));
    if (tvshows)
        put(j, "tvshows", writeList(*tvshows));
    return j;
}

DiscoverModel DiscoverModel::fromJson(const Json &json)
{
    requireObject(json);
    DiscoverModel m;
    if (const Json *v = find(json, "discoverContent"))
        m.discoverContent = record<DiscoverContent>(*v, "discoverContent");
    // Replaces the default of 1 even when the reply has no value, so a decoded model can hold null
    // here.
    m.scrollIndex = integer(json, "scrollIndex");
    const Json *history = find(json, "searchHistory");
    if (!history)
        throw FormatError("searchHistory: expected an array, got nothing");
    m.searchHistory = LazyTextList::fromJson(*history, "searchHistory");
    return m;
}

Json DiscoverModel::toJson() const
{
    Json j = Json::object();
    if (discoverContent)
        put(j, "discoverContent", discoverContent->toJson());
    // Written even when null, unlike discoverContent above, whose key is then left out.
    put(j, "scrollIndex", write(scrollIndex));
    put(j, "searchHistory", searchHistory.toJson());
    return j;
}
