/*
 * Starts one service process for the whole run and checks the JSON it returns for the catalogue
 * lists, the flash search and the discover page. A test builds its own ServiceHttp on that shared
 * process, and the list tests go through searchAll, which follows the reply's cursor from page to
 * page and joins the titles into one vector. The process also remembers the searches made on it,
 * so those of an earlier test are still in the history that the discover test reads. That test
 * therefore makes its own searches first and checks just the newest entries by name.
 */
#include "service_http.h"

#include <QUrl>
#include <QtTest>
#include <set>

// Advanced search filters and orders, the flash search, and the discover page.
class TestServiceSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceProcess> m_service;
    // The init reply, read once in initTestCase. Its genres list gives builtInGenreTilesFindTitles
    // the ids to search with.
    Json m_init;

    // Every title of an advanced search, paging from 1 until the cursor is null.
    static std::vector<Json> searchAll(ServiceHttp &http, const std::string &kind, const std::string &filters)
    {
        // Titles keep the order of the service across page borders, which the order test relies
        // on.
        std::vector<Json> items;
        int64_t page = 1;
        // The cap ends the loop should the cursor never turn null. After 40 pages the titles
        // gathered so far are returned.
        for (int guard = 0; guard < 40; ++guard) {
            std::string path = kind + "?scrollIndex=";
            path += std::to_string(page) + "&api=1";
            path += filters;
            const Json reply = http.getJson(path);
            // A reply that is no object discards the pages already gathered, so a caller that
            // expects titles fails its own check instead of working on half a list.
            if (!reply.is_object())
                return {};
            for (const auto &t : reply["items"])
                items.push_back(t);
            if (reply["scrollIndex"].is_null())
                break;
            // The next page is the one the service names, not page + 1, so the cursor itself is
            // under test.
            page = reply["scrollIndex"].get<int64_t>();
        }
        return items;
    }

    // Looks for an object with this id in a list such as genreList. An empty list gives false.
    static bool hasEntry(const Json &list, int id)
    {
        for (const auto &e : list)
            if (e["id"] == id)
                return true;
        return false;
    }

