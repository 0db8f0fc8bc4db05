#include "features/main/data/params/search_param.h"

using namespace jsonread;

namespace {
std::optional<BaseInitModel> filter(const Json &json, std::string_view key)
{
    const Json *v = find(json, key);
    if (!v)
        return std::nullopt;
    return record<BaseInitModel>(*v, key);
}

Json writeFilter(const std::optional<BaseInitModel> &entry)
{
    return entry ? entry->toJson() : Json();
}
} // namespace

SearchParam SearchParam::fromJson(const Json &json)
{
    requireObject(json);
    SearchParam p;
    const OptInt page = integer(json, "page");
    if (!page)
        throw FormatError("page: expected an integer, got nothing");
    p.page = *page;
    p.query = text(json, "query");
    p.dubbed = boolean(json, "dubbed");
    p.subtitle = boolean(json, "subtitle");
    // Only the exact name of the series kind selects it; anything else (even null) means films.
    const Json *type = find(json, "type");
    p.type = (type && type->is_string() && type->get_ref<const std::string &>() == "tvshows")
        ? SearchTypeEnum::tvshows
        : SearchTypeEnum::movies;
    p.genre = filter(json, "genre");
    p.userSelectedOrderList = filter(json, "userSelectedOrderList");
    p.userSelectedCountry = filter(json, "userSelectedCountry");
    p.userSelectedLanguage = filter(json, "userSelectedLanguage");
    p.userSelectedIMDBrate = filter(json, "userSelectedIMDBrate");
    p.userSelectedUsersRate = filter(json, "userSelectedUsersRate");
    return p;
}

Json SearchParam::toJson() const
{
    Json j = Json::object();
    put(j, "page", page);
    put(j, "query", write(query));
    put(j, "dubbed", write(dubbed));
    put(j, "subtitle", write(subtitle));
    put(j, "type", type ? Json(toStd(searchTypeName(*type))) : Json());
    put(j, "genre", writeFilter(genre));
    put(j, "userSelectedOrderList", writeFilter(userSelectedOrderList));
    put(j, "userSelectedCountry", writeFilter(userSelectedCountry));
    put(j, "userSelectedLanguage", writeFilter(userSelectedLanguage));
    put(j, "userSelectedIMDBrate", writeFilter(userSelectedIMDBrate));
    put(j, "userSelectedUsersRate", writeFilter(userSelectedUsersRate));
    return j;
}
