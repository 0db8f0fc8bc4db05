#include "service_context.h"
#include "views.h"

#include <algorithm>

namespace {

constexpr int kHomePage = 20;
constexpr int kAnnouncementPage = 5;
constexpr int kCommentPage = 10;

const Title *titleFromBody(ServiceContext &ctx, const Json &body, httplib::Response &res)
{
    const Json &id = field(body, "imdbId").is_null() ? field(body, "imdb_id") : field(body, "imdbId");
    if (!id.is_string()) {
        sendMessage(res, 400, messages::kBadRequest);
        return nullptr;
    }
    const Title *t = ctx.store->catalogue().findImdb(id.get<std::string>());
    if (!t)
        sendMessage(res, 404, messages::kNotFound);
    return t;
}

const Title *titleFromQuery(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    if (!req.has_param("imdb_id")) {
        sendMessage(res, 400, messages::kBadRequest);
        return nullptr;
    }
    const Title *t = ctx.store->catalogue().findImdb(req.get_param_value("imdb_id"));
    if (!t)
        sendMessage(res, 404, messages::kNotFound);
    return t;
}

Json commentJson(const CommentRow &c)
{
    Json j;
    j["id"] = std::to_string(c.id);
    j["userName"] = c.userName;
    j["userImage"] = c.userImage;
    j["comment"] = c.body;
    j["createdAt"] = c.createdAt;
    j["components"] = { { "likeCount", c.likes }, { "dislikeCount", c.dislikes },
        { "spoilerAlert", c.spoiler }, { "isLiked", false }, { "isDisliked", false } };
    return j;
}

// A toggle: PUT adds, DELETE removes; both need a signed-in viewer.
using Setter = void (Store::*)(int64_t, const Title &, bool);

void toggle(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res, Setter setter, bool on,
    bool fromBody)
{
    int64_t userId = 0;
    if (!authenticate(ctx, req, res, AuthMode::Required, userId))
        return;
    const Title *t = nullptr;
    if (fromBody) {
        const auto body = readBody(req, res);
        if (!body)
            return;
        t = titleFromBody(ctx, *body, res);
    } else {
        t = titleFromQuery(ctx, req, res);
    }
    if (!t)
        return;
    (ctx.store.get()->*setter)(userId, *t, on);
    sendMessage(res, 200, messages::kDone);
}

// A soft-subtitled file's separate subtitles: Persian and English, the language in the name.
Json subtitleUrls(const std::string &base, int64_t fileId)
{
    const std::string stem = base + "subtitles/" + std::to_string(fileId);
    return Json::array({ stem + ".fa.srt", stem + ".en.srt" });
}
} // namespace

