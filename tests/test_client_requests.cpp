// Every repository call against a recording server: the exact verb, address,
// body and authorization it sends, and what each reply turns into.
#include "client_recording_server.h"
#include "client_test_kit.h"

#include "config/app_colors.h"
#include "core/network/errors.h"
#include "core/widgets/snack_bar_notifier.h"
#include "features/main/presentation/provider/profile_provider.h"
#include "features/main/repositories/profile_respository.h"
#include "config/di.h"

#include <QSignalSpy>
#include <QTest>

using namespace clienttest;

namespace {

// Turns JSON into text so that a failed QCOMPARE prints both values.
QString dumped(const Json &value)
{
    return QString::fromStdString(value.dump());
}

// What a call does with the stored access token. Never sends no authorization header, IfStored
// sends one only when a token exists, and Always sends one even when signed out, as "Bearer " with
// nothing after it.
enum class Auth { Never, IfStored, Always };

// One expected request. sendsExactRequest_data turns each entry into two test rows, one signed in
// and one signed out.
struct Expected
{
    // Looked up through operation() of the test kit and also used in the row name, so it must be
    // unique in the table.
    const char *operation;
    const char *method;
    const char *target; // without the client key
    const char *body;   // "" for none
    Auth auth;
};

// One row per call; the bodies are compared key by key, in order.
const Expected kRequests[] = {
    {"login", "POST", "/auth/phone?", R"({"phone":"09120000000"})", Auth::Never},
    {"verify", "POST", "/auth/validate-otp?", R"({"phone":"09120000000","otp":"1234"})", Auth::Never},
    {"init", "GET", "/init?api=true", "", Auth::Never},
    {"profile", "GET", "/api/user?api=true", "", Auth::IfStored},
    {"home", "GET", "/home?api=true&scrollIndex=1", "", Auth::IfStored},
    {"slideshow", "GET", "/home/slideshow?api=true", "", Auth::Never},
    {"notifications", "GET", "/api/notification?api=true&scrollIndex=0", "", Auth::Never},
    {"title", "GET", "/tvshow/tt0903747?api=files", "", Auth::IfStored},
    {"comments", "GET", "/api/comments/tt0111161?scrollIndex=0&api=true", "", Auth::IfStored},
    {"comment", "PUT", "/api/comment",
     R"({"imdbId":"tt0111161","comment":"سلام دنیا","spoilerAlert":false,"replyTo":null})", Auth::Always},
    {"answer", "PUT", "/api/comment", R"({"imdbId":"tt0111161","comment":"me too","spoilerAlert":true,"replyTo":"c42"})",
     Auth::Always},
    {"rate", "PUT", "/api/rate", R"({"imdbId":"tt0111161","rating":"8"})", Auth::Always},
    {"favorite-add", "PUT", "/api/favorite", R"({"type":"movie","imdbId":"tt0111161"})", Auth::Always},
    {"favorite-remove", "DELETE", "/api/favorite?type=movie&imdb_id=tt0111161", "{}", Auth::Always},
    {"wishlist-add", "PUT", "/api/wishlist/tvshow", R"({"imdbId":"tt0903747"})", Auth::Always},
    {"wishlist-add-movie", "PUT", "/api/wishlist/movie", R"({"imdbId":"tt0111161"})", Auth::Always},
    {"wishlist-remove", "DELETE", "/api/wishlist/movie?imdb_id=tt0111161", "{}", Auth::Always},
    {"follow", "PUT", "/api/follow?api=true", R"({"type":"tvshow","imdbId":"tt0903747"})", Auth::Always},
    {"unfollow", "DELETE", "/api/follow?type=tvshow&imdb_id=tt0903747", "{}", Auth::Always},
    {"favorites", "GET", "/api/favorite?scrollIndex=0", "", Auth::IfStored},
    {"watching", "GET", "/api/watching-list?scrollIndex=0", "", Auth::IfStored},
    {"movie-watchlist", "GET", "/api/wishlist/movie?scrollIndex=2", "", Auth::IfStored},
    {"tvshow-watchlist", "GET", "/api/wishlist/tvshow?scrollIndex=0", "", Auth::IfStored},
    {"delete-favorite", "DELETE", "/api/favorite?imdb_id=tt0111161&api=true", "{}", Auth::Always},
    {"delete-movie-wishlist", "DELETE", "/api/wishlist/movie?imdb_id=tt0111161&api=true", "{}", Auth::Always},
    {"delete-tvshow-wishlist", "DELETE", "/api/wishlist/tvshow?imdb_id=tt0903747&api=true", "{}", Auth::Always},
    {"search", "GET", "/movies?scrollIndex=1&api=1", "", Auth::Never},
    {"search-filters", "GET",
     "/tvshows?scrollIndex=2&api=1&query=ab&order=3&genre=5&rate=7&usersRate=8&country=98&language=4&dubbed=true&softSub=false",
     "", Auth::Never},
    {"search-text", "GET", "/movies?scrollIndex=1&api=1&query=a%20b%26c%3D%D8%AF%2B%23", "", Auth::Never},
    {"search-null-type", "GET", "/tvshows?scrollIndex=3&api=1&dubbed=false", "", Auth::Never},
    {"search-empty-query", "GET", "/movies?scrollIndex=1&api=1&query=", "", Auth::Never},
    {"flash", "GET", "/flash/search/abc?api=true&limit=20&start=40", "", Auth::IfStored},
    {"flash-empty", "GET", "/flash/search/?api=true&limit=20&start=0", "", Auth::IfStored},
    {"flash-text", "GET", "/flash/search/a%2Fb%20c%3F%23%D8%AF?api=true&limit=20&start=20", "", Auth::IfStored},
    {"discover", "GET", "/discover?scrollIndex=1", "", Auth::Never},
};

} // namespace

