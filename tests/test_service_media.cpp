#include "service_http.h"
#include "test_paths.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

// Pictures and video files: what the media host and the file addresses serve.
class TestServiceMedia : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceProcess> m_service;
    std::string m_moviePath; // path part of a movie file's address (the 480p sample)
    std::vector<std::string> m_subtitlePaths; // path parts of a soft-subtitled file's subtitle addresses
    QByteArray m_sample; // the sample file on disk

    static std::string pathOf(const std::string &url)
    {
        return QUrl(QString::fromStdString(url)).path(QUrl::FullyEncoded).toStdString();
    }

    static std::pair<int, int> pngSize(const std::string &bytes)
    {
        if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0
            || bytes.compare(12, 4, "IHDR") != 0)
            return { 0, 0 };
        auto u32 = [&](size_t at) {
            return int((uint8_t(bytes[at]) << 24) | (uint8_t(bytes[at + 1]) << 16)
                | (uint8_t(bytes[at + 2]) << 8) | uint8_t(bytes[at + 3]));
        };
        return { u32(16), u32(20) };
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<ServiceProcess>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        ServiceHttp http(*m_service);
        const Json movies = http.getJson("movies?scrollIndex=1&api=1")["items"];
        for (const auto &m : movies) {
            const Json details = http.getJson("movie/" + m["imdb_id"].get<std::string>() + "?api=files");
            for (const auto &d : details["downloads"]) {
                if (m_moviePath.empty() && d["resolution"] == "854x480")
                    m_moviePath = pathOf(d["downloadUrl"].get<std::string>());
                if (m_subtitlePaths.empty() && !d["subtitleUrlList"].empty()) {
                    for (const auto &url : d["subtitleUrlList"])
                        m_subtitlePaths.push_back(pathOf(url.get<std::string>()));
                }
            }
        }
        QVERIFY(!m_moviePath.empty());
        QVERIFY(!m_subtitlePaths.empty());
        QFile sample(
            QFileInfo(QString::fromUtf8(kServiceBin)).dir().filePath(QStringLiteral("media/small.mp4")));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        m_sample = sample.readAll();
        QVERIFY(m_sample.size() > 10000);
    }

    void ranges_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("first"); // -1: from the end
        QTest::addColumn<qint64>("length");
        QTest::newRow("whole file") << "" << 200 << qint64(0) << qint64(-1);
        QTest::newRow("first bytes") << "bytes=0-99" << 206 << qint64(0) << qint64(100);
        QTest::newRow("middle") << "bytes=1000-1999" << 206 << qint64(1000) << qint64(1000);
        QTest::newRow("open end") << "bytes=5000-" << 206 << qint64(5000) << qint64(-1);
        QTest::newRow("suffix") << "bytes=-700" << 206 << qint64(-700) << qint64(700);
        QTest::newRow("end past the file") << "bytes=10-99999999" << 206 << qint64(10) << qint64(-1);
        QTest::newRow("start past the file") << "bytes=99999999-" << 416 << qint64(0) << qint64(0);
        QTest::newRow("several: whole file") << "bytes=0-1,5-6" << 200 << qint64(0) << qint64(-1);
    }
    void ranges()
    {
        QFETCH(QString, range);
        QFETCH(int, status);
        QFETCH(qint64, first);
        QFETCH(qint64, length);
        const qint64 size = m_sample.size();
        if (first < 0)
            first += size;
        if (length < 0)
            length = size - first;

        httplib::Client client("127.0.0.1", m_service->port());
        httplib::Headers headers;
        if (!range.isEmpty())
            headers.emplace("Range", range.toStdString());
        const auto r = client.Get(m_moviePath.c_str(), headers); // files need no client key
        QVERIFY(r);
        QCOMPARE(r->status, status);
        if (status == 416) {
            QCOMPARE(QString::fromStdString(r->get_header_value("Content-Range")),
                QStringLiteral("bytes */%1").arg(size));
            return;
        }
        QCOMPARE(r->get_header_value("Accept-Ranges"), std::string("bytes"));
        QCOMPARE(qint64(r->body.size()), length);
        QVERIFY(QByteArray::fromStdString(r->body) == m_sample.mid(first, length));
        if (status == 206)
            QCOMPARE(QString::fromStdString(r->get_header_value("Content-Range")),
                QStringLiteral("bytes %1-%2/%3").arg(first).arg(first + length - 1).arg(size));
    }

    void addressesFollowTheHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("prefix"); // empty: the address the service listens on
        QTest::newRow("name and port") << "media.example:8443"
                                       << "http://media.example:8443/";
        QTest::newRow("bracketed IPv6") << "[::1]:9000"
                                        << "http://[::1]:9000/";
        QTest::newRow("path smuggled in") << "evil.example/x?"
                                          << "";
        QTest::newRow("user info") << "user@evil.example"
                                   << "";
    }
    void addressesFollowTheHost()
    {
        QFETCH(QString, host);
        QFETCH(QString, prefix);
        if (prefix.isEmpty())
            prefix = m_service->baseUrl();
        httplib::Client client("127.0.0.1", m_service->port());
        ServiceHttp http(*m_service);
        const Json movies = http.getJson("movies?scrollIndex=1&api=1")["items"];
        const std::string path
            = http.withKey("movie/" + movies[0]["imdb_id"].get<std::string>() + "?api=files");
        const auto r = client.Get(path.c_str(), httplib::Headers { { "Host", host.toStdString() } });
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        const Json reply = parseJson(r->body);
        const QString url = QString::fromStdString(reply["downloads"][0]["downloadUrl"].get<std::string>());
        QVERIFY2(url.startsWith(prefix), qPrintable(url));
    }

    // A soft-subtitled file names a Persian and an English file, each with cues every ten seconds.
    void subtitles()
    {
        QCOMPARE(m_subtitlePaths.size(), size_t(2));
        QVERIFY(QString::fromStdString(m_subtitlePaths[0]).endsWith(QLatin1String(".fa.srt")));
        QVERIFY(QString::fromStdString(m_subtitlePaths[1]).endsWith(QLatin1String(".en.srt")));
        httplib::Client client("127.0.0.1", m_service->port());
        const auto fa = client.Get(m_subtitlePaths[0].c_str());
        const auto en = client.Get(m_subtitlePaths[1].c_str());
        QVERIFY(fa && en);
        QCOMPARE(fa->status, 200);
        QCOMPARE(en->status, 200);
        const QString persian = QString::fromStdString(fa->body);
        const QString english = QString::fromStdString(en->body);
        QVERIFY(persian.contains(QStringLiteral("خوش آمدید")));
        QVERIFY(english.contains(QStringLiteral("00:00:11,000 --> 00:00:18,000\nThis is a test subtitle.")));
        QCOMPARE(english.count(QStringLiteral("-->")), 12);
        // The first name of the Persian file still answers.
        const std::string old = m_subtitlePaths[0].substr(0, m_subtitlePaths[0].size() - 7) + ".srt";
        const auto first = client.Get(old.c_str());
        QVERIFY(first);
        QCOMPARE(first->body, fa->body);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("poster") << "/upload/posters/tt1234567.png" << 240 << 360;
        QTest::newRow("backdrop") << "/upload/backdrops/tt1234567.png" << 640 << 360;
        QTest::newRow("slide") << "/upload/slides/tt1234567.png" << 960 << 400;
        QTest::newRow("announcement") << "/upload/notifications/notice-1.png" << 360 << 640;
        QTest::newRow("person") << "/upload/people/person-3.png" << 160 << 160;
        QTest::newRow("avatar") << "/user-upload/avatars/112/avatar-2.png" << 112 << 112;
    }
    void pictures()
    {
        QFETCH(QString, path);
        QFETCH(int, width);
        QFETCH(int, height);
        httplib::Client client("127.0.0.1", m_service->port());
        const auto a = client.Get(path.toStdString().c_str());
        QVERIFY(a);
        QCOMPARE(a->status, 200);
        QCOMPARE(a->get_header_value("Content-Type"), std::string("image/png"));
        QCOMPARE(pngSize(a->body), std::make_pair(width, height));
        // Drawn from the path: the same every time.
        QCOMPARE(client.Get(path.toStdString().c_str())->body, a->body);

        // Kept by the client a day, and revalidated without the body.
        QVERIFY(a->get_header_value("Cache-Control").find("max-age=86400") != std::string::npos);
        const std::string tag = a->get_header_value("ETag");
        QVERIFY(tag.size() > 2 && tag.front() == '"' && tag.back() == '"');
        const auto same = client.Get(path.toStdString().c_str(), { { "If-None-Match", tag } });
        QVERIFY(same);
        QCOMPARE(same->status, 304);
        QVERIFY(same->body.empty());
        QCOMPARE(same->get_header_value("ETag"), tag);
        const auto other = client.Get(path.toStdString().c_str(), { { "If-None-Match", "\"other\"" } });
        QCOMPARE(other->status, 200);
        QCOMPARE(other->body, a->body);
    }

    void picturesDifferByPath()
    {
        httplib::Client client("127.0.0.1", m_service->port());
        QVERIFY(client.Get("/upload/posters/tt0000001.png")->body
            != client.Get("/upload/posters/tt0000002.png")->body);
    }

    void refusedPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("climbing out") << "/upload/../orlavo-service.sqlite";
        QTest::newRow("encoded climb") << "/upload/%2e%2e/%2e%2e/etc/passwd";
        QTest::newRow("not a picture") << "/upload/posters/a.jpg";
        QTest::newRow("other avatar size") << "/user-upload/avatars/64/a.png";
        QTest::newRow("unknown file id") << "/files/1/x.mp4";
        QTest::newRow("file under a wrong name") << "/files/1001/other.mp4";
        QTest::newRow("subtitle of a file without one") << "/subtitles/1.srt";
        QTest::newRow("subtitle in a language not served") << "/subtitles/1001.de.srt";
    }
    void refusedPaths()
    {
        QFETCH(QString, path);
        httplib::Client client("127.0.0.1", m_service->port());
        const auto r = client.Get(path.toStdString().c_str());
        QVERIFY(r);
        // Without the client key an unknown path reads as a bad request; either way nothing is served.
        QVERIFY2(r->status == 404 || r->status == 400, qPrintable(QString::number(r->status)));
        QVERIFY(r->body.size() < 200);
    }
};

QTEST_GUILESS_MAIN(TestServiceMedia)
#include "test_service_media.moc"