void registerCatalogueRoutes(httplib::Server &server, ServiceContext &ctx)
{
    server.Get("/home", [&ctx](const httplib::Request &req, httplib::Response &res) {
        int64_t userId = 0;
        if (!authenticate(ctx, req, res, AuthMode::Optional, userId))
            return;
        const auto viewer = loadViewer(ctx, userId);
        const Catalogue &c = ctx.store->catalogue();
        const int64_t page = std::max<int64_t>(1, queryInt(req, "scrollIndex", 1));
        Json items = Json::array();
        const auto first
            = static_cast<size_t>(std::min<int64_t>((page - 1) * kHomePage, int64_t(c.homeOrder.size())));
        const size_t last = std::min(first + kHomePage, c.homeOrder.size());
        for (size_t i = first; i < last; ++i)
            items.push_back(
                titleJson(ctx, c.titles[c.homeOrder[i]], viewer ? &*viewer : nullptr, TitleView::List));
        // The cursor must stay an integer: past the end it stays where it is.
        const int64_t next = items.empty() ? page : page + 1;
        sendJson(res,
            Json { { "homeContent", { { "mixedContent", std::move(items) } } }, { "scrollIndex", next } });
    });

    server.Get("/home/slideshow", [&ctx](const httplib::Request &, httplib::Response &res) {
        const Catalogue &c = ctx.store->catalogue();
        Json slides = Json::array();
        for (const auto &s : c.slides) {
            const Title *t = c.findId(s.titleId);
            if (!t)
                continue;
            Json categories = Json::array();
            for (const int g : t->genres)
                if (const auto it = c.genreById.find(g); it != c.genreById.end())
                    categories.push_back(it->second->faName);
            char rate[16];
            std::snprintf(rate, sizeof rate, "%.1f", t->imdbRate);
            slides.push_back(Json { { "imdbId", t->imdbId }, { "rate", rate }, { "title", t->name },
                { "categories", std::move(categories) }, { "link", t->type + "/" + t->imdbId },
                { "image", s.image }, { "backdrop", s.backdrop }, { "type", t->type } });
        }
        sendJson(res, slides);
    });

    server.Get("/api/notification", [&ctx](const httplib::Request &req, httplib::Response &res) {
        const auto &all = ctx.store->catalogue().announcements;
        const int64_t page = std::max<int64_t>(0, queryInt(req, "scrollIndex", 0));
        Json list = Json::array();
        const auto first
            = static_cast<size_t>(std::min<int64_t>(page * kAnnouncementPage, int64_t(all.size())));
        const size_t last = std::min(first + kAnnouncementPage, all.size());
        for (size_t i = first; i < last; ++i) {
            const auto &a = all[i];
            list.push_back(Json { { "id", std::to_string(a.id) }, { "message", a.message },
                { "title", a.title }, { "publishedAt", a.publishedAt }, { "imageUrl", a.image } });
        }
        sendJson(res,
            Json { { "notifications", std::move(list) },
                { "scrollIndex", last < all.size() ? Json(page + 1) : Json(nullptr) } });
    });

    server.Get(R"(/(movie|tvshow)/([^/]+))", [&ctx](const httplib::Request &req, httplib::Response &res) {
        int64_t userId = 0;
        if (!authenticate(ctx, req, res, AuthMode::Optional, userId))
            return;
        const Title *t = ctx.store->catalogue().findImdb(req.matches[2]);
        if (!t || t->type != req.matches[1])
            return sendMessage(res, 404, messages::kNotFound);
        const auto viewer = loadViewer(ctx, userId);
        const std::string base = publicBase(ctx, req);
        Json j;
        j[t->type == "movie" ? "movie" : "tvshow"]
            = titleJson(ctx, *t, viewer ? &*viewer : nullptr, TitleView::Full);
        if (t->type == "movie") {
            Json downloads = Json::array();
            for (const auto &f : t->files) {
                Json d;
                d["id"] = f.id;
                d["title"] = f.title;
                d["encoder"] = f.encoder;
                d["fileSize"] = f.fileSize;
                d["qualitySampleImage"] = nullptr;
                d["resolution"] = f.resolution;
                d["subbed"] = f.subbed;
                d["dubbed"] = f.dubbed;
                d["fileType"] = f.fileType;
                d["downloadUrl"] = base + "files/" + std::to_string(f.id) + "/" + f.fileName;
                d["subtitleUrlList"] = f.media == "subtitled.mkv" ? subtitleUrls(base, f.id) : Json::array();
                downloads.push_back(std::move(d));
            }
            j["downloads"] = std::move(downloads);
        } else {
            Json seasons = Json::array();
            for (const auto &s : t->seasons) {
                Json episodes = Json::array();
                for (const auto &e : s.episodes) {
                    Json files = Json::array();
                    for (const auto &f : e.files) {
                        Json fj;
                        fj["encodeName"] = f.encodeName;
                        fj["id"] = f.id;
                        fj["file"] = f.fileName;
                        fj["softSub"] = f.softSub ? "1" : "0";
                        fj["downloadUrl"]
                            = Json::array({ base + "files/" + std::to_string(f.id) + "/" + f.fileName });
                        fj["subtitleUrlList"] = f.softSub ? subtitleUrls(base, f.id) : Json::array();
                        files.push_back(std::move(fj));
                    }
                    episodes.push_back(Json { { "episodeNumber", e.number }, { "files", std::move(files) } });
                }
                seasons.push_back(Json { { "seasonNumber", s.number }, { "episodes", std::move(episodes) } });
            }
            j["streamData"] = std::move(seasons);
        }
        sendJson(res, j);
    });

    server.Get(R"(/api/comments/([^/]+))", [&ctx](const httplib::Request &req, httplib::Response &res) {
        int64_t userId = 0;
        if (!authenticate(ctx, req, res, AuthMode::Optional, userId))
            return;
        const Title *t = ctx.store->catalogue().findImdb(req.matches[1]);
        if (!t)
            return sendMessage(res, 404, messages::kNotFound);
        const int64_t page = std::max<int64_t>(0, queryInt(req, "scrollIndex", 0));
        auto rows = ctx.store->comments(t->id, static_cast<int>(page * kCommentPage), kCommentPage + 1);
        const bool more = rows.size() > kCommentPage;
        rows.resize(std::min<size_t>(rows.size(), kCommentPage));
        std::vector<int64_t> ids;
        ids.reserve(rows.size());
        for (const auto &r : rows)
            ids.push_back(r.id);
        const auto answers = ctx.store->answers(ids);
        Json list = Json::array();
        for (const auto &r : rows) {
            Json c = commentJson(r);
            Json replies = Json::array();
            for (const auto &a : answers)
                if (a.replyTo == r.id)
                    replies.push_back(commentJson(a));
            c["replyList"] = std::move(replies);
            list.push_back(std::move(c));
        }
        sendJson(res,
            Json { { "commentList", std::move(list) },
                { "scrollIndex", more ? Json(page + 1) : Json(nullptr) } });
    });

    server.Put("/api/comment", [&ctx](const httplib::Request &req, httplib::Response &res) {
        int64_t userId = 0;
        if (!authenticate(ctx, req, res, AuthMode::Required, userId))
            return;
        const auto body = readBody(req, res);
        if (!body)
            return;
        const Title *t = titleFromBody(ctx, *body, res);
        if (!t)
            return;
        const Json &text = field(*body, "comment");
        const Json &spoiler = field(*body, "spoilerAlert");
        const Json &replyTo = field(*body, "replyTo");
        if (!text.is_string() || (!spoiler.is_null() && !spoiler.is_boolean()))
            return sendMessage(res, 400, messages::kBadRequest);
        const std::string comment = text.get<std::string>();
        if (comment.find_first_not_of(" \t\r\n") == std::string::npos || comment.size() > 4000)
            return sendMessage(res, 400, messages::kBadRequest);
        int64_t parent = 0;
        if (!replyTo.is_null()) {
            const std::string id = replyTo.is_string() ? replyTo.get<std::string>()
                : replyTo.is_number_integer()          ? std::to_string(replyTo.get<int64_t>())
                                                       : "";
            const auto target = ctx.store->comment(std::atoll(id.c_str()));
            if (id.empty() || !target || target->titleId != t->id)
                return sendMessage(res, 404, messages::kNotFound);
            // Answers are one level deep: an answer to an answer joins its thread.
            parent = target->replyTo != 0 ? target->replyTo : target->id;
        }
        const int64_t id
            = ctx.store->addComment(userId, *t, comment, spoiler.is_boolean() && spoiler.get<bool>(), parent);
        sendJson(res, Json { { "message", messages::kDone }, { "id", std::to_string(id) } });
    });

    server.Put("/api/rate", [&ctx](const httplib::Request &req, httplib::Response &res) {
        int64_t userId = 0;
        if (!authenticate(ctx, req, res, AuthMode::Required, userId))
            return;
        const auto body = readBody(req, res);
        if (!body)
            return;
        const Title *t = titleFromBody(ctx, *body, res);
        if (!t)
            return;
        const Json &rating = field(*body, "rating");
        int value = 0;
        if (rating.is_string()) {
            const std::string s = rating.get<std::string>();
            if (s.size() <= 2 && !s.empty() && std::all_of(s.begin(), s.end(), ::isdigit))
                value = std::stoi(s);
        } else if (rating.is_number_integer()) {
            value = rating.get<int>();
        }
        if (value < 1 || value > 10)
            return sendMessage(res, 400, messages::kBadRequest);
        ctx.store->setRating(userId, *t, value);
        int64_t votes = 0;
        const double rate = orlavoRate(ctx, *t, &votes);
        sendJson(
            res, Json { { "message", messages::kDone }, { "orlavo_rate", rate }, { "orlavo_votes", votes } });
    });

    server.Put("/api/favorite", [&ctx](const httplib::Request &req, httplib::Response &res) {
        toggle(ctx, req, res, &Store::setFavorite, true, true);
    });
    server.Delete("/api/favorite", [&ctx](const httplib::Request &req, httplib::Response &res) {
        toggle(ctx, req, res, &Store::setFavorite, false, false);
    });
    server.Put(
        R"(/api/wishlist/(movie|tvshow))", [&ctx](const httplib::Request &req, httplib::Response &res) {
            toggle(ctx, req, res, &Store::setWishlist, true, true);
        });
    server.Delete(
        R"(/api/wishlist/(movie|tvshow))", [&ctx](const httplib::Request &req, httplib::Response &res) {
            toggle(ctx, req, res, &Store::setWishlist, false, false);
        });
    server.Put("/api/follow", [&ctx](const httplib::Request &req, httplib::Response &res) {
        toggle(ctx, req, res, &Store::setFollow, true, true);
    });
    server.Delete("/api/follow", [&ctx](const httplib::Request &req, httplib::Response &res) {
        toggle(ctx, req, res, &Store::setFollow, false, false);
    });
}
