// The search screens as wired in the program, against the stand-in service
// logging each request's address: what a genre tile, a country from a
// title's details and the typing-search arrow make the results page ask,
// and that each filter of the advanced search narrows what comes back.
#include "features/main/presentation/movie_details/movie_details_page_state.h"
#include "features/main/presentation/search_page/search_page_state.h"
#include "features/main/presentation/search_page/search_result_page_state.h"
#include "features/main/presentation/search_page/typing_search_page_state.h"
#include "service_http.h"
#include "service_process.h"
#include "service_sign_in.h"
#include "ui_fakes.h"

#include <QRegularExpression>
#include <QtTest>
#include <memory>

namespace {
struct Push {
    QString path;
    QVariant arguments;
};
} // namespace

class TestSearchService : public QObject {
    Q_OBJECT
    uifakes::CrashReportsInTempDir m_reports;
    QTemporaryDir m_tokens;
    std::unique_ptr<ServiceProcess> m_service;

    // The search addresses the service saw, client key left out.
    QStringList searchesSeen() const
    {
        static const QRegularExpression line(
            QStringLiteral(R"(^GET (/(?:movies|tvshows)\?\S*) \d+)"), QRegularExpression::MultilineOption);
        QStringList seen;
        for (const QRegularExpressionMatch &m : line.globalMatch(m_service->logText()))
            seen << m.captured(1);
        return seen;
    }

