#include "store.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

constexpr int kSchemaVersion = 1;
constexpr int64_t kRefreshTtlMs = 30LL * 24 * 3600 * 1000;
// The number the README and the run script suggest signing in with.
constexpr const char *kDemoPhone = "09123456789";

std::string hex(const unsigned char *data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

std::string randomToken()
{
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("no random bytes");
    return hex(bytes, sizeof bytes);
}

// Tokens are kept only as digests, so the database never holds a usable token.
std::string digest(const std::string &token)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(token.data(), token.size(), out, &size, EVP_sha256(), nullptr);
    return hex(out, size);
}

} // namespace

int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string isoNow()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm {};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

Store::Store(const std::string &dataDir, uint64_t seed, int64_t accessTtlSeconds, int64_t refreshGraceSeconds)
    : m_accessTtlMs(accessTtlSeconds * 1000)
    , m_refreshGraceMs(refreshGraceSeconds * 1000)
{
    std::filesystem::create_directories(dataDir);
    m_db = std::make_unique<Database>((std::filesystem::path(dataDir) / "orlavo-service.sqlite").string());
    m_db->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    createSchema();

    Statement version(m_db->handle(), "SELECT value FROM meta WHERE key='version'");
    const bool populated = version.step() && version.text(0) == std::to_string(kSchemaVersion);
    if (!populated) {
        m_catalogue = generateCatalogue(seed);
        writeCatalogue();
        m_generatedNow = true;
        Statement put(m_db->handle(), "INSERT OR REPLACE INTO meta(key, value) VALUES (?, ?)");
        put.bind(1, std::string("seed")).bind(2, std::to_string(seed)).run();
        put.bind(1, std::string("version")).bind(2, std::to_string(kSchemaVersion)).run();
    } else {
        loadCatalogue();
    }

    Statement sums(m_db->handle(), "SELECT title_id, SUM(rating), COUNT(*) FROM ratings GROUP BY title_id");
    while (sums.step())
        m_ratingSums[static_cast<int>(sums.integer(0))] = { sums.integer(1), sums.integer(2) };
}

