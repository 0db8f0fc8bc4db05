#pragma once
#include "catalogue.h"
#include "sqlite_db.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct TokenPair {
    std::string access;
    std::string refresh;
};

enum class TokenState { Valid, Expired, Unknown };

struct TokenCheck {
    TokenState state = TokenState::Unknown;
    int64_t userId = 0;
};

struct UserRecord {
    int64_t id = 0;
    std::string phone;
    std::string username;
    std::string email;
    std::string image;
};

struct WatchingEntry {
    int titleId = 0;
    double percentage = 0;
    std::string detail;
};

// What one viewer has done with the catalogue, read once per request.
struct ViewerState {
    int64_t userId = 0;
    std::set<int> favorites;
    std::set<int> wishlist;
    std::set<int> follows;
    std::map<int, int> ratings;
    std::map<int, WatchingEntry> watching;
};

struct CommentRow {
    int64_t id = 0;
    int titleId = 0;
    int64_t replyTo = 0;
    int64_t userId = 0;
    std::string userName;
    std::string userImage;
    std::string body;
    std::string createdAt;
    bool spoiler = false;
    int likes = 0;
    int dislikes = 0;
};

struct RatingSum {
    int64_t sum = 0;
    int64_t count = 0;
};

// The database: the catalogue (written once) and every viewer's state. All methods are thread-safe.
class Store {
public:
    // Opens or creates the database in dataDir; generates the catalogue from seed when the database is new.
    Store(const std::string &dataDir, uint64_t seed, int64_t accessTtlSeconds, int64_t refreshGraceSeconds);

    const Catalogue &catalogue() const { return m_catalogue; }
    bool generatedNow() const { return m_generatedNow; }

    // Sign-in.
    UserRecord userForPhone(const std::string &phone);
    std::optional<UserRecord> user(int64_t id);
    TokenPair issueTokens(int64_t userId);
    TokenCheck checkAccess(const std::string &token);
    std::optional<TokenPair> refresh(const std::string &refreshToken);

    // Per-title actions; false when nothing changed is not an error.
    void setFavorite(int64_t userId, const Title &t, bool on);
    void setWishlist(int64_t userId, const Title &t, bool on);
    void setFollow(int64_t userId, const Title &t, bool on);
    void setRating(int64_t userId, const Title &t, int rating);
    RatingSum ratingSum(int titleId) const;

    ViewerState viewer(int64_t userId);

    // Lists, newest first.
    std::vector<int> favorites(int64_t userId, int offset, int limit);
    std::vector<int> wishlist(int64_t userId, const std::string &type, int offset, int limit);
    std::vector<WatchingEntry> watching(int64_t userId, int offset, int limit);

    // Comments: top-level page of a title, answers of the given comments.
    std::vector<CommentRow> comments(int titleId, int offset, int limit);
    std::vector<CommentRow> answers(const std::vector<int64_t> &parents);
    std::optional<CommentRow> comment(int64_t id);
    int64_t addComment(
        int64_t userId, const Title &t, const std::string &text, bool spoiler, int64_t replyTo);

    void addSearch(int64_t userId, const std::string &text);
    std::vector<std::string> recentSearches(int64_t userId, int limit);
    // The latest distinct texts searched by anyone, newest first.
    std::vector<std::string> recentSearchesOverall(int limit);

private:
    void createSchema();
    void writeCatalogue();
    void loadCatalogue();
    void seedWatching(int64_t userId);
    void seedLibrary(int64_t userId);
    void setMembership(const char *table, int64_t userId, const Title &t, bool on);

    mutable std::mutex m_mutex;
    std::unique_ptr<Database> m_db;
    Catalogue m_catalogue;
    std::map<int, RatingSum> m_ratingSums;
    int64_t m_accessTtlMs;
    int64_t m_refreshGraceMs;
    bool m_generatedNow = false;
};

// Current time in milliseconds since the epoch.
int64_t nowMs();
std::string isoNow();
