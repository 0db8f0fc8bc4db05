// The search screens' states against fakes that answer later, as the network
// does: the genre tiles' ids, the discover block, the submit rules, the
// typing-search offsets, the results route's forms, the chips and what each
// removal does, the mobile flash mode, the filter screen's controls, and
// replies of superseded requests.
#include "features/main/presentation/search_page/search_filter_page_state.h"
#include "features/main/presentation/search_page/search_filters.h"
#include "features/main/presentation/search_page/search_page_state.h"
#include "features/main/presentation/search_page/search_result_page_state.h"
#include "features/main/presentation/search_page/typing_search_page_state.h"
#include "ui_fakes.h"

#include <QAbstractItemModelTester>
#include <QtTest>
#include <stdexcept>

using OptGenres = std::optional<QList<BaseInitModel>>;
using OptFlag = std::optional<bool>;
Q_DECLARE_METATYPE(OptGenres)
Q_DECLARE_METATYPE(OptFlag)

namespace {

struct Push {
    QString path;
    QVariant arguments;
};

MovieContent title(const QString &id, const char *type = "movie")
{
    MovieContent t;
    t.imdbId = id;
    t.type = QString::fromLatin1(type);
    t.name = id;
    return t;
}

QList<MovieContent> titles(const QString &prefix, int count)
{
    QList<MovieContent> list;
    for (int i = 0; i < count; ++i)
        list << title(prefix + QString::number(i));
    return list;
}

BaseInitModel entry(std::optional<qint64> id, const QString &faName, const QString &name = {})
{
    BaseInitModel e;
    e.id = id;
    if (!faName.isNull())
        e.faName = faName;
    if (!name.isEmpty())
        e.name = name;
    return e;
}

template <class T> QCoro::Task<T> throwLater(int ms = 20)
{
    uifakes::PendingAnswer pending;
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    throw std::runtime_error("request timed out");
}

QStringList chipTexts(const QVariantList &chips)
{
    QStringList texts;
    for (const QVariant &c : chips)
        texts << c.toMap().value(QStringLiteral("text")).toString()
                + (c.toMap().value(QStringLiteral("removable")).toBool() ? QString()
                                                                         : QStringLiteral("(fixed)"));
    return texts;
}

// A list of titles as a page that came.
QCoro::Task<std::optional<QList<MovieContent>>> asPage(QCoro::Task<QList<MovieContent>> titles)
{
    co_return co_await std::move(titles);
}

// Every search and flash request, and what the pages opened.
struct Recorder {
    QList<SearchParam> searches;
    QList<QPair<QString, qint64>> flashes;
    QList<Push> pushes;
    int backs = 0;
    // Replies by call number; a missing one is an empty page after 20 ms.
    std::function<QCoro::Task<QList<MovieContent>>(int call, SearchParam)> searchReply;
    std::function<QCoro::Task<std::optional<TypingSearchModel>>(int call, QString, qint64)> flashReply;
    QVariant filterResult;
    QList<QVariant> filterArguments;

    SearchResultPageState::Backend resultBackend()
    {
        SearchResultPageState::Backend b;
        b.search = [this](SearchParam p) {
            searches << p;
            return asPage(
                searchReply ? searchReply(int(searches.size()), p) : uifakes::later(QList<MovieContent>()));
        };
        b.flashSearch = [this](QString text, qint64 start) {
            flashes << qMakePair(text, start);
            return flashReply ? flashReply(int(flashes.size()), text, start)
                              : uifakes::later(std::optional<TypingSearchModel>(TypingSearchModel()));
        };
        b.push = [this](const QString &path, const QVariant &args) { pushes << Push { path, args }; };
        b.pushForResult = [this](const QString &, const QVariant &args) {
            filterArguments << args;
            return uifakes::later(filterResult);
        };
        b.back = [this] { ++backs; };
        return b;
    }
};

TypingSearchModel flash(int movies, int series, int people = 0)
{
    TypingSearchModel m;
    m.movies = titles(QStringLiteral("m"), movies);
    m.tvshows = titles(QStringLiteral("s"), series);
    for (int i = 0; i < people; ++i) {
        PeopleList p;
        p.name = QStringLiteral("p%1").arg(i);
        m.people << p;
    }
    return m;
}

// Drives a results page to its first reply.
void settle(SearchResultPageState &state)
{
    QTRY_VERIFY(!state.isLoading());
}

} // namespace

class TestSearchState : public QObject {
    Q_OBJECT
    uifakes::CrashReportsInTempDir m_reports;

private slots:
    void cleanup() { uifakes::settleAnswers(); }

    // ---- Search page ----

