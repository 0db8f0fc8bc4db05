#include "service_http.h"
#include "test_paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <thread>

// The fault options the client's tests lean on, and the command line itself.
class TestServiceFaults : public QObject {
    Q_OBJECT

    // Path of a movie's 480p file (the small sample) on a running service.
    static std::string smallFilePath(ServiceHttp &http)
    {
        const Json movies = http.getJson("movies?scrollIndex=1&api=1")["items"];
        for (const auto &m : movies) {
            const Json details = http.getJson("movie/" + m["imdb_id"].get<std::string>() + "?api=files");
            for (const auto &d : details["downloads"])
                if (d["resolution"] == "854x480")
                    return QUrl(QString::fromStdString(d["downloadUrl"].get<std::string>()))
                        .path()
                        .toStdString();
        }
        return {};
    }

    static qint64 sampleSize()
    {
        return QFileInfo(
            QFileInfo(QString::fromUtf8(kServiceBin)).dir().filePath(QStringLiteral("media/small.mp4")))
            .size();
    }

private slots:
    void latency()
    {
        ServiceProcess service({ QStringLiteral("--latency-ms"), QStringLiteral("300") });
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        ServiceHttp http(service);
        QElapsedTimer timer;
        timer.start();
        const auto r = http.get("init?api=true");
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QVERIFY(timer.elapsed() >= 290);
    }

    void failRate()
    {
        ServiceProcess always({ QStringLiteral("--fail-rate"), QStringLiteral("1") });
        QVERIFY2(always.isRunning(), qPrintable(always.errorString()));
        ServiceHttp http(always);
        const auto r = http.get("init?api=true");
        QVERIFY(r);
        QCOMPARE(r->status, 500);
        QVERIFY(parseJson(r->body)["message"].is_string());

        ServiceProcess half({ QStringLiteral("--fail-rate"), QStringLiteral("0.5") });
        QVERIFY2(half.isRunning(), qPrintable(half.errorString()));
        ServiceHttp halfHttp(half);
        int failed = 0, passed = 0;
        for (int i = 0; i < 60; ++i)
            (halfHttp.get("init?api=true")->status == 500 ? failed : passed)++;
        QVERIFY(failed > 5 && passed > 5);
    }

    void dropRate()
    {
        ServiceProcess service({ QStringLiteral("--drop-rate"), QStringLiteral("1") });
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        ServiceHttp http(service);
        const auto r = http.get("init?api=true");
        // The reply announces its whole length and stops half-way: the client sees a broken transfer.
        QVERIFY(!r);
        QCOMPARE(r.error(), httplib::Error::Read);
        // The service's log tells a cut reply from a whole one.
        QTRY_VERIFY2(service.logText().contains(QStringLiteral("GET /init 200 dropped")),
            qPrintable(service.logText()));
    }

    void malformedBody()
    {
        ServiceProcess service({ QStringLiteral("--malformed"), QStringLiteral("/home/slideshow") });
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        ServiceHttp http(service);
        const auto bad = http.get("home/slideshow?api=true");
        QVERIFY(bad);
        QCOMPARE(bad->status, 200);
        QVERIFY(parseJson(bad->body).is_discarded());
        // Other paths are untouched.
        QVERIFY(http.getJson("init?api=true").is_object());
    }

    void throttle()
    {
        ServiceProcess service({ QStringLiteral("--throttle-kbps"), QStringLiteral("128") });
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        ServiceHttp http(service);
        const std::string path = smallFilePath(http);
        QVERIFY(!path.empty());
        // The first 256 KiB: the two-minute sample whole would take ~15 s.
        const qint64 length = qint64 { 256 } * 1024;
        QVERIFY(sampleSize() > length);
        QElapsedTimer timer;
        timer.start();
        const auto r
            = http.client().Get(path.c_str(), { { "Range", "bytes=0-" + std::to_string(length - 1) } });
        QVERIFY(r);
        QCOMPARE(r->status, 206);
        QCOMPARE(qint64(r->body.size()), length);
        const double expected = double(length) / (128 * 1024) * 1000;
        QVERIFY2(
            timer.elapsed() >= expected * 0.85, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    }

    void cutAfter()
    {
        ServiceProcess service({ QStringLiteral("--cut-after"), QStringLiteral("10000") });
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        ServiceHttp http(service);
        const std::string path = smallFilePath(http);
        QVERIFY(!path.empty());
        size_t received = 0;
        const auto r = http.client().Get(path.c_str(), [&](const char *, size_t n) {
            received += n;
            return true;
        });
        QVERIFY(!r);
        QCOMPARE(received, size_t(10000));
        // A resumed transfer is cut the same way, counted from where it starts.
        received = 0;
        const auto resumed = http.client().Get(
            path.c_str(), httplib::Headers { { "Range", "bytes=20000-" } }, [&](const char *, size_t n) {
                received += n;
                return true;
            });
        QVERIFY(!resumed);
        QCOMPARE(received, size_t(10000));
    }

    // A request held by --latency-ms or a transfer slowed by --throttle-kbps
    // does not hold up SIGTERM: the service stops (well within the bound,
    // which only tells a prompt stop from one that waits the delay out).
    void stopsWhileRequestsWait_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("file");
        QTest::newRow("latency") << QStringList { "--latency-ms", "600000" } << false;
        QTest::newRow("throttle") << QStringList { "--throttle-kbps", "1" } << true;
    }

