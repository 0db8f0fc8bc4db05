// The list screens after a failed load: each state says why (no reply or an
// unreadable one), asks nothing by itself, and its retry asks exactly once.
// An empty answer is no failure.
#include "core/json/json.h"
#include "core/network/errors.h"
#include "core/network/load_failure.h"
#include "features/main/presentation/library/favorite_page_state.h"
#include "features/main/presentation/library/profile_page_state.h"
#include "features/main/presentation/library/watch_list_page_state.h"
#include "features/main/presentation/search_page/search_page_state.h"
#include "features/main/presentation/search_page/search_result_page_state.h"
#include "features/main/presentation/search_page/typing_search_page_state.h"
#include "support/ui_fakes.h"

#include <QtTest>
#include <memory>

namespace {

enum class Fault { None, NoReply, Unreadable, TimeOut };

MovieContent title(const QString &id)
{
    MovieContent t;
    t.imdbId = id;
    t.name = id;
    t.type = QStringLiteral("movie");
    return t;
}

// The first answer of a screen's request: an empty page (None), null (the
// repositories' result on the HTTP client's error), or a thrown error; every
// later answer is a page with one title.
struct Script {
    Fault first = Fault::None;
    int calls = 0;

    template <class Page> QCoro::Task<std::optional<Page>> answer(Page empty, Page full)
    {
        const int call = ++calls;
        const Fault fault = first;
        uifakes::PendingAnswer pending;
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        if (call > 1)
            co_return full;
        switch (fault) {
        case Fault::None:
            co_return empty;
        case Fault::NoReply:
            co_return std::nullopt;
        case Fault::Unreadable:
            throw FormatError("mixedContent: not an array");
        case Fault::TimeOut:
            throw TimeoutError("the service did not answer within 45000 ms");
        }
        co_return std::nullopt;
    }
};

// One screen, driven the same way for every fault.
struct Screen {
    std::shared_ptr<QObject> state;
    std::function<LoadFailure()> failure;
    std::function<bool()> retry;
    std::function<bool()> loading;
    std::function<int()> shown; // titles (or 1 for a profile) on show
};

// What every screen's state has alike; `shown` counts what it holds.
template <class State> Screen screenOf(const std::shared_ptr<State> &state, std::function<int()> shown)
{
    return { state, [state] { return state->failure(); }, [state] { return state->retry(); },
        [state] { return state->isLoading(); }, std::move(shown) };
}

Screen favorites(Script &script)
{
    FavoritePageState::Backend b;
    b.favorites = [&script](qint64) {
        FavoriteModel empty;
        empty.scrollIndex = 1;
        FavoriteModel full = empty;
        full.mixedContent = { title(QStringLiteral("tt1")) };
        return script.answer(empty, full);
    };
    auto state = std::make_shared<FavoritePageState>(b);
    state->start();
    return screenOf(state, [state] { return state->titles()->count(); });
}

Screen watchList(Script &script)
{
    WatchListPageState::Backend b;
    const auto page = [&script](qint64) {
        WatchListModel empty;
        empty.scrollIndex = 1;
        WatchListModel full = empty;
        full.mixedContent = { title(QStringLiteral("tt1")) };
        return script.answer(empty, full);
    };
    b.movieWatchList = page;
    // The series tab answers at once with nothing: only the movies fail.
    b.tvshowWatchList
        = [](qint64) { return uifakes::later(std::optional<WatchListModel>(WatchListModel())); };
    auto state = std::make_shared<WatchListPageState>(b);
    state->start();
    return screenOf(state, [state] { return state->movies()->count(); });
}

Screen discover(Script &script)
{
    SearchPageState::Backend b;
    b.discover = [&script](qint64) {
        DiscoverModel empty;
        DiscoverModel full;
        DiscoverContent content;
        content.movies = QList<MovieContent> { title(QStringLiteral("tt1")) };
        full.discoverContent = content;
        return script.answer(empty, full);
    };
    b.push = [](const QString &, const QVariant &) {};
    auto state = std::make_shared<SearchPageState>(b);
    state->start();
    return screenOf(state, [state] { return state->movies()->count(); });
}

Screen typing(Script &script)
{
    TypingSearchPageState::Backend b;
    b.flashSearch = [&script](QString, qint64) {
        TypingSearchModel full;
        full.movies = { title(QStringLiteral("tt1")) };
        return script.answer(TypingSearchModel(), full);
    };
    b.push = [](const QString &, const QVariant &) {};
    b.back = [] {};
    auto state = std::make_shared<TypingSearchPageState>(b);
    state->open(QStringLiteral("wolf"));
    return screenOf(state, [state] { return state->movies()->count(); });
}

Screen results(Script &script, bool mobileFlash)
{
    SearchResultPageState::Backend b;
    b.search = [&script](SearchParam) {
        return script.answer(QList<MovieContent>(), QList<MovieContent> { title(QStringLiteral("tt1")) });
    };
    b.flashSearch = [&script](QString, qint64) {
        TypingSearchModel full;
        full.movies = { title(QStringLiteral("tt1")) };
        return script.answer(TypingSearchModel(), full);
    };
    b.push = [](const QString &, const QVariant &) {};
    b.pushForResult = [](const QString &, const QVariant &) { return uifakes::later(QVariant()); };
    b.back = [] {};
    auto state = std::make_shared<SearchResultPageState>(b);
    state->setMobile(mobileFlash);
    state->open(
        mobileFlash ? QVariantList { QVariant(), QVariant(), QStringLiteral("wolf") } : QVariantList {});
    return screenOf(state,
        [state] { return state->isFlash() ? state->flashMovies()->count() : state->results()->count(); });
}

Screen profile(Script &script)
{
    auto held = std::make_shared<bool>(false);
    ProfilePageState::Backend b;
    b.profile = [held]() -> std::optional<ProfileModel> {
        if (!*held)
            return std::nullopt;
        ProfileModel p;
        User u;
        u.username = QStringLiteral("viewer");
        p.user = u;
        return p;
    };
    b.getUser = [&script, held]() -> QCoro::Task<bool> {
        // A profile has no empty answer: None stands for one that came.
        const auto came = co_await script.answer(std::optional<int>(1), std::optional<int>(1));
        *held = came.has_value();
        co_return came.has_value();
    };
    auto state = std::make_shared<ProfilePageState>(b);
    state->start();
    return screenOf(state, [state] { return state->name().isEmpty() ? 0 : 1; });
}

} // namespace

