#include "features/main/data/model/main_model/home_model.h"

using namespace jsonread;

HomeContent HomeContent::fromJson(const Json &json)
{
    requireObject(json);
    HomeContent m;
    if (auto titles = list<MovieContent>(json, "mixedContent"))
        m.mixedContent = std::move(*titles);
    return m;
}

Json HomeContent::toJson() const
{
    Json j = Json::object();
    put(j, "mixedContent", writeList(mixedContent));
    return j;
}

HomeModel HomeModel::fromJson(const Json &json)
{
    requireObject(json);
    HomeModel m;
    if (const Json *v = find(json, "homeContent"))
        m.homeContent = record<HomeContent>(*v, "homeContent");
    const OptInt cursor = integer(json, "scrollIndex");
    if (!cursor)
        throw FormatError("scrollIndex: expected an integer, got nothing");
    m.scrollIndex = *cursor;
    return m;
}

Json HomeModel::toJson() const
{
    Json j = Json::object();
    put(j, "homeContent", homeContent.toJson());
    put(j, "scrollIndex", scrollIndex);
    return j;
}
