// How much building the home feed records adds to parsing the reply.
// Builds a home page of as many titles as the app reads from one list
// (jsonread::kMaxListEntries, 1,000: the rest of a longer list is dropped
// while it is parsed) with full cast, genre and country lists in memory,
// then times (a) the JSON library's bare parse, (r) the parse every reply
// goes through in the app (depth check, NUL check, list caps) and (b) that
// parse + HomeModel, as the app decodes the home feed; beside them Qt's own
// JSON parser reading the same bytes (a faster parser than ours, so the
// figures read against the field and not only against themselves).
#include "core/json/json_read.h"
#include "features/main/data/model/main_model/home_model.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// Genres, countries and languages all take this record shape. id and movieId follow i while
// genreId wraps every 20: i = 42 gives id 42, movieId 1042 and genreId 2.
Json genre(int i)
{
    return Json { { "id", i }, { "movieId", 1000 + i }, { "genreId", i % 20 },
        { "enTitle", "Genre " + std::to_string(i) }, { "faTitle", "ژانر " + std::to_string(i) },
        { "count", 42 }, { "status", 1 } };
}

// Everything varies with the index alone, so each run parses the same text. For i = 36 the type is
// tvshow, the year 1990 + 36 % 35 = 1991 and the duration 90 + 36 % 60 = 126; a multiple of 5 gets
// a meta_score of 0.
Json title(int i)
{
    Json people = Json::array();
    for (int p = 0; p < 5; ++p)
        people.push_back({ { "id", p }, { "name", "بازیگر شماره " + std::to_string(p) }, { "title", "actor" },
            { "image", "people/" + std::to_string(i) + "_" + std::to_string(p) + ".jpg" },
            { "status", "نقش " + std::to_string(p) } });
    Json genres = Json::array(), countries = Json::array(), languages = Json::array();
    for (int g = 0; g < 3; ++g) {
        genres.push_back(genre(g));
        countries.push_back(genre(g + 40));
    }
    languages.push_back(genre(80));
    return Json { { "id", i }, { "imdbId", "tt" + std::to_string(1000000 + i) },
        { "type", i % 2 ? "movie" : "tvshow" }, { "image", "poster/" + std::to_string(i) + ".jpg" },
        { "backdrop", "backdrop/" + std::to_string(i) + ".jpg" },
        { "name", "عنوان فیلم " + std::to_string(i) }, { "year", 1990 + i % 35 },
        { "storyline", "خلاصه داستان این فیلم در چند جمله." }, { "duration", 90 + i % 60 },
        { "percentageWatch", 0.0 }, { "imdb_rate", 7.5 }, { "imdb_votes", 123456 }, { "orlavo_rate", 8.0 },
        { "orlavo_votes", 321 }, { "meta_score", i % 5 ? 70 : 0 }, { "subbed", 1 }, { "dubbed", 0 },
        { "userVote", nullptr }, { "updatedAt", "2024-01-01T00:00:00Z" }, { "genreList", genres },
        { "peopleList", people }, { "countryList", countries },
        { "gallery",
            Json::array(
                { Json { { "id", 1 }, { "title", "g" }, { "src", "g.jpg" }, { "type", "image" } } }) },
        { "awards", "Won 1 Oscar" }, { "languageList", languages },
        { "components",
            { { "like", false }, { "downloadLater", true }, { "userRate", 0 }, { "notification", false },
                { "watchlisted", false }, { "watchingList", nullptr } } } };
}

// The result of fn is dropped, so it has to hand values out through its captures. Temporaries made
// inside fn also die inside it, and their cleanup counts towards the time.
template <class F> double timeMs(F &&fn)
{
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Sorts its own copy, so the caller's samples keep their order. The vector must not be empty; the
// 21 rounds in main make the result element 10, the exact middle.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
    Json mixed = Json::array();
    constexpr int kTitles = int(jsonread::kMaxListEntries);
    for (int i = 0; i < kTitles; ++i)
        mixed.push_back(title(i));
    const std::string body
        = Json { { "homeContent", { { "mixedContent", mixed } } }, { "scrollIndex", 2 } }.dump();
    const double mb = double(body.size()) / (1024.0 * 1024.0);

    size_t sink = 0;
    // The measurements alternate so that a busy machine slows them alike. The
    // built page outlives its timing, as it does in the app; dropping it is
    // timed on its own (c).
    const QByteArray bytes = QByteArray::fromStdString(body);
    const std::string_view reply(bytes.constData(), size_t(bytes.size()));
    std::vector<double> parseTimes, replyTimes, buildTimes, dropTimes, qtTimes;
    for (int r = 0; r < 21; ++r) {
        parseTimes.push_back(timeMs([&] { sink += Json::parse(body).size(); }));
        qtTimes.push_back(timeMs([&] { sink += size_t(QJsonDocument::fromJson(bytes).object().size()); }));
        replyTimes.push_back(timeMs([&] {
            Json parsed;
            if (jsonread::parseWhole(reply, parsed) == jsonread::Parsed::Value)
                sink += parsed.size();
        }));
        std::optional<HomeModel> home;
        buildTimes.push_back(timeMs([&] {
            Json parsed;
            if (jsonread::parseWhole(reply, parsed) == jsonread::Parsed::Value)
                home = HomeModel::fromJson(parsed);
        }));
        if (!home || home->homeContent.mixedContent.size() != kTitles)
            return 1; // not the page the app would show
        sink += size_t(home->homeContent.mixedContent.size());
        dropTimes.push_back(timeMs([&] { home.reset(); }));
    }
    const double parseMs = median(parseTimes);
    const double replyMs = median(replyTimes);
    const double buildMs = median(buildTimes);

    std::printf("home page: %d titles, %.2f MB, median of %zu\n", kTitles, mb, parseTimes.size());
    std::printf("(a) JSON library, bare parse:     %8.2f ms  %7.1f MB/s\n", parseMs, mb / (parseMs / 1000.0));
    std::printf("(r) the app's reply parse:        %8.2f ms  %7.1f MB/s  (guards add %.0f %% to (a))\n",
        replyMs, mb / (replyMs / 1000.0), (replyMs / parseMs - 1.0) * 100.0);
    std::printf("(b) reply parse + HomeModel:      %8.2f ms  %7.1f MB/s\n", buildMs, mb / (buildMs / 1000.0));
    std::printf("(c) dropping the page:            %8.2f ms\n", median(dropTimes));
    const double qtMs = median(qtTimes);
    std::printf(
        "anchor: QJsonDocument::fromJson, same bytes: %8.2f ms  %7.1f MB/s (a is %.2fx it; b %.2fx)\n", qtMs,
        mb / (qtMs / 1000.0), parseMs / qtMs, buildMs / qtMs);
    std::printf(
        "decoding adds %.0f %% to the bare parse (b/a = %.2f; goal <= 50 %%); records alone %.0f %% (b/r)\n",
        (buildMs / parseMs - 1.0) * 100.0, buildMs / parseMs, (buildMs / replyMs - 1.0) * 100.0);
    return sink == 0 ? 1 : 0;
}
