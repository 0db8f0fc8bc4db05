/*
 * Drives the details page state and the comment rows model with JSON fixtures and no network,
 * checking what the page shows and which requests go out in what order. A test fills a
 * FakeCatalogue with answers, hands its backend() to a MovieDetailsPageState, usually opens it
 * through openAndSettle, then compares getters and signals with the calls the fake wrote down.
 * Answers arrive later through the event loop, so the page can be checked before and after one.
 * The fake has to outlive the page, because the backend's functions hold its address. The snack
 * bar queue and the settings are shared by the whole process.
 */
#include "config/app_colors.h"
#include "config/settings.h"
#include "core/widgets/common.h"
#include "core/widgets/snack_bar_queue.h"
#include "features/main/presentation/movie_details/movie_comments_model.h"
#include "features/main/presentation/movie_details/movie_details_page_state.h"
#include "test_paths.h"
#include "ui_fakes.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <stdexcept>

namespace {
// A missing file ends the whole run through qFatal instead of failing one test, since no test here
// means anything without its fixture. Malformed JSON throws from parse.
Json fixture(const char *name)
{
    QFile file(QString::fromUtf8(kTestDataDir) + QStringLiteral("/details/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return Json::parse(file.readAll().toStdString());
}

// Parses the file anew on each call, so a test may change the record it gets without touching
// another one made from the same fixture.
VideoContentModel title(const char *name)
{
    return VideoContentModel::fromJson(fixture(name));
}

CommentModel page(const char *name)
{
    return CommentModel::fromJson(fixture(name));
}

// Stands for a request that runs out of time. Being a coroutine, it keeps the exception in the
// task and rethrows it where the page awaits the answer; a plain throw in the backend function
// would leave the call itself. T is never produced, it just makes the task fit the function it is
// returned from.
template <class T> QCoro::Task<T> throwLater(int ms = 20)
{
    // Lives in the coroutine frame until the exception leaves, so it spans the whole wait.
    uifakes::PendingAnswer pending;
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    throw std::runtime_error("request timed out");
}

using uifakes::clearSnackBars;

// Compares text and colour as well as visibility, so some other message on show does not pass for
// the sign-in one. The queue is a singleton: clear it before checking that a second action shows
// the message too.
bool signInMessageShown()
{
    const SnackBarQueue &bars = SnackBarQueue::instance();
    return bars.isVisible() && bars.text() == QString::fromUtf8(Common::kSignInNeeded)
        && bars.color() == AppColors::color(AppColors::red40);
}

// The service, the token store and the router, answering a little later as
// the network does. Each request is written down as "name(arg,arg)".
class FakeCatalogue {
public:
    // Empty stands for a signed-out viewer.
    QString token;
    // Answers of the title request, in turn; the last one repeats.
    QList<std::optional<VideoContentModel>> contents;
    // Read at the moment of the request, so lowering it between two requests makes the later one
    // answer first.
    int contentMs = 20;
    // This many first title requests end in a time-out instead.
    int contentTimeouts = 0;
    // Answers of the comment pages, in turn; an empty queue answers null.
    QList<std::optional<CommentModel>> commentPages;
    // No value stands for a failed send.
    std::optional<bool> sendAnswer = true;
    bool ratingAnswer = true;
    // Wins over ratingAnswer: when set, the request throws and no answer is given.
    bool ratingThrows = false;

    // Written when a request is made, not when it is answered, so a test can check a call right
    // after the action. Reading the token and opening a route are not listed here.
    QStringList calls;
    QList<qint64> cursorsAsked;
    // Counts the title requests and also picks the next entry of contents.
    int contentCalls = 0;
    // Grows together with pushedArguments, so one index fits both.
    QStringList pushedPaths;
    QVariantList pushedArguments;

    // Matches the start of the written call, so "getComments" counts that request whatever its
    // arguments, while "follow" would not count an "unfollow".
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &call : calls)
            n += call.startsWith(prefix) ? 1 : 0;
        return n;
    }

    // The functions capture this and read the answer fields when called. A test can therefore
    // change the answers while the page is open, and copies of the backend still report to the
    // same fake. The clock is left unset; commentPaging puts in its own.
    MovieDetailsPageState::Backend backend()
    {
        MovieDetailsPageState::Backend b;
        b.getAccessToken = [this] { return uifakes::later(token, 1); };
        b.getVideoContent = [this](QString type, QString id) {
            calls << QStringLiteral("getVideoContent(%1,%2)").arg(type, id);
            // Chosen before the counter moves. With two answers the calls take entries 0, 1, 1 and
            // so on, since qMin holds the index at size - 1; with none, each call answers null.
            const auto answer = contents.isEmpty()
                ? std::optional<VideoContentModel>()
                : contents.at(qMin<qsizetype>(contentCalls, contents.size() - 1));
            ++contentCalls;
            // The counter has already moved, so with contentTimeouts = 1 the first call (1 <= 1)
            // throws and the second (2 <= 1 is false) answers. A call that times out uses up its
            // turn in contents as well.
            if (contentCalls <= contentTimeouts)
                return throwLater<std::optional<VideoContentModel>>(contentMs);
            return uifakes::later(answer, contentMs);
        };
        b.getComments = [this](QString id, qint64 cursor) {
            calls << QStringLiteral("getComments(%1,%2)").arg(id).arg(cursor);
            cursorsAsked << cursor;
            // Taken out of the queue when the request is made, so of two overlapping requests the
            // earlier one holds the earlier page, whichever is used in the end.
            const auto answer
                = commentPages.isEmpty() ? std::optional<CommentModel>() : commentPages.takeFirst();
            return uifakes::later(answer);
        };
        b.sendComment = [this](QString id, QString text, bool spoiler, std::optional<QString> replyTo) {
            // A missing reply id is written as "null", which lets the expected calls tell a new
            // comment from an answer.
            calls << QStringLiteral("sendComment(%1,%2,%3,%4)")
                         .arg(id, text, spoiler ? QStringLiteral("spoiler") : QStringLiteral("plain"),
                             replyTo ? *replyTo : QStringLiteral("null"));
            return uifakes::later(sendAnswer);
        };
        b.rating = [this](qint64 rating, QString id) {
            calls << QStringLiteral("rating(%1,%2)").arg(rating).arg(id);
            return ratingThrows ? throwLater<bool>() : uifakes::later(ratingAnswer);
        };
        // Makes one function per flag request. The name is captured as a bare pointer, which holds
        // because the callers pass string literals. Arguments are written in the order they come,
        // so a swapped type and id shows up in the call.
        const auto record = [this](const char *name) {
            return [this, name](QString a, QString b) {
                calls << QStringLiteral("%1(%2,%3)").arg(QLatin1String(name), a, b);
                return uifakes::later(true);
            };
        };
        b.addToFavorite = record("addToFavorite");
        b.removeToFavorite = record("removeToFavorite");
        b.addWishlist = record("addWishlist");
        b.removeWishlist = record("removeWishlist");
        b.follow = record("follow");
        b.unfollow = record("unfollow");
        // Nothing is opened: the path and its arguments are kept for the test to read.
        b.push = [this](const QString &path, const QVariant &arguments) {
            pushedPaths << path;
            pushedArguments << arguments;
        };
        return b;
    }
};

const QString kMovieId = QStringLiteral("tt0000041");
const QString kSeriesId = QStringLiteral("tt0000077");

// A page opened on a title, with its first load and its token settled.
void openAndSettle(MovieDetailsPageState &state, FakeCatalogue &fake, const QString &type, const QString &id)
{
    // Waiting for the token before start keeps the sign-in checks from running while the page does
    // not yet know whether the viewer is signed in. The QTRY macros return from this helper alone,
    // so after a time-out the failure is recorded and the calling test still runs on.
    QTRY_COMPARE(state.accessToken(), fake.token);
    state.start(QVariantList { type, id });
    QTRY_VERIFY(!state.isLoading());
    QTRY_VERIFY(!state.commentsLoading());
}
} // namespace