void Store::createSchema()
{
    m_db->exec(R"sql(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE IF NOT EXISTS reference(kind TEXT, id INTEGER, name TEXT, fa_name TEXT, PRIMARY KEY(kind, id));
CREATE TABLE IF NOT EXISTS documents(name TEXT PRIMARY KEY, doc TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS people(id INTEGER PRIMARY KEY, name TEXT, en_name TEXT, image TEXT);
CREATE TABLE IF NOT EXISTS titles(id INTEGER PRIMARY KEY, imdb_id TEXT UNIQUE, type TEXT, name TEXT, en_name TEXT,
                                  year INTEGER, doc TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS users(id INTEGER PRIMARY KEY, phone TEXT UNIQUE, username TEXT, email TEXT, image TEXT,
                                 created_ms INTEGER);
CREATE TABLE IF NOT EXISTS tokens(hash TEXT PRIMARY KEY, user_id INTEGER, kind TEXT, pair TEXT, expires_ms INTEGER,
                                  revoked INTEGER DEFAULT 0, used_ms INTEGER DEFAULT 0);
CREATE INDEX IF NOT EXISTS tokens_pair ON tokens(pair);
CREATE TABLE IF NOT EXISTS favorites(user_id INTEGER, title_id INTEGER, kind TEXT, added_ms INTEGER,
                                     PRIMARY KEY(user_id, title_id));
CREATE TABLE IF NOT EXISTS wishlist(user_id INTEGER, title_id INTEGER, kind TEXT, added_ms INTEGER,
                                    PRIMARY KEY(user_id, title_id));
CREATE TABLE IF NOT EXISTS follows(user_id INTEGER, title_id INTEGER, kind TEXT, added_ms INTEGER,
                                   PRIMARY KEY(user_id, title_id));
CREATE TABLE IF NOT EXISTS ratings(user_id INTEGER, title_id INTEGER, rating INTEGER, PRIMARY KEY(user_id, title_id));
CREATE TABLE IF NOT EXISTS watching(user_id INTEGER, title_id INTEGER, percentage REAL, detail TEXT, updated_ms INTEGER,
                                    PRIMARY KEY(user_id, title_id));
CREATE TABLE IF NOT EXISTS searches(id INTEGER PRIMARY KEY, user_id INTEGER, text TEXT, at_ms INTEGER);
CREATE INDEX IF NOT EXISTS searches_user ON searches(user_id, id);
CREATE TABLE IF NOT EXISTS comments(id INTEGER PRIMARY KEY, title_id INTEGER, reply_to INTEGER, user_id INTEGER,
                                    user_name TEXT, user_image TEXT, body TEXT, created_at TEXT, spoiler INTEGER,
                                    likes INTEGER, dislikes INTEGER);
CREATE INDEX IF NOT EXISTS comments_title ON comments(title_id, reply_to, created_at);
CREATE INDEX IF NOT EXISTS comments_parent ON comments(reply_to);
)sql");
}

void Store::writeCatalogue()
{
    sqlite3 *h = m_db->handle();
    m_db->exec("BEGIN");
    try {
        m_db->exec("DELETE FROM reference; DELETE FROM documents; DELETE FROM people; DELETE FROM titles; "
                   "DELETE FROM comments;");
        Statement ref(h, "INSERT INTO reference(kind, id, name, fa_name) VALUES (?, ?, ?, ?)");
        auto putRefs = [&](const char *kind, const std::vector<RefEntry> &list) {
            for (const auto &e : list)
                ref.bind(1, std::string(kind)).bind(2, e.id).bind(3, e.name).bind(4, e.faName).run();
        };
        putRefs("genre", m_catalogue.genres);
        putRefs("country", m_catalogue.countries);
        putRefs("language", m_catalogue.languages);
        putRefs("order", m_catalogue.orders);

        Statement doc(h, "INSERT INTO documents(name, doc) VALUES (?, ?)");
        doc.bind(1, std::string("statics"))
            .bind(2,
                nlohmann::json { { "loginPage", m_catalogue.loginPage },
                    { "introductionPage", m_catalogue.introductionPage } }
                    .dump())
            .run();
        doc.bind(1, std::string("slides")).bind(2, nlohmann::json(m_catalogue.slides).dump()).run();
        doc.bind(1, std::string("announcements"))
            .bind(2, nlohmann::json(m_catalogue.announcements).dump())
            .run();

        Statement person(h, "INSERT INTO people(id, name, en_name, image) VALUES (?, ?, ?, ?)");
        for (const auto &p : m_catalogue.people)
            person.bind(1, p.id).bind(2, p.name).bind(3, p.enName).bind(4, p.image).run();

        Statement title(h,
            "INSERT INTO titles(id, imdb_id, type, name, en_name, year, doc) VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (const auto &t : m_catalogue.titles)
            title.bind(1, t.id)
                .bind(2, t.imdbId)
                .bind(3, t.type)
                .bind(4, t.name)
                .bind(5, t.enName)
                .bind(6, t.year)
                .bind(7, nlohmann::json(t).dump())
                .run();

        Statement comment(h,
            "INSERT INTO comments(id, title_id, reply_to, user_id, user_name, user_image, body, "
            "created_at, spoiler, likes, dislikes) VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)");
        for (const auto &c : m_catalogue.comments)
            comment.bind(1, c.id)
                .bind(2, c.titleId)
                .bind(3, c.replyTo)
                .bind(4, c.userName)
                .bind(5, c.userImage)
                .bind(6, c.body)
                .bind(7, c.createdAt)
                .bind(8, c.spoiler ? 1 : 0)
                .bind(9, c.likes)
                .bind(10, c.dislikes)
                .run();
        m_db->exec("COMMIT");
    } catch (...) {
        m_db->exec("ROLLBACK");
        throw;
    }
    m_catalogue.comments.clear();
    m_catalogue.comments.shrink_to_fit();
}

void Store::loadCatalogue()
{
    sqlite3 *h = m_db->handle();
    Catalogue c;
    Statement ref(h, "SELECT kind, id, name, fa_name FROM reference ORDER BY kind, id");
    while (ref.step()) {
        RefEntry e { static_cast<int>(ref.integer(1)), ref.text(2), ref.text(3) };
        const std::string kind = ref.text(0);
        if (kind == "genre")
            c.genres.push_back(e);
        else if (kind == "country")
            c.countries.push_back(e);
        else if (kind == "language")
            c.languages.push_back(e);
        else if (kind == "order")
            c.orders.push_back(e);
    }
    Statement doc(h, "SELECT name, doc FROM documents");
    while (doc.step()) {
        const auto value = nlohmann::json::parse(doc.text(1));
        const std::string name = doc.text(0);
        if (name == "statics") {
            c.loginPage = value.at("loginPage").get<StaticText>();
            c.introductionPage = value.at("introductionPage").get<StaticText>();
        } else if (name == "slides") {
            c.slides = value.get<std::vector<Slide>>();
        } else if (name == "announcements") {
            c.announcements = value.get<std::vector<Announcement>>();
        }
    }
    Statement person(h, "SELECT id, name, en_name, image FROM people ORDER BY id");
    while (person.step())
        c.people.push_back(
            { static_cast<int>(person.integer(0)), person.text(1), person.text(2), person.text(3) });
    Statement title(h, "SELECT doc FROM titles ORDER BY id");
    while (title.step())
        c.titles.push_back(nlohmann::json::parse(title.text(0)).get<Title>());
    c.index();
    m_catalogue = std::move(c);
}

UserRecord Store::userForPhone(const std::string &phone)
{
    std::lock_guard lock(m_mutex);
    sqlite3 *h = m_db->handle();
    Statement find(h, "SELECT id, phone, username, email, image FROM users WHERE phone = ?");
    find.bind(1, phone);
    if (find.step())
        return { find.integer(0), find.text(1), find.text(2), find.text(3), find.text(4) };
    Statement add(
        h, "INSERT INTO users(phone, username, email, image, created_ms) VALUES (?, '', '', '', ?)");
    add.bind(1, phone).bind(2, nowMs()).run();
    const int64_t id = m_db->lastInsertId();
    UserRecord u { id, phone, generatedUserName(static_cast<uint64_t>(id)) + std::to_string(id),
        "user" + std::to_string(id) + "@example.com", "avatar-" + std::to_string((id % 40) + 1) + ".png" };
    Statement fill(h, "UPDATE users SET username = ?, email = ?, image = ? WHERE id = ?");
    fill.bind(1, u.username).bind(2, u.email).bind(3, u.image).bind(4, id).run();
    seedWatching(id);
    if (phone == kDemoPhone)
        seedLibrary(id);
    return u;
}

// The demo viewer starts with favourites and both watch lists long enough to page through a few times.
void Store::seedLibrary(int64_t userId)
{
    SeededRandom rnd(static_cast<uint64_t>(userId) * 104729u + 7u);
    std::vector<const Title *> movies;
    std::vector<const Title *> series;
    for (const Title &t : m_catalogue.titles)
        (t.type == "tvshow" ? series : movies).push_back(&t);
    const auto pick = [&rnd](std::vector<const Title *> from, size_t count) {
        for (size_t i = from.size(); i > 1; --i)
            std::swap(from[i - 1], from[static_cast<size_t>(rnd.range(0, int(i) - 1))]);
        from.resize(std::min(count, from.size()));
        return from;
    };
    const int64_t now = nowMs();
    const auto put = [&](const char *table, const std::vector<const Title *> &titles) {
        Statement s(m_db->handle(),
            (std::string("INSERT OR IGNORE INTO ") + table
                + "(user_id, title_id, kind, added_ms) VALUES (?, ?, ?, ?)")
                .c_str());
        int64_t at = now;
        for (const Title *t : titles)
            s.bind(1, userId).bind(2, t->id).bind(3, t->type).bind(4, at--).run();
    };
    std::vector<const Title *> favourites = pick(movies, 30);
    for (const Title *t : pick(series, 25))
        favourites.push_back(t);
    put("favorites", pick(favourites, favourites.size()));
    put("wishlist", pick(movies, 50));
    put("wishlist", pick(series, 45));
}

// A new viewer starts with a few titles half watched, so the continue-watching list has something to page.
void Store::seedWatching(int64_t userId)
{
    SeededRandom rnd(static_cast<uint64_t>(userId) * 7919u + 17u);
    Statement put(m_db->handle(),
        "INSERT OR IGNORE INTO watching(user_id, title_id, percentage, detail, updated_ms) "
        "VALUES (?, ?, ?, ?, ?)");
    const int64_t now = nowMs();
    const auto &titles = m_catalogue.titles;
    for (int i = 0; i < 24; ++i) {
        const Title &t = titles[static_cast<size_t>(rnd.range(0, int(titles.size()) - 1))];
        std::string detail;
        if (t.type == "tvshow" && !t.seasons.empty()) {
            const int s = rnd.range(1, int(t.seasons.size()));
            const int e = rnd.range(1, int(t.seasons[static_cast<size_t>(s - 1)].episodes.size()));
            detail = "فصل " + std::to_string(s) + " قسمت " + std::to_string(e);
        }
        const double percentage = rnd.range(5, 95) + 0.5;
        put.bind(1, userId)
            .bind(2, t.id)
            .bind(3, percentage)
            .bind(4, detail)
            .bind(5, now - int64_t(i) * 60000)
            .run();
    }
}

std::optional<UserRecord> Store::user(int64_t id)
{
    std::lock_guard lock(m_mutex);
    Statement find(m_db->handle(), "SELECT id, phone, username, email, image FROM users WHERE id = ?");
    find.bind(1, id);
    if (!find.step())
        return std::nullopt;
    return UserRecord { find.integer(0), find.text(1), find.text(2), find.text(3), find.text(4) };
}

TokenPair Store::issueTokens(int64_t userId)
{
    std::lock_guard lock(m_mutex);
    TokenPair pair { randomToken(), randomToken() };
    const std::string pairId = digest(pair.refresh).substr(0, 16);
    Statement put(
        m_db->handle(), "INSERT INTO tokens(hash, user_id, kind, pair, expires_ms) VALUES (?, ?, ?, ?, ?)");
    const int64_t now = nowMs();
    put.bind(1, digest(pair.access))
        .bind(2, userId)
        .bind(3, std::string("access"))
        .bind(4, pairId)
        .bind(5, now + m_accessTtlMs)
        .run();
    put.bind(1, digest(pair.refresh))
        .bind(2, userId)
        .bind(3, std::string("refresh"))
        .bind(4, pairId)
        .bind(5, now + kRefreshTtlMs)
        .run();
    return pair;
}

TokenCheck Store::checkAccess(const std::string &token)
{
    if (token.empty())
        return {};
    std::lock_guard lock(m_mutex);
    Statement find(
        m_db->handle(), "SELECT user_id, expires_ms, revoked FROM tokens WHERE hash = ? AND kind = 'access'");
    find.bind(1, digest(token));
    if (!find.step() || find.integer(2) != 0)
        return {};
    if (nowMs() >= find.integer(1))
        return { TokenState::Expired, find.integer(0) };
    return { TokenState::Valid, find.integer(0) };
}

std::optional<TokenPair> Store::refresh(const std::string &refreshToken)
{
    int64_t userId = 0;
    {
        std::lock_guard lock(m_mutex);
        sqlite3 *h = m_db->handle();
        Statement find(h,
            "SELECT user_id, expires_ms, revoked, pair, used_ms FROM tokens WHERE hash = ? AND kind = "
            "'refresh'");
        find.bind(1, digest(refreshToken));
        const int64_t now = nowMs();
        if (refreshToken.empty() || !find.step() || now >= find.integer(1))
            return std::nullopt;
        userId = find.integer(0);
        if (find.integer(2) != 0) {
            // Used already. Requests that failed together refresh together: the ones that lose the
            // race by a moment get a pair of their own; later reuse is refused.
            const int64_t used = find.integer(4);
            if (used == 0 || now - used >= m_refreshGraceMs)
                return std::nullopt;
        } else {
            // Rotation: the whole old pair stops working.
            Statement revoke(h, "UPDATE tokens SET revoked = 1 WHERE pair = ?");
            revoke.bind(1, find.text(3)).run();
            Statement used(h, "UPDATE tokens SET used_ms = ? WHERE hash = ?");
            used.bind(1, now).bind(2, digest(refreshToken)).run();
        }
    }
    return issueTokens(userId);
}

void Store::setMembership(const char *table, int64_t userId, const Title &t, bool on)
{
    std::lock_guard lock(m_mutex);
    const std::string sql = on ? std::string("INSERT OR IGNORE INTO ") + table
            + "(user_id, title_id, kind, added_ms) VALUES (?, ?, ?, ?)"
                               : std::string("DELETE FROM ") + table + " WHERE user_id = ? AND title_id = ?";
    Statement s(m_db->handle(), sql.c_str());
    s.bind(1, userId).bind(2, t.id);
    if (on)
        s.bind(3, t.type).bind(4, nowMs());
    s.run();
}

void Store::setFavorite(int64_t userId, const Title &t, bool on)
{
    setMembership("favorites", userId, t, on);
}
void Store::setWishlist(int64_t userId, const Title &t, bool on)
{
    setMembership("wishlist", userId, t, on);
}
void Store::setFollow(int64_t userId, const Title &t, bool on)
{
    setMembership("follows", userId, t, on);
}

void Store::setRating(int64_t userId, const Title &t, int rating)
{
    std::lock_guard lock(m_mutex);
    sqlite3 *h = m_db->handle();
    Statement old(h, "SELECT rating FROM ratings WHERE user_id = ? AND title_id = ?");
    old.bind(1, userId).bind(2, t.id);
    RatingSum &sum = m_ratingSums[t.id];
    if (old.step()) {
        sum.sum -= old.integer(0);
        sum.count -= 1;
    }
    Statement put(h, "INSERT OR REPLACE INTO ratings(user_id, title_id, rating) VALUES (?, ?, ?)");
    put.bind(1, userId).bind(2, t.id).bind(3, rating).run();
    sum.sum += rating;
    sum.count += 1;
}

RatingSum Store::ratingSum(int titleId) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_ratingSums.find(titleId);
    return it == m_ratingSums.end() ? RatingSum {} : it->second;
}

ViewerState Store::viewer(int64_t userId)
{
    ViewerState v;
    v.userId = userId;
    std::lock_guard lock(m_mutex);
    sqlite3 *h = m_db->handle();
    auto readSet = [&](const char *sql, std::set<int> &out) {
        Statement s(h, sql);
        s.bind(1, userId);
        while (s.step())
            out.insert(static_cast<int>(s.integer(0)));
    };
    readSet("SELECT title_id FROM favorites WHERE user_id = ?", v.favorites);
    readSet("SELECT title_id FROM wishlist WHERE user_id = ?", v.wishlist);
    readSet("SELECT title_id FROM follows WHERE user_id = ?", v.follows);
    Statement r(h, "SELECT title_id, rating FROM ratings WHERE user_id = ?");
    r.bind(1, userId);
    while (r.step())
        v.ratings[static_cast<int>(r.integer(0))] = static_cast<int>(r.integer(1));
    Statement w(h, "SELECT title_id, percentage, detail FROM watching WHERE user_id = ?");
    w.bind(1, userId);
    while (w.step())
        v.watching[static_cast<int>(w.integer(0))] = { static_cast<int>(w.integer(0)), w.real(1), w.text(2) };
    return v;
}

std::vector<int> Store::favorites(int64_t userId, int offset, int limit)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db->handle(),
        "SELECT title_id FROM favorites WHERE user_id = ? ORDER BY added_ms DESC, rowid DESC "
        "LIMIT ? OFFSET ?");
    s.bind(1, userId).bind(2, limit).bind(3, offset);
    std::vector<int> ids;
    while (s.step())
        ids.push_back(static_cast<int>(s.integer(0)));
    return ids;
}

