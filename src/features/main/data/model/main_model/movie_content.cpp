#include "features/main/data/model/main_model/movie_content.h"

using namespace jsonread;

WatchingList WatchingList::fromJson(const Json &json)
{
    requireObject(json);
    WatchingList m;
    m.type = text(json, "type");
    m.id = text(json, "id");
    m.imdbId = text(json, "imdbId");
    m.name = shownText(json, "name");
    m.image = text(json, "image");
    m.duration = text(json, "duration");
    m.percentageWatch = fraction(json, "percentageWatch");
    m.detail = shownText(json, "detail");
    return m;
}

Json WatchingList::toJson() const
{
    Json j = Json::object();
    put(j, "type", write(type));
    put(j, "id", write(id));
    put(j, "imdbId", write(imdbId));
    put(j, "name", write(name));
    put(j, "image", write(image));
    put(j, "duration", write(duration));
    put(j, "percentageWatch", write(percentageWatch));
    put(j, "detail", write(detail));
    return j;
}

Components Components::fromJson(const Json &json)
{
    requireObject(json);
    Components m;
    m.like = boolean(json, "like");
    m.downloadLater = boolean(json, "downloadLater");
    m.userRate = any(json, "userRate");
    m.notification = boolean(json, "notification");
    m.watchlisted = boolean(json, "watchlisted");
    // A malformed continue-watching entry must not cost the viewer the title's flags.
    if (const Json *v = find(json, "watchingList")) {
        try {
            m.watchingList = WatchingList::fromJson(*v);
        } catch (const FormatError &) {
            m.watchingList.reset();
        }
    }
    return m;
}

Json Components::toJson() const
{
    Json j = Json::object();
    put(j, "like", write(like));
    put(j, "downloadLater", write(downloadLater));
    put(j, "userRate", userRate);
    put(j, "notification", write(notification));
    put(j, "watchlisted", write(watchlisted));
    put(j, "watchingList", watchingList ? watchingList->toJson() : Json());
    return j;
}

GenreList GenreList::fromJson(const Json &json)
{
    requireObject(json);
    GenreList m;
    m.id = integer(json, "id");
    m.movieId = integer(json, "movieId");
    m.genreId = integer(json, "genreId");
    m.enTitle = find(json, "enTitle") ? text(json, "enTitle") : text(json, "en_title");
    m.faTitle = find(json, "faTitle") ? text(json, "faTitle") : text(json, "fa_title");
    m.count = integer(json, "count");
    m.status = integer(json, "status");
    return m;
}

Json GenreList::toJson() const
{
    Json j = Json::object();
    put(j, "id", write(id));
    put(j, "movieId", write(movieId));
    put(j, "genreId", write(genreId));
    put(j, "enTitle", write(enTitle));
    put(j, "faTitle", write(faTitle));
    put(j, "count", write(count));
    put(j, "status", write(status));
    return j;
}

PeopleList PeopleList::fromJson(const Json &json)
{
    requireObject(json);
    PeopleList m;
    m.id = integer(json, "id");
    m.name = shownText(json, "name");
    m.title = shownText(json, "title");
    m.image = text(json, "image");
    m.status = text(json, "status");
    return m;
}

Json PeopleList::toJson() const
{
    Json j = Json::object();
    put(j, "id", write(id));
    put(j, "name", write(name));
    put(j, "title", write(title));
    put(j, "image", write(image));
    put(j, "status", write(status));
    return j;
}

Gallery Gallery::fromJson(const Json &json)
{
    requireObject(json);
    Gallery m;
    m.id = integer(json, "id");
    m.title = text(json, "title");
    m.src = text(json, "src");
    m.type = text(json, "type");
    return m;
}

Json Gallery::toJson() const
{
    Json j = Json::object();
    put(j, "id", write(id));
    put(j, "title", write(title));
    put(j, "src", write(src));
    put(j, "type", write(type));
    return j;
}

namespace {
OptText metaScoreOf(const Json *v)
{
    if (v && v->is_number() && v->get<double>() == 0.0)
        return QStringLiteral("N/A");
    return numberOrText(v, "meta_score");
}
} // namespace

MovieContent MovieContent::fromJson(const Json &json)
{
    requireObject(json);
    MovieContent m;
    m.id = numberOrText(find(json, "id"), "id");
    m.imdbId = find(json, "imdbId") ? text(json, "imdbId") : text(json, "imdb_id");
    m.type = text(json, "type");
    m.image = text(json, "image");
    m.backdrop = text(json, "backdrop");
    m.name = shownText(json, "name");
    if (const Json *d = find(json, "duration"))
        m.duration = numberOrText(d, "duration");
    else
        m.duration = numberOrText(find(json, "durationMinutes"), "durationMinutes");
    m.year = numberOrText(find(json, "year"), "year");
    m.storyline = shownText(json, "storyline");
    m.imdbRate = any(json, "imdb_rate");
    m.imdbVotes = any(json, "imdb_votes");
    m.orlavoRate = any(json, "orlavo_rate");
    m.orlavoVotes = any(json, "orlavo_votes");
    m.percentageWatch = any(json, "percentageWatch");
    m.subbed = any(json, "subbed");
    m.dubbed = any(json, "dubbed");
    m.userVote = any(json, "userVote");
    m.metaScore = metaScoreOf(find(json, "meta_score"));
    m.updatedAt = text(json, "updatedAt");
    m.genreList = list<GenreList>(json, "genreList");
    m.peopleList = list<PeopleList>(json, "peopleList");
    m.languageList = list<GenreList>(json, "languageList");
    m.gallery = list<Gallery>(json, "gallery");
    // The service's country lists are unreliable: keep what reads and go on.
    if (const Json *v = find(json, "countryList")) {
        m.countryList.emplace();
        appendWhileValid(*m.countryList, v, [](const Json &e) { return GenreList::fromJson(e); });
    }
    m.awards = shownText(json, "awards");
    if (const Json *v = find(json, "components"))
        m.components = std::make_shared<Components>(record<Components>(*v, "components"));
    return m;
}

Json MovieContent::toJson() const
{
    Json j = Json::object();
    put(j, "id", write(id));
    put(j, "imdbId", write(imdbId));
    put(j, "type", write(type));
    put(j, "image", write(image));
    put(j, "name", write(name));
    put(j, "year", write(year));
    put(j, "storyline", write(storyline));
    put(j, "imdb_rate", imdbRate);
    put(j, "imdb_votes", imdbVotes);
    put(j, "orlavo_rate", orlavoRate);
    put(j, "orlavo_votes", orlavoVotes);
    put(j, "meta_score", write(metaScore));
    put(j, "subbed", subbed);
    put(j, "dubbed", dubbed);
    put(j, "userVote", userVote);
    put(j, "percentageWatch", percentageWatch);
    put(j, "updatedAt", write(updatedAt));
    if (genreList)
        put(j, "genreList", writeList(*genreList));
    if (peopleList)
        put(j, "peopleList", writeList(*peopleList));
    put(j, "countryList", writeList(countryList));
    if (gallery)
        put(j, "gallery", writeList(*gallery));
    put(j, "awards", write(awards));
    put(j, "languageList", writeList(languageList));
    if (components)
        put(j, "components", components->toJson());
    return j;
}
