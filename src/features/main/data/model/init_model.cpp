#include "features/main/data/model/init_model.h"

using namespace jsonread;

BaseInitModel BaseInitModel::fromJson(const Json &json)
{
    requireObject(json);
    BaseInitModel m;
    m.id = integer(json, "id");
    m.name = text(json, "name");
    if (const Json *fa = find(json, "faName"))
        m.faName = text(fa, "faName");
    else
        m.faName = text(json, "faTitle");
    return m;
}

Json BaseInitModel::toJson() const
{
    Json j = Json::object();
    put(j, "id", write(id));
    put(j, "name", write(name));
    put(j, "faName", write(faName));
    return j;
}

StaticsItem StaticsItem::fromJson(const Json &json)
{
    requireObject(json);
    StaticsItem m;
    m.title = text(json, "title");
    m.description = text(json, "description");
    return m;
}

Json StaticsItem::toJson() const
{
    Json j = Json::object();
    put(j, "title", write(title));
    put(j, "description", write(description));
    return j;
}

Statics Statics::fromJson(const Json &json)
{
    requireObject(json);
    Statics m;
    if (const Json *v = find(json, "loginPage"))
        m.loginPage = record<StaticsItem>(*v, "loginPage");
    if (const Json *v = find(json, "introductionPage"))
        m.introductionPage = record<StaticsItem>(*v, "introductionPage");
    return m;
}

Json Statics::toJson() const
{
    Json j = Json::object();
    if (loginPage)
        put(j, "loginPage", loginPage->toJson());
    if (introductionPage)
        put(j, "introductionPage", introductionPage->toJson());
    return j;
}

InitModel InitModel::fromJson(const Json &json)
{
    requireObject(json);
    InitModel m;
    m.genres = list<BaseInitModel>(json, "genres");
    m.languages = list<BaseInitModel>(json, "languages");
    m.countries = list<BaseInitModel>(json, "countries");
    m.orderList = list<BaseInitModel>(json, "orderList");
    if (const Json *v = find(json, "statics"))
        m.statics = record<Statics>(*v, "statics");
    return m;
}

Json InitModel::toJson() const
{
    Json j = Json::object();
    if (genres)
        put(j, "genres", writeList(*genres));
    if (languages)
        put(j, "languages", writeList(*languages));
    if (countries)
        put(j, "countries", writeList(*countries));
    if (orderList)
        put(j, "orderList", writeList(*orderList));
    return j;
}
