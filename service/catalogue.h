#pragma once
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The read-only catalogue: generated once from a seed, kept in the database,
// loaded into memory at start.

struct RefEntry {
    int id = 0;
    std::string name; // Latin
    std::string faName; // Persian
};

struct Person {
    int id = 0;
    std::string name; // Persian
    std::string enName; // Latin
    std::string image; // under upload/people/
};

struct CastEntry {
    int personId = 0;
    std::string role; // shown under the name
};

struct MovieFile {
    int id = 0;
    std::string title;
    std::string encoder;
    std::string fileSize;
    std::string resolution;
    int subbed = 0;
    int dubbed = 0;
    std::string fileType;
    std::string media; // sample file served for it
    std::string fileName; // last segment of its address
};

struct EpisodeFile {
    int id = 0;
    std::string encodeName;
    std::string media;
    std::string fileName;
    bool softSub = false;
};

struct Episode {
    int number = 0;
    std::vector<EpisodeFile> files;
};

struct Season {
    int number = 0;
    std::vector<Episode> episodes;
};

struct Title {
    int id = 0;
    std::string imdbId;
    std::string type; // "movie" or "tvshow"
    std::string name;
    std::string enName;
    std::string storyline;
    std::string awards;
    std::string image;
    std::string backdrop;
    std::string updatedAt; // ISO 8601
    int64_t updatedOrder = 0; // larger is newer
    int year = 0;
    int duration = 0;
    double imdbRate = 0;
    int imdbVotes = 0;
    double baseRate = 0; // the service's own rating before any user of this instance voted
    int baseVotes = 0;
    int metaScore = 0;
    int subbed = 0;
    int dubbed = 0;
    std::vector<int> genres;
    std::vector<int> countries;
    std::vector<int> languages;
    std::vector<CastEntry> cast;
    std::vector<MovieFile> files;
    std::vector<Season> seasons;
};

struct Slide {
    int titleId = 0;
    std::string image;
    std::string backdrop;
};

struct Announcement {
    int id = 0;
    std::string title;
    std::string message;
    std::string image;
    std::string publishedAt;
};

struct StaticText {
    std::string title;
    std::string description;
};

struct SeedComment {
    int id = 0;
    int titleId = 0;
    int replyTo = 0; // 0: top level
    std::string userName;
    std::string userImage;
    std::string body;
    std::string createdAt;
    bool spoiler = false;
    int likes = 0;
    int dislikes = 0;
};

struct Catalogue {
    std::vector<RefEntry> genres;
    std::vector<RefEntry> countries;
    std::vector<RefEntry> languages;
    std::vector<RefEntry> orders;
    StaticText loginPage;
    StaticText introductionPage;
    std::vector<Person> people;
    std::vector<Title> titles;
    std::vector<Slide> slides;
    std::vector<Announcement> announcements;
    std::vector<SeedComment> comments; // only used to fill the database

    // Lookups, built by index().
    std::map<std::string, size_t> byImdb;
    std::map<int, size_t> byId;
    std::map<int, size_t> personById;
    std::map<int, const RefEntry *> genreById, countryById, languageById;
    struct FileRef {
        size_t title;
        std::string media;
        std::string fileName;
        bool softSub;
    };
    std::map<int, FileRef> fileById;
    std::vector<size_t> homeOrder; // most recently updated first
    std::vector<size_t> newestMovies; // newest release first
    std::vector<size_t> newestSeries;

    void index();
    const Title *findImdb(const std::string &imdbId) const;
    const Title *findId(int id) const;
};

// Builds the whole catalogue from a seed; the same seed always gives the same catalogue.
Catalogue generateCatalogue(uint64_t seed);

// Picks a name among the service's words: used for users and their pictures.
std::string generatedUserName(uint64_t n);

// Small deterministic generator (splitmix64): the standard distributions differ between
// library versions, this does not.
class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed)
        : m_state(seed)
    {
    }
    uint64_t next();
    int range(int lo, int hi); // inclusive
    double unit(); // [0, 1)
    bool chance(double p) { return unit() < p; }
    template <typename T> const T &pick(const std::vector<T> &v)
    {
        return v[static_cast<size_t>(range(0, int(v.size()) - 1))];
    }

private:
    uint64_t m_state;
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(RefEntry, id, name, faName)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Person, id, name, enName, image)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(CastEntry, personId, role)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(
    MovieFile, id, title, encoder, fileSize, resolution, subbed, dubbed, fileType, media, fileName)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(EpisodeFile, id, encodeName, media, fileName, softSub)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Episode, number, files)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Season, number, episodes)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Title, id, imdbId, type, name, enName, storyline, awards, image, backdrop,
    updatedAt, updatedOrder, year, duration, imdbRate, imdbVotes, baseRate, baseVotes, metaScore, subbed,
    dubbed, genres, countries, languages, cast, files, seasons)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Slide, titleId, image, backdrop)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Announcement, id, title, message, image, publishedAt)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(StaticText, title, description)