class TestScreensFailure : public QObject {
    Q_OBJECT
    uifakes::CrashReportsInTempDir m_reports;

private slots:
    void cleanup() { uifakes::settleAnswers(); }

    void failedLoadSaysWhyAndRetriesOnce_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<LoadFailure>("expected");
        const QStringList screens { "favorites", "watchList", "discover", "typing", "results", "mobileFlash",
            "profile" };
        for (const QString &screen : screens) {
            const QByteArray name = screen.toLatin1();
            QTest::newRow(name + " no reply") << screen << Fault::NoReply << LoadFailure::Connection;
            QTest::newRow(name + " unreadable") << screen << Fault::Unreadable << LoadFailure::Unreadable;
            QTest::newRow(name + " time-out") << screen << Fault::TimeOut << LoadFailure::Connection;
            if (screen != QLatin1String("profile"))
                QTest::newRow(name + " empty page") << screen << Fault::None << LoadFailure::None;
        }
    }
    void failedLoadSaysWhyAndRetriesOnce()
    {
        QFETCH(QString, screen);
        QFETCH(Fault, fault);
        QFETCH(LoadFailure, expected);
        Script script;
        script.first = fault;
        Screen s = screen == QLatin1String("favorites") ? favorites(script)
            : screen == QLatin1String("watchList")      ? watchList(script)
            : screen == QLatin1String("discover")       ? discover(script)
            : screen == QLatin1String("typing")         ? typing(script)
            : screen == QLatin1String("results")        ? results(script, false)
            : screen == QLatin1String("mobileFlash")    ? results(script, true)
                                                        : profile(script);
        QTRY_VERIFY(!s.loading());
        QCOMPARE(script.calls, 1);
        QCOMPARE(s.failure(), expected);
        QCOMPARE(s.shown(), 0);
        QTest::qWait(200); // nothing asks again by itself
        QCOMPARE(script.calls, 1);

        if (expected == LoadFailure::None) {
            QVERIFY(!s.retry()); // nothing failed: nothing to retry
            QCOMPARE(script.calls, 1);
            return;
        }
        QVERIFY(s.retry());
        QVERIFY(s.loading());
        QCOMPARE(s.failure(), LoadFailure::None); // the indicator, not the notice, while it runs
        QVERIFY(!s.retry()); // a second tap while it runs sends nothing
        QTRY_VERIFY(!s.loading());
        QCOMPARE(script.calls, 2);
        QCOMPARE(s.failure(), LoadFailure::None);
        QCOMPARE(s.shown(), 1);
        QVERIFY(!s.retry());
        QCOMPARE(script.calls, 2);
    }

    // The typing search asks again for the offset that failed, not the next.
    void typingRetryAsksTheFailedOffset()
    {
        QList<qint64> asked;
        TypingSearchPageState::Backend b;
        b.flashSearch = [&asked](QString, qint64 start) {
            asked << start;
            TypingSearchModel page;
            page.movies = { title(QStringLiteral("tt%1").arg(start)) };
            return uifakes::later(asked.size() == 2 ? std::nullopt : std::optional<TypingSearchModel>(page));
        };
        b.push = [](const QString &, const QVariant &) {};
        b.back = [] {};
        TypingSearchPageState state(b);
        state.open(QStringLiteral("wolf"));
        QTRY_VERIFY(!state.isLoading());
        state.load();
        QTRY_VERIFY(!state.isLoading());
        QCOMPARE(state.failure(), LoadFailure::Connection);
        QVERIFY(state.retry());
        QTRY_VERIFY(!state.isLoading());
        QCOMPARE(asked, (QList<qint64> { 0, 20, 20 }));
        QCOMPARE(state.movies()->count(), 2);
    }

    void kindOfAnError_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<LoadFailure>("expected");
        QTest::newRow("record shape") << 0 << LoadFailure::Unreadable;
        QTest::newRow("json type") << 1 << LoadFailure::Unreadable;
        QTest::newRow("no connection") << 2 << LoadFailure::Connection;
        QTest::newRow("time-out") << 3 << LoadFailure::Connection;
        QTest::newRow("anything else") << 4 << LoadFailure::Connection;
    }
    void kindOfAnError()
    {
        QFETCH(int, error);
        QFETCH(LoadFailure, expected);
        std::exception_ptr thrown;
        try {
            switch (error) {
            case 0:
                throw FormatError("items: not an array");
            case 1:
                (void)Json::parse("[1]").at("x");
                break;
            case 2:
                throw HttpClientError(std::nullopt, nullptr, "connection refused");
            case 3:
                throw TimeoutError("late");
            default:
                throw std::logic_error("odd");
            }
        } catch (...) {
            thrown = std::current_exception();
        }
        QVERIFY(thrown);
        QCOMPARE(loadFailureOf(thrown), expected);
        QCOMPARE(loadFailureOf(nullptr), LoadFailure::None);
    }
};

QTEST_MAIN(TestScreensFailure)
#include "test_screens_failure.moc"
