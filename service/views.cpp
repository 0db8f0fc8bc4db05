#include "views.h"

#include <cmath>

namespace {

Json refListJson(
    const Title &t, const std::vector<int> &ids, const std::map<int, const RefEntry *> &lookup, bool camel)
{
    Json list = Json::array();
    for (const int id : ids) {
        const auto it = lookup.find(id);
        if (it == lookup.end())
            continue;
        // "id" is the entry's own id, so a tapped genre can be sent back as a search filter.
        Json e;
        e["id"] = id;
        e["movieId"] = t.id;
        e["genreId"] = id;
        e[camel ? "enTitle" : "en_title"] = it->second->name;
        e[camel ? "faTitle" : "fa_title"] = it->second->faName;
        e["count"] = 1;
        e["status"] = 1;
        list.push_back(std::move(e));
    }
    return list;
}

} // namespace

double orlavoRate(const ServiceContext &ctx, const Title &t, int64_t *votes)
{
    const RatingSum sum = ctx.store->ratingSum(t.id);
    const int64_t total = t.baseVotes + sum.count;
    if (votes)
        *votes = total;
    if (total == 0)
        return 0.0;
    const double rate
        = (t.baseRate * t.baseVotes + static_cast<double>(sum.sum)) / static_cast<double>(total);
    return std::round(rate * 10.0) / 10.0;
}

Json personJson(const Person &p, const std::string &role)
{
    Json j;
    j["id"] = p.id;
    j["name"] = p.name;
    j["title"] = p.enName;
    j["image"] = p.image;
    j["status"] = role;
    return j;
}

Json componentsJson(const Title &t, const ViewerState *viewer)
{
    Json c;
    if (!viewer) {
        c["like"] = false;
        c["downloadLater"] = false;
        c["userRate"] = 0;
        c["notification"] = false;
        c["watchlisted"] = false;
        c["watchingList"] = nullptr;
        return c;
    }
    const bool wish = viewer->wishlist.count(t.id) > 0;
    const auto rate = viewer->ratings.find(t.id);
    c["like"] = viewer->favorites.count(t.id) > 0;
    c["downloadLater"] = wish;
    c["userRate"] = rate == viewer->ratings.end() ? 0 : rate->second;
    c["notification"] = viewer->follows.count(t.id) > 0;
    c["watchlisted"] = wish;
    const auto w = viewer->watching.find(t.id);
    if (w == viewer->watching.end()) {
        c["watchingList"] = nullptr;
    } else {
        Json e;
        e["type"] = t.type;
        e["id"] = std::to_string(t.id);
        e["imdbId"] = t.imdbId;
        e["name"] = t.name;
        e["image"] = t.image;
        e["duration"] = std::to_string(t.duration);
        e["percentageWatch"] = w->second.percentage; // always written with a fraction
        e["detail"] = w->second.detail;
        c["watchingList"] = std::move(e);
    }
    return c;
}

Json titleJson(const ServiceContext &ctx, const Title &t, const ViewerState *viewer, TitleView view)
{
    const bool full = view == TitleView::Full;
    const Catalogue &cat = ctx.store->catalogue();
    int64_t votes = 0;
    const double rate = orlavoRate(ctx, t, &votes);

    Json j;
    j["id"] = t.id;
    j[full ? "imdbId" : "imdb_id"] = t.imdbId;
    j["type"] = t.type;
    j["name"] = t.name;
    j["en_name"] = t.enName;
    j["image"] = t.image;
    j["backdrop"] = t.backdrop;
    j["year"] = t.year;
    j["storyline"] = t.storyline;
    j[full ? "duration" : "durationMinutes"] = t.duration;
    if (viewer) {
        const auto w = viewer->watching.find(t.id);
        j["percentageWatch"] = w == viewer->watching.end() ? Json(nullptr) : Json(w->second.percentage);
    } else {
        j["percentageWatch"] = nullptr;
    }
    j["imdb_rate"] = t.imdbRate;
    j["imdb_votes"] = t.imdbVotes;
    j["orlavo_rate"] = rate;
    j["orlavo_votes"] = votes;
    j["meta_score"] = t.metaScore;
    j["subbed"] = t.subbed;
    j["dubbed"] = t.dubbed;
    if (viewer) {
        const auto r = viewer->ratings.find(t.id);
        j["userVote"] = r == viewer->ratings.end() ? Json(nullptr) : Json(r->second);
    } else {
        j["userVote"] = nullptr;
    }
    j["updatedAt"] = t.updatedAt;
    j["genreList"] = refListJson(t, t.genres, cat.genreById, full);
    j["countryList"] = refListJson(t, t.countries, cat.countryById, full);
    j["languageList"] = refListJson(t, t.languages, cat.languageById, full);
    if (full) {
        Json people = Json::array();
        for (const auto &c : t.cast) {
            const auto it = cat.personById.find(c.personId);
            if (it != cat.personById.end())
                people.push_back(personJson(cat.people[it->second], c.role));
        }
        j["peopleList"] = std::move(people);
        Json gallery = Json::array();
        gallery.push_back(
            { { "id", t.id * 10 + 1 }, { "title", t.name }, { "src", t.backdrop }, { "type", "image" } });
        gallery.push_back(
            { { "id", t.id * 10 + 2 }, { "title", t.name }, { "src", t.image }, { "type", "image" } });
        j["gallery"] = std::move(gallery);
    }
    j["awards"] = t.awards;
    j["components"] = componentsJson(t, viewer);
    return j;
}

std::optional<ViewerState> loadViewer(ServiceContext &ctx, int64_t userId)
{
    if (userId == 0)
        return std::nullopt;
    return ctx.store->viewer(userId);
}
