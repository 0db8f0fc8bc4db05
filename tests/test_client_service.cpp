// The client against the stand-in service: a viewer's whole session through
// the repositories, then the failures the service can be made to produce.
#include "client_test_kit.h"
#include "service_process.h"

#include "config/di.h"
#include "core/network/errors.h"
#include "core/widgets/snack_bar_notifier.h"
#include "features/authentication/repositories/authentication_repository.h"
#include "features/main/presentation/provider/main_provider.h"
#include "features/main/presentation/provider/profile_provider.h"
#include "features/main/repositories/main_repository.h"
#include "features/main/repositories/profile_respository.h"
#include "features/main/repositories/search_repository.h"
#include "features/main/repositories/system_repository.h"

#include <QDateTime>
#include <QTest>

#include <memory>

using namespace clienttest;

namespace {

// The last four digits, 4567, are what initAndProfile() looks for in the profile that comes back.
const QString kPhone = QStringLiteral("09121234567");
const QString kServiceKey = QStringLiteral("orlavo2024");

// These helpers ask the locator again on every call and keep no reference, so a test can call
// pointAt() between two requests without holding on to a repository from before.
MainRepository &mainRepo() { return locator().get<MainRepository>(); }
ProfileRespository &profileRepo() { return locator().get<ProfileRespository>(); }
SearchRepository &searchRepo() { return locator().get<SearchRepository>(); }
AuthenticationRepository &authRepo() { return locator().get<AuthenticationRepository>(); }

// Turns the client towards one service process. setUp() runs first; then the current settings are
// read, changed in the one field clientKey and stored whole, so the other settings stay as setUp()
// left them. faults() calls this twice: once for its own faulty process with the row's time-out,
// once to go back to the shared service with the default 5000 ms.
void pointAt(const ServiceProcess &service, const QString &tokenDir, int timeoutMs = 5000)
{
    setUp(service.baseUrl(), tokenDir, timeoutMs);
    AppSettings settings = AppSettings::current();
    settings.clientKey = kServiceKey;
    AppSettings::setCurrent(settings);
}

// Searches the compact JSON text of the whole value, so a match may sit in any field at any depth.
// dump() leaves non-ASCII text as UTF-8 and fromStdString() reads UTF-8, so Persian text is found
// as written. A text with quotes or backslashes would not match, because dump() escapes them.
bool contains(const Json &value, const QString &text)
{
    return QString::fromStdString(value.dump()).contains(text);
}

} // namespace

// One viewer's session told in order. Qt Test runs the slots as they are declared, and later slots
// lean on earlier ones: signIn() stores the tokens, homePaging() fills m_movie and m_series, and
// the title, comment, rating and fault slots use those ids. Moving a slot, or running one alone,
// changes what it starts from.
class ClientService : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tokens;
    // Declared after m_tokens, so it is destroyed first and the token directory outlives the
    // service process.
    std::unique_ptr<ServiceProcess> m_service;
    QString m_movie;  // ids found in the feed
    QString m_series;

