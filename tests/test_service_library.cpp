#include "service_http.h"

#include <QtTest>
#include <atomic>
#include <set>
#include <thread>

// The viewer's own lists: favourites, the two watch lists and the continue-watching list,
// each paged by "scrollIndex" until the service says there is no more.
class TestServiceLibrary : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceProcess> m_service;
    std::vector<std::pair<std::string, std::string>> m_titles; // imdb id, type

    // Pages a list from 0 until its cursor is missing or null; returns the imdb ids in order.
    static std::vector<std::string> pageAll(ServiceHttp &http, const std::string &path,
        const std::string &listKey, const std::string &token, const char *idKey = "imdb_id")
    {
        std::vector<std::string> ids;
        int64_t cursor = 0;
        for (int guard = 0; guard < 50; ++guard) {
            const Json page = http.getJson(path + "?scrollIndex=" + std::to_string(cursor), token);
            if (!page.is_object() || !page[listKey].is_array())
                return { "<bad page>" };
            for (const auto &t : page[listKey])
                ids.push_back(t[idKey].get<std::string>());
            if (!page.contains("scrollIndex") || page["scrollIndex"].is_null())
                return ids;
            if (page[listKey].empty())
                return { "<empty page with a next cursor>" };
            cursor = page["scrollIndex"].get<int64_t>();
        }
        return { "<endless>" };
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<ServiceProcess>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        ServiceHttp http(*m_service);
        for (int page = 1; page <= 4; ++page) {
            const Json reply = http.getJson("home?api=true&scrollIndex=" + std::to_string(page));
            for (const auto &t : reply["homeContent"]["mixedContent"])
                m_titles.emplace_back(t["imdb_id"].get<std::string>(), t["type"].get<std::string>());
        }
        QVERIFY(m_titles.size() >= 60);
    }

    void listsNeedASignedInViewer_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("favourites") << "api/favorite?scrollIndex=0";
        QTest::newRow("movie watch list") << "api/wishlist/movie?scrollIndex=0";
        QTest::newRow("series watch list") << "api/wishlist/tvshow?scrollIndex=0";
        QTest::newRow("watching") << "api/watching-list?scrollIndex=0";
    }
    void listsNeedASignedInViewer()
    {
        QFETCH(QString, path);
        ServiceHttp http(*m_service);
        QCOMPARE(http.get(path.toStdString())->status, 401);
        QCOMPARE(http.get(path.toStdString(), "not-a-token")->status, 401);
    }

    void favouritesPageToTheEnd()
    {
        ServiceHttp http(*m_service);
        const auto tokens = http.signIn("09121230001");
        QVERIFY(pageAll(http, "api/favorite", "mixedContent", tokens.access).empty());

        std::vector<std::string> added;
        for (size_t i = 0; i < 45; ++i) {
            const auto &[id, type] = m_titles[i];
            QCOMPARE(
                http.send("PUT", "api/favorite", Json { { "type", type }, { "imdbId", id } }, tokens.access)
                    ->status,
                200);
            added.push_back(id);
        }
        // Adding twice keeps one entry.
        QCOMPARE(
            http.send("PUT", "api/favorite",
                    Json { { "type", m_titles[0].second }, { "imdbId", m_titles[0].first } }, tokens.access)
                ->status,
            200);

        const auto listed = pageAll(http, "api/favorite", "mixedContent", tokens.access);
        QCOMPARE(listed.size(), added.size());
        QCOMPARE(std::set<std::string>(listed.begin(), listed.end()),
            std::set<std::string>(added.begin(), added.end()));

        // The favourites screen removes with "imdb_id" and "api=true".
        QCOMPARE(http.send("DELETE", "api/favorite?imdb_id=" + added[3] + "&api=true", Json::object(),
                         tokens.access)
                     ->status,
            200);
        const auto after = pageAll(http, "api/favorite", "mixedContent", tokens.access);
        QCOMPARE(after.size(), added.size() - 1);
        QVERIFY(std::find(after.begin(), after.end(), added[3]) == after.end());

        // Another viewer's list is untouched.
        const auto other = http.signIn("09121230002");
        QVERIFY(pageAll(http, "api/favorite", "mixedContent", other.access).empty());
    }

    void concurrentChangesAllLand()
    {
        ServiceHttp http(*m_service);
        const auto tokens = http.signIn("09121230005");
        std::atomic<int> failures { 0 };
        std::vector<std::thread> threads;
        threads.reserve(6);
        for (int t = 0; t < 6; ++t) {
            threads.emplace_back([&, t] {
                ServiceHttp own(*m_service);
                for (size_t i = size_t(t) * 10; i < size_t(t) * 10 + 10; ++i) {
                    const auto &[id, type] = m_titles[i];
                    const auto put = own.send(
                        "PUT", "api/favorite", Json { { "type", type }, { "imdbId", id } }, tokens.access);
                    const auto read = own.get("api/favorite?scrollIndex=0", tokens.access);
                    if (!put || put->status != 200 || !read || read->status != 200)
                        ++failures;
                }
            });
        }
        for (auto &thread : threads)
            thread.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(pageAll(http, "api/favorite", "mixedContent", tokens.access).size(), size_t(60));
    }

    void watchListsByKind()
    {
        ServiceHttp http(*m_service);
        const auto tokens = http.signIn("09121230003");
        std::set<std::string> movies, series;
        for (const auto &[id, type] : m_titles) {
            const std::string kind = type == "movie" ? "movie" : "tvshow";
            QCOMPARE(
                http.send("PUT", "api/wishlist/" + kind, Json { { "imdbId", id } }, tokens.access)->status,
                200);
            (type == "movie" ? movies : series).insert(id);
        }
        const auto listedMovies = pageAll(http, "api/wishlist/movie", "movies", tokens.access);
        const auto listedSeries = pageAll(http, "api/wishlist/tvshow", "tvshows", tokens.access);
        QCOMPARE(std::set<std::string>(listedMovies.begin(), listedMovies.end()), movies);
        QCOMPARE(std::set<std::string>(listedSeries.begin(), listedSeries.end()), series);
        QCOMPARE(listedMovies.size(), movies.size());

        const std::string gone = *series.begin();
        QCOMPARE(http.send("DELETE", "api/wishlist/tvshow?imdb_id=" + gone + "&api=true", Json::object(),
                         tokens.access)
                     ->status,
            200);
        const auto afterRemoval = pageAll(http, "api/wishlist/tvshow", "tvshows", tokens.access);
        QCOMPARE(afterRemoval.size(), series.size() - 1);
    }

    void watchingPagesToTheEnd()
    {
        ServiceHttp http(*m_service);
        const auto tokens = http.signIn("09121230004");
        const auto ids = pageAll(http, "api/watching-list", "watchingList", tokens.access, "imdbId");
        QVERIFY(ids.size() > 10); // more than one page
        QCOMPARE(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());

        const Json first = http.getJson("api/watching-list?scrollIndex=0", tokens.access)["watchingList"][0];
        QVERIFY(first["titleData"].is_object());
        QVERIFY(first["titleData"]["imdb_id"].is_string());
        QVERIFY(first["percentageWatch"].is_number());

        // The same entry shows inside the title's own record, with a fractional share as the app expects.
        const Json details = http.getJson(
            first["type"].get<std::string>() + "/" + first["imdbId"].get<std::string>() + "?api=files",
            tokens.access);
        const Json &title = details.contains("movie") ? details["movie"] : details["tvshow"];
        const Json &entry = title["components"]["watchingList"];
        QVERIFY(entry.is_object());
        QVERIFY(entry["id"].is_string());
        QVERIFY(entry["percentageWatch"].is_number_float());
    }
};

QTEST_GUILESS_MAIN(TestServiceLibrary)
#include "test_service_library.moc"