private slots:
    // Qt Test runs this once before the tests and skips them all when a check in it fails, so the
    // tests can use m_service and m_init without checking them again.
    void initTestCase()
    {
        m_service = std::make_unique<ServiceProcess>();
        // Checked before a ServiceHttp is built on the process, so a failed start is reported with
        // the process's own error text.
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        ServiceHttp http(*m_service);
        m_init = http.getJson("init?api=true");
        QVERIFY(m_init.is_object());
    }

    void pagesToTheEnd()
    {
        ServiceHttp http(*m_service);
        const auto movies = searchAll(http, "movies", "");
        const auto series = searchAll(http, "tvshows", "");
        // The sizes are lower bounds, so the catalogue may grow without a change here.
        QVERIFY(movies.size() >= 150);
        QVERIFY(series.size() >= 50);
        // A title served on two pages is in the vector twice but in the set once: 150 titles with
        // one repeat leave 149 ids, and the size comparison below fails.
        std::set<std::string> ids;
        for (const auto &t : movies) {
            QCOMPARE(t["type"].get<std::string>(), std::string("movie"));
            ids.insert(t["imdb_id"].get<std::string>());
        }
        QCOMPARE(ids.size(), movies.size());
        // A page far past the end is still a normal reply, with an empty list and a null cursor,
        // the same pair that ends the loop in searchAll.
        const Json past = http.getJson("movies?scrollIndex=999&api=1");
        QVERIFY(past["items"].empty());
        QVERIFY(past["scrollIndex"].is_null());
    }

    void filtersNarrow_data()
    {
        // Appended to the request as it stands, so each value starts with "&" and is already in
        // query form.
        QTest::addColumn<QString>("filters");
        QTest::addColumn<QString>("check"); // which property every result must have
        QTest::newRow("genre") << "&genre=12"
                               << "genre 12";
        // An empty query beside a genre must not count as a text to match. The genre alone
        // decides, as with the tiles in builtInGenreTilesFindTitles.
        QTest::newRow("genre with empty query") << "&query=&genre=2"
                                                << "genre 2";
        QTest::newRow("country") << "&country=2"
                                 << "country 2";
        QTest::newRow("language") << "&language=1"
                                  << "language 1";
        QTest::newRow("imdb rate") << "&rate=7"
                                   << "imdb 7";
        QTest::newRow("users rate") << "&usersRate=6"
                                    << "users 6";
        // The word dubbed is not one of the named cases in filtersNarrow, so it is used directly
        // as the JSON key, and the title must hold exactly this number.
        QTest::newRow("dubbed") << "&dubbed=true"
                                << "dubbed 1";
        QTest::newRow("not dubbed") << "&dubbed=false"
                                    << "dubbed 0";
        // The request says softSub but the title's field is subbed, so the check names the field.
        QTest::newRow("soft sub") << "&softSub=true"
                                  << "subbed 1";
        QTest::newRow("everything at once") << "&genre=1&rate=5&dubbed=false&softSub=true"
                                            << "genre 1";
    }
    void filtersNarrow()
    {
        QFETCH(QString, filters);
        QFETCH(QString, check);
        ServiceHttp http(*m_service);
        // The unfiltered list is the measure. A filter that is ignored gives an equal size and one
        // that rejects everything gives an empty list, and both fail below.
        const auto all = searchAll(http, "movies", "");
        const auto some = searchAll(http, "movies", filters.toStdString());
        QVERIFY(!some.empty());
        QVERIFY(some.size() < all.size());
        // The check is a word and a number with one space between: "users 6" gives what = "users"
        // and value = 6, so each title needs an orlavo_rate of 6 or more.
        const QStringList parts = check.split(' ');
        const std::string what = parts[0].toStdString();
        const double value = parts[1].toDouble();
        for (const auto &t : some) {
            // A title can have several genres, countries or languages, so one matching id in the
            // list is enough. Ratings are lower bounds, so a title rated exactly 7 passes "imdb
            // 7".
            if (what == "genre")
                QVERIFY(hasEntry(t["genreList"], int(value)));
            else if (what == "country")
                QVERIFY(hasEntry(t["countryList"], int(value)));
            else if (what == "language")
                QVERIFY(hasEntry(t["languageList"], int(value)));
            else if (what == "imdb")
                QVERIFY(t["imdb_rate"].get<double>() >= value);
            else if (what == "users")
                QVERIFY(t["orlavo_rate"].get<double>() >= value);
            else
                QCOMPARE(t[what].get<int>(), int(value));
        }
    }

    void builtInGenreTilesFindTitles()
    {
        ServiceHttp http(*m_service);
        for (const auto &g : m_init["genres"]) {
            const std::string name = g["faName"].get<std::string>();
            // The three genres are picked by their Persian name and the id is taken from the
            // reply, so renumbering the genres does not break the test.
            if (name != "کمدی" && name != "ترسناک" && name != "رمانتیک")
                continue;
            const auto found
                = searchAll(http, "movies", "&query=&genre=" + std::to_string(g["id"].get<int>()));
            QVERIFY2(!found.empty(), name.c_str());
        }
    }

    void orders_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("descending");
        // Each row pairs an order number of the service with the title field it sorts by and the
        // direction.
        QTest::newRow("newest") << 1 << "year" << true;
        QTest::newRow("oldest") << 2 << "year" << false;
        QTest::newRow("imdb") << 3 << "imdb_rate" << true;
        QTest::newRow("users") << 4 << "orlavo_rate" << true;
        QTest::newRow("votes") << 5 << "imdb_votes" << true;
    }
    void orders()
    {
        QFETCH(int, order);
        QFETCH(QString, key);
        QFETCH(bool, descending);
        ServiceHttp http(*m_service);
        const auto items = searchAll(http, "tvshows", "&order=" + std::to_string(order));
        // A list that spans pages is needed, because sorting each page on its own would otherwise
        // go unnoticed.
        QVERIFY(items.size() > 20); // across pages
        // Neighbours may be equal, so ties can come in either order. In descending order a page
        // ending with 1990 followed by one starting with 2020 fails at the border, as 1990 >= 2020
        // is false.
        for (size_t i = 1; i < items.size(); ++i) {
            const double a = items[i - 1][key.toStdString()].get<double>();
            const double b = items[i][key.toStdString()].get<double>();
            QVERIFY(descending ? a >= b : a <= b);
        }
    }

    void queryMatchesPersianAndLatin()
    {
        ServiceHttp http(*m_service);
        // The first listed title is the sample, so no particular film has to be in the catalogue.
        const Json sample = http.getJson("movies?scrollIndex=1&api=1")["items"][0];
        const std::string persian = sample["name"].get<std::string>();
        const std::string latin = sample["en_name"].get<std::string>();
        for (const std::string &text :
            { persian, latin, QString::fromStdString(latin).toUpper().toStdString() }) {
            // The text is encoded as UTF-8 percent sequences, so Persian letters, spaces and signs
            // such as "&" all stay within the query value.
            const std::string encoded = QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
            const auto found = searchAll(http, "movies", "&query=" + encoded);
            // Other titles may match the text too. The sample only has to be among them, in any
            // place.
            bool has = false;
            for (const auto &t : found)
                has = has || t["imdb_id"] == sample["imdb_id"];
            QVERIFY2(has, text.c_str());
        }
        // "&" inside the text stays inside the value.
        QVERIFY(searchAll(
            http, "movies", "&query=" + QUrl::toPercentEncoding(QStringLiteral("a&genre=1")).toStdString())
                    .empty());
    }

    void flashSearch()
    {
        ServiceHttp http(*m_service);
        // A space and Persian letters arrive percent-encoded as one path segment.
        const std::string word = QUrl::toPercentEncoding(QStringLiteral("شب")).toStdString();
        const Json first = http.getJson("flash/search/" + word + "?api=true&limit=3&start=0");
        // The limit counts for each group on its own: three films fill it, and series may add up
        // to three more.
        QCOMPARE(first["movies"].size(), size_t(3));
        QVERIFY(first["tvshows"].size() <= 3);
        QVERIFY(first["people"].is_array());
        // The start value counts titles, not pages, so 3 continues right after the first three.
        const Json second = http.getJson("flash/search/" + word + "?api=true&limit=3&start=3");
        QVERIFY(!second["movies"].empty());
        QVERIFY(second["movies"][0]["imdb_id"] != first["movies"][0]["imdb_id"]);
        for (const auto &t : first["movies"])
            QVERIFY(QString::fromStdString(t["name"].get<std::string>()).contains(QStringLiteral("شب")));

        // People, by Persian or Latin name.
        const Json people = http.getJson("flash/search/"
            + QUrl::toPercentEncoding(QStringLiteral("علی ")).toStdString() + "?api=true&limit=20&start=0");
        // The text searched for ends in a space, sent as %20 inside the path segment, and must
        // still find people.
        QVERIFY(!people["people"].empty());
        QVERIFY(people["people"][0]["image"].is_string());
        QVERIFY(!http.getJson("flash/search/ali?api=true&limit=20&start=0")["people"].empty());

        // A search that finds nothing still returns all three groups, each of them empty.
        const Json nothing = http.getJson("flash/search/zzzzqqq?api=true&limit=20&start=0");
        QVERIFY(nothing["movies"].empty() && nothing["tvshows"].empty() && nothing["people"].empty());
        const Json past = http.getJson("flash/search/" + word + "?api=true&limit=20&start=4000");
        QVERIFY(past["movies"].empty());
    }

    void discoverPagesAndHistory()
    {
        ServiceHttp http(*m_service);
        std::set<std::string> movies;
        // Holds the cursor as JSON because it is a number while pages remain and null after the
        // last one.
        Json cursor = 1;
        int pages = 0;
        while (!cursor.is_null() && pages < 40) {
            const Json page = http.getJson("discover?scrollIndex=" + std::to_string(cursor.get<int64_t>()));
            QVERIFY(page["searchHistory"].is_array());
            for (const auto &t : page["discoverContent"]["movies"])
                movies.insert(t["imdb_id"].get<std::string>());
            cursor = page["scrollIndex"];
            ++pages;
        }
        // Tells a true end from a stop at the 40 page cap, where the cursor would still be a
        // number.
        QVERIFY(cursor.is_null());
        QVERIFY(movies.size() >= 150);

        // Recent searches belong to the viewer who made them; without a
        // token discover shows the latest searches of anyone, each text once.
        const auto tokens = http.signIn("09124440000");
        // The order of these two searches matters: wolf first and the Persian word second, so the
        // history, newest first, must list them the other way round.
        http.get("flash/search/wolf?api=true&limit=20&start=0", tokens.access);
        http.get("flash/search/" + QUrl::toPercentEncoding(QStringLiteral("باران")).toStdString()
                + "?api=true&limit=20&start=0",
            tokens.access);
        const Json mine = http.getJson("discover?scrollIndex=1", tokens.access);
        QCOMPARE(mine["searchHistory"], Json::array({ "باران", "wolf" }));
        http.get("flash/search/dune?api=true&limit=20&start=0");
        http.get("flash/search/wolf?api=true&limit=20&start=20"); // a further page is no new search
        // Read without a token, so the signed-in viewer's two searches and the anonymous one
        // appear together. Had the request with start=20 counted as a search, wolf would stand
        // first instead of third.
        const Json anyone = http.getJson("discover?scrollIndex=1")["searchHistory"];
        QVERIFY(anyone.size() >= 3 && anyone.size() <= 10);
        QCOMPARE(anyone[0], Json("dune"));
        QCOMPARE(anyone[1], Json("باران"));
        QCOMPARE(anyone[2], Json("wolf"));
        // The anonymous search for dune must not have entered the viewer's own list.
        QCOMPARE(
            http.getJson("discover?scrollIndex=1", tokens.access)["searchHistory"], mine["searchHistory"]);
    }
};

// The requests need an application object but no window, so the test runs without a display.
QTEST_GUILESS_MAIN(TestServiceSearch)
#include "test_service_search.moc"
