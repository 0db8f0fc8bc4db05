#include "service_context.h"

#include <iostream>

namespace {

std::optional<std::string> validPhone(const Json &body)
{
    if (!body.contains("phone") || !body["phone"].is_string())
        return std::nullopt;
    std::string phone = body["phone"].get<std::string>();
    // Ten or eleven characters, as the sign-in screen sends them (Persian digits included).
    size_t characters = 0;
    for (const unsigned char c : phone)
        if ((c & 0xC0) != 0x80)
            ++characters;
    if (characters != 10 && characters != 11)
        return std::nullopt;
    for (const unsigned char c : phone)
        if (c < 0x20 || c == 0x7F)
            return std::nullopt;
    return phone;
}

std::string maskedPhone(const std::string &phone)
{
    return phone.size() > 4 ? std::string(phone.size() - 4, '*') + phone.substr(phone.size() - 4) : phone;
}

} // namespace

void registerAuthRoutes(httplib::Server &server, ServiceContext &ctx)
{
    server.Post("/auth/phone", [&ctx](const httplib::Request &req, httplib::Response &res) {
        const auto body = readBody(req, res);
        if (!body)
            return;
        const auto phone = validPhone(*body);
        if (!phone)
            return sendMessage(res, 400, messages::kBadPhone);
        // Nothing is really sent: the log line stands in for the text message.
        if (!ctx.options.quiet)
            std::cerr << "code for " << maskedPhone(*phone) << ": " << ctx.options.otpCode << std::endl;
        sendMessage(res, 200, messages::kCodeSent);
    });

    server.Post("/auth/validate-otp", [&ctx](const httplib::Request &req, httplib::Response &res) {
        const auto body = readBody(req, res);
        if (!body)
            return;
        const auto phone = validPhone(*body);
        if (!phone)
            return sendMessage(res, 400, messages::kBadPhone);
        const Json &otp = field(*body, "otp");
        if (!otp.is_string() || otp.get<std::string>() != ctx.options.otpCode)
            return sendMessage(res, 400, messages::kBadCode);
        const UserRecord user = ctx.store->userForPhone(*phone);
        const TokenPair pair = ctx.store->issueTokens(user.id);
        sendJson(res, Json { { "at", pair.access }, { "rt", pair.refresh } });
    });

    server.Post("/auth/refresh-token", [&ctx](const httplib::Request &req, httplib::Response &res) {
        // The access token that comes along is usually expired: only the refresh token counts.
        const auto body = readBody(req, res);
        if (!body)
            return;
        const Json &rt = field(*body, "refreshToken");
        if (!rt.is_string())
            return sendMessage(res, 400, messages::kBadRequest);
        const auto pair = ctx.store->refresh(rt.get<std::string>());
        if (!pair)
            return sendMessage(res, 401, messages::kBadRefresh);
        sendJson(res, Json { { "at", pair->access }, { "rt", pair->refresh } });
    });

    server.Get("/init", [&ctx](const httplib::Request &, httplib::Response &res) {
        const Catalogue &c = ctx.store->catalogue();
        auto list = [](const std::vector<RefEntry> &entries) {
            Json a = Json::array();
            for (const auto &e : entries)
                a.push_back(Json { { "id", e.id }, { "name", e.name }, { "faName", e.faName } });
            return a;
        };
        Json j;
        j["genres"] = list(c.genres);
        j["languages"] = list(c.languages);
        j["countries"] = list(c.countries);
        j["orderList"] = list(c.orders);
        j["statics"] = {
            { "loginPage", { { "title", c.loginPage.title }, { "description", c.loginPage.description } } },
            { "introductionPage",
                { { "title", c.introductionPage.title }, { "description", c.introductionPage.description } } }
        };
        sendJson(res, j);
    });

    server.Get("/api/user", [&ctx](const httplib::Request &req, httplib::Response &res) {
        int64_t userId = 0;
        if (!authenticate(ctx, req, res, AuthMode::Required, userId))
            return;
        const auto user = ctx.store->user(userId);
        if (!user)
            return sendMessage(res, 401, messages::kSignIn);
        sendJson(res,
            Json { { "user",
                { { "username", user->username }, { "email", user->email }, { "phone", user->phone },
                    { "image", user->image } } } });
    });
}
