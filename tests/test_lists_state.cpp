// The favourites, watch list and profile screens' states: paging to the end
// of a list against the stand-in service (requests counted there), a failed
// page asked again by the viewer's next scroll, the tab bar, the kind a
// mobile watch list card opens with, deleting after the sheet answers, the
// profile's contact and the mobile menu with its sign-out.
#include "client_test_kit.h"
#include "config/router/router.h"
#include "core/widgets/mobile_profile_widget.h"
#include "features/main/presentation/library/favorite_page_state.h"
#include "features/main/presentation/library/profile_page_state.h"
#include "features/main/presentation/library/watch_list_page_state.h"
#include "features/main/presentation/widgets/desktop/side_menu_state.h"
#include "service_process.h"
#include "service_sign_in.h"
#include "ui_fakes.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <stdexcept>

namespace {

const QString kDemoPhone = QStringLiteral("09123456789");

int requestsInLog(const ServiceProcess &service, const QString &method, const QString &path)
{
    const QRegularExpression line(QStringLiteral("^%1 %2 ").arg(method, QRegularExpression::escape(path)),
        QRegularExpression::MultilineOption);
    return int(service.logText().count(line));
}

// The viewer moving a list of `rows` cards (100 px each) in an 800 px view
// from its top to its end. True when that asked for a page.
template <class State> bool scrollToEnd(State &state, int rows)
{
    const double content = rows * 100.0 + 2000;
    state.onScrolled(0, content, 800);
    return state.onScrolled(content - 800, content, 800);
}

QStringList ids(LibraryTitlesModel *model)
{
    QStringList list;
    for (int i = 0; i < model->rowCount(); ++i)
        list << model->index(i).data(LibraryTitlesModel::ImdbIdRole).toString();
    return list;
}

MovieContent title(const QString &id, const QString &type = QStringLiteral("movie"))
{
    return MovieContent::fromJson(Json { { "imdb_id", id.toStdString() }, { "type", type.toStdString() },
        { "name", ("name " + id).toStdString() } });
}

QList<MovieContent> titles(const QString &prefix, int count, const QString &type = QStringLiteral("movie"))
{
    QList<MovieContent> list;
    for (int i = 0; i < count; ++i)
        list << title(prefix + QString::number(i), type);
    return list;
}

// What a fake list answers to each request, in order.
enum class Answer { Page, Null, Throw };

template <class Page> QCoro::Task<std::optional<Page>> answerLater(Answer answer, Page page)
{
    uifakes::PendingAnswer pending;
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    if (answer == Answer::Throw)
        throw std::runtime_error("request timed out");
    if (answer == Answer::Null)
        co_return std::nullopt;
    co_return page;
}

QCoro::Task<bool> removalLater(Answer answer)
{
    uifakes::PendingAnswer pending;
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    if (answer == Answer::Throw)
        throw std::runtime_error("request timed out");
    co_return answer == Answer::Page;
}

// A fake list: page n holds `perPage` titles and points at n + 1, the last
// page points at nothing; answers are taken from `script` while it lasts.
template <class Page> struct FakeList {
    explicit FakeList(QString p)
        : prefix(std::move(p))
    {
    }
    QString prefix;
    int pages = 3;
    int perPage = 5;
    QList<Answer> script;
    QList<qint64> asked;

    QCoro::Task<std::optional<Page>> operator()(qint64 n)
    {
        asked << n;
        Page page;
        page.mixedContent = titles(prefix + QString::number(n) + QStringLiteral("_"), perPage);
        page.scrollIndex = n + 1 < pages ? OptInt(n + 1) : std::nullopt;
        const Answer answer = script.isEmpty() ? Answer::Page : script.takeFirst();
        return answerLater(answer, page);
    }
};

struct Pushes {
    QStringList paths;
    QVariantList arguments;
};

} // namespace

class TestListsState : public QObject {
    Q_OBJECT
    uifakes::CrashReportsInTempDir m_reports;
    QTemporaryDir m_tokens;

private slots:
    void initTestCase() { QVERIFY(m_tokens.isValid()); }
    void cleanup()
    {
        MobileProfileWidget::instance().dismiss();
        uifakes::settleAnswers();
    }

