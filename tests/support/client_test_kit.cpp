/*
 * Prepares the client for tests and offers its repository calls as named operations that yield
 * JSON. A test calls setUp() first, stores tokens if it needs them, then fetches an operation by
 * name and runs it. The table of operations is built once and holds no repositories; each
 * operation looks its repository up in the locator when it runs, so the table stays usable after
 * another setUp().
 */
#include "client_test_kit.h"

#include "config/settings.h"
#include "config/di.h"
#include "config/service_client.h"
#include "core/local_storage/app_data.h"
#include "features/authentication/repositories/authentication_repository.h"
#include "features/main/repositories/main_repository.h"
#include "features/main/repositories/profile_respository.h"
#include "features/main/repositories/search_repository.h"
#include "features/main/repositories/system_repository.h"

#include <QHash>

#include <stdexcept>

namespace clienttest {

// Starts from the default settings and replaces three of them. The settings and the token store
// are in place before registerServiceClient() runs, so whatever it builds can already see the
// test's values. Both are process-wide, so a later call replaces what an earlier one set.
void setUp(const QString &serviceUrl, const QString &tokenDir, int requestTimeoutMs)
{
    AppSettings settings = AppSettings::defaults();
    settings.serviceUrl = serviceUrl;
    settings.clientKey = QStringLiteral("testkey123");
    settings.requestTimeoutMs = requestTimeoutMs;
    AppSettings::setCurrent(settings);
    AppData::useFileStoreIn(tokenDir);
    registerServiceClient();
}

// Waits for each save in turn, so both tokens are stored before the test goes on to its first
// request.
void storeTokens(const QString &access, const QString &refresh)
{
    QCoro::waitFor(AppData::saveAccessToken(access));
    QCoro::waitFor(AppData::saveRefreshToken(refresh));
}

// Reads through AppData, as the client's own code would, so a test sees the token that is in
// effect after an operation has run.
QString storedAccessToken()
{
    return QCoro::waitFor(AppData::getAccessToken());
}

QString storedRefreshToken()
{
    return QCoro::waitFor(AppData::getRefreshToken());
}

namespace {

// These look the repository up on each call instead of keeping a reference, which would dangle
// once the locator is filled anew.
MainRepository &mainRepo() { return locator().get<MainRepository>(); }
ProfileRespository &profileRepo() { return locator().get<ProfileRespository>(); }
SearchRepository &searchRepo() { return locator().get<SearchRepository>(); }

// Fills in the id and the name only; other fields keep the values BaseInitModel gives them.
BaseInitModel entry(std::optional<qint64> id, std::optional<QString> name)
{
    BaseInitModel m;
    m.id = id;
    m.name = name;
    return m;
}

// The lambdas are coroutines and must stay without captures: captured values live in the lambda
// object, not in the coroutine frame, and could be gone when the coroutine resumes. Repositories
// and arguments are therefore obtained inside the body. jsonOf() is chosen by the awaited type: an
// empty optional becomes null, a bool stays a bool, and a list becomes an array.
QHash<QString, Operation> makeOperations()
{
    QHash<QString, Operation> ops;
    ops[QStringLiteral("login")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await locator().get<AuthenticationRepository>().login(QStringLiteral("09120000000")));
    };
    ops[QStringLiteral("verify")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await locator().get<AuthenticationRepository>().validateOTP(QStringLiteral("09120000000"),
                                                                                         QStringLiteral("1234")));
    };
    ops[QStringLiteral("init")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await locator().get<SystemRepository>().init());
    };
    ops[QStringLiteral("profile")] = []() -> QCoro::Task<Json> { co_return jsonOf(co_await profileRepo().getUser()); };
    ops[QStringLiteral("home")] = []() -> QCoro::Task<Json> { co_return jsonOf(co_await mainRepo().home(1)); };
    ops[QStringLiteral("slideshow")] = []() -> QCoro::Task<Json> { co_return jsonOf(co_await mainRepo().slideshow()); };
    ops[QStringLiteral("notifications")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await mainRepo().getNotification(0));
    };
    // Mind the argument order in these calls: getVideoContent, addToFavorite, removeToFavorite,
    // follow and unfollow take the kind before the title id, while addWishlist and removeWishlist
    // take the id first. Both are passed as QString, so a swap would still compile and only show
    // in the request.
    ops[QStringLiteral("title")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await mainRepo().getVideoContent(QStringLiteral("tvshow"), QStringLiteral("tt0903747")));
    };
    ops[QStringLiteral("comments")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await mainRepo().getComments(QStringLiteral("tt0111161"), 0));
    };
    // The text is outside ASCII, so a wrong encoding of the comment would be visible to the test
    // server. Here false goes with no id; "answer" below covers the other case, true together with
    // an id.
    ops[QStringLiteral("comment")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await mainRepo().sendComment(QStringLiteral("tt0111161"), QStringLiteral("سلام دنیا"), false,
                                                         std::nullopt));
    };
    ops[QStringLiteral("answer")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await mainRepo().sendComment(QStringLiteral("tt0111161"), QStringLiteral("me too"), true,
                                                         QStringLiteral("c42")));
    };
    ops[QStringLiteral("rate")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await mainRepo().rating(8, QStringLiteral("tt0111161")));
    };
    ops[QStringLiteral("favorite-add")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await mainRepo().addToFavorite(QStringLiteral("movie"), QStringLiteral("tt0111161")));
    };
    ops[QStringLiteral("favorite-remove")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await mainRepo().removeToFavorite(QStringLiteral("movie"), QStringLiteral("tt0111161")));
    };
    // The kind is "series" here, whereas the title and follow operations say "tvshow". Tests that
    // compare exact requests depend on the literal, so keep the two apart.
    ops[QStringLiteral("wishlist-add")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await mainRepo().addWishlist(QStringLiteral("tt0903747"), QStringLiteral("series")));
    };
    ops[QStringLiteral("wishlist-add-movie")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await mainRepo().addWishlist(QStringLiteral("tt0111161"), QStringLiteral("movie")));
    };
    ops[QStringLiteral("wishlist-remove")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await mainRepo().removeWishlist(QStringLiteral("tt0111161"), QStringLiteral("movie")));
    };
    ops[QStringLiteral("follow")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await mainRepo().follow(QStringLiteral("tvshow"), QStringLiteral("tt0903747")));
    };
    ops[QStringLiteral("unfollow")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await mainRepo().unfollow(QStringLiteral("tvshow"), QStringLiteral("tt0903747")));
    };
    ops[QStringLiteral("favorites")] = []() -> QCoro::Task<Json> { co_return jsonOf(co_await profileRepo().favorites(0)); };
    ops[QStringLiteral("watching")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await profileRepo().watchingList(0));
    };
    // The argument is 2 where the other list operations pass 0, so a test can tell a value that is
    // passed on from one that is fixed at zero.
    ops[QStringLiteral("movie-watchlist")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await profileRepo().movieWatchList(2));
    };
    ops[QStringLiteral("tvshow-watchlist")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await profileRepo().tvshowWatchList(0));
    };
    ops[QStringLiteral("delete-favorite")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await profileRepo().deleteFavorite(QStringLiteral("tt0111161")));
    };
    ops[QStringLiteral("delete-movie-wishlist")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await profileRepo().deleteMovieWishList(QStringLiteral("tt0111161")));
    };
    ops[QStringLiteral("delete-tvshow-wishlist")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await profileRepo().deleteTvshowWishList(QStringLiteral("tt0903747")));
    };
    // Sets the page and the type only, so the request shows what the client sends when the filters
    // are left untouched.
    ops[QStringLiteral("search")] = []() -> QCoro::Task<Json> {
        SearchParam p;
        p.page = 1;
        p.type = SearchTypeEnum::movies;
        co_return jsonOf(co_await searchRepo().search(p));
    };
    // The ids and names all differ, and dubbed and subtitle have opposite values, so a filter sent
    // under another one's name would change the request. When adding a filter, give it a value not
    // used here yet.
    ops[QStringLiteral("search-filters")] = []() -> QCoro::Task<Json> {
        SearchParam p;
        p.page = 2;
        p.type = SearchTypeEnum::tvshows;
        p.query = QStringLiteral("ab");
        p.userSelectedOrderList = entry(3, QStringLiteral("newest"));
        p.genre = entry(5, QStringLiteral("Drama"));
        p.userSelectedIMDBrate = entry(17, QStringLiteral("7"));
        p.userSelectedUsersRate = entry(18, QStringLiteral("8"));
        p.userSelectedCountry = entry(98, QStringLiteral("Iran"));
        p.userSelectedLanguage = entry(4, QStringLiteral("Persian"));
        p.dubbed = true;
        p.subtitle = false;
        co_return jsonOf(co_await searchRepo().search(p));
    };
    // The query mixes a space, a non-Latin letter and characters that have a meaning in a URL.
    // Sent unescaped, "&c=" would begin a new parameter and "#" would cut off the rest.
    ops[QStringLiteral("search-text")] = []() -> QCoro::Task<Json> {
        SearchParam p;
        p.page = 1;
        p.type = SearchTypeEnum::movies;
        p.query = QStringLiteral("a b&c=د+#");
        co_return jsonOf(co_await searchRepo().search(p));
    };
    // The type is deliberately not assigned, so p.type keeps its initial value, while dubbed is
    // set to false explicitly.
    ops[QStringLiteral("search-null-type")] = []() -> QCoro::Task<Json> {
        SearchParam p;
        p.page = 3;
        p.dubbed = false;
        co_return jsonOf(co_await searchRepo().search(p));
    };
    ops[QStringLiteral("search-empty-query")] = []() -> QCoro::Task<Json> {
        SearchParam p;
        p.page = 1;
        p.type = SearchTypeEnum::movies;
        p.query = QString(QLatin1String(""));
        co_return jsonOf(co_await searchRepo().search(p));
    };
    ops[QStringLiteral("flash")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await searchRepo().flashSearch(QStringLiteral("abc"), 40));
    };
    // Passes a null QString and leaves out start, so the default of 0 from the declaration
    // applies.
    ops[QStringLiteral("flash-empty")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await searchRepo().flashSearch(QString()));
    };
    // Here "/" and "?" matter as well: unescaped in a path they would add a segment or begin the
    // query.
    ops[QStringLiteral("flash-text")] = []() -> QCoro::Task<Json> {
        co_return jsonOf(co_await searchRepo().flashSearch(QStringLiteral("a/b c?#د"), 20));
    };
    ops[QStringLiteral("discover")] = []() -> QCoro::Task<Json> { co_return jsonOf(co_await searchRepo().discover(1)); };
    return ops;
}

} // namespace

// The table is created on the first call and never changes afterwards, so the returned reference
// stays valid while the program runs normally. Fetching an operation sends nothing; the request
// starts when the operation is called.
const Operation &operation(const QString &name)
{
    static const QHash<QString, Operation> ops = makeOperations();
    const auto it = ops.constFind(name);
    // An unknown name throws at once, so a misspelt operation fails with its name in the message.
    // A new entry needs adding to makeOperations().
    if (it == ops.constEnd())
        throw std::invalid_argument("no such operation: " + name.toStdString());
    return *it;
}

} // namespace clienttest
