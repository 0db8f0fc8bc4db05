// orlavo-cli against a recording server: each command sends exactly the
// request of its repository call and prints exactly its result.
#include "client_recording_server.h"
#include "downloads_test_server.h"
#include "features/main/data/model/init_model.h"
#include "features/main/data/model/main_model/comment_model.h"
#include "features/main/data/model/main_model/home_model.h"
#include "features/main/data/model/main_model/movie_content.h"
#include "features/main/data/model/main_model/notification_model.h"
#include "features/main/data/model/main_model/slideshow_model.h"
#include "features/main/data/model/main_model/video_content_model.h"
#include "features/main/data/model/profile_model/favorite_model.h"
#include "features/main/data/model/profile_model/profile_model.h"
#include "features/main/data/model/profile_model/watch_list_model.h"
#include "features/main/data/model/profile_model/watching_list_model.h"
#include "features/main/data/model/search_model/discover_model.h"
#include "features/main/data/model/search_model/typing_search_model.h"
#include "test_paths.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>

namespace {

struct CliRun {
    int exit = -1;
    QString out;
    QString err;
};

using Decode = std::function<Json(const Json &)>;

template <class T> Decode one()
{
    return [](const Json &j) { return T::fromJson(j).toJson(); };
}

template <class T> Decode many(const char *key = nullptr)
{
    return [key](const Json &j) {
        Json out = Json::array();
        for (const Json &e : key ? j.at(key) : j)
            out.push_back(T::fromJson(e).toJson());
        return out;
    };
}

// What the command should print for a reply body: the record read from it.
const std::map<QString, Decode> &decoders()
{
    static const std::map<QString, Decode> table = {
        { "InitModel", one<InitModel>() },
        { "ProfileModel", one<ProfileModel>() },
        { "HomeModel", one<HomeModel>() },
        { "[SlideshowModel]", many<SlideshowModel>() },
        { "[NotificationModel]", many<NotificationModel>("notifications") },
        { "CommentModel", one<CommentModel>() },
        { "VideoContentModel", one<VideoContentModel>() },
        { "FavoriteModel", one<FavoriteModel>() },
        { "WatchingListModel", one<WatchingListModel>() },
        { "WatchListModel", one<WatchListModel>() },
        { "[MovieContent]", many<MovieContent>("items") },
        { "TypingSearchModel", one<TypingSearchModel>() },
        { "DiscoverModel", one<DiscoverModel>() },
    };
    return table;
}

const char *kMovie = R"({"imdb_id":"tt1","name":"A","type":"movie","year":"1999"})";

} // namespace

