#include "features/main/data/model/profile_model/profile_model.h"

using namespace jsonread;

User User::fromJson(const Json &json)
{
    requireObject(json);
    User m;
    m.username = text(json, "username");
    m.email = text(json, "email");
    m.phone = text(json, "phone");
    m.image = text(json, "image");
    return m;
}

Json User::toJson() const
{
    Json j = Json::object();
    put(j, "username", write(username));
    put(j, "email", write(email));
    put(j, "phone", write(phone));
    return j;
}

ProfileModel ProfileModel::fromJson(const Json &json)
{
    requireObject(json);
    ProfileModel m;
    if (const Json *v = find(json, "user"))
        m.user = record<User>(*v, "user");
    return m;
}

Json ProfileModel::toJson() const
{
    Json j = Json::object();
    if (user)
        put(j, "user", user->toJson());
    return j;
}