std::vector<int> Store::wishlist(int64_t userId, const std::string &type, int offset, int limit)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db->handle(),
        "SELECT title_id FROM wishlist WHERE user_id = ? AND kind = ? "
        "ORDER BY added_ms DESC, rowid DESC LIMIT ? OFFSET ?");
    s.bind(1, userId).bind(2, type).bind(3, limit).bind(4, offset);
    std::vector<int> ids;
    while (s.step())
        ids.push_back(static_cast<int>(s.integer(0)));
    return ids;
}

std::vector<WatchingEntry> Store::watching(int64_t userId, int offset, int limit)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db->handle(),
        "SELECT title_id, percentage, detail FROM watching WHERE user_id = ? "
        "ORDER BY updated_ms DESC, title_id LIMIT ? OFFSET ?");
    s.bind(1, userId).bind(2, limit).bind(3, offset);
    std::vector<WatchingEntry> out;
    while (s.step())
        out.push_back({ static_cast<int>(s.integer(0)), s.real(1), s.text(2) });
    return out;
}

namespace {
CommentRow readComment(const Statement &s)
{
    CommentRow c;
    c.id = s.integer(0);
    c.titleId = static_cast<int>(s.integer(1));
    c.replyTo = s.integer(2);
    c.userId = s.integer(3);
    c.userName = s.text(4);
    c.userImage = s.text(5);
    c.body = s.text(6);
    c.createdAt = s.text(7);
    c.spoiler = s.integer(8) != 0;
    c.likes = static_cast<int>(s.integer(9));
    c.dislikes = static_cast<int>(s.integer(10));
    return c;
}
constexpr const char *kCommentColumns = "SELECT id, title_id, reply_to, user_id, user_name, user_image, "
                                        "body, created_at, spoiler, likes, dislikes FROM comments ";
} // namespace