    void stopsWhileRequestsWait()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, file);
        ServiceProcess service(options);
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        ServiceHttp http(service);
        const std::string path = file ? smallFilePath(http) : "init?api=true";
        QVERIFY(!path.empty());
        std::thread waiting([&http, path] { http.get(path); });
        QTest::qWait(500); // the request is in the service by then
        QCOMPARE(service.stop(60000), 0);
        waiting.join();
    }

    void helpListsEveryOption()
    {
        QProcess help;
        help.start(QString::fromUtf8(kServiceBin), { QStringLiteral("--help") });
        QVERIFY(help.waitForFinished(5000));
        QCOMPARE(help.exitCode(), 0);
        const QString text = QString::fromUtf8(help.readAllStandardOutput());
        for (const char *option : { "--port", "--bind", "--data-dir", "--client-key", "--otp-code",
                 "--token-ttl", "--seed", "--media-dir", "--latency-ms", "--fail-rate", "--drop-rate",
                 "--malformed", "--throttle-kbps", "--cut-after", "--refresh-grace", "--threads", "--quiet" })
            QVERIFY2(text.contains(QString::fromLatin1(option)), option);
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList { QStringLiteral("--colour") };
        QTest::newRow("missing value") << QStringList { QStringLiteral("--port") };
        QTest::newRow("port not a number")
            << QStringList { QStringLiteral("--port"), QStringLiteral("eighty") };
        QTest::newRow("rate above one")
            << QStringList { QStringLiteral("--fail-rate"), QStringLiteral("1.5") };
    }
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        QProcess service;
        service.start(QString::fromUtf8(kServiceBin), arguments);
        QVERIFY(service.waitForFinished(5000));
        QCOMPARE(service.exitCode(), 2);
        QVERIFY(!service.readAllStandardError().isEmpty());
        QVERIFY(service.readAllStandardOutput().isEmpty());
    }

    void configuredKeyAndCode()
    {
        ServiceProcess service({ QStringLiteral("--client-key"), QStringLiteral("k3y"),
            QStringLiteral("--otp-code"), QStringLiteral("9876") });
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        ServiceHttp standard(service);
        QCOMPARE(standard.get("init?api=true")->status, 400);
        ServiceHttp http(service, "k3y");
        QCOMPARE(http.get("init?api=true")->status, 200);
        QCOMPARE(http.send("POST", "auth/phone?", Json { { "phone", "09120000000" } })->status, 200);
        QVERIFY(http.signIn("09120000000", "1234").access.empty());
        const auto tokens = http.signIn("09120000000", "9876");
        QVERIFY(!tokens.access.empty());
        // The code is logged, as if sent by text message; the tokens and the key are not.
        const QString log = service.logText();
        QVERIFY(log.contains(QStringLiteral("9876")));
        QVERIFY(!log.contains(QString::fromStdString(tokens.access)));
        QVERIFY(!log.contains(QStringLiteral("k3y")));
        QCOMPARE(service.stop(), 0);
    }

    void stateSurvivesARestart()
    {
        QTemporaryDir dir;
        const QStringList args { QStringLiteral("--data-dir"), dir.filePath(QStringLiteral("d")) };
        std::string access;
        std::string firstTitle;
        {
            ServiceProcess first(args);
            QVERIFY2(first.isRunning(), qPrintable(first.errorString()));
            ServiceHttp http(first);
            access = http.signIn("09123334444").access;
            firstTitle
                = http.getJson("home?api=true&scrollIndex=1")["homeContent"]["mixedContent"][0]["imdb_id"]
                      .get<std::string>();
            QCOMPARE(http.send("PUT", "api/favorite", Json { { "type", "movie" }, { "imdbId", firstTitle } },
                             access)
                         ->status,
                200);
        }
        ServiceProcess second(args + QStringList { QStringLiteral("--seed"), QStringLiteral("99") });
        QVERIFY2(second.isRunning(), qPrintable(second.errorString()));
        ServiceHttp http(second);
        // Same catalogue (it was written on the first start), same viewer, same favourites.
        QCOMPARE(http.getJson("home?api=true&scrollIndex=1")["homeContent"]["mixedContent"][0]["imdb_id"]
                     .get<std::string>(),
            firstTitle);
        const Json favourites = http.getJson("api/favorite?scrollIndex=0", access);
        QCOMPARE(favourites["mixedContent"].size(), size_t(1));
    }
};

QTEST_GUILESS_MAIN(TestServiceFaults)
#include "test_service_faults.moc"