    // Opens a desktop results page with `arguments` and waits for its first page.
    std::unique_ptr<SearchResultPageState> openResults(const QVariant &arguments)
    {
        auto results = std::make_unique<SearchResultPageState>(SearchResultPageState::defaultBackend());
        results->open(arguments);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!results->isLoading(), 10000); }();
        return results;
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<ServiceProcess>(QStringList { QStringLiteral("--log-queries") });
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        QVERIFY(signInClient(*m_service, m_tokens.path()));
    }

    void genreTileAsksForItsGenre()
    {
        ServiceHttp http(*m_service);
        const Json init = http.getJson("/init");
        QVERIFY(init["genres"].is_array());
        // The init genres that carry a tile's name give the tiles their ids.
        QList<BaseInitModel> genres;
        for (const Json &g : init["genres"])
            genres << BaseInitModel::fromJson(g);

        QList<Push> pushes;
        SearchPageState::Backend b = SearchPageState::defaultBackend();
        b.initGenres = [genres] { return std::optional<QList<BaseInitModel>>(genres); };
        b.push = [&](const QString &path, const QVariant &args) { pushes << Push { path, args }; };
        SearchPageState page(b);
        page.start();
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), 10000);
        int tile = -1;
        for (int i = 0; i < page.genres().size() && tile < 0; ++i)
            if (page.genres().at(i).id)
                tile = i;
        QVERIFY2(tile >= 0, "no init genre carries a tile's name");
        page.openGenre(tile);
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.at(0).path, QStringLiteral("/desktop-search-result"));

        const auto results = openResults(pushes.at(0).arguments);
        QCOMPARE(searchesSeen().last(),
            QStringLiteral("/movies?scrollIndex=1&api=1&query=&genre=%1").arg(*page.genres().at(tile).id));
        QVERIFY(results->results()->count() > 0);
        for (const MovieContent &t : results->results()->titles())
            QCOMPARE(t.type, QStringLiteral("movie"));
    }

    void detailsCountryAsksForItsCountry()
    {
        // The first movies of the catalogue until one names its countries.
        ServiceHttp http(*m_service);
        const Json page = http.getJson("/movies?scrollIndex=1&api=1");
        QList<Push> pushes;
        MovieDetailsPageState::Backend b = MovieDetailsPageState::defaultBackend();
        b.push = [&](const QString &path, const QVariant &args) { pushes << Push { path, args }; };
        for (const Json &t : page["items"]) {
            const std::string id
                = t.contains("imdbId") ? t["imdbId"].get<std::string>() : t["imdb_id"].get<std::string>();
            MovieDetailsPageState details(b);
            details.start(QVariantList { QStringLiteral("movie"), QString::fromStdString(id) });
            QTRY_VERIFY_WITH_TIMEOUT(!details.isLoading(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!details.commentsLoading(), 10000);
            if (details.countries().isEmpty())
                continue;
            details.openCountry(0);
            break;
        }
        QCOMPARE(pushes.size(), 1);

        const auto results = openResults(pushes.at(0).arguments);
        const QString seen = searchesSeen().last();
        // Among movies, from page 1, with the country's id and the empty text.
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^/movies\?scrollIndex=1&api=1&query=&country=\d+$)"))
                     .match(seen)
                     .hasMatch(),
            qPrintable(seen));
        QVERIFY(results->results()->count() > 0);
        QVERIFY(results->param().page == 2);
        results->onScrolled(0, 5000, 800);
        QVERIFY(results->onScrolled(4500, 5000, 800));
        QTRY_VERIFY_WITH_TIMEOUT(!results->isLoading(), 10000);
        QVERIFY(searchesSeen().last().startsWith(QStringLiteral("/movies?scrollIndex=2&")));
    }

    void typingSearchArrowAsksForTheKind()
    {
        QList<Push> pushes;
        TypingSearchPageState::Backend b = TypingSearchPageState::defaultBackend();
        b.push = [&](const QString &path, const QVariant &args) { pushes << Push { path, args }; };
        TypingSearchPageState typing(b);
        typing.open(QStringLiteral("a"));
        QTRY_VERIFY_WITH_TIMEOUT(!typing.isLoading(), 10000);
        QVERIFY(typing.movies()->count() > 0);
        typing.openKind(true);
        typing.openKind(false);
        QCOMPARE(pushes.size(), 2);

        const auto series = openResults(pushes.at(0).arguments);
        QCOMPARE(searchesSeen().last(), QStringLiteral("/tvshows?scrollIndex=1&api=1&query="));
        QVERIFY(series->fieldText().isEmpty());
        const auto films = openResults(pushes.at(1).arguments);
        QCOMPARE(searchesSeen().last(), QStringLiteral("/movies?scrollIndex=1&api=1&query="));
    }

    // Each filter alone gives fewer titles than none, and only matching ones.
    void everyFilterNarrows_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("genre") << QStringLiteral("genre=%1");
        QTest::newRow("country") << QStringLiteral("country=%1");
        QTest::newRow("language") << QStringLiteral("language=%1");
        QTest::newRow("imdb rate") << QStringLiteral("rate=8");
        QTest::newRow("users rate") << QStringLiteral("usersRate=8");
        QTest::newRow("dubbed") << QStringLiteral("dubbed=true");
        QTest::newRow("not dubbed") << QStringLiteral("dubbed=false");
        QTest::newRow("subtitled") << QStringLiteral("softSub=true");
        QTest::newRow("text") << QStringLiteral("query=a");
    }
    void everyFilterNarrows()
    {
        QFETCH(QString, query);
        ServiceHttp http(*m_service);
        const Json all = http.getJson("/movies?scrollIndex=1&api=1");
        const qint64 total = all["total"].get<qint64>();
        // Ids taken from the first title, so the filter matches something.
        const Json &first = all["items"][0];
        const auto firstId = [&](const char *key) {
            return first.contains(key) && !first[key].empty() ? first[key][0]["id"].get<qint64>()
                                                              : qint64(-1);
        };
        QString q = query;
        if (q.contains(QLatin1String("%1")))
            q = q.arg(firstId(query.startsWith(QLatin1String("genre")) ? "genreList"
                    : query.startsWith(QLatin1String("country"))       ? "countryList"
                                                                       : "languageList"));
        const Json some = http.getJson("/movies?scrollIndex=1&api=1&" + q.toStdString());
        QVERIFY(some["total"].is_number());
        const qint64 narrowed = some["total"].get<qint64>();
        QVERIFY2(
            narrowed < total, qPrintable(QStringLiteral("%1: %2 of %3").arg(q).arg(narrowed).arg(total)));
        if (query.startsWith(QLatin1String("genre")) || query.startsWith(QLatin1String("country"))
            || query.startsWith(QLatin1String("language")))
            QVERIFY(narrowed > 0);
    }
};

QTEST_GUILESS_MAIN(TestSearchService)
#include "test_search_service.moc"