std::vector<CommentRow> Store::comments(int titleId, int offset, int limit)
{
    std::lock_guard lock(m_mutex);
    const std::string sql = std::string(kCommentColumns)
        + "WHERE title_id = ? AND reply_to = 0 ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?";
    Statement s(m_db->handle(), sql.c_str());
    s.bind(1, titleId).bind(2, limit).bind(3, offset);
    std::vector<CommentRow> out;
    while (s.step())
        out.push_back(readComment(s));
    return out;
}

std::vector<CommentRow> Store::answers(const std::vector<int64_t> &parents)
{
    std::lock_guard lock(m_mutex);
    const std::string sql = std::string(kCommentColumns) + "WHERE reply_to = ? ORDER BY created_at, id";
    Statement s(m_db->handle(), sql.c_str());
    std::vector<CommentRow> out;
    for (const int64_t parent : parents) {
        s.bind(1, parent);
        while (s.step())
            out.push_back(readComment(s));
        s.reset();
    }
    return out;
}

std::optional<CommentRow> Store::comment(int64_t id)
{
    std::lock_guard lock(m_mutex);
    const std::string sql = std::string(kCommentColumns) + "WHERE id = ?";
    Statement s(m_db->handle(), sql.c_str());
    s.bind(1, id);
    if (!s.step())
        return std::nullopt;
    return readComment(s);
}