// Mostly table-driven: a row names an operation, the test runs it through await(), which hands
// back either a value or the error thrown, and then checks the request, the result or the side
// effects on tokens and snack bar.
class ClientRequests : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tokens;
    ClientRecordingServer m_server;

    // Runs an operation and returns the one request it sent.
    ClientRecordedRequest sendOne(const QString &name)
    {
        // Drops earlier requests so that the count below covers this operation alone.
        m_server.clear();
        // The outcome is not checked here. The server gives its default answer, which need not
        // suit every operation, and only the request matters to the caller.
        const auto result = await(operation(name)());
        const auto sent = m_server.requests();
        // Only a warning, because QVERIFY expands to a plain return and cannot be used in a
        // function that returns a value.
        if (sent.size() != 1)
            qWarning() << name << "sent" << sent.size() << "requests";
        // With nothing sent, an empty record is returned, and the caller's comparison of the
        // method then fails.
        return sent.empty() ? ClientRecordedRequest{} : sent.front();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tokens.isValid());
        setUp(m_server.baseUrl(), m_tokens.path(), 3000);
    }

    void init()
    {
        m_server.clear();
        // The notifier is a single shared instance, so its request count would otherwise carry
        // over from one row to the next.
        SnackBarNotifier::instance().reset();
        storeTokens(QString(), QString());
    }

    void sendsExactRequest_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("authorization"); // "-" for no header
        for (const Expected &e : kRequests) {
            // Both states are tested for every operation, so a call that sends a token it should
            // not, or leaves one out, shows up.
            for (const bool signedIn : {true, false}) {
                // The dash stands for a missing header, which has to stay distinct from a header
                // with an empty token. Signed out, "home" expects "-" while "rate" expects "Bearer
                // ".
                QString authorization = QStringLiteral("-");
                if (e.auth == Auth::Always)
                    authorization = signedIn ? QStringLiteral("Bearer tok-A") : QStringLiteral("Bearer ");
                else if (e.auth == Auth::IfStored && signedIn)
                    authorization = QStringLiteral("Bearer tok-A");
                // The state is part of the row name, as in "rate signed out", to keep the two rows
                // of an operation apart. Texts are read as UTF-8 because one of the bodies is not
                // ASCII.
                QTest::addRow("%s %s", e.operation, signedIn ? "signed in" : "signed out")
                    << QString::fromUtf8(e.operation) << signedIn << QString::fromUtf8(e.method)
                    << QString::fromUtf8(e.target) << QString::fromUtf8(e.body) << authorization;
            }
        }
    }

    void sendsExactRequest()
    {
        QFETCH(QString, operation);
        QFETCH(bool, signedIn);
        QFETCH(QString, method);
        QFETCH(QString, target);
        QFETCH(QString, body);
        QFETCH(QString, authorization);
        // Nothing is needed for the signed-out rows, since init() has already emptied the tokens.
        if (signedIn)
            storeTokens(QStringLiteral("tok-A"), QStringLiteral("ref-A"));

        const ClientRecordedRequest sent = sendOne(operation);
        QCOMPARE(QString::fromStdString(sent.method), method);
        // The sign-in addresses end in a bare "?", which is part of what is compared: the key
        // follows "/auth/phone?" as "&key=", but follows "/api/comment" as "?key=".
        QCOMPARE(QString::fromStdString(sent.targetWithoutKey()), target);
        // The client key comes last, after "&" when the address already had a "?".
        QVERIFY2(sent.target.ends_with((target.contains(QLatin1Char('?')) ? "&" : "?") + std::string("key=testkey123")),
                 sent.target.c_str());
        // An empty expectation means no body at all, as for the GET calls; the DELETE calls must
        // send "{}". Other bodies are parsed and dumped again, so white space does not matter but
        // key order and values do.
        if (body.isEmpty())
            QVERIFY2(sent.body.empty(), sent.body.c_str());
        else
            QCOMPARE(QString::fromStdString(Json::parse(sent.body).dump()), body);
        QCOMPARE(sent.hasHeader("authorization") ? QString::fromStdString(sent.header("authorization"))
                                                 : QStringLiteral("-"),
                 authorization);
        // Expected on every request, including those without a body.
        QCOMPARE(QString::fromStdString(sent.header("content-type")), QStringLiteral("application/json"));
    }

    // Pairs one canned reply with the result it must produce. Besides the special markers, the
    // expected text is compared with the dumped JSON result, so "null", "true" and "[]" are
    // literal.
    void mapsReply_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        // "null", "true", "false", "[]", "len:N", "object", "!format"
        QTest::addColumn<QString>("expected");

        const QString movieA = QStringLiteral(R"({"imdb_id":"tt1","name":"A","type":"movie"})");
        // The name is a number, so the entry is valid JSON that cannot be read as a title.
        const QString movieBad = QStringLiteral(R"({"imdb_id":"tt2","name":5,"type":"movie"})");
        const QString slide = QStringLiteral(R"({"imdb":"tt1","title":"S","type":"movie"})");

        QTest::newRow("init ok") << "init" << "/init" << 200 << "{}" << "object";
        QTest::newRow("init 500") << "init" << "/init" << 500 << "{}" << "null";
        // A successful status with the wrong shape is a reading failure, not the null that a 500
        // gives. Callers can thus tell an unusable answer from a refused one.
        QTest::newRow("init not an object") << "init" << "/init" << 200 << "[]" << "!format";
        QTest::newRow("profile 401") << "profile" << "/api/user" << 401 << R"({"message":"no"})" << "null";
        QTest::newRow("home ok") << "home" << "/home" << 200
                                 << R"({"homeContent":{"mixedContent":[)" + movieA + R"(]},"scrollIndex":2})"
                                 << "object";
        QTest::newRow("home 500") << "home" << "/home" << 500 << "{}" << "null";
        QTest::newRow("home without cursor") << "home" << "/home" << 200 << "{}" << "!format";
        QTest::newRow("slides ok") << "slideshow" << "/home/slideshow" << 200 << "[" + slide + "," + slide + "]"
                                   << "len:2";
        QTest::newRow("slides 500") << "slideshow" << "/home/slideshow" << 500 << "{}" << "[]";
        // Reading stops at the first bad slide and keeps what came before it. The good fourth
        // slide is lost too, so four entries give 2 and not 3.
        QTest::newRow("slides third bad") << "slideshow" << "/home/slideshow" << 200
                                          << "[" + slide + "," + slide + R"(,{"title":7},)" + slide + "]" << "len:2";
        // Slides turn a wrong top-level shape into an empty list, whereas notifications without
        // their list fail to read.
        QTest::newRow("slides not an array") << "slideshow" << "/home/slideshow" << 200 << R"({"a":1})" << "[]";
        QTest::newRow("notifications ok") << "notifications" << "/api/notification" << 200
                                          << R"({"notifications":[{"id":"1","title":"T"}]})" << "len:1";
        QTest::newRow("notifications 500") << "notifications" << "/api/notification" << 500 << "{}" << "[]";
        QTest::newRow("notifications missing") << "notifications" << "/api/notification" << 200 << "{}" << "!format";
        QTest::newRow("comments 404") << "comments" << "/api/comments/tt0111161" << 404 << "{}" << "null";
        QTest::newRow("comments not an object") << "comments" << "/api/comments/tt0111161" << 200 << "[1]"
                                                << "!format";
        QTest::newRow("title 500") << "title" << "/tvshow/tt0903747" << 500 << "{}" << "null";
        // The body is not even valid JSON, so this row shows that only the status decides the
        // result of the call.
        QTest::newRow("comment ok, body ignored") << "comment" << "/api/comment" << 200 << "[[[" << "true";
        // A failed comment gives null, while the rating, favourite and wishlist calls give false.
        QTest::newRow("comment 500") << "comment" << "/api/comment" << 500 << "{}" << "null";
        QTest::newRow("rate ok") << "rate" << "/api/rate" << 200 << "\"done\"" << "true";
        QTest::newRow("rate 404") << "rate" << "/api/rate" << 404 << "{}" << "false";
        QTest::newRow("favourite 404") << "favorite-add" << "/api/favorite" << 404 << "{}" << "false";
        QTest::newRow("unfavourite 200") << "favorite-remove" << "/api/favorite" << 200 << "null" << "true";
        QTest::newRow("wishlist 500") << "wishlist-add" << "/api/wishlist/tvshow" << 500 << "{}" << "false";
        // The 403 leads to an attempt to renew the token, which mapsReply() has the server refuse,
        // so the call ends as a plain failure.
        QTest::newRow("unfollow 403 unrenewed") << "unfollow" << "/api/follow" << 403 << "{}" << "false";
        QTest::newRow("favorites ok") << "favorites" << "/api/favorite" << 200
                                      << R"({"mixedContent":[)" + movieA + R"(],"scrollIndex":1})" << "object";
        // One bad title fails the whole favourites page, unlike search, which keeps the titles
        // before it.
        QTest::newRow("favorites bad title") << "favorites" << "/api/favorite" << 200
                                             << R"({"mixedContent":[)" + movieBad + "]}" << "!format";
        QTest::newRow("movie watch list 500") << "movie-watchlist" << "/api/wishlist/movie" << 500 << "{}" << "null";
        QTest::newRow("watching array") << "watching" << "/api/watching-list" << 200 << "[]" << "!format";
        QTest::newRow("delete wishlist 500") << "delete-movie-wishlist" << "/api/wishlist/movie" << 500 << "{}"
                                             << "false";
        QTest::newRow("delete favourite ok") << "delete-favorite" << "/api/favorite" << 200 << "{}" << "true";
        QTest::newRow("search ok") << "search" << "/movies" << 200
                                   << R"({"items":[)" + movieA + "," + movieA + "]}" << "len:2";
        // Good, bad, good gives 1: the title after the bad one is not picked up again.
        QTest::newRow("search stops at a bad title") << "search" << "/movies" << 200
                                                     << R"({"items":[)" + movieA + "," + movieBad + "," + movieA + "]}"
                                                     << "len:1";
        QTest::newRow("search without items") << "search" << "/movies" << 200 << "{}" << "[]";
        // Search answers a wrong shape with an empty list, while flash and discover report a
        // reading failure.
        QTest::newRow("search not an object") << "search" << "/movies" << 200 << "[1,2]" << "[]";
        QTest::newRow("search 500") << "search" << "/movies" << 500 << "{}" << "[]";
        QTest::newRow("flash ok") << "flash" << "/flash/search/abc" << 200 << "{}" << "object";
        QTest::newRow("flash 500") << "flash" << "/flash/search/abc" << 500 << "{}" << "null";
        QTest::newRow("flash not an object") << "flash" << "/flash/search/abc" << 200 << "[]" << "!format";
        QTest::newRow("discover ok") << "discover" << "/discover" << 200 << R"({"searchHistory":[]})" << "object";
        QTest::newRow("discover 500") << "discover" << "/discover" << 500 << "{}" << "null";
        QTest::newRow("discover without history") << "discover" << "/discover" << 200 << "{}" << "!format";
    }

    void mapsReply()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, expected);
        m_server.reply(path.toStdString(), {status, body.toStdString()});
        // A 403 starts a token renewal; the service refuses it here.
        m_server.reply("/auth/refresh-token", {400, "{}"});

        // The namespace is needed because the fetched string "operation" hides the kit's function
        // of the same name.
        const auto result = await(clienttest::operation(operation)());
        if (expected == QLatin1String("!format")) {
            // Either type counts as a reading failure: the client's own FormatError or an
            // exception from the JSON library.
            QVERIFY2(result.threw<FormatError>() || result.threw<Json::exception>(), "expected a reading failure");
            return;
        }
        // Has to come before the dereference below, as a call that threw has no value to read.
        QVERIFY2(!result.error, "the call threw");
        const Json &value = *result.value;
        if (expected.startsWith(QLatin1String("len:"))) {
            QVERIFY(value.is_array());
            // Skips the four characters of "len:", so "len:2" compares the array size with 2.
            QCOMPARE(qsizetype(value.size()), expected.mid(4).toLongLong());
        } else if (expected == QLatin1String("object")) {
            QVERIFY2(value.is_object(), value.dump().c_str());
        } else {
            QCOMPARE(QString::fromStdString(value.dump()), expected);
        }
    }

    // The request layer's deadline is not turned into an empty result.
    void timeOutReachesCaller_data()
    {
        QTest::addColumn<QString>("operation");
        // A sample of calls with different failure results (null, false or an empty list), to show
        // that a time-out becomes none of them.
        for (const char *name : {"init", "home", "slideshow", "comment", "rate", "favorites", "delete-favorite",
                                 "search", "flash", "discover", "login"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }

    void timeOutReachesCaller()
    {
        QFETCH(QString, operation);
        // The limit is 300 ms and the reply takes 1200 ms, so the deadline passes first.
        setUp(m_server.baseUrl(), m_tokens.path(), 300);
        // Set as the fallback so that it answers whatever address the operation uses; the rows
        // then need no path.
        m_server.fallback({200, "{}", 1200});
        const auto result = await(clienttest::operation(operation)());
        // Put back before the checks, because a failing check returns early and would leave the
        // short limit in force.
        setUp(m_server.baseUrl(), m_tokens.path(), 3000);
        QVERIFY(result.threw<TimeoutError>());
        // A time-out is left to the caller to present; even "login", which reports refusals in a
        // snack bar, shows none here.
        QCOMPARE(SnackBarNotifier::instance().requestCount(), 0);
    }

    void signInShowsServiceMessage_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("message"); // "-" when no snack bar

        QTest::newRow("phone accepted") << "login" << "/auth/phone" << 200 << "{}" << true << "-";
        QTest::newRow("phone refused") << "login" << "/auth/phone" << 400 << R"({"message":"شماره نامعتبر است"})"
                                       << false << "شماره نامعتبر است";
        // A refusal without a readable message still shows a snack bar, with empty text. That is
        // why the rows use "-" and not "" for no snack bar.
        QTest::newRow("phone refused, no body") << "login" << "/auth/phone" << 400 << "" << false << "";
        // A message that is not text is shown in its text form, so the number 30 becomes "30".
        QTest::newRow("numeric message") << "login" << "/auth/phone" << 429 << R"({"message":30})" << false << "30";
        QTest::newRow("wrong code") << "verify" << "/auth/validate-otp" << 401 << R"({"message":"کد اشتباه است"})"
                                    << false << "کد اشتباه است";
        // The body is an array that merely contains the word "message", so there is no field to
        // read and the text is empty.
        QTest::newRow("no connection message") << "verify" << "/auth/validate-otp" << 500 << R"(["message"])" << false
                                               << "";
    }

    void signInShowsServiceMessage()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, result);
        QFETCH(QString, message);
        // Recognisable old tokens, so the checks at the end can tell that a refusal left both in
        // place.
        storeTokens(QStringLiteral("old-A"), QStringLiteral("old-R"));
        m_server.reply(path.toStdString(), {status, body.toStdString()});

        const auto outcome = await(clienttest::operation(operation)());
        QVERIFY(!outcome.error);
        // Compared as JSON text, so a null result would not pass for false.
        QCOMPARE(dumped(*outcome.value), dumped(Json(result)));
        SnackBarNotifier &bar = SnackBarNotifier::instance();
        if (message == QLatin1String("-")) {
            QCOMPARE(bar.requestCount(), 0);
        } else {
            QCOMPARE(bar.requestCount(), 1);
            // The count is checked first: exactly one snack bar, so the last text and colour
            // belong to this call.
            QCOMPARE(bar.lastText(), message);
            QCOMPARE(bar.lastColour(), QColor::fromRgba(AppColors::red40));
        }
        // A refusal never touches the stored sign-in.
        if (!result) {
            QCOMPARE(storedAccessToken(), QStringLiteral("old-A"));
            QCOMPARE(storedRefreshToken(), QStringLiteral("old-R"));
        }
    }

    // Tokens are stored only when "at" and "rt" are both present and both text. Each failing row
    // breaks one of these conditions or the outer object.
    void codeValidationStoresTokens_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("stored");
        QTest::newRow("both") << R"({"at":"new-A","rt":"new-R"})" << true;
        QTest::newRow("refresh missing") << R"({"at":"new-A"})" << false;
        QTest::newRow("access not text") << R"({"at":1,"rt":"new-R"})" << false;
        QTest::newRow("not an object") << R"("new-A")" << false;
    }

    void codeValidationStoresTokens()
    {
        QFETCH(QString, body);
        QFETCH(bool, stored);
        // Without old tokens, a failed validation that wiped the stored sign-in would look the
        // same as one that left it alone.
        storeTokens(QStringLiteral("old-A"), QStringLiteral("old-R"));
        m_server.reply("/auth/validate-otp", {200, body.toStdString()});
        const auto outcome = await(operation(QStringLiteral("verify"))());
        if (stored) {
            QCOMPARE(dumped(*outcome.value), QStringLiteral("true"));
            QCOMPARE(storedAccessToken(), QStringLiteral("new-A"));
            QCOMPARE(storedRefreshToken(), QStringLiteral("new-R"));
        } else {
            // The status is 200, so an incomplete answer is raised as an error and not returned as
            // false, which is the result for a refused code.
            QVERIFY(outcome.threw<FormatError>());
            // Neither token is replaced by half an answer.
            QCOMPARE(storedAccessToken(), QStringLiteral("old-A"));
            QCOMPARE(storedRefreshToken(), QStringLiteral("old-R"));
        }
    }

    // Checks an order of events: getUser() must hand the profile to the live provider before its
    // own caller resumes, so code after the await can already rely on the provider.
    void profileReachesProviderBeforeCaller()
    {
        ProfileProvider provider;
        // getUser() is not passed a provider, so the test first makes sure that this one is
        // registered as the current one.
        QCOMPARE(ProfileProvider::current(), &provider);
        bool returned = false;
        bool sawProfileBeforeReturn = false;
        connect(&provider, &ProfileProvider::profileChanged, this, [&] {
            // True only if the signal comes while getUser() is still running and the profile is
            // already set. The flag "returned" is raised right after the await, so a late signal
            // would store false.
            sawProfileBeforeReturn = !returned && provider.profile().has_value();
        });
        m_server.reply("/api/user", {200, R"({"user":{"username":"sara","phone":"0912"}})"});
        // Calls the repository directly because the test needs the typed profile, not the JSON
        // that the named operations return.
        const auto first = await(locator().get<ProfileRespository>().getUser());
        returned = true;
        QVERIFY(sawProfileBeforeReturn);
        // Two levels: the outer value says that the call returned without throwing, the inner one
        // that it brought a profile.
        QVERIFY(first.value && *first.value);
        QCOMPARE(dumped(provider.profile()->toJson()), dumped((*first.value)->toJson()));
        QCOMPARE((*first.value)->user->username, QStringLiteral("sara"));

        // A failure leaves the last profile in place and does not notify.
        QSignalSpy spy(&provider, &ProfileProvider::profileChanged);
        m_server.reply("/api/user", {401, "{}"});
        const auto second = await(locator().get<ProfileRespository>().getUser());
        // A 401 is a normal return with no profile inside, not an exception.
        QVERIFY(second.value && !*second.value);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(provider.profile()->user->username, QStringLiteral("sara"));
    }
};

// No GUI application is needed even for the snack bar colour check, since QColor is a plain value
// type.
QTEST_GUILESS_MAIN(ClientRequests)
#include "test_client_requests.moc"
