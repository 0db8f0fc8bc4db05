#include "features/main/data/model/main_model/slideshow_model.h"

using namespace jsonread;

SlideshowModel SlideshowModel::fromJson(const Json &json)
{
    requireObject(json);
    SlideshowModel m;
    m.imdbId = text(json, "imdbId");
    m.rate = text(json, "rate");
    m.title = shownText(json, "title");
    if (const Json *v = find(json, "categories"))
        m.categories = LazyTextList::fromJson(*v, "categories");
    m.link = text(json, "link");
    m.image = text(json, "image");
    m.backdrop = text(json, "backdrop");
    m.type = text(json, "type");
    return m;
}

Json SlideshowModel::toJson() const
{
    Json j = Json::object();
    put(j, "imdb", write(imdbId));
    put(j, "rate", write(rate));
    put(j, "title", write(title));
    put(j, "categories", categories ? categories->toJson() : Json());
    put(j, "link", write(link));
    put(j, "image", write(image));
    put(j, "type", write(type));
    return j;
}