    void genreTilesTakeInitIds_data()
    {
        QTest::addColumn<OptGenres>("init");
        QTest::addColumn<QList<QVariant>>("ids"); // per tile, null when none
        const QVariant none;
        QTest::newRow("no init record")
            << OptGenres() << QList<QVariant> { none, none, none, none, none, none };
        QTest::newRow("last of one name wins") << OptGenres(
            QList<BaseInitModel> { entry(3, QStringLiteral("کمدی")), entry(9, QStringLiteral("کمدی")) })
                                               << QList<QVariant> { 9, none, none, none, none, none };
        QTest::newRow("exact names, any order")
            << OptGenres(QList<BaseInitModel> { entry(7, QStringLiteral("رمانتیک")),
                   entry(1, QStringLiteral("اکشن")), entry(2, QStringLiteral("درام ")),
                   entry(4, QStringLiteral("علمی-تخیلی")), entry(5, QStringLiteral("ترسناک")) })
            << QList<QVariant> { none, 4, 5, 1, none, 7 };
    }
    void genreTilesTakeInitIds()
    {
        QFETCH(OptGenres, init);
        QFETCH(QList<QVariant>, ids);
        QList<Push> pushes;
        SearchPageState::Backend b;
        b.initGenres = [init] { return init; };
        b.discover = [](qint64) { return uifakes::later(std::optional<DiscoverModel>()); };
        b.push = [&](const QString &path, const QVariant &args) { pushes << Push { path, args }; };
        SearchPageState state(b);
        state.start();
        QCOMPARE(state.genres().size(), 6);
        for (int i = 0; i < 6; ++i) {
            const auto &id = state.genres().at(i).id;
            QCOMPARE(id ? QVariant(*id) : QVariant(), ids.at(i));
        }
        // A tile searches among movies with its entry, picture and all.
        state.openGenre(0);
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.at(0).path, QStringLiteral("/desktop-search-result"));
        const QVariantList args = pushes.at(0).arguments.toList();
        QCOMPARE(searchfilters::kindFrom(args.at(0)), SearchTypeEnum::movies);
        const auto genre = searchfilters::entryFrom(args.at(1));
        QCOMPARE(genre->faName, QStringLiteral("کمدی"));
        QCOMPARE(genre->imagePath, QStringLiteral("assets/image/png/comedy.png"));
    }

    // Discover is asked once, for cursor 1; its rows fill and the recent
    // searches show on the desktop only, until "پاک کردن".
    void discoverOnceAndHistoryBlock()
    {
        for (const bool mobile : { false, true }) {
            QList<qint64> asked;
            SearchPageState::Backend b;
            b.initGenres = [] { return std::nullopt; };
            b.discover = [&](qint64 cursor) {
                asked << cursor;
                return uifakes::later(std::optional<DiscoverModel>(DiscoverModel::fromJson(Json::parse(
                    R"({"discoverContent":{"movies":[{"imdb_id":"tt1","type":"movie"}],"tvshows":[]},
                        "scrollIndex":2,"searchHistory":["باران","wolf"]})"))));
            };
            b.push = [](const QString &, const QVariant &) {};
            SearchPageState state(b);
            state.setMobile(mobile);
            QAbstractItemModelTester tester(
                state.movies(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            QVERIFY(state.isLoading());
            state.start();
            state.start();
            QTRY_VERIFY(!state.isLoading());
            QCOMPARE(asked, QList<qint64> { 1 });
            QCOMPARE(state.movies()->count(), 1);
            QCOMPARE(state.tvshows()->count(), 0);
            QCOMPARE(
                state.searchHistory(), (QStringList { QStringLiteral("باران"), QStringLiteral("wolf") }));
            QCOMPARE(state.historyVisible(), !mobile);
            state.clearHistory();
            QVERIFY(!state.historyVisible());
        }
    }

    // A failed, an empty and a timed-out discover: tiles stay, rows empty,
    // no block, and the page leaves its loading state.
    void discoverFailures()
    {
        for (int kind = 0; kind < 3; ++kind) {
            SearchPageState::Backend b;
            b.initGenres = [] { return std::nullopt; };
            b.discover = [kind](qint64) {
                if (kind == 2)
                    return throwLater<std::optional<DiscoverModel>>();
                return uifakes::later(kind == 0 ? std::optional<DiscoverModel>()
                                                : std::optional<DiscoverModel>(DiscoverModel::fromJson(
                                                    Json::parse(R"({"searchHistory":[]})"))));
            };
            b.push = [](const QString &, const QVariant &) {};
            SearchPageState state(b);
            state.start();
            QTRY_VERIFY(!state.isLoading());
            QVERIFY(!state.historyVisible());
            QCOMPARE(state.genreTiles().size(), 6);
            QCOMPARE(state.movies()->count(), 0);
        }
    }

    void searchPageSubmit_data()
    {
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path"); // "" when nothing opens
        QTest::addColumn<QVariant>("arguments");
        QTest::newRow("desktop empty") << false << QString() << QString() << QVariant();
        QTest::newRow("desktop spaces") << false << QStringLiteral("   ") << QString() << QVariant();
        QTest::newRow("desktop as typed")
            << false << QStringLiteral("  wolf ") << QStringLiteral("/desktop-typing-search")
            << QVariant(QStringLiteral("  wolf "));
        QTest::newRow("mobile spaces") << true << QStringLiteral(" \t") << QString() << QVariant();
        QTest::newRow("mobile as typed")
            << true << QStringLiteral(" باران") << QStringLiteral("/mobile-search-result")
            << QVariant(QVariantList { QVariant(), QVariant(), QStringLiteral(" باران") });
    }
    void searchPageSubmit()
    {
        QFETCH(bool, mobile);
        QFETCH(QString, text);
        QFETCH(QString, path);
        QFETCH(QVariant, arguments);
        QList<Push> pushes;
        SearchPageState::Backend b;
        b.push = [&](const QString &p, const QVariant &a) { pushes << Push { p, a }; };
        SearchPageState state(b);
        state.setMobile(mobile);
        int focusDropped = 0;
        connect(&state, &SearchPageState::focusReleaseRequested, this, [&] { ++focusDropped; });
        state.submit(text);
        QCOMPARE(focusDropped, mobile ? 1 : 0);
        QCOMPARE(pushes.size(), path.isEmpty() ? 0 : 1);
        if (!path.isEmpty()) {
            QCOMPARE(pushes.at(0).path, path);
            QCOMPARE(pushes.at(0).arguments, arguments);
        }
    }

    // ---- Typing-search page ----

    // Offsets advance by 20 per load, empty or not; the full-page indicator
    // shows while a column of titles is empty; a submit starts over at 0.
    void typingSearchOffsets()
    {
        QList<QPair<QString, qint64>> asked;
        TypingSearchPageState::Backend b;
        b.flashSearch = [&](QString text, qint64 start) {
            asked << qMakePair(text, start);
            // First reply: 5 movies and no series; later ones empty.
            return uifakes::later(
                std::optional<TypingSearchModel>(asked.size() == 1 ? flash(5, 0, 2) : flash(0, 0)));
        };
        b.push = [](const QString &, const QVariant &) {};
        b.back = [] {};
        TypingSearchPageState state(b);
        QAbstractItemModelTester tester(
            state.movies(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        state.open(QStringLiteral(" wolf "));
        QVERIFY(state.fullPageLoading());
        QTRY_VERIFY(!state.isLoading());
        QCOMPARE(state.movies()->count(), 5);
        QCOMPARE(state.people()->count(), 2);
        for (int i = 0; i < 2; ++i) {
            state.load();
            QVERIFY2(state.fullPageLoading(), "no series yet: only the indicator");
            QTRY_VERIFY(!state.isLoading());
        }
        QCOMPARE(state.start(), 60);
        QCOMPARE(asked,
            (QList<QPair<QString, qint64>> { { QStringLiteral(" wolf "), 0 },
                { QStringLiteral(" wolf "), 20 }, { QStringLiteral(" wolf "), 40 } }));

        state.setText(QStringLiteral("  "));
        QVERIFY(!state.submit());
        QCOMPARE(asked.size(), 3);
        state.setText(QStringLiteral("dune"));
        QVERIFY(state.submit());
        QCOMPARE(state.movies()->count(), 0);
        QTRY_VERIFY(!state.isLoading());
        QCOMPARE(asked.last(), qMakePair(QStringLiteral("dune"), qint64(0)));
        QCOMPARE(state.start(), 20);
    }

    // A submit while a load runs: the earlier text's reply is dropped and
    // the offset advances once.
    void typingSearchDropsSupersededReply()
    {
        TypingSearchPageState::Backend b;
        b.flashSearch = [](QString text, qint64) {
            // The old text answers last.
            return uifakes::later(
                std::optional<TypingSearchModel>(flash(text == QLatin1String("old") ? 3 : 1, 1)),
                text == QLatin1String("old") ? 120 : 20);
        };
        b.push = [](const QString &, const QVariant &) {};
        b.back = [] {};
        TypingSearchPageState state(b);
        state.open(QStringLiteral("old"));
        state.setText(QStringLiteral("new"));
        state.submit();
        QTest::qWait(250);
        QCOMPARE(state.movies()->count(), 1);
        QCOMPARE(state.start(), 20);
        QVERIFY(!state.isLoading());
    }

    void typingSearchNavigation()
    {
        QList<Push> pushes;
        int backs = 0;
        TypingSearchPageState::Backend b;
        b.flashSearch = [](QString, qint64) {
            TypingSearchModel m;
            m.movies = { title(QStringLiteral("tt1"), "tvshow") };
            m.tvshows = { title(QStringLiteral("tt2"), "movie") };
            return uifakes::later(std::optional<TypingSearchModel>(m));
        };
        b.push = [&](const QString &p, const QVariant &a) { pushes << Push { p, a }; };
        b.back = [&] { ++backs; };
        TypingSearchPageState state(b);
        state.open(QStringLiteral("x"));
        QTRY_VERIFY(!state.isLoading());
        state.openKind(true);
        state.openKind(false);
        state.openTitle(false, 0);
        state.openTitle(true, 0);
        state.back();
        QCOMPARE(pushes.size(), 4);
        QCOMPARE(pushes.at(0).path, QStringLiteral("/desktop-search-result"));
        QCOMPARE(pushes.at(0).arguments.toList().size(), 1);
        QCOMPARE(searchfilters::kindFrom(pushes.at(0).arguments.toList().at(0)), SearchTypeEnum::tvshows);
        QCOMPARE(searchfilters::kindFrom(pushes.at(1).arguments.toList().at(0)), SearchTypeEnum::movies);
        // The column decides the kind, not the title's own type.
        QCOMPARE(pushes.at(2).arguments,
            QVariant(QVariantList { QStringLiteral("movie"), QStringLiteral("tt1") }));
        QCOMPARE(pushes.at(3).arguments,
            QVariant(QVariantList { QStringLiteral("tvshow"), QStringLiteral("tt2") }));
        QCOMPARE(backs, 1);
    }

    // ---- Results page ----

    void resultsRouteForms_data()
    {
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<bool>("flashMode");
        QTest::addColumn<QString>("field");
        // What the first search or flash request carried.
        QTest::addColumn<QString>("expected");

        SearchParam country;
        country.page = 0;
        country.userSelectedCountry = entry(77, QStringLiteral("ایران"), QStringLiteral("Iran"));
        SearchParam mobileCountry = country;
        mobileCountry.page = 1;
        mobileCountry.type = SearchTypeEnum::tvshows;
        const QVariant comedy = QVariant::fromValue(entry(12, QStringLiteral("کمدی")));
        const QVariant movies = searchfilters::toVariant(SearchTypeEnum::movies);
        const QVariant tvshows = searchfilters::toVariant(SearchTypeEnum::tvshows);

        QTest::newRow("desktop genre tile") << false << QVariant(QVariantList { movies, comedy }) << false
                                            << QString() << QStringLiteral("movies 1 q= genre=12");
        QTest::newRow("mobile genre tile") << true << QVariant(QVariantList { movies, comedy }) << false
                                           << QString() << QStringLiteral("movies 1 q=null genre=12");
        QTest::newRow("typing-search arrow") << false << QVariant(QVariantList { tvshows }) << false
                                             << QString() << QStringLiteral("tvshows 1 q= genre=null");
        QTest::newRow("mobile text") << true
                                     << QVariant(
                                            QVariantList { QVariant(), QVariant(), QStringLiteral("wolf") })
                                     << true << QStringLiteral("wolf") << QStringLiteral("flash wolf 0");
        QTest::newRow("desktop text")
            << false << QVariant(QVariantList { QVariant(), QVariant(), QStringLiteral(" wolf") }) << false
            << QStringLiteral(" wolf") << QStringLiteral("tvshows 1 q= wolf genre=null");
        QTest::newRow("desktop details country")
            << false << QVariant(QVariantList { movies, QVariant(), QString(), QVariant::fromValue(country) })
            << false << QString() << QStringLiteral("movies 1 q= genre=null country=77");
        QTest::newRow("mobile details country")
            << true
            << QVariant(QVariantList { tvshows, QVariant(), QString(), QVariant::fromValue(mobileCountry) })
            << false << QString() << QStringLiteral("tvshows 1 q=null genre=null country=77");
        // As a JSON start argument gives them: texts and maps.
        QTest::newRow("plain values") << false
                                      << QVariant(QVariantList { QStringLiteral("movies"),
                                             QVariantMap { { QStringLiteral("id"), 5 },
                                                 { QStringLiteral("faName"), QStringLiteral("درام") } } })
                                      << false << QString() << QStringLiteral("movies 1 q= genre=5");
        QTest::newRow("kind of another type")
            << false << QVariant(QVariantList { 42, QStringLiteral("x") }) << false << QString()
            << QStringLiteral("tvshows 1 q= genre=null");
    }
    void resultsRouteForms()
    {
        QFETCH(bool, mobile);
        QFETCH(QVariant, arguments);
        QFETCH(bool, flashMode);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        Recorder rec;
        SearchResultPageState state(rec.resultBackend());
        state.setMobile(mobile);
        state.open(arguments);
        settle(state);
        QCOMPARE(state.isFlash(), flashMode);
        QCOMPARE(state.fieldText(), field);
        QString seen;
        if (flashMode) {
            QCOMPARE(rec.flashes.size(), 1);
            QCOMPARE(rec.searches.size(), 0);
            seen = QStringLiteral("flash %1 %2").arg(rec.flashes.at(0).first).arg(rec.flashes.at(0).second);
        } else {
            QCOMPARE(rec.searches.size(), 1);
            QCOMPARE(rec.flashes.size(), 0);
            const SearchParam &p = rec.searches.at(0);
            seen = QStringLiteral("%1 %2 q=%3 genre=%4")
                       .arg(p.type == SearchTypeEnum::movies ? QStringLiteral("movies")
                                                             : QStringLiteral("tvshows"))
                       .arg(p.page)
                       .arg(p.query ? *p.query : QStringLiteral("null"))
                       .arg(p.genre && p.genre->id ? QString::number(*p.genre->id) : QStringLiteral("null"));
            if (p.userSelectedCountry)
                seen += QStringLiteral(" country=%1").arg(*p.userSelectedCountry->id);
            QCOMPARE(state.param().page, p.page + 1);
        }
        QCOMPARE(seen, expected);
    }

    void chipsInOrder()
    {
        SearchParam p;
        QCOMPARE(searchfilters::chips(p), QVariantList());
        p.type = SearchTypeEnum::tvshows;
        p.query = QStringLiteral("wolf");
        p.genre = entry(1, QStringLiteral("درام"));
        p.userSelectedOrderList = entry(2, QStringLiteral("جدیدترین"), QStringLiteral("newest"));
        p.userSelectedIMDBrate = entry(3, QString(), QStringLiteral("7"));
        p.userSelectedUsersRate = entry(1, QString(), QStringLiteral("5"));
        p.userSelectedCountry = entry(4, QStringLiteral("ایران"));
        p.userSelectedLanguage = entry(5, QStringLiteral("فارسی"));
        p.dubbed = true;
        p.subtitle = true;
        QCOMPARE(chipTexts(searchfilters::chips(p)),
            (QStringList { QStringLiteral("سریال ها(fixed)"), QStringLiteral("جستجو: wolf"),
                QStringLiteral("درام"), QStringLiteral("newest"), QStringLiteral("امتیاز IMDB: 7"),
                QStringLiteral("امتیاز کاربران: 5"), QStringLiteral("کشور سازنده: ایران"),
                QStringLiteral("زبان: فارسی"), QStringLiteral("دوبله"), QStringLiteral("زیرنویس فارسی") }));
        // Conditions that show no chip: an empty text, false flags, the text in flash mode.
        SearchParam q;
        q.type = SearchTypeEnum::movies;
        q.query = QString();
        q.dubbed = false;
        q.subtitle = false;
        QCOMPARE(chipTexts(searchfilters::chips(q)), QStringList { QStringLiteral("فیلم ها(fixed)") });
        QCOMPARE(chipTexts(searchfilters::chips(p, false)).size(), 9);
        QVERIFY(!searchfilters::clear(p, QStringLiteral("type")));
    }

    // Each removal clears its field and starts over from page 1 with an
    // emptied list; the text chip also empties the mobile field.
    void chipRemoval_data()
    {
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<QString>("key");
        for (const bool mobile : { false, true })
            for (const char *key : { "query", "genre", "order", "imdbRate", "usersRate", "country",
                     "language", "dubbed", "subtitle" })
                QTest::addRow("%s %s", mobile ? "mobile" : "desktop", key)
                    << mobile << QString::fromLatin1(key);
    }
    void chipRemoval()
    {
        QFETCH(bool, mobile);
        QFETCH(QString, key);
        SearchParam p;
        p.page = 1;
        p.type = SearchTypeEnum::movies;
        p.genre = entry(1, QStringLiteral("درام"));
        p.userSelectedOrderList = entry(2, QStringLiteral("x"), QStringLiteral("newest"));
        p.userSelectedIMDBrate = entry(3, QString(), QStringLiteral("7"));
        p.userSelectedUsersRate = entry(1, QString(), QStringLiteral("5"));
        p.userSelectedCountry = entry(4, QStringLiteral("ایران"));
        p.userSelectedLanguage = entry(5, QStringLiteral("فارسی"));
        p.dubbed = true;
        p.subtitle = true;
        Recorder rec;
        rec.searchReply = [](int, SearchParam) { return uifakes::later(titles(QStringLiteral("t"), 3)); };
        SearchResultPageState state(rec.resultBackend());
        state.setMobile(mobile);
        state.open(QVariantList { QVariant(), QVariant(), QString(), QVariant::fromValue(p) });
        settle(state);
        state.setFieldText(QStringLiteral("wolf"));
        QVERIFY(state.submit());
        settle(state);
        QCOMPARE(state.results()->count(), 3);
        const int chipsBefore = int(state.chips().size());

        state.removeChip(key);
        QCOMPARE(state.results()->count(), 0);
        settle(state);
        QCOMPARE(state.chips().size(), chipsBefore - 1);
        const SearchParam &sent = rec.searches.last();
        QCOMPARE(sent.page, 1);
        QCOMPARE(searchfilters::chips(sent).size(), chipsBefore - 1);
        if (key == QLatin1String("query")) {
            QVERIFY(!sent.query.has_value());
            QCOMPARE(state.fieldText(), mobile ? QString() : QStringLiteral("wolf"));
        }
        if (key == QLatin1String("dubbed"))
            QVERIFY(!sent.dubbed.has_value());
        QVERIFY(!state.isFlash());
        QCOMPARE(state.param().page, 2);
    }

    // The flash mode: entered only with a text; a kind-only filter keeps it
    // with a new flash request; a filter leaves it; the text chip is hidden
    // in it; a parameter without a kind comes back as movies.
    void mobileFlashMode()
    {
        Recorder rec;
        SearchResultPageState state(rec.resultBackend());
        state.setMobile(true);
        state.open(QVariantList { QVariant(), QVariant(), QStringLiteral("wolf") });
        QVERIFY(state.fullPageLoading());
        settle(state);
        QVERIFY(state.isFlash());
        QVERIFY(state.showFlashMovies() && state.showFlashSeries());
        QVERIFY(chipTexts(state.chips()).isEmpty());
        // Scrolling asks nothing in flash mode.
        QVERIFY(!state.onScrolled(0, 2000, 800));
        QVERIFY(!state.onScrolled(1150, 2000, 800));

        // Kind only (and the null kind comes back as movies): still flash.
        const SearchParam copy
            = searchfilters::paramFrom(QVariant::fromValue(searchfilters::copyOf(state.param()))).value();
        QCOMPARE(copy.type, SearchTypeEnum::movies);
        rec.filterResult = QVariant::fromValue(copy);
        QCoro::waitFor(state.runOpenFilter());
        QVERIFY(state.isFlash());
        QVERIFY(state.showFlashMovies() && !state.showFlashSeries());
        settle(state);
        QCOMPARE(rec.flashes.size(), 2);
        QCOMPARE(rec.searches.size(), 0);

        // Closed without confirming: nothing changes, nothing is asked.
        rec.filterResult = QVariant();
        QCoro::waitFor(state.runOpenFilter());
        QCOMPARE(rec.flashes.size() + rec.searches.size(), 2);

        // A genre: the results mode, from page 1, with the field's text.
        SearchParam withGenre = copy;
        withGenre.genre = entry(1, QStringLiteral("درام"));
        withGenre.page = 7;
        rec.filterResult = QVariant::fromValue(withGenre);
        state.setFieldText(QStringLiteral(" wolf  "));
        QCoro::waitFor(state.runOpenFilter());
        QVERIFY(!state.isFlash());
        settle(state);
        QCOMPARE(rec.searches.size(), 1);
        QCOMPARE(rec.searches.at(0).page, 1);
        QCOMPARE(rec.searches.at(0).query, QStringLiteral("wolf"));
        QVERIFY(chipTexts(state.chips()).contains(QStringLiteral("جستجو: wolf")));

        // A submit keeps the mode: results now.
        state.setFieldText(QStringLiteral("dune"));
        QVERIFY(state.submit());
        settle(state);
        QCOMPARE(rec.searches.size(), 2);
        QCOMPARE(rec.flashes.size(), 2);
    }

    void resultsSubmit()
    {
        for (const bool mobile : { false, true }) {
            Recorder rec;
            SearchResultPageState state(rec.resultBackend());
            state.setMobile(mobile);
            int focusDropped = 0;
            connect(&state, &SearchResultPageState::focusReleaseRequested, this, [&] { ++focusDropped; });
            state.open(QVariantList { searchfilters::toVariant(SearchTypeEnum::movies) });
            settle(state);
            state.setFieldText(QStringLiteral("   "));
            QVERIFY(!state.submit());
            QCOMPARE(rec.searches.size(), 1);
            state.setFieldText(QStringLiteral("  dune "));
            QVERIFY(state.submit());
            settle(state);
            QCOMPARE(rec.searches.size(), 2);
            QCOMPARE(rec.searches.at(1).query, QStringLiteral("dune"));
            QCOMPARE(rec.searches.at(1).page, 1);
            QCOMPARE(focusDropped, mobile ? 2 : 0);
        }
    }

    // A submit while a page is in flight: the older reply (arriving last)
    // is dropped, and the page number advances once.
    void resultsDropSupersededReply()
    {
        Recorder rec;
        rec.searchReply = [](int call, SearchParam) {
            return uifakes::later(
                titles(call == 1 ? QStringLiteral("old") : QStringLiteral("new"), call == 1 ? 5 : 2),
                call == 1 ? 150 : 20);
        };
        SearchResultPageState state(rec.resultBackend());
        state.open(QVariantList { searchfilters::toVariant(SearchTypeEnum::movies) });
        state.setFieldText(QStringLiteral("new"));
        state.submit();
        QTest::qWait(300);
        QCOMPARE(state.results()->count(), 2);
        QCOMPARE(state.results()->titles().at(0).imdbId, QStringLiteral("new0"));
        QCOMPARE(state.param().page, 2);
        QVERIFY(!state.isLoading());
    }

    // Paging: near the end while nothing loads asks the next page; a
    // time-out ends the loading and keeps the page; an empty page advances
    // and ends the list until it starts over.
    void resultsPaging()
    {
        Recorder rec;
        rec.searchReply = [](int call, SearchParam) {
            if (call == 2)
                return throwLater<QList<MovieContent>>();
            return uifakes::later(
                call == 1 || call == 4 ? titles(QStringLiteral("a"), 20) : QList<MovieContent>());
        };
        qint64 now = 0;
        auto backend = rec.resultBackend();
        backend.clock = [&now] { return now; };
        SearchResultPageState state(backend);
        QAbstractItemModelTester tester(
            state.results(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        state.open(QVariantList { searchfilters::toVariant(SearchTypeEnum::movies) });
        QVERIFY(state.fullPageLoading());
        settle(state);
        state.onScrolled(0, 3000, 800);
        QVERIFY(!state.onScrolled(100, 3000, 800)); // far from the end
        QVERIFY(state.onScrolled(2000, 3000, 800));
        QVERIFY(!state.fullPageLoading()); // the list stays in view
        settle(state);
        QCOMPARE(rec.searches.last().page, 2);
        QCOMPARE(state.param().page, 2); // timed out: the same page next time
        now += 60000;
        QVERIFY(state.onScrolled(2100, 3000, 800));
        settle(state);
        QCOMPARE(rec.searches.last().page, 2);
        QCOMPARE(state.param().page, 3); // the empty page counted
        QCOMPARE(state.results()->count(), 20);

        // The end: however long the viewer scrolls there, nothing is asked.
        now += 60000;
        for (const double y : { 2150.0, 2000.0, 2200.0 })
            QVERIFY(!state.onScrolled(y, 3000, 800));
        QCOMPARE(rec.searches.size(), 3);
        // A new search starts the list over.
        state.setFieldText(QStringLiteral("b"));
        state.submit();
        settle(state);
        QCOMPARE(rec.searches.size(), 4);
        QCOMPARE(state.results()->count(), 20);
        state.onScrolled(0, 3000, 800);
        QVERIFY(state.onScrolled(2000, 3000, 800));
        settle(state);
        QCOMPARE(rec.searches.size(), 5);
    }

    // ---- Filter screen ----

    void filterDropDowns()
    {
        InitModel init;
        init.genres
            = QList<BaseInitModel> { entry(1, QStringLiteral("درام")), entry(2, QStringLiteral("اکشن")) };
        init.orderList = QList<BaseInitModel> { entry(1, QString(), QStringLiteral("newest")) };
        init.countries = QList<BaseInitModel> { entry(4, QStringLiteral("ایران")) };
        init.languages = QList<BaseInitModel> {};
        SearchFilterPageState::Backend b;
        b.initModel = [init] { return std::optional<InitModel>(init); };
        QList<QVariant> returned;
        b.back = [&](const QVariant &r) { returned << r; };
        SearchFilterPageState state(b);

        SearchParam p;
        p.page = 3;
        p.genre = entry(2, QStringLiteral("اکشن"));
        p.userSelectedIMDBrate = BaseInitModel::fromJson(Json::parse(R"({"id":3,"name":"7"})"));
        // From a title's details: ids the init lists do not hold.
        p.userSelectedCountry = entry(99, QStringLiteral("ژاپن"), QStringLiteral("Japan"));
        p.userSelectedLanguage = entry(98, QStringLiteral("ژاپنی"));
        state.open(QVariant::fromValue(searchfilters::copyOf(p)));

        QCOMPARE(state.choices(QStringLiteral("genre")),
            (QStringList { QStringLiteral("هیچکدام"), QStringLiteral("درام"), QStringLiteral("اکشن") }));
        QCOMPARE(state.chosenIndex(QStringLiteral("genre")), 2);
        QCOMPARE(state.choices(QStringLiteral("imdbRate")).at(4), QStringLiteral("7"));
        QCOMPARE(state.chosenIndex(QStringLiteral("imdbRate")), 4);
        QCOMPARE(state.choices(QStringLiteral("order")).at(1), QStringLiteral("newest"));
        QCOMPARE(state.chosenIndex(QStringLiteral("order")), -1);
        // Kept and offered as a choice of their own; the others still taken over.
        QCOMPARE(state.choices(QStringLiteral("country")).last(), QStringLiteral("ژاپن"));
        QCOMPARE(state.chosenIndex(QStringLiteral("country")), 2);
        QCOMPARE(state.chosenIndex(QStringLiteral("language")), 1);

        // "هیچکدام" clears; another pick writes the entry.
        state.pick(QStringLiteral("genre"), 0);
        QVERIFY(!state.param().genre);
        QCOMPARE(state.chosenIndex(QStringLiteral("genre")), -1);
        state.pick(QStringLiteral("usersRate"), 6);
        QCOMPARE(state.param().userSelectedUsersRate->name, QStringLiteral("9"));

        state.confirm();
        state.close();
        QCOMPARE(returned.size(), 2);
        const auto back = searchfilters::paramFrom(returned.at(0));
        QVERIFY(back);
        QCOMPARE(back->page, 3);
        QCOMPARE(back->userSelectedCountry->id, 99);
        QVERIFY(!returned.at(1).isValid());
    }

    void filterWithoutInit()
    {
        SearchFilterPageState::Backend b;
        b.initModel = [] { return std::nullopt; };
        b.back = [](const QVariant &) {};
        SearchFilterPageState state(b);
        SearchParam p;
        p.genre = entry(2, QStringLiteral("اکشن"));
        p.userSelectedUsersRate = entry(0, QString(), QStringLiteral("4"));
        state.open(QVariant::fromValue(searchfilters::copyOf(p)));
        QVERIFY(!state.param().genre);
        QCOMPARE(state.chosenIndex(QStringLiteral("usersRate")), 1);
        for (const char *field : { "genre", "order", "country", "language" })
            QCOMPARE(state.choices(QString::fromLatin1(field)), QStringList { QStringLiteral("هیچکدام") });
        // The copy turned the missing kind into movies.
        QCOMPARE(state.kind(), QStringLiteral("movies"));
    }

    void filterCheckBoxes_data()
    {
        QTest::addColumn<OptFlag>("start");
        QTest::addColumn<QString>("action"); // "box:true", "box:false" or "label"
        QTest::addColumn<OptFlag>("after");
        QTest::newRow("label on null") << OptFlag() << QStringLiteral("label") << OptFlag(true);
        QTest::newRow("label on true") << OptFlag(true) << QStringLiteral("label") << OptFlag(false);
        QTest::newRow("label on false") << OptFlag(false) << QStringLiteral("label") << OptFlag(true);
        QTest::newRow("box unticked") << OptFlag(true) << QStringLiteral("box:false") << OptFlag(false);
        QTest::newRow("box ticked") << OptFlag() << QStringLiteral("box:true") << OptFlag(true);
    }
    void filterCheckBoxes()
    {
        QFETCH(OptFlag, start);
        QFETCH(QString, action);
        QFETCH(OptFlag, after);
        for (const bool dubbing : { true, false }) {
            SearchFilterPageState::Backend b;
            b.initModel = [] { return std::nullopt; };
            b.back = [](const QVariant &) {};
            SearchFilterPageState state(b);
            SearchParam p;
            (dubbing ? p.dubbed : p.subtitle) = start;
            state.open(QVariant::fromValue(p));
            QCOMPARE(dubbing ? state.dubbed() : state.subtitle(), start.value_or(false));
            if (action == QLatin1String("label"))
                dubbing ? state.tapDubbedLabel() : state.tapSubtitleLabel();
            else
                dubbing ? state.setDubbed(action.endsWith(QLatin1String("true")))
                        : state.setSubtitle(action.endsWith(QLatin1String("true")));
            QCOMPARE(dubbing ? state.param().dubbed : state.param().subtitle, after);
        }
        // Unticked leaves false, not null: no chip, but the pair is sent.
        SearchParam p;
        p.dubbed = false;
        QVERIFY(searchfilters::chips(p).isEmpty());
        QVERIFY(searchfilters::hasAnyFilter(p));
    }

    void filterChipsAndKind()
    {
        SearchFilterPageState::Backend b;
        b.initModel = [] { return std::nullopt; };
        b.back = [](const QVariant &) {};
        SearchFilterPageState state(b);
        SearchParam p;
        p.type = SearchTypeEnum::movies;
        p.query = QStringLiteral("wolf");
        p.subtitle = true;
        state.open(QVariant::fromValue(p));
        QCOMPARE(chipTexts(state.chips()),
            (QStringList { QStringLiteral("فیلم ها(fixed)"), QStringLiteral("جستجو: wolf"),
                QStringLiteral("زیرنویس فارسی") }));
        state.removeChip(QStringLiteral("query"));
        state.removeChip(QStringLiteral("subtitle"));
        QVERIFY(!state.param().query && !state.param().subtitle);
        state.setKind(QStringLiteral("tvshows"));
        QCOMPARE(state.kind(), QStringLiteral("tvshows"));
        QCOMPARE(chipTexts(state.chips()), QStringList { QStringLiteral("سریال ها(fixed)") });
    }
};

QTEST_GUILESS_MAIN(TestSearchState)
#include "test_search_state.moc"
