/*
 * Starts one service with default settings, reads its home feed to the end, and checks the other
 * endpoints against the titles found there. The feed walk happens in initTestCase and fills
 * m_feed, from which later tests pick titles by predicate or by position. Ratings, toggles and
 * comments written by one test stay in the shared service, so the tests that write them use
 * separate phone numbers, and new comments go to the last title, away from the one whose comments
 * are counted. The seed test starts processes of its own, because the seed is given on the command
 * line.
 */
#include "service_http.h"

#include <QtTest>
#include <map>
#include <set>

// The generated catalogue and the catalogue endpoints: home feed, slides, announcements,
// a title's files, ratings, toggles and comments.
class TestServiceCatalogue : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceProcess> m_service;
    // Filled once in initTestCase and left alone afterwards, which keeps the pointers handed out
    // by titleWhere valid.
    std::vector<Json> m_feed; // every title of the home feed, in order

    // Returns the first match in feed order as a pointer into m_feed, or null when no title fits.
    const Json *titleWhere(const std::function<bool(const Json &)> &pred) const
    {
        for (const auto &t : m_feed)
            if (pred(t))
                return &t;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        // The clock covers both the construction of the process and the wait until it is known to
        // be running.
        QElapsedTimer started;
        started.start();
        m_service = std::make_unique<ServiceProcess>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        // Tests start the service with a fresh data folder all the time.
        QVERIFY2(started.elapsed() < 2000,
            qPrintable(QStringLiteral("first start took %1 ms").arg(started.elapsed())));

        ServiceHttp http(*m_service);
        std::set<std::string> seen;
        // The home feed counts from 1, while comments and announcements start at 0.
        int64_t cursor = 1;
        // The bound keeps the walk finite even if an empty page never comes.
        for (int guard = 0; guard < 100; ++guard) {
            const Json page = http.getJson("home?api=true&scrollIndex=" + std::to_string(cursor));
            QVERIFY(page.is_object());
            QVERIFY(page["scrollIndex"].is_number_integer());
            const Json &items = page["homeContent"]["mixedContent"];
            if (items.empty()) {
                // Past the end: an empty page, and the cursor stays an integer.
                QCOMPARE(page["scrollIndex"].get<int64_t>(), cursor);
                break;
            }
            for (const auto &t : items) {
                // insert reports false for an id already in the set, so pages that overlap fail
                // here, as does a title repeated within one page.
                QVERIFY2(seen.insert(t["imdb_id"].get<std::string>()).second, "a title came twice");
                m_feed.push_back(t);
            }
            // The next cursor is taken from the reply, so it has to grow strictly; an unchanged
            // one would fetch the same page again.
            QVERIFY(page["scrollIndex"].get<int64_t>() > cursor);
            cursor = page["scrollIndex"].get<int64_t>();
        }
    }

    void initReply()
    {
        ServiceHttp http(*m_service);
        const Json init = http.getJson("init?api=true");
        std::set<std::string> genreNames;
        // The four lists share one entry shape: an integer id and a name in two languages. The
        // list's key doubles as the failure message, which tells which of them broke.
        for (const char *key : { "genres", "languages", "countries", "orderList" }) {
            QVERIFY2(init[key].is_array() && !init[key].empty(), key);
            for (const auto &e : init[key]) {
                QVERIFY(e["id"].is_number_integer());
                QVERIFY(e["name"].is_string());
                QVERIFY(e["faName"].is_string());
            }
        }
        for (const auto &g : init["genres"])
            genreNames.insert(g["faName"].get<std::string>());
        // The search screen's built-in tiles find their genre by these exact names.
        for (const char *name : { "کمدی", "علمی-تخیلی", "ترسناک", "اکشن", "درام", "رمانتیک" })
            QVERIFY2(genreNames.count(name), name);
        QVERIFY(!init["statics"]["loginPage"]["title"].get<std::string>().empty());
        QVERIFY(!init["statics"]["loginPage"]["description"].get<std::string>().empty());
    }

    void feedHoldsTheWholeCatalogue()
    {
        int movies = 0, series = 0;
        for (const auto &t : m_feed) {
            const std::string type = t["type"].get<std::string>();
            // With the type limited to these two values, everything that is not a movie can be
            // counted as a series below.
            QVERIFY(type == "movie" || type == "tvshow");
            (type == "movie" ? movies : series)++;
            QVERIFY(t["id"].is_number_integer());
            QVERIFY(!t["name"].get<std::string>().empty());
            // is_number accepts whole and fractional values, so both 7 and 7.5 pass.
            QVERIFY(t["imdb_rate"].is_number());
            QVERIFY(t["orlavo_rate"].is_number());
            QVERIFY(t["components"].is_object());
            QVERIFY(t["genreList"].is_array() && !t["genreList"].empty());
        }
        // These are lower bounds, so a larger catalogue still passes. Together they ask for at
        // least 200 titles.
        QVERIFY(movies >= 150);
        QVERIFY(series >= 50);
    }

    void seedDecidesTheCatalogue()
    {
        // Each call runs a separate process that ends when the lambda returns, by which time the
        // page has been copied out. Equal results therefore come from the seed and not from state
        // kept in memory.
        auto firstPage = [](const QStringList &args) {
            ServiceProcess service(args);
            // QVERIFY returns without a value and cannot be used in a lambda that returns Json, so
            // a failed start is reported as a null value.
            if (!service.isRunning())
                return Json();
            ServiceHttp http(service);
            return http.getJson("home?api=true&scrollIndex=1")["homeContent"]["mixedContent"];
        };
        const Json a = firstPage({ QStringLiteral("--seed"), QStringLiteral("7") });
        const Json b = firstPage({ QStringLiteral("--seed"), QStringLiteral("7") });
        const Json c = firstPage({ QStringLiteral("--seed"), QStringLiteral("8") });
        // Has to come before the comparison: two failed starts would both give null and count as
        // equal.
        QVERIFY(a.is_array() && !a.empty());
        QCOMPARE(a, b);
        QVERIFY(a != c);
    }

    void seriesFiles()
    {
        ServiceHttp http(*m_service);
        int checked = 0;
        for (const auto &t : m_feed) {
            // Movies stop at the first condition and leave the counter alone. The first eight
            // series see 0 to 7 and are checked; the ninth sees 8 and is skipped, which limits the
            // number of requests.
            if (t["type"] != "tvshow" || checked++ >= 8)
                continue;
            const Json reply = http.getJson("tvshow/" + t["imdb_id"].get<std::string>() + "?api=files");
            QVERIFY(reply["tvshow"].is_object());
            // The reply names the title by its kind, so a series must come under "tvshow" with no
            // "movie" beside it.
            QVERIFY(!reply.contains("movie"));
            // The same id is spelled imdbId in this reply and imdb_id in the feed.
            QCOMPARE(reply["tvshow"]["imdbId"], t["imdb_id"]);
            const Json &seasons = reply["streamData"];
            // The lower bounds here and on episodes and files also keep the nested loops from
            // passing with nothing to check.
            QVERIFY(seasons.size() >= 1 && seasons.size() <= 5);
            for (const auto &s : seasons) {
                QVERIFY(s["episodes"].size() >= 6 && s["episodes"].size() <= 24);
                for (const auto &e : s["episodes"]) {
                    QVERIFY(e["files"].size() >= 1 && e["files"].size() <= 3);
                    for (const auto &f : e["files"]) {
                        QVERIFY(f["id"].is_number_integer());
                        QVERIFY(f["subtitleUrlList"].is_array());
                        // For a series file downloadUrl is an array holding one address, while
                        // movieFiles reads a plain string under the same name.
                        QCOMPARE(f["downloadUrl"].size(), size_t(1));
                        // Absolute, and pointing back at the address the request came to.
                        QVERIFY(QString::fromStdString(f["downloadUrl"][0].get<std::string>())
                                    .startsWith(m_service->baseUrl()));
                    }
                }
            }
        }
        // The loop would pass without a single check if the feed held no series.
        QCOMPARE(checked > 0, true);
    }

    void movieFiles()
    {
        ServiceHttp http(*m_service);
        const Json *movie = titleWhere([](const Json &t) { return t["type"] == "movie"; });
        QVERIFY(movie);
        const std::string id = (*movie)["imdb_id"].get<std::string>();
        const Json reply = http.getJson("movie/" + id + "?api=files");
        QVERIFY(reply["movie"].is_object());
        // The cast list must have entries, not merely exist.
        QVERIFY(reply["movie"]["peopleList"].is_array() && !reply["movie"]["peopleList"].empty());
        QVERIFY(!reply["downloads"].empty());
        for (const auto &d : reply["downloads"]) {
            QVERIFY(d["title"].is_string());
            QVERIFY(
                QString::fromStdString(d["downloadUrl"].get<std::string>()).startsWith(m_service->baseUrl()));
        }
        // A movie asked for as a series, or an id nobody has, is not found.
        QCOMPARE(http.get("tvshow/" + id + "?api=files")->status, 404);
        QCOMPARE(http.get("movie/tt0000000?api=files")->status, 404);
    }

    // Records the movie's state before any action, applies three toggles and a rating, then reads
    // it again to see each one reflected. The toggles are taken back at the end; the rating is
    // not.
    void togglesAndRatingShowInComponents()
    {
        ServiceHttp http(*m_service);
        const auto tokens = http.signIn("09120001111");
        const Json *movie = titleWhere([](const Json &t) { return t["type"] == "movie"; });
        const std::string id = (*movie)["imdb_id"].get<std::string>();
        const std::string details = "movie/" + id + "?api=files";
        const Json before = http.getJson(details, tokens.access)["movie"];
        // A viewer who has done nothing gets false and 0, not missing fields. This number must not
        // be used to like or rate the same movie in another test.
        QCOMPARE(before["components"]["like"], Json(false));
        QCOMPARE(before["components"]["userRate"], Json(0));

        // The three toggles name the title differently: favorite and follow carry the type in the
        // body, wishlist in the path. Each shows under its own component: like, downloadLater and
        // notification.
        QCOMPARE(
            http.send("PUT", "api/favorite", Json { { "type", "movie" }, { "imdbId", id } }, tokens.access)
                ->status,
            200);
        QCOMPARE(
            http.send("PUT", "api/wishlist/movie", Json { { "imdbId", id } }, tokens.access)->status, 200);
        QCOMPARE(http.send("PUT", "api/follow?api=true", Json { { "type", "movie" }, { "imdbId", id } },
                         tokens.access)
                     ->status,
            200);
        // The rating is sent as text, "9", but comes back in userRate as the number 9.
        QCOMPARE(
            http.send("PUT", "api/rate", Json { { "imdbId", id }, { "rating", "9" } }, tokens.access)->status,
            200);

        const Json after = http.getJson(details, tokens.access)["movie"];
        QCOMPARE(after["components"]["like"], Json(true));
        QCOMPARE(after["components"]["downloadLater"], Json(true));
        QCOMPARE(after["components"]["notification"], Json(true));
        QCOMPARE(after["components"]["userRate"], Json(9));
        // Compared with the earlier count because the movie may already have votes; one rating
        // must add exactly one.
        QCOMPARE(after["orlavo_votes"].get<int64_t>(), before["orlavo_votes"].get<int64_t>() + 1);

        // Rating again replaces the vote rather than adding one.
        QCOMPARE(
            http.send("PUT", "api/rate", Json { { "imdbId", id }, { "rating", "1" } }, tokens.access)->status,
            200);
        const Json again = http.getJson(details, tokens.access)["movie"];
        QCOMPARE(again["orlavo_votes"], after["orlavo_votes"]);
        // Equality is allowed because a single vote may move the average too little to show. With
        // 99 other votes, going from 9 to 1 lowers it by 8 / 100 = 0.08.
        QVERIFY(again["orlavo_rate"].get<double>() <= after["orlavo_rate"].get<double>());

        // Anonymous viewers see nothing of it.
        QCOMPARE(http.getJson(details)["movie"]["components"]["like"], Json(false));

        // Removal takes the title from the query, under imdb_id, so the body is just an empty
        // object.
        QCOMPARE(http.send("DELETE", "api/favorite?type=movie&imdb_id=" + id, Json::object(), tokens.access)
                     ->status,
            200);
        QCOMPARE(
            http.send("DELETE", "api/wishlist/movie?imdb_id=" + id, Json::object(), tokens.access)->status,
            200);
        QCOMPARE(
            http.send("DELETE", "api/follow?type=movie&imdb_id=" + id, Json::object(), tokens.access)->status,
            200);
        const Json removed = http.getJson(details, tokens.access)["movie"]["components"];
        QCOMPARE(removed["like"], Json(false));
        QCOMPARE(removed["downloadLater"], Json(false));
        QCOMPARE(removed["notification"], Json(false));
    }

    // $ID in a body is a placeholder that refusedActions replaces with the id of the first title
    // in the feed. Each row is meant to break one rule, so that its status can be traced to that
    // rule.
    void refusedActions_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");
        // Title and rating are both acceptable here, which leaves the missing sign-in as the
        // reason for 401.
        QTest::newRow("rating without sign-in")
            << "PUT"
            << "api/rate" << QByteArray(R"({"imdbId":"$ID","rating":"5"})") << false << 401;
        QTest::newRow("rating 0") << "PUT"
                                  << "api/rate" << QByteArray(R"({"imdbId":"$ID","rating":"0"})") << true
                                  << 400;
        // Together with the row for 0 this marks the range from outside: 1 to 10 lies between
        // them, and the toggle test has 1 and 9 accepted.
        QTest::newRow("rating 11") << "PUT"
                                   << "api/rate" << QByteArray(R"({"imdbId":"$ID","rating":"11"})") << true
                                   << 400;
        QTest::newRow("rating text") << "PUT"
                                     << "api/rate" << QByteArray(R"({"imdbId":"$ID","rating":"good"})")
                                     << true << 400;
        QTest::newRow("unknown title")
            << "PUT"
            << "api/favorite" << QByteArray(R"({"type":"movie","imdbId":"tt0"})") << true << 404;
        // Leaving the title out is a malformed request and gives 400, whereas a well-formed id
        // that matches nothing gives 404 in the row above.
        QTest::newRow("no title") << "PUT"
                                  << "api/follow?api=true" << QByteArray(R"({"type":"movie"})") << true
                                  << 400;
        // The comment is two spaces, so text that is blank but not zero-length must be refused as
        // well.
        QTest::newRow("empty comment")
            << "PUT"
            << "api/comment"
            << QByteArray(R"({"imdbId":"$ID","comment":"  ","spoilerAlert":false,"replyTo":null})") << true
            << 400;
        // The request is well formed, but no comment has this id, so it counts as not found, not
        // as bad input.
        QTest::newRow("answer to nothing")
            << "PUT"
            << "api/comment"
            << QByteArray(R"({"imdbId":"$ID","comment":"x","spoilerAlert":false,"replyTo":"999999"})") << true
            << 404;
        QTest::newRow("comment without sign-in")
            << "PUT"
            << "api/comment"
            << QByteArray(R"({"imdbId":"$ID","comment":"x","spoilerAlert":false,"replyTo":null})") << false
            << 401;
        // The query has no imdb_id, and that is where a removal names its title.
        QTest::newRow("delete without id") << "DELETE"
                                           << "api/favorite?api=true" << QByteArray("{}") << true << 400;
    }
    void refusedActions()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        ServiceHttp http(*m_service);
        // An empty token stands for a viewer who is not signed in.
        const std::string token = signedIn ? http.signIn("09120002222").access : std::string();
        const std::string id = m_feed.front()["imdb_id"].get<std::string>();
        // replace changes the local copy made by QFETCH, so the table row stays as it was. Bodies
        // without $ID pass through unchanged.
        const Json payload = Json::parse(body.replace("$ID", id.c_str()).toStdString());
        const auto r = http.send(method.toStdString(), path.toStdString(), payload, token);
        QVERIFY(r);
        QCOMPARE(r->status, status);
        QVERIFY(parseJson(r->body)["message"].is_string());
    }

    // Follows the cursor from 0 until the service returns null, gathering comment ids on the way,
    // then asks for one page more. The exact total holds only while no test adds a comment to this
    // title.
    void commentsPageToTheEnd()
    {
        ServiceHttp http(*m_service);
        // The first titles of the catalogue carry many comments.
        const Json *title = titleWhere([](const Json &t) { return t["id"] == 1; });
        QVERIFY(title);
        const std::string id = (*title)["imdb_id"].get<std::string>();
        std::set<std::string> seen;
        // Held as Json because the service returns either a number or null, and null is what ends
        // the loop.
        Json cursor = 0;
        int pages = 0;
        while (!cursor.is_null() && pages < 20) {
            const Json page = http.getJson(
                "api/comments/" + id + "?scrollIndex=" + std::to_string(cursor.get<int>()) + "&api=true");
            QVERIFY(page["commentList"].is_array());
            QVERIFY(page["commentList"].size() <= 10);
            for (const auto &c : page["commentList"]) {
                // A comment that appeared on two pages would fail here, so the final count is one
                // of distinct comments.
                QVERIFY(seen.insert(c["id"].get<std::string>()).second);
                QVERIFY(c["components"]["spoilerAlert"].is_boolean());
                // Answers come inside their comment and must not carry a list of their own:
                // threads are one level deep.
                for (const auto &a : c["replyList"])
                    QVERIFY(!a.contains("replyList"));
            }
            cursor = page["scrollIndex"];
            ++pages;
        }
        QVERIFY(cursor.is_null());
        // Counts top-level comments, as the ids of answers are never inserted. At ten a page at
        // most, 25 comments need three pages or more.
        QCOMPARE(seen.size(), size_t(25));
        // The cursor counts pages from 0, so the number of pages read is also the first index past
        // the end. After indexes 0, 1 and 2, for example, pages is 3.
        const Json past
            = http.getJson("api/comments/" + id + "?scrollIndex=" + std::to_string(pages) + "&api=true");
        QVERIFY(past["commentList"].empty());
        QVERIFY(past["scrollIndex"].is_null());
    }

    void writeCommentAndAnswers()
    {
        ServiceHttp http(*m_service);
        const auto tokens = http.signIn("09120003333");
        // The last title in the feed is used so that the comments added here do not disturb the
        // count in commentsPageToTheEnd.
        const std::string id = m_feed.back()["imdb_id"].get<std::string>();
        // A null replyTo starts a new thread. The reply returns the new comment's id, which the
        // answers below refer to.
        const auto put = http.send("PUT", "api/comment",
            Json { { "imdbId", id }, { "comment", "پایانش غافلگیرکننده بود" }, { "spoilerAlert", true },
                { "replyTo", nullptr } },
            tokens.access);
        QCOMPARE(put->status, 200);
        const std::string commentId = parseJson(put->body)["id"].get<std::string>();
        const auto answer = http.send("PUT", "api/comment",
            Json { { "imdbId", id }, { "comment", "موافقم" }, { "spoilerAlert", false },
                { "replyTo", commentId } },
            tokens.access);
        QCOMPARE(answer->status, 200);
        // An answer to an answer stays in the same thread: answers are one level deep.
        const std::string answerId = parseJson(answer->body)["id"].get<std::string>();
        QCOMPARE(http.send("PUT", "api/comment",
                         Json { { "imdbId", id }, { "comment", "من هم" }, { "spoilerAlert", false },
                             { "replyTo", answerId } },
                         tokens.access)
                     ->status,
            200);

        // Index 0 must hold the comment just written, so new comments come before older ones.
        const Json first = http.getJson("api/comments/" + id + "?scrollIndex=0&api=true")["commentList"][0];
        QCOMPARE(first["id"].get<std::string>(), commentId);
        QCOMPARE(first["comment"].get<std::string>(), std::string("پایانش غافلگیرکننده بود"));
        QCOMPARE(first["components"]["spoilerAlert"], Json(true));
        // Both answers have to be here, including the one addressed to the other answer.
        QCOMPARE(first["replyList"].size(), size_t(2));
        // The spoiler mark belongs to each comment alone; an answer does not take it over from the
        // comment above it.
        QCOMPARE(first["replyList"][0]["components"]["spoilerAlert"], Json(false));
        QVERIFY(
            QDateTime::fromString(QString::fromStdString(first["createdAt"].get<std::string>()), Qt::ISODate)
                .isValid());

        // A comment on another title cannot be answered from this one.
        const std::string other = m_feed.front()["imdb_id"].get<std::string>();
        QCOMPARE(http.send("PUT", "api/comment",
                         Json { { "imdbId", other }, { "comment", "x" }, { "spoilerAlert", false },
                             { "replyTo", commentId } },
                         tokens.access)
                     ->status,
            404);
    }

    void announcementsPageToTheEnd()
    {
        ServiceHttp http(*m_service);
        std::set<std::string> ids;
        int page = 0;
        // The loop has no condition and leaves through the null cursor, so page still holds the
        // last index afterwards and page + 1 lies past the end.
        for (;; ++page) {
            const Json reply = http.getJson("api/notification?api=true&scrollIndex=" + std::to_string(page));
            QVERIFY(reply["notifications"].is_array());
            for (const auto &n : reply["notifications"]) {
                QVERIFY(n["id"].is_string());
                QVERIFY(n["title"].is_string() && n["message"].is_string() && n["imageUrl"].is_string());
                ids.insert(n["id"].get<std::string>());
            }
            // Checked after the items are gathered, because the last page can carry announcements
            // along with its null cursor. The home feed ends differently, with an empty page and
            // an integer cursor.
            if (reply["scrollIndex"].is_null())
                break;
            QVERIFY(page < 20);
        }
        // Ids are gathered in a set, so an announcement sent twice would count once and leave the
        // total short.
        QCOMPARE(ids.size(), size_t(15));
        QVERIFY(
            http.getJson("api/notification?api=true&scrollIndex=" + std::to_string(page + 1))["notifications"]
                .empty());
    }

    void slideshow()
    {
        ServiceHttp http(*m_service);
        const Json slides = http.getJson("home/slideshow?api=true");
        QVERIFY(slides.is_array());
        QCOMPARE(slides.size(), size_t(8));
        for (const auto &s : slides) {
            const std::string id = s["imdbId"].get<std::string>();
            // Id and type must match the same feed title, since a movie's id asked for as a series
            // is not found.
            QVERIFY(titleWhere([&](const Json &t) { return t["imdb_id"] == id && t["type"] == s["type"]; }));
            QVERIFY(s["backdrop"].is_string() && s["image"].is_string());
            QVERIFY(s["categories"].is_array());
        }
    }
};

QTEST_GUILESS_MAIN(TestServiceCatalogue)
#include "test_service_catalogue.moc"
