#include "service_context.h"
#include "views.h"

#include <algorithm>

namespace {

constexpr int kLibraryPage = 20;
constexpr int kWatchingPage = 10;

int64_t pageIndex(const httplib::Request &req)
{
    return std::max<int64_t>(0, queryInt(req, "scrollIndex", 0));
}

} // namespace

void registerLibraryRoutes(httplib::Server &server, ServiceContext &ctx)
{
    server.Get("/api/favorite", [&ctx](const httplib::Request &req, httplib::Response &res) {
        int64_t userId = 0;
        if (!authenticate(ctx, req, res, AuthMode::Required, userId))
            return;
        const int64_t page = pageIndex(req);
        auto ids = ctx.store->favorites(userId, static_cast<int>(page * kLibraryPage), kLibraryPage + 1);
        const bool more = ids.size() > kLibraryPage;
        ids.resize(std::min<size_t>(ids.size(), kLibraryPage));
        const ViewerState viewer = ctx.store->viewer(userId);
        Json items = Json::array();
        for (const int id : ids)
            if (const Title *t = ctx.store->catalogue().findId(id))
                items.push_back(titleJson(ctx, *t, &viewer, TitleView::List));
        sendJson(res,
            Json { { "mixedContent", std::move(items) },
                { "scrollIndex", more ? Json(page + 1) : Json(nullptr) } });
    });

    server.Get(
        R"(/api/wishlist/(movie|tvshow))", [&ctx](const httplib::Request &req, httplib::Response &res) {
            int64_t userId = 0;
            if (!authenticate(ctx, req, res, AuthMode::Required, userId))
                return;
            const std::string kind = req.matches[1];
            const int64_t page = pageIndex(req);
            auto ids
                = ctx.store->wishlist(userId, kind, static_cast<int>(page * kLibraryPage), kLibraryPage + 1);
            const bool more = ids.size() > kLibraryPage;
            ids.resize(std::min<size_t>(ids.size(), kLibraryPage));
            const ViewerState viewer = ctx.store->viewer(userId);
            Json items = Json::array();
            for (const int id : ids)
                if (const Title *t = ctx.store->catalogue().findId(id))
                    items.push_back(titleJson(ctx, *t, &viewer, TitleView::List));
            Json j;
            j[kind == "movie" ? "movies" : "tvshows"] = std::move(items);
            if (more)
                j["scrollIndex"] = page + 1; // no key: no further page
            sendJson(res, j);
        });

    server.Get("/api/watching-list", [&ctx](const httplib::Request &req, httplib::Response &res) {
        int64_t userId = 0;
        if (!authenticate(ctx, req, res, AuthMode::Required, userId))
            return;
        const int64_t page = pageIndex(req);
        auto entries = ctx.store->watching(userId, static_cast<int>(page * kWatchingPage), kWatchingPage + 1);
        const bool more = entries.size() > kWatchingPage;
        entries.resize(std::min<size_t>(entries.size(), kWatchingPage));
        Json list = Json::array();
        for (const auto &w : entries) {
            const Title *t = ctx.store->catalogue().findId(w.titleId);
            if (!t)
                continue;
            Json e;
            e["type"] = t->type;
            e["id"] = t->id;
            e["imdbId"] = t->imdbId;
            e["name"] = t->name;
            e["image"] = t->image;
            e["duration"] = t->duration;
            e["percentageWatch"] = w.percentage;
            e["detail"] = w.detail;
            e["titleData"]
                = { { "type", t->type }, { "id", t->id }, { "imdb_id", t->imdbId }, { "name", t->name },
                      { "year", std::to_string(t->year) }, { "image", t->image }, { "backdrop", t->backdrop },
                      { "rate", t->imdbRate }, { "votes", t->imdbVotes }, { "storyline", t->storyline },
                      { "dubbed", t->dubbed }, { "subbed", t->subbed }, { "created_at", t->updatedOrder },
                      { "updated_at", t->updatedOrder }, { "status", 1 }, { "private", 0 } };
            list.push_back(std::move(e));
        }
        Json j { { "watchingList", std::move(list) } };
        if (more)
            j["scrollIndex"] = page + 1;
        sendJson(res, j);
    });
}