    // The demo viewer's favourites, paged by scrolling until the service
    // gives a null cursor: every page asked once, nothing asked after.
    void favouritesPageToTheEndAtTheService()
    {
        ServiceProcess service;
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        QVERIFY(signInClient(service, m_tokens.path(), kDemoPhone));

        qint64 now = 0;
        FavoritePageState::Backend backend = FavoritePageState::defaultBackend();
        backend.clock = [&now] { return now; };
        FavoritePageState state(backend);
        QAbstractItemModelTester tester(state.titles());
        state.start();
        QVERIFY(state.isLoading() && state.showsSpinner());
        QTRY_VERIFY_WITH_TIMEOUT(!state.isLoading(), 10000);
        QCOMPARE(state.titles()->count(), 20);

        for (int guard = 0; state.cursor() && guard < 10; ++guard) {
            QVERIFY(scrollToEnd(state, state.titles()->count()));
            QVERIFY(state.isLoading() && !state.showsSpinner());
            QTRY_VERIFY_WITH_TIMEOUT(!state.isLoading(), 10000);
        }
        QVERIFY(!state.cursor());
        QCOMPARE(state.titles()->count(), 55);
        const QStringList listed = ids(state.titles());
        QCOMPARE(QSet<QString>(listed.begin(), listed.end()).size(), listed.size());
        QCOMPARE(requestsInLog(service, QStringLiteral("GET"), QStringLiteral("/api/favorite")), 3);

        // The end of the list: scrolling, long after any back-off, asks nothing.
        for (int i = 0; i < 5; ++i) {
            now += 60000;
            QVERIFY(!scrollToEnd(state, state.titles()->count()));
        }
        QTest::qWait(200);
        QVERIFY(!state.isLoading());
        QCOMPARE(requestsInLog(service, QStringLiteral("GET"), QStringLiteral("/api/favorite")), 3);
    }

    // Both tabs ask their first page at opening; each then pages to its own
    // end when it is the tab shown, and switching asks nothing.
    void watchListTabsPageToTheirEndsAtTheService()
    {
        ServiceProcess service;
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        QVERIFY(signInClient(service, m_tokens.path(), kDemoPhone));
        const auto asked = [&service](const char *kind) {
            return requestsInLog(
                service, QStringLiteral("GET"), QStringLiteral("/api/wishlist/") + QLatin1String(kind));
        };

        qint64 now = 0;
        WatchListPageState::Backend backend = WatchListPageState::defaultBackend();
        backend.clock = [&now] { return now; };
        WatchListPageState state(backend);
        QAbstractItemModelTester movieTester(state.movies());
        QAbstractItemModelTester seriesTester(state.tvshows());
        state.start();
        QVERIFY(state.isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!state.isLoading(), 10000);
        QCOMPARE(asked("movie"), 1);
        QCOMPARE(asked("tvshow"), 1);
        QCOMPARE(state.movies()->count(), 20);
        QCOMPARE(state.tvshows()->count(), 20);

        for (const bool movies : { true, false }) {
            if (state.isMovieTab() != movies)
                state.switchTab();
            for (int guard = 0; (movies ? state.movieCursor() : state.tvshowCursor()) && guard < 10;
                 ++guard) {
                QVERIFY(scrollToEnd(state, state.shown()->count()));
                QTRY_VERIFY_WITH_TIMEOUT(!state.isLoading(), 10000);
            }
            now += 60000;
            QVERIFY(!scrollToEnd(state, state.shown()->count()));
        }
        QCOMPARE(state.movies()->count(), 50);
        QCOMPARE(state.tvshows()->count(), 45);
        state.switchTab();
        state.switchTab();
        QTest::qWait(200);
        QCOMPARE(asked("movie"), 3);
        QCOMPARE(asked("tvshow"), 3);
    }

