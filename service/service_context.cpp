#include "service_context.h"

#include <charconv>

bool ServiceContext::draw(double rate)
{
    if (rate <= 0.0)
        return false;
    std::lock_guard lock(faultMutex);
    return faultRandom.chance(rate);
}

bool ServiceContext::waitUntil(std::chrono::steady_clock::time_point until)
{
    std::unique_lock lock(m_stopMutex);
    return !m_stopWake.wait_until(lock, until, [this] { return m_stopping; });
}

void ServiceContext::beginStop()
{
    {
        std::lock_guard lock(m_stopMutex);
        m_stopping = true;
    }
    m_stopWake.notify_all();
}

void sendJson(httplib::Response &res, const Json &body, int status)
{
    res.status = status;
    res.set_content(body.dump(), "application/json; charset=utf-8");
}

void sendMessage(httplib::Response &res, int status, const char *message)
{
    sendJson(res, Json { { "message", message } }, status);
}

std::optional<Json> readBody(const httplib::Request &req, httplib::Response &res)
{
    Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        sendMessage(res, 400, messages::kBadRequest);
        return std::nullopt;
    }
    return body;
}

const Json &field(const Json &object, const char *name)
{
    static const Json null;
    if (!object.is_object())
        return null;
    const auto it = object.find(name);
    return it == object.end() ? null : *it;
}

int64_t queryInt(const httplib::Request &req, const char *name, int64_t fallback)
{
    if (!req.has_param(name))
        return fallback;
    const std::string text = req.get_param_value(name);
    int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size())
        return fallback;
    return value;
}

std::string publicBase(const ServiceContext &ctx, const httplib::Request &req)
{
    // The Host header ends up in addresses we hand out: accept only a plain host[:port].
    const std::string host = req.get_header_value("Host");
    bool plain = !host.empty() && host.size() < 256;
    for (const char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '['
                || c == ']'))
            plain = false;
    if (plain)
        return "http://" + host + "/";
    return "http://" + ctx.options.bind + ":" + std::to_string(req.local_port) + "/";
}

bool authenticate(
    ServiceContext &ctx, const httplib::Request &req, httplib::Response &res, AuthMode mode, int64_t &userId)
{
    userId = 0;
    const std::string header = req.get_header_value("Authorization");
    std::string token;
    if (header.rfind("Bearer ", 0) == 0)
        token = header.substr(7);
    while (!token.empty() && token.back() == ' ')
        token.pop_back();
    if (token.empty()) {
        if (mode == AuthMode::Optional)
            return true;
        sendMessage(res, 401, messages::kSignIn);
        return false;
    }
    const TokenCheck check = ctx.store->checkAccess(token);
    switch (check.state) {
    case TokenState::Valid:
        userId = check.userId;
        return true;
    case TokenState::Expired:
        sendMessage(res, 403, messages::kExpired);
        return false;
    case TokenState::Unknown:
        break;
    }
    sendMessage(res, 401, messages::kSignIn);
    return false;
}

bool isMediaPath(const std::string &path)
{
    return path.rfind("/upload/", 0) == 0 || path.rfind("/user-upload/", 0) == 0
        || path.rfind("/files/", 0) == 0 || path.rfind("/subtitles/", 0) == 0;
}