int64_t Store::addComment(
    int64_t userId, const Title &t, const std::string &text, bool spoiler, int64_t replyTo)
{
    std::lock_guard lock(m_mutex);
    sqlite3 *h = m_db->handle();
    Statement u(h, "SELECT username, image FROM users WHERE id = ?");
    u.bind(1, userId);
    std::string name, image;
    if (u.step()) {
        name = u.text(0);
        image = u.text(1);
    }
    Statement add(h,
        "INSERT INTO comments(title_id, reply_to, user_id, user_name, user_image, body, created_at, spoiler, "
        "likes, dislikes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0)");
    add.bind(1, t.id)
        .bind(2, replyTo)
        .bind(3, userId)
        .bind(4, name)
        .bind(5, image)
        .bind(6, text)
        .bind(7, isoNow())
        .bind(8, spoiler ? 1 : 0)
        .run();
    return m_db->lastInsertId();
}

void Store::addSearch(int64_t userId, const std::string &text)
{
    std::lock_guard lock(m_mutex);
    sqlite3 *h = m_db->handle();
    // One entry per text: searching again moves it to the front.
    Statement del(h, "DELETE FROM searches WHERE user_id = ? AND text = ?");
    del.bind(1, userId).bind(2, text).run();
    Statement add(h, "INSERT INTO searches(user_id, text, at_ms) VALUES (?, ?, ?)");
    add.bind(1, userId).bind(2, text).bind(3, nowMs()).run();
}

std::vector<std::string> Store::recentSearchesOverall(int limit)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db->handle(), "SELECT text FROM searches GROUP BY text ORDER BY MAX(id) DESC LIMIT ?");
    s.bind(1, limit);
    std::vector<std::string> out;
    while (s.step())
        out.push_back(s.text(0));
    return out;
}

std::vector<std::string> Store::recentSearches(int64_t userId, int limit)
{
    std::lock_guard lock(m_mutex);
    Statement s(m_db->handle(), "SELECT text FROM searches WHERE user_id = ? ORDER BY id DESC LIMIT ?");
    s.bind(1, userId).bind(2, limit);
    std::vector<std::string> out;
    while (s.step())
        out.push_back(s.text(0));
    return out;
}