class ClientCli : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    ClientRecordingServer m_server;

    CliRun run(const QStringList &args, const QStringList &options = {}, const QStringList &extraEnv = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        for (const QString &pair : extraEnv)
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        env.insert(QStringLiteral("ORLAVO_TOKEN_STORE"), QStringLiteral("file"));
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.remove(QStringLiteral("ORLAVO_CONFIG"));
        env.remove(QStringLiteral("ORLAVO_SERVICE_URL"));
        env.remove(QStringLiteral("ORLAVO_CLIENT_KEY"));
        env.remove(QStringLiteral("ORLAVO_REQUEST_TIMEOUT"));
        process.setProcessEnvironment(env);
        process.start(QString::fromUtf8(kCliBin),
            QStringList { QStringLiteral("--service-url"), m_server.baseUrl(), QStringLiteral("--client-key"),
                QStringLiteral("testkey123") }
                + options + args);
        CliRun result;
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
            result.err
                = QStringLiteral("(killed after 20 s)\n") + QString::fromUtf8(process.readAllStandardError());
            return result;
        }
        result.exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_home.isValid()); }

    void init()
    {
        m_server.clear();
        run({ QStringLiteral("logout") });
        m_server.clear();
    }

    void commandSendsAndPrints_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("printed"); // a literal after "=", else the record read from the reply

        const QString movie = QString::fromUtf8(kMovie);
        QTest::newRow("login") << QStringList { "login", "09120000000" } << 200 << "{}"
                               << "POST"
                               << "/auth/phone?"
                               << R"({"phone":"09120000000"})"
                               << "=true";
        QTest::newRow("verify") << QStringList { "verify", "0912", "1234" } << 200
                                << R"({"at":"A1","rt":"R1"})"
                                << "POST"
                                << "/auth/validate-otp?"
                                << R"({"phone":"0912","otp":"1234"})"
                                << "=true";
        QTest::newRow("init") << QStringList { "init" } << 200
                              << R"({"genres":[{"id":1,"name":"Drama","faName":"درام"}]})"
                              << "GET"
                              << "/init?api=true"
                              << ""
                              << "InitModel";
        QTest::newRow("profile") << QStringList { "profile" } << 200 << R"({"user":{"username":"sara"}})"
                                 << "GET"
                                 << "/api/user?api=true"
                                 << ""
                                 << "ProfileModel";
        QTest::newRow("home") << QStringList { "home", "3" } << 200
                              << R"({"homeContent":{"mixedContent":[)" + movie + R"(]},"scrollIndex":4})"
                              << "GET"
                              << "/home?api=true&scrollIndex=3"
                              << ""
                              << "HomeModel";
        QTest::newRow("slideshow") << QStringList { "slideshow" } << 200 << R"([{"title":"S","imdb":"tt1"}])"
                                   << "GET"
                                   << "/home/slideshow?api=true"
                                   << ""
                                   << "[SlideshowModel]";
        QTest::newRow("notifications")
            << QStringList { "notifications", "2" } << 200 << R"({"notifications":[{"id":"1","title":"T"}]})"
            << "GET"
            << "/api/notification?api=true&scrollIndex=2"
            << ""
            << "[NotificationModel]";
        QTest::newRow("title") << QStringList { "title", "movie", "tt1" } << 200
                               << R"({"movie":)" + movie + R"(,"downloads":[]})"
                               << "GET"
                               << "/movie/tt1?api=files"
                               << ""
                               << "VideoContentModel";
        QTest::newRow("comments") << QStringList { "comments", "tt1", "0" } << 200
                                  << R"({"commentList":[{"id":"5","comment":"c"}],"scrollIndex":1})"
                                  << "GET"
                                  << "/api/comments/tt1?scrollIndex=0&api=true"
                                  << ""
                                  << "CommentModel";
        QTest::newRow("answer with spoiler")
            << QStringList { "comment", "tt1", "hi there", "--spoiler", "--reply-to", "7" } << 200 << "{}"
            << "PUT"
            << "/api/comment"
            << R"({"imdbId":"tt1","comment":"hi there","spoilerAlert":true,"replyTo":"7"})"
            << "=true";
        QTest::newRow("comment")
            << QStringList { "comment", "tt1", "hello" } << 200 << "{}"
            << "PUT"
            << "/api/comment"
            << R"({"imdbId":"tt1","comment":"hello","spoilerAlert":false,"replyTo":null})"
            << "=true";
        QTest::newRow("rate") << QStringList { "rate", "9", "tt1" } << 200 << "{}"
                              << "PUT"
                              << "/api/rate"
                              << R"({"imdbId":"tt1","rating":"9"})"
                              << "=true";
        QTest::newRow("favorite-add") << QStringList { "favorite-add", "movie", "tt1" } << 200 << "{}"
                                      << "PUT"
                                      << "/api/favorite"
                                      << R"({"type":"movie","imdbId":"tt1"})"
                                      << "=true";
        QTest::newRow("favorite-remove") << QStringList { "favorite-remove", "movie", "tt1" } << 200 << "{}"
                                         << "DELETE"
                                         << "/api/favorite?type=movie&imdb_id=tt1"
                                         << "{}"
                                         << "=true";
        QTest::newRow("wishlist-add") << QStringList { "wishlist-add", "tt2", "tvshow" } << 200 << "{}"
                                      << "PUT"
                                      << "/api/wishlist/tvshow"
                                      << R"({"imdbId":"tt2"})"
                                      << "=true";
        QTest::newRow("wishlist-remove") << QStringList { "wishlist-remove", "tt1", "movie" } << 200 << "{}"
                                         << "DELETE"
                                         << "/api/wishlist/movie?imdb_id=tt1"
                                         << "{}"
                                         << "=true";
        QTest::newRow("follow") << QStringList { "follow", "tvshow", "tt2" } << 200 << "{}"
                                << "PUT"
                                << "/api/follow?api=true"
                                << R"({"type":"tvshow","imdbId":"tt2"})"
                                << "=true";
        QTest::newRow("unfollow") << QStringList { "unfollow", "tvshow", "tt2" } << 200 << "{}"
                                  << "DELETE"
                                  << "/api/follow?type=tvshow&imdb_id=tt2"
                                  << "{}"
                                  << "=true";
        QTest::newRow("favorites") << QStringList { "favorites", "0" } << 200
                                   << R"({"mixedContent":[)" + movie + "]}"
                                   << "GET"
                                   << "/api/favorite?scrollIndex=0"
                                   << ""
                                   << "FavoriteModel";
        QTest::newRow("watching") << QStringList { "watching", "1" } << 200
                                  << R"({"watchingList":[{"imdbId":"tt1"}],"scrollIndex":2})"
                                  << "GET"
                                  << "/api/watching-list?scrollIndex=1"
                                  << ""
                                  << "WatchingListModel";
        QTest::newRow("movie-watchlist")
            << QStringList { "movie-watchlist", "0" } << 200 << R"({"movies":[)" + movie + "]}"
            << "GET"
            << "/api/wishlist/movie?scrollIndex=0"
            << ""
            << "WatchListModel";
        QTest::newRow("tvshow-watchlist") << QStringList { "tvshow-watchlist", "5" } << 200 << "{}"
                                          << "GET"
                                          << "/api/wishlist/tvshow?scrollIndex=5"
                                          << ""
                                          << "WatchListModel";
        QTest::newRow("delete-favorite") << QStringList { "delete-favorite", "tt1" } << 200 << "{}"
                                         << "DELETE"
                                         << "/api/favorite?imdb_id=tt1&api=true"
                                         << "{}"
                                         << "=true";
        QTest::newRow("delete-movie-wishlist")
            << QStringList { "delete-movie-wishlist", "tt1" } << 200 << "{}"
            << "DELETE"
            << "/api/wishlist/movie?imdb_id=tt1&api=true"
            << "{}"
            << "=true";
        QTest::newRow("delete-tvshow-wishlist")
            << QStringList { "delete-tvshow-wishlist", "tt2" } << 200 << "{}"
            << "DELETE"
            << "/api/wishlist/tvshow?imdb_id=tt2&api=true"
            << "{}"
            << "=true";
        QTest::newRow("search") << QStringList { "search",
            R"({"page":2,"type":"tvshows","query":"a b","genre":{"id":5},"dubbed":true})" }
                                << 200 << R"({"items":[)" + movie + "]}"
                                << "GET"
                                << "/tvshows?scrollIndex=2&api=1&query=a%20b&genre=5&dubbed=true"
                                << ""
                                << "[MovieContent]";
        QTest::newRow("flash") << QStringList { "flash", "x y", "--start", "20" } << 200
                               << R"({"movies":[)" + movie + "]}"
                               << "GET"
                               << "/flash/search/x%20y?api=true&limit=20&start=20"
                               << ""
                               << "TypingSearchModel";
        QTest::newRow("discover") << QStringList { "discover", "1" } << 200
                                  << R"({"searchHistory":["a"],"scrollIndex":2})"
                                  << "GET"
                                  << "/discover?scrollIndex=1"
                                  << ""
                                  << "DiscoverModel";
    }

    void commandSendsAndPrints()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, reply);
        QFETCH(QString, method);
        QFETCH(QString, target);
        QFETCH(QString, body);
        QFETCH(QString, printed);
        m_server.fallback({ status, reply.toStdString() });

        const CliRun result = run(args);
        QVERIFY2(result.exit == 0, qPrintable(result.err));

        const auto sent = m_server.requests();
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(QString::fromStdString(sent[0].method), method);
        QCOMPARE(QString::fromStdString(sent[0].targetWithoutKey()), target);
        QCOMPARE(QString::fromStdString(sent[0].body.empty() ? "" : Json::parse(sent[0].body).dump()), body);

        const QString expected = printed.startsWith(QLatin1Char('='))
            ? printed.mid(1)
            : QString::fromStdString(decoders().at(printed)(Json::parse(reply.toStdString())).dump());
        QCOMPARE(result.out, expected + QLatin1Char('\n'));
    }

    void refusedSignInShowsMessage()
    {
        m_server.fallback({ 400, R"({"message":"شماره نامعتبر است"})" });
        const CliRun result = run({ QStringLiteral("login"), QStringLiteral("1") });
        QCOMPARE(result.exit, 77);
        QCOMPARE(result.out, QString());
        QVERIFY2(result.err.contains(QStringLiteral("message: شماره نامعتبر است")), qPrintable(result.err));
    }

    void signInIsKeptBetweenRuns()
    {
        m_server.reply("/auth/validate-otp", { 200, R"({"at":"A1","rt":"R1"})" });
        QCOMPARE(run({ QStringLiteral("verify"), QStringLiteral("0912"), QStringLiteral("1234") }).out,
            QStringLiteral("true\n"));
        run({ QStringLiteral("profile") });
        QCOMPARE(QString::fromStdString(m_server.requests().back().header("authorization")),
            QStringLiteral("Bearer A1"));

        run({ QStringLiteral("logout") });
        run({ QStringLiteral("profile") });
        QVERIFY(!m_server.requests().back().hasHeader("authorization"));
    }

    // Every way a command can fail ends with its own exit status, nothing on
    // stdout and one "error:" line on stderr that says what happened.
    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("errStart");

        const QStringList none;
        const QStringList unreachable { "--service-url", "http://127.0.0.1:1/" };
        const QStringList shortTimeout { "--request-timeout", "300" };
        QTest::newRow("500 on a page") << QStringList { "home", "1" } << none << 500 << "{}" << 0 << false
                                       << 69 << "error: HTTP 500 from ";
        QTest::newRow("500 on a write") << QStringList { "rate", "5", "tt1" } << none << 500 << "{}" << 0
                                        << false << 69 << "error: HTTP 500 from ";
        QTest::newRow("404 on a title") << QStringList { "title", "movie", "tt1" } << none << 404 << "{}" << 0
                                        << false << 69 << "error: HTTP 404 from ";
        QTest::newRow("400 on a removal") << QStringList { "delete-favorite", "tt1" } << none << 400 << "{}"
                                          << 0 << false << 69 << "error: HTTP 400 from ";
        QTest::newRow("dropped reply") << QStringList { "home", "1" } << none << 200
                                       << R"({"homeContent":{"mixedContent":[]},"scrollIndex":2})" << 0
                                       << true << 69 << "error: no connection: ";
        QTest::newRow("dropped write")
            << QStringList { "favorite-add", "movie", "tt1" } << none << 200 << R"({"ok":true,"more":"text"})"
            << 0 << true << 69 << "error: no connection: ";
        QTest::newRow("nothing listening") << QStringList { "init" } << unreachable << 200 << "{}" << 0
                                           << false << 69 << "error: no connection: ";
        QTest::newRow("401 on a read") << QStringList { "profile" } << none << 401 << "{}" << 0 << false << 77
                                       << "error: the service refused the sign-in (HTTP 401)";
        QTest::newRow("401 on a write")
            << QStringList { "favorite-add", "movie", "tt1" } << none << 401 << "{}" << 0 << false << 77
            << "error: the service refused the sign-in (HTTP 401)";
        QTest::newRow("wrong code") << QStringList { "verify", "0912", "9999" } << none << 400
                                    << R"({"message":"کد نادرست است"})" << 0 << false << 77
                                    << "error: the service refused the sign-in (HTTP 400)";
        QTest::newRow("sign-in service down") << QStringList { "verify", "0912", "1234" } << none << 503
                                              << "{}" << 0 << false << 69 << "error: HTTP 503 from ";
        QTest::newRow("malformed page") << QStringList { "home", "1" } << none << 200 << "[]" << 0 << false
                                        << 65 << "error: malformed reply";
        QTest::newRow("no history") << QStringList { "discover", "1" } << none << 200 << "{}" << 0 << false
                                    << 65 << "error: malformed reply";
        QTest::newRow("time-out") << QStringList { "favorites", "0" } << shortTimeout << 200 << "{}" << 1500
                                  << false << 75 << "error: time-out";
        QTest::newRow("time-out of a write") << QStringList { "rate", "5", "tt1" } << shortTimeout << 200
                                             << "{}" << 1500 << false << 75 << "error: time-out";
        QTest::newRow("not a number")
            << QStringList { "home", "one" } << none << 200 << "{}" << 0 << false << 64 << "error:";
        QTest::newRow("bad search parameter")
            << QStringList { "search", "{" } << none << 200 << "{}" << 0 << false << 64 << "error:";
    }

    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, reply);
        QFETCH(int, delayMs);
        QFETCH(bool, drop);
        QFETCH(int, exit);
        QFETCH(QString, errStart);
        m_server.fallback({ status, reply.toStdString(), delayMs, drop });

        const CliRun result = run(args, options);
        QVERIFY2(result.exit == exit,
            qPrintable(QStringLiteral("exit %1, expected %2; stderr:\n%3")
                           .arg(result.exit)
                           .arg(exit)
                           .arg(result.err)));
        QCOMPARE(result.out, QString());
        // The request layer's own lines come first; the last line is the one that explains.
        const QStringList lines = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(!lines.isEmpty() && lines.last().startsWith(errStart), qPrintable(result.err));
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^error:"))).size(), 1);
        if (exit == 64)
            QVERIFY(m_server.requests().empty());
        else if (options != QStringList { "--service-url", "http://127.0.0.1:1/" })
            QCOMPARE(m_server.requests().size(), size_t(1)); // nothing asked twice
    }

    // `download` fails with the same statuses as the service commands, plus 73
    // when the file cannot be written.
    void downloadFailures_data()
    {
        QTest::addColumn<QString>(
            "path"); // on the transfer server; "-" for an address with nothing listening
        QTest::addColumn<qint64>("cutAt"); // -1: the whole body
        QTest::addColumn<bool>("dirIsAFile");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("errStart");

        QTest::newRow("whole file") << "/files/movie.mp4?size=70000" << qint64(-1) << false << 0 << "";
        QTest::newRow("404") << "/status/404" << qint64(-1) << false << 69
                             << "error: the server answered 404";
        QTest::newRow("500") << "/status/500" << qint64(-1) << false << 69
                             << "error: the server answered 500";
        QTest::newRow("cut off") << "/files/movie.mp4?size=70000" << qint64(30000) << false << 69
                                 << "error: no connection: ";
        QTest::newRow("nothing listening") << "-" << qint64(-1) << false << 69 << "error: no connection: ";
        QTest::newRow("folder cannot be made")
            << "/files/movie.mp4?size=70000" << qint64(-1) << true << 73 << "error: cannot create";
        QTest::newRow("no file name") << "/files/" << qint64(-1) << false << 64 << "error: ";
    }

    void downloadFailures()
    {
        QFETCH(QString, path);
        QFETCH(qint64, cutAt);
        QFETCH(bool, dirIsAFile);
        QFETCH(int, exit);
        QFETCH(QString, errStart);
        DownloadsTestServer files;
        QTemporaryDir dir;
        QString target = dir.filePath(QStringLiteral("downloads"));
        if (dirIsAFile) {
            QFile blocker(target);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            target += QStringLiteral("/inside");
        }
        if (cutAt >= 0)
            files.cutNextBodyAt(cutAt);
        const QString address
            = path == QLatin1String("-") ? QStringLiteral("http://127.0.0.1:1/x.mp4") : files.url(path);

        const CliRun result = run({ QStringLiteral("download"), address, QStringLiteral("--dir"), target });
        QVERIFY2(result.exit == exit,
            qPrintable(QStringLiteral("exit %1, expected %2; stderr:\n%3")
                           .arg(result.exit)
                           .arg(exit)
                           .arg(result.err)));
        if (exit == 0) {
            QCOMPARE(result.out, target + QStringLiteral("/movie.mp4\n"));
            return;
        }
        QCOMPARE(result.out, QString());
        const QStringList lines = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(!lines.isEmpty() && lines.last().startsWith(errStart), qPrintable(result.err));
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^error:"))).size(), 1);
    }

    // A normal run prints the request lines and nothing of the reply; the
    // debug category adds the body.
    void replyBodiesOnlyInTheDebugLog()
    {
        m_server.fallback(
            { 200, R"({"commentList":[{"id":"5","comment":"secret words"}],"scrollIndex":1})" });
        const QStringList args { QStringLiteral("comments"), QStringLiteral("tt1"), QStringLiteral("0") };
        const CliRun normal = run(args);
        QCOMPARE(normal.exit, 0);
        const QStringList lines = normal.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].contains(QStringLiteral("REQUEST [GET] => PATH: ")), qPrintable(normal.err));
        QVERIFY2(lines[1].contains(QStringLiteral("REQUEST [{")), qPrintable(normal.err));

        const CliRun debug = run(args, {}, { QStringLiteral("QT_LOGGING_RULES=orlavo.verbose=true") });
        QCOMPARE(debug.exit, 0);
        QVERIFY2(debug.err.contains(QStringLiteral("comments: {"))
                && debug.err.contains(QStringLiteral("secret words")),
            qPrintable(debug.err));
    }
};

QTEST_GUILESS_MAIN(ClientCli)
#include "test_client_cli.moc"