private Q_SLOTS:
    // Qt Test runs this before the other slots and skips them all if a check here fails, so a
    // service that did not start is reported once, with its own error text.
    void initTestCase()
    {
        QVERIFY(m_tokens.isValid());
        m_service = std::make_unique<ServiceProcess>(QStringList{QStringLiteral("--quiet")});
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        pointAt(*m_service, m_tokens.path());
        // Empty tokens start the session signed out. signIn() relies on it: after the wrong code
        // the stored access token must still be the empty string.
        storeTokens(QString(), QString());
    }

    // Goes through the two steps of signing in, each with a refusal before the success: a phone
    // number that is too short, then the real one; a wrong code, then the right one.
    void signIn()
    {
        // The notifier is one shared instance, so its counter is reset first; the count of 1 below
        // then belongs to the refused number alone.
        SnackBarNotifier::instance().reset();
        auto refused = await(authRepo().login(QStringLiteral("12")));
        // Comparing with an optional that holds false tells a refusal apart from a call that gave
        // no value at all.
        QCOMPARE(refused.value, std::optional<bool>(false));
        QCOMPARE(SnackBarNotifier::instance().requestCount(), 1);
        QVERIFY(!SnackBarNotifier::instance().lastText().isEmpty());

        QCOMPARE(await(authRepo().login(kPhone)).value, std::optional<bool>(true));
        QCOMPARE(await(authRepo().validateOTP(kPhone, QStringLiteral("9999"))).value, std::optional<bool>(false));
        // A refused code must not leave a token behind. Only after the right code are both the
        // access and the refresh token present.
        QCOMPARE(storedAccessToken(), QString());
        QCOMPARE(await(authRepo().validateOTP(kPhone, QStringLiteral("1234"))).value, std::optional<bool>(true));
        QVERIFY(!storedAccessToken().isEmpty());
        QVERIFY(!storedRefreshToken().isEmpty());
    }

    void initAndProfile()
    {
        const auto init = await(locator().get<SystemRepository>().init());
        // There are two layers here: the outer value says that the call came back with an answer,
        // the inner one that this answer is not null. The faults() slot depends on the same
        // difference.
        QVERIFY(init.value && *init.value);
        QVERIFY((*init.value)->genres && !(*init.value)->genres->isEmpty());

        // The provider is created before the request and is never handed the result, so the check
        // on provider.profile() passes only if it picks the profile up on its own.
        ProfileProvider provider;
        const auto profile = await(profileRepo().getUser());
        QVERIFY(profile.value && *profile.value);
        QVERIFY(provider.profile());
        QVERIFY(contains(provider.profile()->toJson(), QStringLiteral("4567")));
    }

    // Follows the feed by its own cursor: page 1 is asked for by number, and the scrollIndex it
    // returns is the argument of the next request.
    void homePaging()
    {
        const auto first = await(mainRepo().home(1));
        QVERIFY(first.value && *first.value);
        const HomeModel page1 = **first.value;
        QVERIFY(!page1.homeContent.mixedContent.isEmpty());
        // A cursor that stayed at 1 would ask for the first page again, and paging would never
        // move on.
        QVERIFY(page1.scrollIndex != 1);
        const auto second = await(mainRepo().home(page1.scrollIndex));
        QVERIFY(second.value && *second.value);
        QVERIFY((*second.value)->homeContent.mixedContent.first().imdbId
                != page1.homeContent.mixedContent.first().imdbId);

        // The braces copy both pages into a temporary list that lives as long as the loop. Both
        // pages are searched because one of them may lack a movie or a series.
        for (const HomeModel &page : {page1, **second.value})
            for (const auto &title : page.homeContent.mixedContent) {
                // The isEmpty() guard keeps the first match. A title without an id stores an empty
                // string, so the search simply goes on to the next one.
                if (title.type == QLatin1String("movie") && m_movie.isEmpty())
                    m_movie = title.imdbId.value_or(QString());
                if (title.type == QLatin1String("tvshow") && m_series.isEmpty())
                    m_series = title.imdbId.value_or(QString());
            }
        QVERIFY(!m_movie.isEmpty());
        QVERIFY(!m_series.isEmpty());

        const auto slides = await(mainRepo().slideshow());
        QVERIFY(slides.value && !slides.value->isEmpty());
        const auto news = await(mainRepo().getNotification(0));
        QVERIFY(news.value);
    }

    void titleFiles()
    {
        // The same checks run for a movie and a series; the type is given as the failure message,
        // so a failing run shows which of the two it was.
        for (const auto &[type, id] : {std::pair{QStringLiteral("movie"), m_movie}, std::pair{QStringLiteral("tvshow"), m_series}}) {
            const auto content = await(mainRepo().getVideoContent(type, id));
            QVERIFY2(!content.error, qPrintable(type));
            QVERIFY2(content.value && *content.value, qPrintable(type));
            QVERIFY(contains((*content.value)->toJson(), id));
        }
        // An unknown id is an answer and not an error: the outer value is there, the inner one is
        // null.
        const auto missing = await(mainRepo().getVideoContent(QStringLiteral("movie"), QStringLiteral("tt0000000")));
        QVERIFY(missing.value && !*missing.value);
    }

    void commentsAndAnswers()
    {
        // The milliseconds make the text differ from run to run, since the loop below recognises
        // the comment by its exact text.
        const QString text = QStringLiteral("نظر آزمایشی %1").arg(QDateTime::currentMSecsSinceEpoch());
        // The expected value wraps true twice: the outer layer belongs to await(), the inner one
        // to the repository's own answer.
        QCOMPARE(await(mainRepo().sendComment(m_movie, text, true, std::nullopt)).value,
                 std::optional<std::optional<bool>>(true));

        // Page through until the new comment shows up, following the cursor.
        QString commentId;
        // Cursor 0 asks for the first page; after that each page names the next.
        qint64 cursor = 0;
        // Stops as soon as the id is found. The limit of 50 pages ends the loop if the service
        // keeps handing out cursors without ever showing the comment.
        for (int pages = 0; pages < 50 && commentId.isEmpty(); ++pages) {
            const auto page = await(mainRepo().getComments(m_movie, cursor));
            QVERIFY(page.value && *page.value);
            for (const auto &c : (*page.value)->commentList)
                if (c.comment == text)
                    commentId = c.id.value_or(QString());
            // A page without a cursor is the last one. Leaving here with commentId still empty
            // makes the check after the loop fail.
            if (!(*page.value)->scrollIndex)
                break;
            cursor = *(*page.value)->scrollIndex;
        }
        QVERIFY(!commentId.isEmpty());

        // The id inside the text ties this answer to this comment, so an older answer cannot
        // satisfy the search in the page text.
        const QString answer = QStringLiteral("answer to %1").arg(commentId);
        QCOMPARE(await(mainRepo().sendComment(m_movie, answer, false, commentId)).value,
                 std::optional<std::optional<bool>>(true));
        const auto page = await(mainRepo().getComments(m_movie, 0));
        QVERIFY(page.value && *page.value);
        QVERIFY(contains((*page.value)->toJson(), answer));

        // An answer to a comment that does not exist is refused: null.
        QCOMPARE(await(mainRepo().sendComment(m_movie, answer, false, QStringLiteral("99999999"))).value,
                 std::optional<std::optional<bool>>(std::nullopt));
    }

    // Writes first, reads the lists back, then undoes the writes and reads again. Mind the
    // argument order: favourites and follow take the type first, addWishlist() takes the id first,
    // and rating() takes the figure first. Type and id are both strings, so the compiler does not
    // notice a swap.
    void ratingAndToggles()
    {
        QCOMPARE(await(mainRepo().rating(8, m_movie)).value, std::optional<bool>(true));
        QCOMPARE(await(mainRepo().addToFavorite(QStringLiteral("movie"), m_movie)).value, std::optional<bool>(true));
        QCOMPARE(await(mainRepo().addWishlist(m_movie, QStringLiteral("movie"))).value, std::optional<bool>(true));
        QCOMPARE(await(mainRepo().addWishlist(m_series, QStringLiteral("tvshow"))).value, std::optional<bool>(true));
        QCOMPARE(await(mainRepo().follow(QStringLiteral("tvshow"), m_series)).value, std::optional<bool>(true));
        QCOMPARE(await(mainRepo().unfollow(QStringLiteral("tvshow"), m_series)).value, std::optional<bool>(true));

        const auto favourites = await(profileRepo().favorites(0));
        QVERIFY(favourites.value && *favourites.value);
        QVERIFY(contains((*favourites.value)->toJson(), m_movie));
        const auto movies = await(profileRepo().movieWatchList(0));
        QVERIFY(movies.value && *movies.value && contains((*movies.value)->toJson(), m_movie));
        const auto series = await(profileRepo().tvshowWatchList(0));
        QVERIFY(series.value && *series.value && contains((*series.value)->toJson(), m_series));
        const auto watching = await(profileRepo().watchingList(0));
        QVERIFY(watching.value && *watching.value);

        // Removed and added once more, so that deleteFavorite() of the profile repository has an
        // entry to take out and both ways of removing are exercised.
        QCOMPARE(await(mainRepo().removeToFavorite(QStringLiteral("movie"), m_movie)).value, std::optional<bool>(true));
        QCOMPARE(await(mainRepo().addToFavorite(QStringLiteral("movie"), m_movie)).value, std::optional<bool>(true));
        QCOMPARE(await(profileRepo().deleteFavorite(m_movie)).value, std::optional<bool>(true));
        QCOMPARE(await(profileRepo().deleteMovieWishList(m_movie)).value, std::optional<bool>(true));
        QCOMPARE(await(mainRepo().removeWishlist(m_series, QStringLiteral("series"))).value, std::optional<bool>(true));

        // After the removals none of the three lists may still mention its title.
        QVERIFY(!contains((*await(profileRepo().favorites(0)).value)->toJson(), m_movie));
        QVERIFY(!contains((*await(profileRepo().movieWatchList(0)).value)->toJson(), m_movie));
        QVERIFY(!contains((*await(profileRepo().tvshowWatchList(0)).value)->toJson(), m_series));
    }

    void searching()
    {
        const auto init = await(locator().get<SystemRepository>().init());
        SearchParam param;
        param.page = 1;
        param.type = SearchTypeEnum::movies;
        const auto all = await(searchRepo().search(param));
        QVERIFY(all.value && !all.value->isEmpty());
        for (const auto &title : *all.value)
            QCOMPARE(title.type, std::optional<QString>(QStringLiteral("movie")));

        // A filter narrows the list to titles of that genre.
        param.genre = (*init.value)->genres->first();
        // The type set above still applies, so this asks for movies of one genre; the result can
        // be at most as long as the unfiltered list.
        const auto genre = await(searchRepo().search(param));
        QVERIFY(genre.value);
        QVERIFY(genre.value->size() <= all.value->size());

        // Text that holds URL delimiters still arrives as one value.
        param.genre.reset();
        // Put into the address unescaped, this would end the query at the "&", add a genre
        // parameter and cut the rest off at the "#". Sent as one value it is a name no title has,
        // so the list must be empty.
        param.query = QStringLiteral("&genre=1 #?");
        const auto odd = await(searchRepo().search(param));
        QVERIFY(odd.value && odd.value->isEmpty());

        const QString name = all.value->first().name.value_or(QString());
        QVERIFY(!name.isEmpty());
        // The first three characters of a known name must bring back the full name.
        const auto flash = await(searchRepo().flashSearch(name.left(3)));
        QVERIFY(flash.value && *flash.value);
        QVERIFY(contains((*flash.value)->toJson(), name));
        const auto slash = await(searchRepo().flashSearch(QStringLiteral("a/b c")));
        QVERIFY(slash.value && *slash.value);

        const auto discover = await(searchRepo().discover(1));
        QVERIFY(discover.value && *discover.value);
    }

    void sharedStateOnTheService()
    {
        MainProvider provider;
        // waitFor() runs the event loop until the task ends. The provider's lists are then polled
        // for up to 10 seconds, so the test does not assume that they are all filled at that
        // moment.
        QCoro::waitFor(provider.callAllApi());
        QVERIFY(QTest::qWaitFor([&] {
            return provider.initModel() && !provider.isLoading() && !provider.homeModel().homeContent.mixedContent.isEmpty()
                   && !provider.slideshowList().isEmpty() && provider.notificationScrollIndex() == 1;
        }, 10000));
    }

    // Each fault of the service, and what every kind of call makes of it.
    void faults_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QString>("outcome"); // "empty", "format", "timeout"
        QTest::newRow("every reply 500") << QStringList{"--fail-rate", "1"} << 5000 << "empty";
        QTest::newRow("connection dropped") << QStringList{"--drop-rate", "1"} << 5000 << "empty";
        // Four paths get broken bodies and the slideshow is not among them, which is why faults()
        // still expects slides in this row.
        QTest::newRow("malformed bodies") << QStringList{"--malformed", "/home", "--malformed", "/api/favorite",
                                                         "--malformed", "/discover", "--malformed", "/api/rate"}
                                          << 5000 << "format";
        // The service takes 1500 ms and the client gives up after 300 ms, so the time-out comes
        // well before any reply.
        QTest::newRow("slow service") << QStringList{"--latency-ms", "1500"} << 300 << "timeout";
    }

    // Starts a service of its own with the row's options, sends one request of each kind and
    // compares the results. It clears the stored tokens, so a slot that needs the signed-in viewer
    // has to run before this one.
    void faults()
    {
        QFETCH(QStringList, options);
        QFETCH(int, timeoutMs);
        QFETCH(QString, outcome);
        ServiceProcess faulty(options << QStringLiteral("--quiet"));
        QVERIFY2(faulty.isRunning(), qPrintable(faulty.errorString()));
        pointAt(faulty, m_tokens.path(), timeoutMs);
        storeTokens(QString(), QString());

        const auto home = await(mainRepo().home(1));
        const auto favourites = await(profileRepo().favorites(0));
        const auto discover = await(searchRepo().discover(1));
        const auto rating = await(mainRepo().rating(7, m_movie));
        const auto slides = await(mainRepo().slideshow());
        // Back to the shared service before the first check: a failing QVERIFY returns from the
        // function at once, and the client would otherwise stay pointed at a process that ends
        // with this scope.
        pointAt(*m_service, m_tokens.path());

        if (outcome == QLatin1String("empty")) {
            QVERIFY(home.value && !*home.value);
            QVERIFY(favourites.value && !*favourites.value);
            QVERIFY(discover.value && !*discover.value);
            // The kinds of call report the same failure differently: the reads give null, the
            // write gives false, and the slideshow gives an empty list.
            QCOMPARE(rating.value, std::optional<bool>(false));
            QVERIFY(slides.value && slides.value->isEmpty());
        } else if (outcome == QLatin1String("format")) {
            // Two exception types are accepted, because a broken body may fail in the JSON parser
            // or later, when its fields are read.
            QVERIFY(home.threw<FormatError>() || home.threw<Json::exception>());
            QVERIFY(favourites.threw<FormatError>() || favourites.threw<Json::exception>());
            QVERIFY(discover.threw<FormatError>() || discover.threw<Json::exception>());
            QCOMPARE(rating.value, std::optional<bool>(true)); // a write never reads its body
            QVERIFY(slides.value && !slides.value->isEmpty());
        } else {
            for (bool timedOut : {home.threw<TimeoutError>(), favourites.threw<TimeoutError>(),
                                  discover.threw<TimeoutError>(), rating.threw<TimeoutError>(),
                                  slides.threw<TimeoutError>()})
                QVERIFY(timedOut);
        }
    }
};

QTEST_GUILESS_MAIN(ClientService)
#include "test_client_service.moc"
