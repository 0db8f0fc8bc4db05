/*
 * Decodes and encodes the reply of the search by typed text. A list that the reply lacks leaves
 * the member's empty QList in place, so toJson writes all three keys whatever came in.
 */
#include "features/main/data/model/search_model/typing_search_model.h"

using namespace jsonread;

TypingSearchModel TypingSearchModel::fromJson(const Json &json)
{
    requireObject(json);
    TypingSearchModel m;
    if (auto v = list<MovieContent>(json, "movies"))
        m.movies = std::move(*v);
    if (auto v = list<MovieContent>(json, "tvshows"))
        m.tvshows = std::move(*v);
    if (auto v = list<PeopleList>(json, "people"))
        m.people = std::move(*v);
    return m;
}

Json TypingSearchModel::toJson() const
{
    Json j = Json::object();
    put(j, "movies", writeList(movies));
    put(j, "tvshows", writeList(tvshows));
    put(j, "people", writeList(people));
    return j;
}