class TestDetailsState : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        AppSettings settings;
        // The poster, backdrop, cast and avatar addresses expected below begin with this one,
        // which shows that the page and the model put the media address in front of the stored
        // path.
        settings.mediaUrl = QStringLiteral("http://media.test/");
        AppSettings::setCurrent(settings);
    }

    // A message left by the previous test would make signInMessageShown true without any action of
    // the next one.
    void init() { clearSnackBars(); }
    void cleanup() { uifakes::settleAnswers(); }

    void startShowsTheTitleAndItsFirstComments()
    {
        FakeCatalogue fake;
        fake.token = QStringLiteral("token");
        fake.contents = { title("movie.json") };
        fake.commentPages = { page("comments_page1.json") };
        MovieDetailsPageState state(fake.backend());
        // Nothing to show yet: the page shows only its indicator.
        QVERIFY(state.isLoading());
        QVERIFY(!state.hasContent());

        openAndSettle(state, fake, QStringLiteral("movie"), kMovieId);
        // The title is asked for first, then the comments from cursor 0; the token request does
        // not appear, because the fake does not write it down.
        QCOMPARE(fake.calls.mid(0, 2),
            (QStringList { QStringLiteral("getVideoContent(movie,tt0000041)"),
                QStringLiteral("getComments(tt0000041,0)") }));
        QVERIFY(state.hasContent());
        QVERIFY(state.isMovie());
        QCOMPARE(state.name(), QStringLiteral("باغ انار"));
        QCOMPARE(state.posterUrl(), QStringLiteral("http://media.test/upload/posters/41.jpg"));
        QCOMPARE(state.backdropUrl(), QStringLiteral("http://media.test/upload/backdrops/41.jpg"));
        QCOMPARE(state.kindWord(), QStringLiteral("فیلم"));
        // This text keeps Latin digits, unlike the counts and dates of the comment rows, which use
        // Persian ones.
        QCOMPARE(state.durationText(), QStringLiteral("124 دقیقه"));
        // A genre without a Persian name shows an empty chip, not a gap in the row.
        QCOMPARE(state.genres().size(), 2);
        QCOMPARE(state.genres().at(1).value<DetailsEntry>().title, QString());
        // Three countries: the first two are followed by " - ".
        const QVariantList countries = state.countries();
        QCOMPARE(countries.size(), 3);
        QCOMPARE(countries.at(0).value<DetailsEntry>().isLast, false);
        QCOMPARE(countries.at(1).value<DetailsEntry>().isLast, false);
        QCOMPARE(countries.at(2).value<DetailsEntry>().isLast, true);
        QCOMPARE(state.cast().at(0).value<CastMember>().imageUrl,
            QStringLiteral("http://media.test/upload/people/p/5.jpg"));
        // Missing figures of the rating box.
        QCOMPARE(state.orlavoVotesText(), QStringLiteral("0"));
        QCOMPARE(state.metaScoreText(), QStringLiteral("71"));
        QCOMPARE(state.imdbRateText(), QStringLiteral("7.5"));
        // The phone's ratings row: all three, with the same texts.
        QVERIFY(state.hasOrlavoRate() && state.hasMetaScore() && state.hasImdbRate());
        QCOMPARE(state.orlavoRateText(), QStringLiteral("8.1"));
        QCOMPARE(state.comments()->rowCount(), 3);
        // The cursor that came with the first page; the next page is asked for with it, as
        // commentPaging shows.
        QCOMPARE(state.commentCursor(), std::optional<qint64>(5));
    }

    void seriesHasNoPlayControlAndMissingBoxes()
    {
        FakeCatalogue fake;
        fake.token = QStringLiteral("token");
        fake.contents = { title("series_no_components.json") };
        MovieDetailsPageState state(fake.backend());
        QSignalSpy playing(&state, &MovieDetailsPageState::playingListRequested);
        openAndSettle(state, fake, QStringLiteral("tvshow"), kSeriesId);
        QVERIFY(!state.isMovie());
        QCOMPARE(state.kindWord(), QStringLiteral("سریال"));
        QVERIFY(state.hasStreamData());
        // Empty running time, empty and null lists: no boxes.
        QCOMPARE(state.durationText(), QString());
        QVERIFY(state.countries().isEmpty());
        QVERIFY(state.languages().isEmpty());
        // No ratings: the phone's ratings row shows none of its groups.
        QVERIFY(!state.hasOrlavoRate() && !state.hasMetaScore() && !state.hasImdbRate());
        // The viewer is signed in and the title has stream data, yet play() asks for no file list,
        // because a series has no play control here.
        state.play();
        QCOMPARE(playing.count(), 0);
    }

    void contentMissingLeavesAnEmptyFrame()
    {
        FakeCatalogue fake;
        fake.token = QStringLiteral("token");
        // With contents left empty, each title request answers null.
        MovieDetailsPageState state(fake.backend());
        QSignalSpy playing(&state, &MovieDetailsPageState::playingListRequested);
        openAndSettle(state, fake, QStringLiteral("movie"), kMovieId);
        QVERIFY(!state.hasContent());
        QVERIFY(!state.isLoading());
        QVERIFY(state.loadFailed());
        QCOMPARE(state.name(), QString());
        QCOMPARE(state.year(), QString());
        QCOMPARE(state.storyline(), QString());
        QCOMPARE(state.posterUrl(), QString());
        QVERIFY(state.genres().isEmpty());
        QVERIFY(state.countries().isEmpty());
        QCOMPARE(state.orlavoRateText(), QString());
        // The play control stays (a movie) but is disabled and does nothing.
        QVERIFY(state.isMovie());
        QVERIFY(!state.canPlay());
        state.play();
        QCOMPARE(playing.count(), 0);
        // The viewer is signed in, so play() stops for lack of a title and must not blame a
        // missing sign-in.
        QVERIFY(!signInMessageShown());
    }

    void failedLoadOffersOneRetry_data()
    {
        // Names the way the first title request goes wrong; the second request succeeds in all
        // three rows.
        QTest::addColumn<QString>("failure");
        QTest::newRow("request failed") << "null";
        QTest::newRow("timed out") << "timeout";
        QTest::newRow("reply without a title") << "no title";
    }
    void failedLoadOffersOneRetry()
    {
        QFETCH(QString, failure);
        FakeCatalogue fake;
        fake.token = QStringLiteral("token");
        VideoContentModel noTitle = title("movie.json");
        // A reply that arrives and parses but carries no movie record has to count as a failure
        // too.
        noTitle.movie.reset();
        if (failure == QLatin1String("timeout"))
            fake.contentTimeouts = 1;
        // The first request gets the bad answer and the second gets entry 1, the film. In the
        // time-out row the bad entry is removed below: request 1 throws, and request 2 takes index
        // qMin(1, 0) = 0, again the film.
        fake.contents = { failure == QLatin1String("no title") ? std::optional(noTitle) : std::nullopt,
            title("movie.json") };
        if (failure == QLatin1String("timeout"))
            fake.contents.removeFirst();
        MovieDetailsPageState state(fake.backend());
        QSignalSpy failedChanges(&state, &MovieDetailsPageState::loadFailedChanged);
        // start has not run, so the page has no type and id to ask with, and retry() has to stay
        // quiet.
        state.retry(); // before the page has its title: nothing to ask for
        QCOMPARE(fake.contentCalls, 0);

        openAndSettle(state, fake, QStringLiteral("movie"), kMovieId);
        QVERIFY(state.loadFailed());
        QVERIFY(!state.hasContent());
        QVERIFY(!state.canPlay());
        QCOMPARE(fake.contentCalls, 1);
        // Nothing asks again by itself.
        QTest::qWait(60);
        QCOMPARE(fake.contentCalls, 1);

        // One tap, one request; taps while it runs add none.
        state.retry();
        // Loading begins inside the call itself, which is what makes the two further taps below do
        // nothing.
        QVERIFY(state.isLoading());
        QVERIFY(!state.loadFailed()); // the indicator shows meanwhile
        state.retry();
        state.retry();
        QTRY_VERIFY(!state.isLoading());
        QCOMPARE(fake.contentCalls, 2);
        // The comments failed as well, as their queue is empty, but retry() asks for the title
        // alone: a comment request after it would be the last call here.
        QCOMPARE(fake.calls.last(), QStringLiteral("getVideoContent(movie,tt0000041)"));
        QVERIFY(state.hasContent());
        QVERIFY(!state.loadFailed());
        QVERIFY(state.canPlay());
        QCOMPARE(state.name(), QStringLiteral("باغ انار"));
        QCOMPARE(failedChanges.count(), 2); // failed, then cleared by the retry

        // With the title on show there is nothing to retry.
        state.retry();
        QCOMPARE(fake.contentCalls, 2);
    }

    void reloadKeepsTheShownTitleWhenItFails()
    {
        FakeCatalogue fake;
        fake.token = QStringLiteral("token");
        // The first load gets the film and the reload gets null. Compare
        // contentMissingLeavesAnEmptyFrame, where the same null counts as a failed load because no
        // title is on show.
        fake.contents = { title("movie.json"), std::nullopt };
        MovieDetailsPageState state(fake.backend());
        openAndSettle(state, fake, QStringLiteral("movie"), kMovieId);
        state.getData();
        QVERIFY(state.isLoading());
        QVERIFY(state.hasContent()); // shown while reloading
        QTRY_VERIFY(!state.isLoading());
        QCOMPARE(fake.contentCalls, 2);
        QCOMPARE(state.name(), QStringLiteral("باغ انار"));
        // Still playable, and no notice over a title on show.
        QVERIFY(!state.loadFailed());
        QVERIFY(state.canPlay());
    }

    void onlyTheLatestTitleRequestCounts()
    {
        FakeCatalogue fake;
        fake.token = QStringLiteral("token");
        VideoContentModel renamed = title("movie.json");
        // The two records were parsed separately, so the first answer keeps its old name and the
        // two can be told apart.
        renamed.movie->name = QStringLiteral("نام تازه");
        fake.contents = { title("movie.json"), renamed };
        // The first request takes 80 ms and the second 10 ms, so they answer in reverse order.
        // Without a check on which request is the latest, the older record would arrive at about
        // 80 ms and overwrite the newer name.
        fake.contentMs = 80;
        MovieDetailsPageState state(fake.backend());
        state.start(QVariantList { QStringLiteral("movie"), kMovieId });
        fake.contentMs = 10;
        state.getData(); // answers first, with the newer record
        // Loading ends with the newer answer, although the older request is still running.
        QTRY_VERIFY(!state.isLoading());
        QCOMPARE(state.name(), QStringLiteral("نام تازه"));
        QTest::qWait(120); // the older answer arrives and is dropped
        QCOMPARE(state.name(), QStringLiteral("نام تازه"));
    }

    void toggles_data()
    {
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("signedIn");
        // An empty call means that the toggle is refused: no request goes out, the sign-in message
        // shows and the flag stays as it was.
        QTest::addColumn<QString>("expectedCall");
        QTest::addColumn<bool>("flagAfter");

        const QString movie = QStringLiteral("movie.json");
        const QString series = QStringLiteral("series_no_components.json");
        QTest::newRow("favourite null: add, then filled")
            << "favorite" << movie << true << "addToFavorite(movie,tt0000041)" << true;
        QTest::newRow("favourite needs no sign-in")
            << "favorite" << movie << false << "addToFavorite(movie,tt0000041)" << true;
        QTest::newRow("watch list false: add, imdbId first")
            << "watchList" << movie << true << "addWishlist(tt0000041,movie)" << true;
        QTest::newRow("watch list signed out: nothing") << "watchList" << movie << false << "" << false;
        QTest::newRow("follow true: unfollow")
            << "follow" << movie << true << "unfollow(movie,tt0000041)" << false;
        // The flag is true in the fixture and has to stay true, so here flagAfter is the value
        // before the tap.
        QTest::newRow("follow signed out: nothing") << "follow" << movie << false << "" << true;
        // Without a flags record there is nowhere to keep the new value, so the getter still says
        // false after the tap, though the request goes out as usual.
        QTest::newRow("no flags record: request, nothing to flip")
            << "favorite" << series << true << "addToFavorite(tvshow,tt0000077)" << false;
    }
    void toggles()
    {
        QFETCH(QString, toggle);
        QFETCH(QString, fixture);
        QFETCH(bool, signedIn);
        QFETCH(QString, expectedCall);
        QFETCH(bool, flagAfter);

        FakeCatalogue fake;
        fake.token = signedIn ? QStringLiteral("token") : QString();
        fake.contents = { title(fixture.toLatin1().constData()) };
        MovieDetailsPageState state(fake.backend());
        const bool isSeries = fixture.startsWith(QStringLiteral("series"));
        openAndSettle(state, fake, isSeries ? QStringLiteral("tvshow") : QStringLiteral("movie"),
            isSeries ? kSeriesId : kMovieId);
        // Skips the requests made while opening, so that the list taken below holds just what the
        // toggle sent.
        const int before = int(fake.calls.size());
        QSignalSpy flags(&state, &MovieDetailsPageState::flagsChanged);

        // A lambda, because the flag is read twice: right after the tap and again once the answer
        // is in.
        const auto flag = [&] {
            if (toggle == QStringLiteral("favorite"))
                return state.like();
            if (toggle == QStringLiteral("watchList"))
                return state.downloadLater();
            return state.notification();
        };
        if (toggle == QStringLiteral("favorite"))
            state.toggleFavorite();
        else if (toggle == QStringLiteral("watchList"))
            state.toggleWatchList();
        else
            state.toggleFollow();

        // The flag changes at once, before any answer.
        QCOMPARE(flag(), flagAfter);
        QTest::qWait(40);
        const QStringList sent = fake.calls.mid(before);
        if (expectedCall.isEmpty()) {
            QVERIFY2(sent.isEmpty(), qPrintable(sent.join(u' ')));
            QVERIFY(signInMessageShown());
            // A refused tap must not announce a change either.
            QCOMPARE(flags.count(), 0);
        } else {
            QCOMPARE(sent, QStringList { expectedCall });
            QVERIFY(!signInMessageShown());
        }
        QCOMPARE(flag(), flagAfter); // the answer changes nothing
    }

    void commentPaging()
    {
        FakeCatalogue fake;
        fake.token = QStringLiteral("token");
        fake.contents = { title("movie.json") };
        fake.commentPages = { page("comments_page1.json") };
        qint64 now = 0;
        MovieDetailsPageState::Backend backend = fake.backend();
        // The page reads its time from this variable, so the pause after a failure can be passed
        // by adding to it instead of really waiting. The variable is captured by reference and has
        // to outlive the page.
        backend.clock = [&now] { return now; };
        MovieDetailsPageState state(backend);
        // A 2000 px page in a 600 px view; `left` px from the end.
        const auto scrollTo = [&state](double left) { return state.onScrolled(1400 - left, 2000, 600); };
        // The view lays out before the route's title is read: no page yet.
        QVERIFY(!state.onScrolled(0, 500, 600));
        QVERIFY(!state.onScrolled(1300, 1900, 600));
        QVERIFY(fake.calls.isEmpty());
        openAndSettle(state, fake, QStringLiteral("movie"), kMovieId);
        QCOMPARE(fake.cursorsAsked, QList<qint64> { 0 });
        QVERIFY(!scrollTo(1200)); // the layout after that page: it fills the view

        // Far from the end: nothing.
        QVERIFY(!scrollTo(200));
        QVERIFY(!scrollTo(1200));

        // Near the end: exactly one request, none while it runs.
        fake.commentPages = { std::nullopt, page("comments_last.json") };
        QVERIFY(scrollTo(199));
        QVERIFY(state.commentsLoading());
        QVERIFY(!scrollTo(10));
        QVERIFY(!scrollTo(0));
        QTRY_VERIFY(!state.commentsLoading());
        QCOMPARE(fake.cursorsAsked, (QList<qint64> { 0, 5 }));

        // That one failed: list and cursor kept; the page does not ask again
        // by itself, a layout change is no scroll, and scrolling waits 1 s.
        QVERIFY(state.commentsFailed());
        QCOMPARE(state.comments()->rowCount(), 3);
        QCOMPARE(state.commentCursor(), std::optional<qint64>(5));
        // The content is now 1940 px high, so the end lies at 1340 and offset 1400 is 60 px past
        // it. The second report, at 1340, has settled on the new end. Neither may ask again.
        QVERIFY(!state.onScrolled(1400, 1940, 600));
        QVERIFY(!state.onScrolled(1340, 1940, 600));
        // Reports the height of 2000 again and the clock has not moved. It also sets that height
        // for the next call, so scrollTo(40) counts as a scroll and not as another layout change.
        QVERIFY(!scrollTo(50));
        // The failure happened at 0, so the clock now stands exactly 1000 ms after it, which is
        // already enough.
        now += 1000;
        QVERIFY(scrollTo(40));
        // The notice goes as soon as the new request starts, not when it succeeds.
        QVERIFY(!state.commentsFailed());
        QTRY_VERIFY(!state.commentsLoading());
        // The failed request left the cursor at 5, so the same page is asked for again and nothing
        // is skipped.
        QCOMPARE(fake.cursorsAsked, (QList<qint64> { 0, 5, 5 }));
        // The three rows of the first page and one from the last: a further page is added to the
        // list, not put in its place.
        QCOMPARE(state.comments()->rowCount(), 4);

        // A null cursor ends paging however far the viewer scrolls.
        QVERIFY(!state.canFetchMoreComments());
        QVERIFY(!scrollTo(0));
        // Offset 1430 is 30 px past the end, as when the view is pulled beyond its bounds.
        QVERIFY(!scrollTo(-30));
        // Nothing has failed and no page is left, so there is nothing to retry.
        QVERIFY(!state.retryComments());
        QTest::qWait(40);
        QCOMPARE(int(fake.cursorsAsked.size()), 3);
    }

    // A failed first page: the retry control asks at once, once.
    void retryAfterAFailedCommentPage()
    {
        FakeCatalogue fake;
        fake.token = QStringLiteral("token");
        fake.contents = { title("movie.json") };
        // The comment queue is empty, so the first page answers null, which the page state takes
        // as a failure.
        MovieDetailsPageState state(fake.backend());
        openAndSettle(state, fake, QStringLiteral("movie"), kMovieId);
        QVERIFY(state.commentsFailed());
        QVERIFY(!state.onScrolled(0, 500, 600)); // content shorter than the view: no scroll
        QVERIFY(!state.onScrolled(0, 560, 600));
        // Set after the failure, because a page queued earlier would have gone to the first
        // request.
        fake.commentPages = { page("comments_page1.json") };
        // The return value says whether a request went out. The second call finds one running and
        // adds none, and no pause is needed here as it is for scrolling.
        QVERIFY(state.retryComments());
        QVERIFY(!state.retryComments());
        QTRY_VERIFY(!state.commentsLoading());
        QVERIFY(!state.commentsFailed());
        // A failed first page leaves the cursor at the start.
        QCOMPARE(fake.cursorsAsked, (QList<qint64> { 0, 0 }));
        QCOMPARE(state.comments()->rowCount(), 3);
    }

    void reloadDropsAPageStillOnItsWay()
    {
        FakeCatalogue fake;
        fake.token = QStringLiteral("token");
        fake.contents = { title("movie.json") };
        fake.commentPages = { page("comments_page1.json"), page("comments_last.json") };
        MovieDetailsPageState state(fake.backend());
        QVERIFY(state.comments());
        // Checks the model's indexes, row counts and signals at each change and turns a broken one
        // into a test failure.
        QAbstractItemModelTester tester(
            state.comments(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // openAndSettle is not used here, because it would wait until the first comment page had
        // arrived, and this test needs that page still under way.
        QTRY_COMPARE(state.accessToken(), fake.token);
        state.start(QVariantList { QStringLiteral("movie"), kMovieId });
        // The first page is on its way when a sent comment reloads the list.
        state.reloadComments();
        QTRY_VERIFY(!state.commentsLoading());
        QTest::qWait(40);
        QCOMPARE(fake.cursorsAsked, (QList<qint64> { 0, 0 }));
        // Only the answer of the reload is shown, once.
        QCOMPARE(state.comments()->rowCount(), 1);
        QVERIFY(!state.canFetchMoreComments());
    }

    void ratingFlow_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("accepted") << "true";
        QTest::newRow("refused") << "false";
        QTest::newRow("timed out") << "throw";
    }
    // The viewer's rating goes from 7 in the fixture to 3 on the tap and to 4 after the reload.
    // All three values differ, so each check shows where its number came from.
    void ratingFlow()
    {
        QFETCH(QString, answer);
        uifakes::CrashReportsInTempDir reports;
        FakeCatalogue fake;
        fake.token = QStringLiteral("token");
        VideoContentModel rated = title("movie.json");
        // The components are held by a shared pointer. Pointing this record at a copy of its own
        // makes sure that the line below changes the rating in no other holder of them.
        rated.movie->components = std::make_shared<Components>(*rated.movie->components);
        rated.movie->components->userRate = 4; // what the service holds afterwards
        fake.contents = { title("movie.json"), rated };
        fake.ratingAnswer = answer == QStringLiteral("true");
        fake.ratingThrows = answer == QStringLiteral("throw");
        MovieDetailsPageState state(fake.backend());
        openAndSettle(state, fake, QStringLiteral("movie"), kMovieId);
        QSignalSpy popup(&state, &MovieDetailsPageState::ratePopupRequested);

        // The popup opens on the viewer's own rating.
        QVERIFY(state.requestRating());
        QCOMPARE(popup.count(), 1);
        // The signal carries the rating that the popup is to start from.
        QCOMPARE(popup.at(0).at(0).toInt(), 7);

        state.submitRating(3);
        // Shown at once, before the service answers.
        QCOMPARE(state.userRate(), 3);
        QVERIFY(state.isRated());
        QCOMPARE(fake.calls.last(), QStringLiteral("rating(3,tt0000041)"));
        // The reload waits for the answer to the rating; asked for at once, it could bring back
        // the value from before.
        QCOMPARE(fake.contentCalls, 1);
        // Whatever the answer, the title is loaded again and shows the service's value.
        QTRY_COMPARE(fake.contentCalls, 2);
        QTRY_VERIFY(!state.isLoading());
        // The shown 3 gives way to what the service holds, also when the rating was accepted.
        QCOMPARE(state.userRate(), 4);
    }

    // The sign-in check sits in requestRating, which opens the popup. submitRating sends what it
    // is given, here with an empty token, and counts on the popup having been allowed.
    void ratingNeedsSignInAndSendsZero()
    {
        FakeCatalogue fake;
        fake.contents = { title("series_no_components.json") };
        MovieDetailsPageState state(fake.backend());
        openAndSettle(state, fake, QStringLiteral("tvshow"), kSeriesId);
        QSignalSpy popup(&state, &MovieDetailsPageState::ratePopupRequested);
        QVERIFY(!state.requestRating());
        QCOMPARE(popup.count(), 0);
        QVERIFY(signInMessageShown());

        // Confirmed without touching a star: 0 goes out. A title without flags
        // shows as not rated and keeps no value of its own.
        QCOMPARE(state.userRate(), 0);
        QVERIFY(!state.isRated());
        state.submitRating(0);
        QCOMPARE(fake.calls.last(), QStringLiteral("rating(0,tt0000077)"));
        QCOMPARE(state.userRate(), 0);
        // The reload follows for a zero as for any other rating.
        QTRY_COMPARE(fake.contentCalls, 2);
    }

    void sendComment_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("spoiler");
        // A null variant stands for a new comment, any other for the id of the comment being
        // answered.
        QTest::addColumn<QVariant>("replyTo");
        QTest::addColumn<QString>("expectedCall");

        QTest::newRow("blank does nothing") << "  \n\t " << false << QVariant() << "";
        // A ticked spoiler box and a reply id do not make an empty text worth sending.
        QTest::newRow("empty does nothing") << "" << true << QVariant(QStringLiteral("c1")) << "";
        QTest::newRow("trimmed new comment")
            << "  خوب بود \n"
            << false << QVariant() << "sendComment(tt0000041,خوب بود,plain,null)";
        QTest::newRow("spoiler box ticked")
            << "پایانش" << true << QVariant() << "sendComment(tt0000041,پایانش,spoiler,null)";
        QTest::newRow("answer carries the comment id") << "موافقم" << false << QVariant(QStringLiteral("c2"))
                                                       << "sendComment(tt0000041,موافقم,plain,c2)";
    }
    void sendComment()
    {
        QFETCH(QString, typed);
        QFETCH(bool, spoiler);
        QFETCH(QVariant, replyTo);
        QFETCH(QString, expectedCall);

        FakeCatalogue fake;
        fake.token = QStringLiteral("token");
        fake.contents = { title("movie.json") };
        // The first page is used up by opening; the second is there for the reload after sending.
        fake.commentPages = { page("comments_page1.json"), page("comments_last.json") };
        MovieDetailsPageState state(fake.backend());
        openAndSettle(state, fake, QStringLiteral("movie"), kMovieId);
        const int before = int(fake.calls.size());
        QSignalSpy sent(&state, &MovieDetailsPageState::commentSent);

        state.sendComment(typed, spoiler, replyTo);
        if (expectedCall.isEmpty()) {
            // Refused before sending starts, so the send control does not flicker into its busy
            // state.
            QVERIFY(!state.commentSending());
            QTest::qWait(40);
            QCOMPARE(int(fake.calls.size()), before);
            QCOMPARE(sent.count(), 0);
            return;
        }
        // Set inside the call, before any answer, so that a second press straight after it is
        // already turned away.
        QVERIFY(state.commentSending());
        // A second press while sending is ignored.
        state.sendComment(typed, spoiler, replyTo);
        QTRY_VERIFY(!state.commentSending());
        QCOMPARE(fake.count(QStringLiteral("sendComment")), 1);
        // The first call after opening is the send itself; the comment request of the reload comes
        // after it.
        QCOMPARE(fake.calls.at(before), expectedCall);
        // The sheet may close, and the comments start again from the first page.
        QCOMPARE(sent.count(), 1);
        QTRY_VERIFY(!state.commentsLoading());
        QCOMPARE(fake.cursorsAsked.last(), 0);
        // The reload replaces the list: one row from the new first page, not the three old rows
        // and one more.
        QCOMPARE(state.comments()->rowCount(), 1);
    }

    void failedCommentKeepsTheSheetOpen()
    {
        FakeCatalogue fake;
        fake.token = QStringLiteral("token");
        fake.contents = { title("movie.json") };
        fake.commentPages = { page("comments_page1.json") };
        fake.sendAnswer = std::nullopt;
        MovieDetailsPageState state(fake.backend());
        openAndSettle(state, fake, QStringLiteral("movie"), kMovieId);
        QSignalSpy sent(&state, &MovieDetailsPageState::commentSent);
        // Awaited directly so that the result can be read; false tells the caller that nothing was
        // stored.
        QCOMPARE(QCoro::waitFor(state.runSendComment(QStringLiteral("سلام"), false, std::nullopt)), false);
        QCOMPARE(sent.count(), 0);
        QVERIFY(!state.commentSending()); // ready for another press
        QCOMPARE(state.comments()->rowCount(), 3); // not reloaded
        // The one request made on opening. A failed send must not throw away the list the viewer
        // is reading.
        QCOMPARE(fake.count(QStringLiteral("getComments")), 1);
    }

    void writeCommentAndPlayNeedSignIn()
    {
        FakeCatalogue fake;
        // The title loads without a token; signing in matters just for the actions tested here.
        fake.contents = { title("movie.json") };
        MovieDetailsPageState state(fake.backend());
        openAndSettle(state, fake, QStringLiteral("movie"), kMovieId);
        QSignalSpy sheet(&state, &MovieDetailsPageState::writeCommentRequested);
        QSignalSpy playing(&state, &MovieDetailsPageState::playingListRequested);
        QVERIFY(!state.openWriteComment(QVariant()));
        QVERIFY(signInMessageShown());
        // Without this, the message from the comment attempt would still be up and the check after
        // play() would pass whatever play() did.
        clearSnackBars();
        state.play();
        QVERIFY(signInMessageShown());
        QCOMPARE(sheet.count(), 0);
        QCOMPARE(playing.count(), 0);

        // A second page with its own fake shows that the same actions go through once there is a
        // token.
        FakeCatalogue signedIn;
        signedIn.token = QStringLiteral("token");
        signedIn.contents = { title("movie.json") };
        MovieDetailsPageState other(signedIn.backend());
        openAndSettle(other, signedIn, QStringLiteral("movie"), kMovieId);
        QSignalSpy otherSheet(&other, &MovieDetailsPageState::writeCommentRequested);
        QSignalSpy otherPlaying(&other, &MovieDetailsPageState::playingListRequested);
        QVERIFY(other.openWriteComment(QStringLiteral("c2")));
        QVERIFY(other.openWriteComment(QVariant()));
        QCOMPARE(otherSheet.at(0).at(0), QVariant(QStringLiteral("c2")));
        // The null id reaches the signal unchanged, so the sheet can tell a new comment from an
        // answer.
        QVERIFY(otherSheet.at(1).at(0).isNull());
        other.play();
        QCOMPARE(otherPlaying.count(), 1);
    }

    void searchJumps_data()
    {
        QTest::addColumn<QString>("jump");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<QString>("expectedPath");
        QTest::newRow("genre of a movie") << "genre"
                                          << "movie" << false << "/desktop-search-result";
        QTest::newRow("genre of a series") << "genre"
                                           << "tvshow" << false << "/desktop-search-result";
        QTest::newRow("country on desktop") << "country"
                                            << "movie" << false << "/desktop-search-result";
        QTest::newRow("language on desktop") << "language"
                                             << "tvshow" << false << "/desktop-search-result";
        QTest::newRow("country on mobile") << "country"
                                           << "tvshow" << true << "/mobile-search-result";
    }
    void searchJumps()
    {
        QFETCH(QString, jump);
        QFETCH(QString, type);
        QFETCH(bool, mobile);
        QFETCH(QString, expectedPath);

        FakeCatalogue fake;
        fake.token = QStringLiteral("token");
        fake.contents = { title("movie.json") };
        MovieDetailsPageState state(fake.backend());
        state.setMobile(mobile);
        // The fixture is the film in each row. The kind expected below therefore comes from the
        // type handed to start, not from the loaded record.
        openAndSettle(state, fake, type, kMovieId);
        const SearchTypeEnum kind
            = type == QStringLiteral("movie") ? SearchTypeEnum::movies : SearchTypeEnum::tvshows;

        // The index picks an entry from the page's own list: country 1 is France and language 0 is
        // Persian, as the expected records below show.
        if (jump == QStringLiteral("genre"))
            state.openGenre(0);
        else if (jump == QStringLiteral("country"))
            state.openCountry(1);
        else
            state.openLanguage(0);
        QCOMPARE(fake.pushedPaths, QStringList { expectedPath });
        const QVariantList args = fake.pushedArguments.at(0).toList();
        QCOMPARE(args.at(0).value<SearchTypeEnum>(), kind);

        if (jump == QStringLiteral("genre")) {
            // A genre travels as a plain record in a list of two, without the search parameters
            // that a country or language needs.
            QCOMPARE(args.size(), 2);
            const BaseInitModel genre = args.at(1).value<BaseInitModel>();
            // The missing name stays null on its way to the search page; that is the genre whose
            // Persian name is present.
            QCOMPARE(genre.toJson(), (Json { { "id", 3 }, { "name", nullptr }, { "faName", "درام" } }));
            return;
        }
        QCOMPARE(args.size(), 4);
        QVERIFY(args.at(1).isNull());
        // The type is checked on its own, because a null variant also turns into an empty string
        // and would pass the next line.
        QCOMPARE(args.at(2).typeId(), QMetaType::QString);
        QCOMPARE(args.at(2).toString(), QString());
        const SearchParam param = args.at(3).value<SearchParam>();
        // The desktop search starts at page 0 and carries no type in the parameter. The mobile one
        // starts at page 1 and repeats the type there.
        QCOMPARE(param.page, qint64(mobile ? 1 : 0));
        QCOMPARE(param.type, mobile ? std::optional<SearchTypeEnum>(kind) : std::nullopt);
        const Json expected = jump == QStringLiteral("country")
            ? Json { { "id", 7 }, { "name", "France" }, { "faName", "فرانسه" } }
            : Json { { "id", 2 }, { "name", "Persian" }, { "faName", "فارسی" } };
        // The pair of references lets one set of checks serve both jumps: the chosen field has to
        // hold the entry and the other has to stay empty.
        const auto &chosen
            = jump == QStringLiteral("country") ? param.userSelectedCountry : param.userSelectedLanguage;
        const auto &other
            = jump == QStringLiteral("country") ? param.userSelectedLanguage : param.userSelectedCountry;
        QVERIFY(chosen.has_value());
        QCOMPARE(chosen->toJson(), expected);
        QVERIFY(!other.has_value());
        QVERIFY(!param.genre.has_value());
    }

    void entriesOutOfRangeGoNowhere()
    {
        FakeCatalogue fake;
        fake.contents = { title("movie.json") };
        MovieDetailsPageState state(fake.backend());
        openAndSettle(state, fake, QStringLiteral("movie"), kMovieId);
        // The film has two genres, so 2 is the first index past the end; -1 below tries the other
        // side of a list.
        state.openGenre(2);
        state.openCountry(-1);
        state.openLanguage(1);
        QVERIFY(fake.pushedPaths.isEmpty());
    }

    void commentRows()
    {
        MovieCommentsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.append({});
        // Qt expects the last inserted row not to lie before the first, so an empty page must not
        // announce an insertion at all.
        QCOMPARE(inserted.count(), 0); // no empty batch
        model.append(page("comments_page1.json").commentList);

        const auto role
            = [&](int row, MovieCommentsModel::Role r) { return model.data(model.index(row), r); };
        // No answer list: the Persian zero and no toggle.
        QCOMPARE(role(0, MovieCommentsModel::ReplyCountTextRole).toString(), QStringLiteral("۰"));
        QCOMPARE(role(0, MovieCommentsModel::HasRepliesRole).toBool(), false);
        QCOMPARE(role(0, MovieCommentsModel::IsSpoilerRole).toBool(), false);
        // The day is padded to two digits, and two spaces stand between month and year; the
        // comparison is exact.
        QCOMPARE(role(0, MovieCommentsModel::DateTextRole).toString(), QStringLiteral("۰۲ فروردین  ۱۴۰۳"));
        QCOMPARE(role(0, MovieCommentsModel::AvatarUrlRole).toString(),
            QStringLiteral("http://media.test/user-upload/avatars/112/a/1.png"));

        // One answer, covered text, no author, a bad date.
        QCOMPARE(role(1, MovieCommentsModel::ReplyCountTextRole).toString(), QStringLiteral("۱"));
        QCOMPARE(role(1, MovieCommentsModel::HasRepliesRole).toBool(), true);
        QCOMPARE(role(1, MovieCommentsModel::IsSpoilerRole).toBool(), true);
        QCOMPARE(role(1, MovieCommentsModel::UserNameRole).toString(), QString());
        // A date that cannot be read gives an empty text instead of a wrong day.
        QCOMPARE(role(1, MovieCommentsModel::DateTextRole).toString(), QString());
        QCOMPARE(role(1, MovieCommentsModel::AvatarUrlRole).toString(), QString());
        const QVariantMap answer = role(1, MovieCommentsModel::RepliesRole).toList().at(0).toMap();
        QCOMPARE(answer.value(QStringLiteral("userName")).toString(), QStringLiteral("علی"));
        // The answered comment has no author: no "پاسخ به" line.
        QCOMPARE(answer.value(QStringLiteral("replyToText")).toString(), QString());
        // The last day of a leap year: the twelfth month has 30 days in 1403 and 29 in a common
        // year, so a conversion that ignores leap years fails here.
        QCOMPARE(answer.value(QStringLiteral("dateText")).toString(), QStringLiteral("۳۰ اسفند  ۱۴۰۳"));
        QCOMPARE(answer.value(QStringLiteral("isSpoiler")).toBool(), false);

        // Answers name the comment's author; each has its own spoiler flag.
        const QVariantList answers = role(2, MovieCommentsModel::RepliesRole).toList();
        QCOMPARE(answers.size(), 2);
        QCOMPARE(answers.at(0).toMap().value(QStringLiteral("replyToText")).toString(),
            QStringLiteral("پاسخ به نیما"));
        QCOMPARE(answers.at(0).toMap().value(QStringLiteral("isSpoiler")).toBool(), true);
        QCOMPARE(answers.at(1).toMap().value(QStringLiteral("isSpoiler")).toBool(), false);
        QCOMPARE(role(2, MovieCommentsModel::TextRole).toString(), QString());
        QCOMPARE(role(2, MovieCommentsModel::ReplyCountTextRole).toString(), QStringLiteral("۲"));

        // The answers toggle flips one row and says so.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.toggleReplies(1));
        QCOMPARE(role(1, MovieCommentsModel::ShowRepliesRole).toBool(), true);
        QCOMPARE(role(0, MovieCommentsModel::ShowRepliesRole).toBool(), false);
        // Just one notice for the one row; resetting the whole model would also make the view lose
        // its place.
        QCOMPARE(changed.count(), 1);
        QVERIFY(model.toggleReplies(1));
        QCOMPARE(role(1, MovieCommentsModel::ShowRepliesRole).toBool(), false);
        // The page holds rows 0 to 2, so 3 is the first row past the end and is refused.
        QVERIFY(!model.toggleReplies(3));
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    void closingThePageWhileRequestsRunIsSafe()
    {
        FakeCatalogue fake;
        fake.token = QStringLiteral("token");
        fake.contents = { title("movie.json") };
        fake.commentPages = { page("comments_page1.json") };
        // On the heap, so that the test can delete it in the middle of its requests while the
        // fake, which their functions point to, stays alive.
        auto *state = new MovieDetailsPageState(fake.backend());
        QTRY_COMPARE(state->accessToken(), fake.token);
        state->start(QVariantList { QStringLiteral("movie"), kMovieId });
        // Together with start, this leaves title, comment, rating and send requests unanswered
        // when the page goes.
        state->submitRating(5);
        state->sendComment(QStringLiteral("x"), false, QVariant());
        delete state;
        QTest::qWait(60); // every answer lands on a page that is gone
        // On a living page the answer to the rating would load the title a second time; a count of
        // 1 shows that no follow-up ran after the delete.
        QCOMPARE(fake.contentCalls, 1);
    }
};

QTEST_MAIN(TestDetailsState)
#include "test_details_state.moc"
