/*
 * Answers the GET routes for filtered film and series lists, free-text search and the discover
 * page. The handlers walk the in-memory catalogue, titles by way of its presorted index lists, cut
 * out a page and reply with JSON. Text is compared only after normalize() has run on both sides:
 * the caller does it once for the query, matches() does it for the names. registerSearchRoutes()
 * keeps a reference to ctx inside the handlers, so ctx must live as long as the server can call
 * them.
 */
#include "service_context.h"
#include "views.h"

#include <algorithm>

namespace {

constexpr int kSearchPage = 20;
constexpr int kDiscoverPage = 10;
constexpr int kFlashMaxLimit = 100;

// Lower-case Latin letters and fold the Arabic forms of yeh and kaf into the Persian ones,
// so that a name typed on either keyboard matches.
std::string normalize(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Working on bytes is sound for UTF-8: 0xD9 is a lead byte and never occurs inside another
        // character, so a pair found here is a whole letter. The extra ++i skips its second byte.
        if (c == 0xD9 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x8A) {
            out += "\xDB\x8C"; // ی
            ++i;
        } else if (c == 0xD9 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x83) {
            out += "\xDA\xA9"; // ک
            ++i;
        } else if (c == 0xE2 && text.compare(i, 3, "\xE2\x80\x8C") == 0) {
            // A space in its place lets a compound name match whether the user typed the joiner or
            // a plain space.
            out += ' '; // zero-width non-joiner
            i += 2;
        } else if (c < 0x80) {
            out += static_cast<char>(std::tolower(c));
        } else {
            out += static_cast<char>(c);
        }
    }
    // Trimming comes last because a leading or trailing joiner has become a space by now. Text
    // made only of spaces ends up empty, which matches() takes as "no text condition".
    const auto first = out.find_first_not_of(' ');
    const auto last = out.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
}

// The needle must already be normalized; only the two names are normalized here. An empty needle
// matches everything, and otherwise a hit in either name is enough.
bool matches(const std::string &needle, const std::string &a, const std::string &b)
{
    return needle.empty() || normalize(a).find(needle) != std::string::npos
        || normalize(b).find(needle) != std::string::npos;
}

// An empty result means the caller applies no condition, which keeps a missing parameter apart
// from a real 0. INT64_MIN goes to queryInt as the fallback and so marks "no number given".
std::optional<int> intParam(const httplib::Request &req, const char *name)
{
    if (!req.has_param(name))
        return std::nullopt;
    const int64_t v = queryInt(req, name, INT64_MIN);
    if (v == INT64_MIN)
        return std::nullopt; // "null" or an empty value: no condition
    return static_cast<int>(v);
}

std::optional<bool> boolParam(const httplib::Request &req, const char *name)
{
    if (!req.has_param(name))
        return std::nullopt;
    const std::string v = req.get_param_value(name);
    if (v == "true" || v == "1")
        return true;
    if (v == "false" || v == "0")
        return false;
    // Other text counts as no condition and is not reported as an error.
    return std::nullopt;
}

bool contains(const std::vector<int> &v, int x)
{
    return std::find(v.begin(), v.end(), x) != v.end();
}

void advancedSearch(
    ServiceContext &ctx, const httplib::Request &req, httplib::Response &res, const std::string &type)
{
    const Catalogue &c = ctx.store->catalogue();
    const std::string query = normalize(req.has_param("query") ? req.get_param_value("query") : "");
    const auto genre = intParam(req, "genre");
    const auto country = intParam(req, "country");
    const auto language = intParam(req, "language");
    const auto order = intParam(req, "order");
    const auto rate = intParam(req, "rate");
    const auto usersRate = intParam(req, "usersRate");
    const auto dubbed = boolParam(req, "dubbed");
    const auto softSub = boolParam(req, "softSub");

    // Hits point into the catalogue instead of copying titles, and carry the users' rating so that
    // sorting by it does not compute it again.
    struct Hit {
        const Title *title;
        double users;
    };
    std::vector<Hit> hits;
    for (const size_t index : c.homeOrder) {
        const Title &t = c.titles[index];
        if (t.type != type || !matches(query, t.name, t.enName))
            continue;
        if ((genre && !contains(t.genres, *genre)) || (country && !contains(t.countries, *country))
            || (language && !contains(t.languages, *language)))
            continue;
        // Asking for false is a condition of its own: it keeps only titles without the feature,
        // while leaving the parameter out keeps both kinds.
        if ((dubbed && (t.dubbed == 1) != *dubbed) || (softSub && (t.subbed == 1) != *softSub))
            continue;
        // Both rate filters are inclusive lower bounds: rate=7 keeps 7.0 and drops 6.9.
        if (rate && t.imdbRate < *rate)
            continue;
        // Computed after the other filters, so rejected titles do not cost a rating lookup.
        const double users = orlavoRate(ctx, t, nullptr);
        if (usersRate && users < *usersRate)
            continue;
        hits.push_back({ &t, users });
    }
    // The case numbers are the ids of Catalogue::orders and must change together with them. Hits
    // arrive most recently updated first, and stable_sort keeps that order among equal keys.
    switch (order.value_or(0)) {
    case 1:
        std::stable_sort(hits.begin(), hits.end(),
            [](const Hit &a, const Hit &b) { return a.title->year > b.title->year; });
        break;
    case 2:
        std::stable_sort(hits.begin(), hits.end(),
            [](const Hit &a, const Hit &b) { return a.title->year < b.title->year; });
        break;
    case 3:
        std::stable_sort(hits.begin(), hits.end(),
            [](const Hit &a, const Hit &b) { return a.title->imdbRate > b.title->imdbRate; });
        break;
    case 4:
        std::stable_sort(
            hits.begin(), hits.end(), [](const Hit &a, const Hit &b) { return a.users > b.users; });
        break;
    case 5:
        std::stable_sort(hits.begin(), hits.end(),
            [](const Hit &a, const Hit &b) { return a.title->imdbVotes > b.title->imdbVotes; });
        break;
    default:
        break; // most recently updated first
    }

    // With 45 hits, page 3 starts at min(40, 45) = 40 and ends at min(60, 45) = 45, so it holds
    // five items and scrollIndex is null. A page past the end starts at 45 and gives an empty
    // list.
    const int64_t page = std::max<int64_t>(1, queryInt(req, "scrollIndex", 1));
    const auto first = static_cast<size_t>(std::min<int64_t>((page - 1) * kSearchPage, int64_t(hits.size())));
    const size_t last = std::min(first + kSearchPage, hits.size());
    Json items = Json::array();
    for (size_t i = first; i < last; ++i)
        items.push_back(titleJson(ctx, *hits[i].title, nullptr, TitleView::List));
    Json j { { "items", std::move(items) }, { "total", hits.size() } };
    j["scrollIndex"] = last < hits.size() ? Json(page + 1) : Json(nullptr);
    sendJson(res, j);
}

} // namespace

