#include "features/main/data/model/main_model/notification_model.h"

using namespace jsonread;

NotificationModel NotificationModel::fromJson(const Json &json)
{
    requireObject(json);
    NotificationModel m;
    m.id = text(json, "id");
    m.message = shownText(json, "message");
    m.title = shownText(json, "title");
    m.publishedAt = text(json, "publishedAt");
    m.imageUrl = text(json, "imageUrl");
    return m;
}

Json NotificationModel::toJson() const
{
    Json j = Json::object();
    put(j, "id", write(id));
    put(j, "message", write(message));
    put(j, "title", write(title));
    put(j, "publishedAt", write(publishedAt));
    put(j, "imageUrl", write(imageUrl));
    return j;
}
