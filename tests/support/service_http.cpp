#include "service_http.h"

ServiceHttp::ServiceHttp(const ServiceProcess &service, std::string key)
    : m_client("127.0.0.1", service.port())
    , m_key(std::move(key))
{
    m_client.set_connection_timeout(5);
    m_client.set_read_timeout(20);
}

std::string ServiceHttp::withKey(const std::string &path) const
{
    const std::string p = !path.empty() && path[0] == '/' ? path : "/" + path;
    return p + (p.find('?') != std::string::npos ? "&" : "?") + "key=" + m_key;
}

httplib::Result ServiceHttp::get(const std::string &path, const std::string &token)
{
    httplib::Headers headers { { "Accept", "application/json" } };
    if (!token.empty())
        headers.emplace("Authorization", "Bearer " + token);
    return m_client.Get(withKey(path).c_str(), headers);
}

httplib::Result ServiceHttp::send(
    const std::string &method, const std::string &path, const Json &body, const std::string &token)
{
    httplib::Headers headers { { "Accept", "application/json" } };
    if (!token.empty())
        headers.emplace("Authorization", "Bearer " + token);
    const std::string address = withKey(path);
    const std::string text = body.dump();
    if (method == "POST")
        return m_client.Post(address.c_str(), headers, text, "application/json");
    if (method == "PUT")
        return m_client.Put(address.c_str(), headers, text, "application/json");
    return m_client.Delete(address.c_str(), headers, text, "application/json");
}

Json ServiceHttp::getJson(const std::string &path, const std::string &token)
{
    const auto r = get(path, token);
    if (!r || r->status != 200)
        return Json();
    return parseJson(r->body);
}

ServiceHttp::Tokens ServiceHttp::signIn(const std::string &phone, const std::string &code)
{
    const auto r = send("POST", "auth/validate-otp?", Json { { "phone", phone }, { "otp", code } });
    if (!r || r->status != 200)
        return {};
    const Json j = parseJson(r->body);
    if (!j.is_object() || !j.contains("at") || !j.contains("rt"))
        return {};
    return { j["at"].get<std::string>(), j["rt"].get<std::string>() };
}

Json parseJson(const std::string &text)
{
    return Json::parse(text, nullptr, false);
}