void registerSearchRoutes(httplib::Server &server, ServiceContext &ctx)
{
    server.Get("/movies", [&ctx](const httplib::Request &req, httplib::Response &res) {
        advancedSearch(ctx, req, res, "movie");
    });
    server.Get("/tvshows", [&ctx](const httplib::Request &req, httplib::Response &res) {
        advancedSearch(ctx, req, res, "tvshow");
    });

    server.Get(R"(/flash/search/(.*))", [&ctx](const httplib::Request &req, httplib::Response &res) {
        int64_t userId = 0;
        if (!authenticate(ctx, req, res, AuthMode::Optional, userId))
            return;
        // The pattern also accepts an empty text, which then matches every title and person. The
        // raw form is kept next to the normalized one because the search history stores what was
        // typed.
        const std::string raw = req.matches[1];
        const std::string text = normalize(raw);
        // Limit and start apply to films, series and people separately, so one reply can hold up
        // to three times the limit.
        const int64_t limit = std::clamp<int64_t>(queryInt(req, "limit", 20), 0, kFlashMaxLimit);
        const int64_t start = std::max<int64_t>(0, queryInt(req, "start", 0));
        const Catalogue &c = ctx.store->catalogue();
        const auto viewer = loadViewer(ctx, userId);

        Json movies = Json::array(), tvshows = Json::array(), people = Json::array();
        int64_t movieSeen = 0, showSeen = 0, personSeen = 0;
        for (const size_t index : c.homeOrder) {
            const Title &t = c.titles[index];
            if (!matches(text, t.name, t.enName))
                continue;
            int64_t &seen = t.type == "movie" ? movieSeen : showSeen;
            Json &out = t.type == "movie" ? movies : tvshows;
            // The counter goes up for each match, even when nothing is added. With start 2 and
            // limit 3, matches 0 and 1 are skipped, 2 to 4 are added and later ones find the list
            // full.
            if (seen++ >= start && int64_t(out.size()) < limit)
                out.push_back(titleJson(ctx, t, viewer ? &*viewer : nullptr, TitleView::List));
        }
        for (const auto &p : c.people) {
            if (!matches(text, p.name, p.enName))
                continue;
            if (personSeen++ >= start && int64_t(people.size()) < limit)
                people.push_back(personJson(p, "بازیگر"));
        }
        // Searches without a token are kept too (user 0): discover shows them
        // to viewers it does not know.
        if (start == 0 && !text.empty())
            ctx.store->addSearch(userId, raw);
        sendJson(res,
            Json { { "movies", std::move(movies) }, { "tvshows", std::move(tvshows) },
                { "people", std::move(people) } });
    });

    server.Get("/discover", [&ctx](const httplib::Request &req, httplib::Response &res) {
        // The client sends no token here; when one comes along, the viewer's own searches are shown,
        // otherwise the latest searches of anyone.
        int64_t userId = 0;
        if (!authenticate(ctx, req, res, AuthMode::Optional, userId))
            return;
        const Catalogue &c = ctx.store->catalogue();
        const int64_t page = std::max<int64_t>(1, queryInt(req, "scrollIndex", 1));
        // Cuts the current page out of one list and raises the shared flag if that list goes on.
        // The flag is only ever raised, so the shorter list cannot end the paging: with 160 films
        // and 55 series, page 7 has no series but still names page 8, and page 16 returns null.
        auto slice = [&](const std::vector<size_t> &order, bool &more) {
            Json list = Json::array();
            const auto first
                = static_cast<size_t>(std::min<int64_t>((page - 1) * kDiscoverPage, int64_t(order.size())));
            const size_t last = std::min(first + kDiscoverPage, order.size());
            for (size_t i = first; i < last; ++i)
                list.push_back(titleJson(ctx, c.titles[order[i]], nullptr, TitleView::List));
            more = more || last < order.size();
            return list;
        };
        bool more = false;
        Json movies = slice(c.newestMovies, more);
        Json tvshows = slice(c.newestSeries, more);
        Json history = Json::array();
        // The history does not depend on the page, so it comes with each reply.
        for (const auto &s :
            userId != 0 ? ctx.store->recentSearches(userId, 10) : ctx.store->recentSearchesOverall(10))
            history.push_back(s);
        sendJson(res,
            Json {
                { "discoverContent", { { "movies", std::move(movies) }, { "tvshows", std::move(tvshows) } } },
                { "scrollIndex", more ? Json(page + 1) : Json(nullptr) },
                { "searchHistory", std::move(history) } });
    });
}
