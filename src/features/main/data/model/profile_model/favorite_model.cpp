#include "features/main/data/model/profile_model/favorite_model.h"

using namespace jsonread;

FavoriteModel FavoriteModel::fromJson(const Json &json)
{
    requireObject(json);
    FavoriteModel m;
    if (auto titles = list<MovieContent>(json, "mixedContent"))
        m.mixedContent = std::move(*titles);
    m.scrollIndex = cursor(json, "scrollIndex");
    return m;
}

Json FavoriteModel::toJson() const
{
    Json j = Json::object();
    put(j, "mixedContent", writeList(mixedContent));
    put(j, "scrollIndex", write(scrollIndex));
    return j;
}