    // A page that fails (no reply, or a time-out) keeps the list and the
    // cursor; the viewer's next scroll, once the back-off has passed, asks
    // the same page again.
    void failedPageIsAskedAgainByTheNextScroll_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("answer");
        for (const char *screen :
            { "favourites desktop", "favourites mobile", "watch list movies", "watch list series" }) {
            QTest::addRow("%s, no reply", screen) << QString::fromLatin1(screen) << int(Answer::Null);
            QTest::addRow("%s, time-out", screen) << QString::fromLatin1(screen) << int(Answer::Throw);
        }
    }
    void failedPageIsAskedAgainByTheNextScroll()
    {
        QFETCH(QString, screen);
        QFETCH(int, answer);
        qint64 now = 0;
        FakeList<FavoriteModel> favourites(QStringLiteral("f"));
        FakeList<WatchListModel> movies(QStringLiteral("m"));
        FakeList<WatchListModel> series(QStringLiteral("s"));
        const QList<Answer> script { Answer::Page, Answer(answer) };

        std::unique_ptr<QObject> owner;
        std::function<bool()> scroll;
        std::function<bool()> loading;
        std::function<QStringList()> shown;
        QList<qint64> *asked = nullptr;
        if (screen.startsWith(QLatin1String("favourites"))) {
            favourites.script = script;
            asked = &favourites.asked;
            FavoritePageState::Backend b;
            b.favorites = [&favourites](qint64 n) { return favourites(n); };
            b.clock = [&now] { return now; };
            auto *state = new FavoritePageState(b);
            state->setMobile(screen.endsWith(QLatin1String("mobile")));
            owner.reset(state);
            state->start();
            scroll = [state] { return scrollToEnd(*state, state->titles()->count()); };
            loading = [state] { return state->isLoading(); };
            shown = [state] { return ids(state->titles()); };
        } else {
            const bool tvshows = screen.endsWith(QLatin1String("series"));
            (tvshows ? series : movies).script = script;
            asked = tvshows ? &series.asked : &movies.asked;
            WatchListPageState::Backend b;
            b.movieWatchList = [&movies](qint64 n) { return movies(n); };
            b.tvshowWatchList = [&series](qint64 n) { return series(n); };
            b.clock = [&now] { return now; };
            auto *state = new WatchListPageState(b);
            owner.reset(state);
            state->start();
            if (tvshows)
                state->switchTab();
            scroll = [state] { return scrollToEnd(*state, state->shown()->count()); };
            loading = [state] { return state->isLoading(); };
            shown = [state] { return ids(state->shown()); };
        }
        QTRY_VERIFY(!loading());
        const QStringList firstPage = shown();
        QCOMPARE(firstPage.size(), 5);

        QVERIFY(scroll());
        QTRY_VERIFY(!loading());
        QCOMPARE(*asked, (QList<qint64> { 0, 1 }));
        QCOMPARE(shown(), firstPage);

        // Only the viewer's scrolling asks again, and not at once.
        QTest::qWait(100);
        QVERIFY(!scroll());
        QCOMPARE(asked->size(), 2);
        now += ScrollPager::backOffMs(1);
        QVERIFY(scroll());
        QTRY_VERIFY(!loading());
        QCOMPARE(*asked, (QList<qint64> { 0, 1, 1 }));
        QCOMPARE(shown().size(), 10);
        QCOMPARE(shown().mid(0, 5), firstPage);
    }

    // Either half of the tab bar shows the other tab; nothing loads, both
    // lists stay, and a tab with titles keeps them while the other still
    // waits for its first page.
    void tabBarSwitchesWithoutLoading()
    {
        FakeList<WatchListModel> movies(QStringLiteral("m"));
        FakeList<WatchListModel> series(QStringLiteral("s"));
        // The series answer late.
        WatchListPageState::Backend b;
        b.movieWatchList = [&movies](qint64 n) { return movies(n); };
        bool seriesAnswered = false;
        b.tvshowWatchList
            = [&series, &seriesAnswered](qint64 n) -> QCoro::Task<std::optional<WatchListModel>> {
            series.asked << n;
            uifakes::PendingAnswer pending;
            co_await QCoro::sleepFor(std::chrono::milliseconds(300));
            seriesAnswered = true;
            WatchListModel page;
            page.mixedContent = titles(QStringLiteral("s"), 3, QStringLiteral("tvshow"));
            page.scrollIndex = std::nullopt;
            co_return page;
        };
        WatchListPageState state(b);
        QSignalSpy tabs(&state, &WatchListPageState::isMovieTabChanged);
        QVERIFY(state.isMovieTab());
        state.start();
        QCOMPARE(movies.asked, QList<qint64> { 0 });
        QCOMPARE(series.asked, QList<qint64> { 0 });
        QTRY_COMPARE(state.movies()->count(), 5);
        QVERIFY(!seriesAnswered);
        QVERIFY(state.isLoading()); // one flag for both tabs
        QVERIFY(!state.showsSpinner());

        state.switchTab();
        QVERIFY(!state.isMovieTab());
        QCOMPARE(state.shown(), state.tvshows());
        QVERIFY(state.showsSpinner());
        state.switchTab();
        QVERIFY(state.isMovieTab());
        QVERIFY(!state.showsSpinner());
        QCOMPARE(tabs.size(), 2);

        QTRY_VERIFY(seriesAnswered && !state.isLoading());
        state.switchTab();
        QCOMPARE(ids(state.shown()).size(), 3);
        QCOMPARE(state.movies()->count(), 5);
        QCOMPARE(movies.asked.size() + series.asked.size(), 2);
    }

    // A card opens the details with [type, imdbId]; on the mobile watch list
    // the type is the tab's, whatever the title says.
    void cardOpensDetails_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::newRow("favourites desktop") << "favourites" << false << "/desktop-movie-details"
                                            << "own";
        QTest::newRow("favourites mobile") << "favourites" << true << "/mobile-movie-details"
                                           << "own";
        QTest::newRow("movies desktop") << "movies" << false << "/desktop-movie-details"
                                        << "own";
        QTest::newRow("series desktop") << "series" << false << "/desktop-movie-details"
                                        << "own";
        QTest::newRow("movies mobile") << "movies" << true << "/mobile-movie-details"
                                       << "movie";
        QTest::newRow("series mobile") << "series" << true << "/mobile-movie-details"
                                       << "tvshow";
    }
    void cardOpensDetails()
    {
        QFETCH(QString, screen);
        QFETCH(bool, mobile);
        QFETCH(QString, path);
        QFETCH(QString, type);
        // Every title claims a kind that no tab has, so the source shows.
        const auto oddPage = [](qint64) -> QCoro::Task<std::optional<WatchListModel>> {
            WatchListModel page;
            page.mixedContent = { title(QStringLiteral("tt1"), QStringLiteral("odd")),
                title(QStringLiteral("tt2"), QStringLiteral("odd")) };
            page.scrollIndex = std::nullopt;
            co_return page;
        };
        Pushes pushes;
        const auto push = [&pushes](const QString &p, const QVariant &a) {
            pushes.paths << p;
            pushes.arguments << a;
        };
        std::unique_ptr<QObject> owner;
        std::function<void(int)> open;
        if (screen == QLatin1String("favourites")) {
            FavoritePageState::Backend b;
            b.favorites = [oddPage](qint64 n) -> QCoro::Task<std::optional<FavoriteModel>> {
                const auto page = co_await oddPage(n);
                FavoriteModel fav;
                fav.mixedContent = page->mixedContent;
                fav.scrollIndex = std::nullopt;
                co_return fav;
            };
            b.push = push;
            auto *state = new FavoritePageState(b);
            owner.reset(state);
            state->setMobile(mobile);
            QCoro::waitFor(state->getData());
            open = [state](int row) { state->openTitle(row); };
        } else {
            WatchListPageState::Backend b;
            b.movieWatchList = oddPage;
            b.tvshowWatchList = oddPage;
            b.push = push;
            auto *state = new WatchListPageState(b);
            owner.reset(state);
            state->setMobile(mobile);
            QCoro::waitFor(state->getMoive());
            QCoro::waitFor(state->getTvshow());
            if (screen == QLatin1String("series"))
                state->switchTab();
            open = [state](int row) { state->openTitle(row); };
        }
        open(1);
        open(7); // no such card
        QCOMPARE(pushes.paths, QStringList { path });
        const QString expectedType = type == QLatin1String("own") ? QStringLiteral("odd") : type;
        QCOMPARE(pushes.arguments.first().toList(), (QVariantList { expectedType, QStringLiteral("tt2") }));
    }

    // Deleting: the sheet asks with the title's name; only a confirmation
    // sends the removal (for the list shown) and takes the card away at once,
    // whatever the service then says.
    void deletion_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QVariant>("sheetAnswer");
        QTest::addColumn<int>("service");
        QTest::addColumn<QStringList>("expectedRemovals");
        const QVariant yes(true);
        const QVariant none;
        struct Screen {
            const char *name;
            const char *removal;
        };
        for (const Screen s : { Screen { "favourites", "favorite tt1" }, Screen { "movies", "movie tt1" },
                 Screen { "series", "tvshow tt1" } }) {
            const QString name = QString::fromLatin1(s.name);
            const QStringList one { QString::fromLatin1(s.removal) };
            QTest::addRow("%s confirmed", s.name) << name << yes << int(Answer::Page) << one;
            QTest::addRow("%s confirmed, service refuses", s.name) << name << yes << int(Answer::Null) << one;
            QTest::addRow("%s confirmed, service times out", s.name)
                << name << yes << int(Answer::Throw) << one;
            QTest::addRow("%s cancelled", s.name) << name << none << int(Answer::Page) << QStringList();
            QTest::addRow("%s answered false", s.name)
                << name << QVariant(false) << int(Answer::Page) << QStringList();
        }
    }
    void deletion()
    {
        QFETCH(QString, screen);
        QFETCH(QVariant, sheetAnswer);
        QFETCH(int, service);
        QFETCH(QStringList, expectedRemovals);

        QStringList asked; // the names the sheet showed
        QStringList removals;
        QVariant answer = sheetAnswer;
        const auto confirm = [&asked, &answer](QString name) -> QCoro::Task<QVariant> {
            asked << name;
            uifakes::PendingAnswer pending;
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            co_return answer;
        };
        const auto remover = [&removals, service](const char *kind) {
            return [&removals, service, kind](QString id) {
                removals << QString::fromLatin1(kind) + u' ' + id;
                return removalLater(Answer(service));
            };
        };
        const auto page = [](qint64) -> QCoro::Task<std::optional<WatchListModel>> {
            WatchListModel p;
            p.mixedContent = { title(QStringLiteral("tt0")), title(QStringLiteral("tt1")),
                title(QStringLiteral("tt2")) };
            p.scrollIndex = std::nullopt;
            co_return p;
        };

        std::unique_ptr<QObject> owner;
        LibraryTitlesModel *shown = nullptr;
        std::function<QCoro::Task<>(int)> remove;
        if (screen == QLatin1String("favourites")) {
            FavoritePageState::Backend b;
            b.favorites = [page](qint64 n) -> QCoro::Task<std::optional<FavoriteModel>> {
                FavoriteModel fav;
                fav.mixedContent = (co_await page(n))->mixedContent;
                co_return fav;
            };
            b.deleteFavorite = remover("favorite");
            b.confirmDelete = confirm;
            auto *state = new FavoritePageState(b);
            owner.reset(state);
            QCoro::waitFor(state->getData());
            shown = state->titles();
            remove = [state](int row) { return state->runDelete(row); };
        } else {
            WatchListPageState::Backend b;
            b.movieWatchList = page;
            b.tvshowWatchList = page;
            b.deleteMovieWishList = remover("movie");
            b.deleteTvshowWishList = remover("tvshow");
            b.confirmDelete = confirm;
            auto *state = new WatchListPageState(b);
            owner.reset(state);
            QCoro::waitFor(state->getMoive());
            QCoro::waitFor(state->getTvshow());
            if (screen == QLatin1String("series"))
                state->switchTab();
            shown = state->shown();
            remove = [state](int row) { return state->runDelete(row); };
        }
        QAbstractItemModelTester tester(shown);
        QCoro::waitFor(remove(1));
        QCOMPARE(asked, QStringList { QStringLiteral("name tt1") });
        QCOMPARE(removals, expectedRemovals);
        QCOMPARE(ids(shown),
            expectedRemovals.isEmpty()
                ? (QStringList { QStringLiteral("tt0"), QStringLiteral("tt1"), QStringLiteral("tt2") })
                : (QStringList { QStringLiteral("tt0"), QStringLiteral("tt2") }));
    }

    // The real sheet: its name is the card's; a sheet opened over another
    // dismisses the first, whose card stays, and only the confirmed card goes.
    void deletionWithTheRealSheet()
    {
        QStringList removals;
        FavoritePageState::Backend b;
        b.favorites = [](qint64) -> QCoro::Task<std::optional<FavoriteModel>> {
            FavoriteModel fav;
            fav.mixedContent = titles(QStringLiteral("tt"), 4);
            fav.scrollIndex = std::nullopt;
            co_return fav;
        };
        b.deleteFavorite = [&removals](QString id) {
            removals << id;
            return removalLater(Answer::Page);
        };
        b.confirmDelete
            = [](QString name) { return MobileProfileWidget::instance().showDeleteBottomSheet(name); };
        FavoritePageState state(b);
        QCoro::waitFor(state.getData());
        MobileProfileWidget &sheet = MobileProfileWidget::instance();

        state.requestDelete(0);
        QCOMPARE(sheet.sheetName(), QStringLiteral("name tt0"));
        state.requestDelete(3);
        QVERIFY(sheet.sheetOpen());
        QCOMPARE(sheet.sheetName(), QStringLiteral("name tt3"));
        QTest::qWait(20);
        QCOMPARE(state.titles()->count(), 4);
        sheet.confirm();
        QTRY_COMPARE(ids(state.titles()), (QStringList { "tt0", "tt1", "tt2" }));

        state.requestDelete(1);
        sheet.dismiss();
        QTest::qWait(20);
        QCOMPARE(ids(state.titles()), (QStringList { "tt0", "tt1", "tt2" }));
        QTRY_COMPARE(removals, QStringList { "tt3" });
    }

    // At the service: a confirmed removal sticks, so the list loaded again
    // (a new opening) no longer holds it.
    void removalAtTheServiceSticks()
    {
        ServiceProcess service;
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        QVERIFY(signInClient(service, m_tokens.path(), kDemoPhone));
        MobileProfileWidget &sheet = MobileProfileWidget::instance();

        QString gone;
        {
            FavoritePageState state;
            state.start();
            QTRY_VERIFY_WITH_TIMEOUT(!state.isLoading() && state.titles()->count() > 0, 10000);
            gone = ids(state.titles()).at(2);
            state.requestDelete(2);
            QCOMPARE(sheet.sheetOpen(), true);
            sheet.confirm();
            QTRY_VERIFY(!ids(state.titles()).contains(gone));
            QTRY_COMPARE(
                requestsInLog(service, QStringLiteral("DELETE"), QStringLiteral("/api/favorite")), 1);
        }
        FavoritePageState again;
        again.start();
        QTRY_VERIFY_WITH_TIMEOUT(!again.isLoading() && again.titles()->count() == 20, 10000);
        QVERIFY(!ids(again.titles()).contains(gone));

        WatchListPageState list;
        list.start();
        QTRY_VERIFY_WITH_TIMEOUT(!list.isLoading() && list.tvshows()->count() > 0, 10000);
        list.switchTab();
        const QString series = ids(list.tvshows()).first();
        list.requestDelete(0);
        sheet.confirm();
        QTRY_COMPARE(
            requestsInLog(service, QStringLiteral("DELETE"), QStringLiteral("/api/wishlist/tvshow")), 1);
        WatchListPageState reopened;
        reopened.start();
        QTRY_VERIFY_WITH_TIMEOUT(!reopened.isLoading() && reopened.tvshows()->count() == 20, 10000);
        QVERIFY(!ids(reopened.tvshows()).contains(series));
        QCOMPARE(reopened.movies()->count(), 20);
    }

    // The contact is the phone, else the e-mail; the desktop label says which.
    void profileContact_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("picture");
        QTest::newRow("phone and e-mail")
            << R"({"user":{"username":"سارا","phone":"09121112233","email":"s@x.ir","image":"a.png"}})"
            << "09121112233"
            << "شماره همراه"
            << "سارا" << true;
        QTest::newRow("e-mail only") << R"({"user":{"username":"سارا","email":"s@x.ir"}})"
                                     << "s@x.ir"
                                     << "ایمیل"
                                     << "سارا" << false;
        QTest::newRow("empty phone") << R"({"user":{"phone":"","email":"s@x.ir","image":""}})"
                                     << "s@x.ir"
                                     << "ایمیل"
                                     << "" << false;
        QTest::newRow("no user") << R"({})"
                                 << ""
                                 << "ایمیل"
                                 << "" << false;
        QTest::newRow("no profile") << ""
                                    << ""
                                    << "ایمیل"
                                    << "" << false;
    }
    void profileContact()
    {
        QFETCH(QString, json);
        QFETCH(QString, contact);
        QFETCH(QString, label);
        QFETCH(QString, name);
        QFETCH(bool, picture);
        ProfilePageState::Backend b;
        b.profile = [json]() -> std::optional<ProfileModel> {
            if (json.isEmpty())
                return std::nullopt;
            return ProfileModel::fromJson(Json::parse(json.toStdString()));
        };
        ProfilePageState state(b);
        QCOMPARE(state.contact(), contact);
        QCOMPARE(state.contactLabel(), label);
        QCOMPARE(state.name(), name);
        QCOMPARE(state.pictureUrl().endsWith(QLatin1String("upload/a.png")), picture);
        QCOMPARE(state.pictureUrl().isEmpty(), !picture);
    }

    // Loading once per creation; on mobile only after the probe resolved,
    // and an offline probe keeps what is held.
    void profileLoads_data()
    {
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("lookups");
        QTest::addColumn<int>("loads");
        QTest::newRow("desktop") << false << false << 0 << 1;
        QTest::newRow("mobile online") << true << true << 1 << 1;
        QTest::newRow("mobile offline") << true << false << 1 << 0;
    }
    void profileLoads()
    {
        QFETCH(bool, mobile);
        QFETCH(bool, online);
        QFETCH(int, lookups);
        QFETCH(int, loads);
        int looked = 0;
        int loaded = 0;
        ProfilePageState::Backend b;
        b.lookupHost = [&looked, online] {
            ++looked;
            return uifakes::later(online);
        };
        b.getUser = [&loaded]() -> QCoro::Task<bool> {
            ++loaded;
            co_return co_await uifakes::later(true);
        };
        ProfilePageState state(b);
        state.setMobile(mobile);
        QSignalSpy loading(&state, &ProfilePageState::isLoadingChanged);
        state.start();
        state.start();
        QTRY_COMPARE(looked, lookups);
        QTest::qWait(100);
        QTRY_COMPARE(loaded, loads);
        QTRY_VERIFY(!state.isLoading());
        QCOMPARE(loading.size(), loads * 2);
    }

    // The mobile menu: four entries in order, each leading where it says;
    // signing out clears both tokens and leaves nothing to go back to.
    void mobileMenu()
    {
        clienttest::setUp(QStringLiteral("http://127.0.0.1:9/"), m_tokens.path());
        clienttest::storeTokens(QStringLiteral("access-1"), QStringLiteral("refresh-1"));

        Router router(nullptr);
        router.setInitialLocation(QStringLiteral("/mobile-main"));
        router.start();
        router.go(QStringLiteral("/mobile-profile"));
        ProfilePageState::Backend b;
        b.signOut = signOutTokens;
        b.go = [&router](const QString &path, const QVariant &arguments, bool clear) {
            router.go(path, arguments, clear);
        };
        ProfilePageState state(b);
        const QVariantList menu = state.menu();
        QStringList shown;
        for (const QVariant &entry : menu)
            shown << entry.toMap().value(QStringLiteral("icon")).toString() + u' '
                    + entry.toMap().value(QStringLiteral("text")).toString();
        QCOMPARE(shown,
            (QStringList { QStringLiteral("assets/image/svg/watchlist-line.svg لیست تماشا"),
                QStringLiteral("assets/image/svg/heart.svg علاقه\u200cمندی ها"),
                QStringLiteral("assets/image/svg/downloads.svg دانلود ها"),
                QStringLiteral("assets/image/svg/settings.svg تنظیمات"),
                QStringLiteral("assets/image/svg/logout.svg خروج از حساب") }));

        const QStringList before = router.paths();
        const QStringList targets { QStringLiteral("/mobile-watchlist"), QStringLiteral("/mobile-favorites"),
            QStringLiteral("/mobile-downloads"), QStringLiteral("/mobile-settings") };
        for (int i = 0; i < targets.size(); ++i) {
            state.activate(i);
            QCOMPARE(router.currentPath(), targets.at(i));
            router.backRoute();
            QCOMPARE(router.paths(), before);
        }

        state.activate(ProfilePageState::SignOut);
        QCOMPARE(router.paths(), QStringList { QStringLiteral("/mobile-login") });
        router.backRoute();
        QCOMPARE(router.paths(), QStringList { QStringLiteral("/mobile-login") });
        QTRY_COMPARE(clienttest::storedAccessToken(), QString());
        QTRY_COMPARE(clienttest::storedRefreshToken(), QString());
    }
};

QTEST_MAIN(TestListsState)
#include "test_lists_state.moc"
