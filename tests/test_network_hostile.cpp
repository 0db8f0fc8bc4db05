// The request layer against a service that lies: redirects that would carry
// the sign-in elsewhere, replies too large or too deep to hold, bytes after
// the value. Each ends as a failure of its request, never a crash.
#include "core/json/json_read.h"
#include "core/network/web_transfer.h"
#include "core/utils/download_manager.h"
#include "features/main/data/data_source/remote/main_api_provider.h"
#include "features/main/repositories/main_repository.h"
#include "network_fixture.h"
#include "network_log_capture.h"

#include <QFile>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

namespace {

// Drives real requests against loopback servers that answer with redirects, oversized or malformed
// bodies, or plain HTTP where TLS is expected. A test registers its handlers first, then awaits
// one call, then compares the outcome with what the servers recorded and, in several tests, with
// the captured log. Redirects of signed requests go through the dio functions, size and depth
// limits through MainRepository, and files and pictures through their own managers. Large bodies
// come from generated(), whose counter shows how early the reading stopped.
const Json kBody = Json::parse(R"({"comment":"سلام","rate":5})");

// A body of `total` bytes made as it is sent: head, filler, tail.
std::function<std::string()> generated(std::string head, long long total, std::string tail,
    std::shared_ptr<std::atomic<long long>> sent, std::function<std::string()> filler)
{
    // Only the filler is counted here, so head, filler and tail add up to exactly `total`. For the
    // 300 MB storyline that is 314,572,800 minus a head of 57 and a tail of 21, leaving
    // 314,572,722 bytes of filler.
    auto left = std::make_shared<long long>(total - (long long)head.size() - (long long)tail.size());
    // 0 sends the head, 1 the filler and then the tail, and 2 returns empty pieces from then on.
    auto stage = std::make_shared<int>(0);
    // The captures are shared pointers, so copies of this function continue one body instead of
    // starting again. A generator therefore serves a single reply.
    return [=]() -> std::string {
        std::string piece;
        if (*stage == 0) {
            piece = head;
            *stage = 1;
        } else if (*stage == 1 && *left > 0) {
            piece = filler();
            // The last filler is cut to what is left, otherwise the body would overrun `total` and
            // any length announced from it.
            if ((long long)piece.size() > *left)
                piece.resize(size_t(*left));
            *left -= (long long)piece.size();
        } else if (*stage == 1) {
            piece = tail;
            *stage = 2;
        }
        *sent += (long long)piece.size();
        return piece;
    };
}

} // namespace

// Qt Test runs each slot that has a matching _data slot once per row. Every run builds its own
// servers, so recorded requests never carry over from one row to the next.
class TestNetworkHostile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void redirects_data();
    void redirects();
    void redirectLoopEnds();
    void hostileReplies_data();
    void hostileReplies();
    void longListsAndTextsAreCut();
    void tlsFailureIsNamed();
    void transferRedirects_data();
    void transferRedirects();
};

// Origin A redirects; origin B (another port) or A itself is the target.
void TestNetworkHostile::redirects_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("sameOrigin");
    QTest::addColumn<bool>("followed");

    // The first three rows leave the origin and are refused whatever the method or status, because
    // the request carries a bearer token and the client key.
    QTest::newRow("GET 302 to another port") << QByteArray("GET") << 302 << false << false;
    QTest::newRow("GET 307 to another port") << QByteArray("GET") << 307 << false << false;
    QTest::newRow("PUT 307 to another port") << QByteArray("PUT") << 307 << false << false;
    QTest::newRow("GET 302 on the same origin") << QByteArray("GET") << 302 << true << true;
    // 307 and 308 promise that method and body stay the same, so writes are followed. The last
    // three rows use 301, 302 and 303, which give no such promise, and there a write must be
    // refused even on its own origin.
    QTest::newRow("PUT 307 on the same origin") << QByteArray("PUT") << 307 << true << true;
    QTest::newRow("POST 308 on the same origin") << QByteArray("POST") << 308 << true << true;
    QTest::newRow("PUT 302 on the same origin") << QByteArray("PUT") << 302 << true << false;
    QTest::newRow("POST 303 on the same origin") << QByteArray("POST") << 303 << true << false;
    QTest::newRow("DELETE 301 on the same origin") << QByteArray("DELETE") << 301 << true << false;
}

void TestNetworkHostile::redirects()
{
    QFETCH(QByteArray, method);
    QFETCH(int, status);
    QFETCH(bool, sameOrigin);
    QFETCH(bool, followed);

    NetworkFixture f;
    NetworkTestServer other;
    // The token has to be stored before the call, since the followed rows expect it in the header
    // of the second request.
    QVERIFY(await(AppData::saveAccessToken(QStringLiteral("secret-token")).then([] { return 0; })).done);
    // The Location is absolute, so the port alone decides whether the target is the same origin.
    const std::string target
        = (sameOrigin ? f.server.baseUrl() : other.baseUrl()).toStdString() + "landed?x=1";
    f.server.on("/from", [=](const RecordedRequest &) {
        TestResponse r { status, "{}" };
        r.headers = { { "Location", target } };
        return r;
    });
    const auto landed = [](const RecordedRequest &) { return TestResponse { 200, R"({"landed":true})" }; };
    f.server.on("/landed", landed);
    // The other origin would answer with a proper 200, so a redirect followed by mistake shows up
    // as a recorded request and a successful call.
    other.on("/landed", landed);
    LogCapture log;

    const QString address = f.url(QStringLiteral("from"));
    QCoro::Task<HttpReply> task = method == "GET" ? dioGetWithToken(address)
        : method == "PUT"                         ? dioPutWithToken(address, kBody)
        : method == "POST"                        ? dioPostWithToken(address, kBody)
                                                  : dioDeleteWithToken(address, kBody);
    const auto outcome = await(std::move(task));
    QVERIFY(outcome.done);

    // Whatever happened, nothing reached the other origin.
    QVERIFY(other.requests().empty());
    if (followed) {
        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->data.dump(), std::string(R"({"landed":true})"));
        const auto requests = f.server.requests();
        // One request for /from and one for /landed: the redirect costs a single extra round trip.
        QCOMPARE(requests.size(), size_t(2));
        const RecordedRequest &seen = requests.back();
        QCOMPARE(seen.path, std::string("/landed"));
        QCOMPARE(QByteArray::fromStdString(seen.method), method);
        // The second request must repeat the body byte for byte, and the token below must travel
        // with it.
        QCOMPARE(seen.body, method == "GET" ? std::string() : kBody.dump());
        QCOMPARE(seen.header("Authorization"), std::string("Bearer secret-token"));
        return;
    }
    const auto error = outcome.errorAs<HttpClientError>();
    QVERIFY(error);
    // A refused redirect fails with the redirect's own status, for example 307, so callers can
    // tell it from a connection failure, which has none.
    QCOMPARE(error->status, std::optional<int>(status));
    QVERIFY2(
        QString::fromUtf8(error->what()).startsWith(QStringLiteral("redirect refused: HTTP %1").arg(status)),
        error->what());
    // Request addresses carry the client key in their query, so a message that quoted one unmasked
    // would leak it.
    QVERIFY2(!QString::fromUtf8(error->what()).contains(QLatin1String(kTestClientKey)), error->what());
    QCOMPARE(f.server.count("/landed"), 0);
    QCOMPARE(log.linesStartingWith(QStringLiteral("ERROR [%1] => REDIRECT REFUSED: ").arg(status)).size(), 1);
}

void TestNetworkHostile::redirectLoopEnds()
{
    NetworkFixture f;
    // The route points at its own absolute address, so the origin never changes and only the count
    // of redirects can end the chain.
    const std::string self = f.server.baseUrl().toStdString() + "loop";
    f.server.on("/loop", [=](const RecordedRequest &) {
        TestResponse r { 302, "{}" };
        r.headers = { { "Location", self } };
        return r;
    });
    const auto outcome = await(dioGet(f.url(QStringLiteral("loop"))));
    const auto error = outcome.errorAs<HttpClientError>();
    QVERIFY(error);
    QVERIFY2(QString::fromUtf8(error->what()).endsWith(QLatin1String("too many redirects")), error->what());
    // The first request plus ten followed redirects make 11. The eleventh answer is one redirect
    // too many and fails the call.
    QCOMPARE(f.server.count("/loop"), 11);
}

// Each reply reaches the repository as a malformed one (FormatError), and the
// big ones are given up while they stream in.
void TestNetworkHostile::hostileReplies_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("announceLength");
    QTest::addColumn<bool>("compressed");

    QTest::newRow("300 MB storyline, chunked") << "storyline" << false << false;
    QTest::newRow("300 MB storyline, announced") << "storyline" << true << false;
    QTest::newRow("2,000,000 titles") << "titles" << false << false;
    QTest::newRow("2,000,000 titles, compressed") << "titles" << false << true;
    QTest::newRow("100,000 levels and a sibling key") << "deep" << false << false;
    QTest::newRow("NUL and garbage after the value") << "nul" << false << false;
}

void TestNetworkHostile::hostileReplies()
{
    QFETCH(QString, shape);
    QFETCH(bool, announceLength);
    QFETCH(bool, compressed);

    // The size limit is under test, not the time-out: a loaded machine (or a
    // sanitizer build) compresses 32 MB slower than the usual 5 s allow.
    NetworkFixture f(30000);
    // Counts bytes as they are generated, before any compression. It is shared because the
    // generator adds to it while the reply is being served and the test reads it afterwards.
    auto sent = std::make_shared<std::atomic<long long>>(0);
    // Stays 0 for the "deep" and "nul" shapes, which are small and skip the size checks at the
    // end.
    long long total = 0;
    TestResponse response;
    if (shape == QLatin1String("storyline")) {
        total = 300LL * 1024 * 1024;
        // One megabyte is kept and handed out again for each piece, so the 300 MB body never
        // exists in memory on the sending side.
        const auto megabyte = std::make_shared<std::string>(1024 * 1024, 'a');
        response.stream = generated(R"({"homeContent":{"mixedContent":[{"name":"A","storyline":")", total,
            R"("}]},"scrollIndex":2})", sent, [megabyte] { return *megabyte; });
    } else if (shape == QLatin1String("titles")) {
        const std::string title = R"({"imdb_id":"tt0000001","name":"A","type":"movie"},)";
        // A title is 50 bytes, which makes 100,000,000 bytes in all. Batches of 10,000 titles are
        // 500,000 bytes each, so about 200 calls fill the body.
        total = 2000000LL * (long long)title.size();
        const auto batch = std::make_shared<std::string>();
        for (int i = 0; i < 10000; ++i)
            *batch += title;
        response.stream = generated(R"({"homeContent":{"mixedContent":[)", total,
            R"({"name":"last"}]},"scrollIndex":2})", sent, [batch] { return *batch; });
    } else if (shape == QLatin1String("deep")) {
        // The brackets balance and the whole text is only about 200 KB, so nothing but the nesting
        // depth can get it refused. The sibling key means that parsing would have to go on after
        // the deep value.
        response.body = R"({"a":)" + std::string(100000, '[') + std::string(100000, ']') + R"(,"b":1})";
    } else {
        // Wrapping the literal in std::string makes '\0' append a real byte. The value before it
        // is a complete page, so a reader that stopped at the NUL would accept the reply.
        response.body
            = std::string(R"({"homeContent":{"mixedContent":[]},"scrollIndex":1})") + '\0' + " garbage ]]]";
    }
    // With an announced length the reader could refuse from the header alone; without one it has
    // to count while reading.
    if (announceLength)
        response.streamLength = total;
    // The test server compresses JSON (gzip asked for by Qt), other types not.
    if (!compressed)
        response.contentType = "application/octet-stream";
    f.server.on("/home", [response](const RecordedRequest &) { return response; });

    MainApiProvider provider;
    MainRepository repository(provider);
    // The wait is as long as the fixture's own time limit, so a slow but correct refusal is not
    // cut short here.
    const auto outcome = await(repository.home(1), 30000);
    QVERIFY(outcome.done);
    const auto error = outcome.errorAs<FormatError>();
    // The message tells the two ways to fail apart: the reply was accepted, or it was refused with
    // a different error type.
    QVERIFY2(error, outcome.value ? "read as a page" : "failed otherwise");
    if (total > 0) {
        const QString what = QString::fromUtf8(error->what());
        // The compressed row fails in decoding, the plain ones at the size limit, so each row must
        // give its own message.
        QVERIFY2(
            what.contains(QLatin1String(compressed ? "cannot be decoded" : "larger than")), error->what());
        // Refused near the limit, not after the whole body.
        QTRY_VERIFY(sent->load() < 3 * AppSettings::current().maxReplyBytes);
    }
}

// Below the size limit a page still holds at most the bounded number of
// titles, and a shown text at most the bounded number of characters.
void TestNetworkHostile::longListsAndTextsAreCut()
{
    NetworkFixture f;
    Json titles = Json::array();
    for (int i = 0; i < 1500; ++i)
        titles.push_back(
            Json { { "imdb_id", "tt" + std::to_string(i) }, { "name", "A" }, { "type", "movie" } });
    // The first title gets the long texts because it survives the cut of the list, so both limits
    // can be checked on one page.
    titles[0]["storyline"] = std::string(1000000, 'x');
    titles[0]["name"] = std::string(5000, 'n');
    Json page = Json::object();
    page["homeContent"] = Json { { "mixedContent", titles } };
    page["scrollIndex"] = 2;
    const std::string body = page.dump();
    f.server.on("/home", [body](const RecordedRequest &) { return TestResponse { 200, body }; });
    LogCapture log;

    MainApiProvider provider;
    MainRepository repository(provider);
    const auto outcome = await(repository.home(1));
    // Two checks: the call ended without an error, and the result it returned actually holds a
    // page.
    QVERIFY(outcome.value && *outcome.value);
    const QList<MovieContent> &kept = (*outcome.value)->homeContent.mixedContent;
    QCOMPARE(kept.size(), jsonread::kMaxListEntries);
    // The list is cut at the end and keeps its order: of tt0 to tt1499 the first 1000 remain, so
    // the last one is tt999.
    QCOMPARE(kept.last().imdbId, QStringLiteral("tt999"));
    // The extra character is the ellipsis, added after the text is cut to the limit.
    QCOMPARE(kept.first().storyline->size(), jsonread::kMaxShownTextChars + 1);
    QVERIFY(kept.first().storyline->endsWith(QChar(0x2026)));
    QCOMPARE(kept.first().name->size(), jsonread::kMaxShownTextChars + 1);
    // The dropped entries, 1500 minus 1000, are reported in one line and not once per title.
    QCOMPARE(log.lines().filter(QStringLiteral("500 list entries past the first 1000")).size(), 1);
}

// A refused handshake names itself in the failure line, as the command line
// names it in its message.
void TestNetworkHostile::tlsFailureIsNamed()
{
    NetworkFixture f;
    LogCapture log;
    // Plain HTTP on the other side: the handshake cannot succeed.
    const auto outcome = await(dioGet(QStringLiteral("https://127.0.0.1:%1/init").arg(f.server.port())));
    const auto error = outcome.errorAs<HttpClientError>();
    QVERIFY(error);
    // No HTTP answer was ever read, so there is no status, and the log writes it as null.
    QCOMPARE(error->status, std::nullopt);
    const QStringList lines = log.linesStartingWith(QStringLiteral("ERROR [null] => DATA: null => TLS: "));
    QCOMPARE(lines.size(), 1);
    // The prefix alone would also match a line without a reason, so more than five characters have
    // to follow it.
    QVERIFY2(lines.first().size() > QStringLiteral("ERROR [null] => DATA: null => TLS: ").size() + 5,
        qPrintable(lines.first()));
}

// Files and pictures carry no token and no key: another http origin is
// fine, another scheme is refused before anything of it is read.
void TestNetworkHostile::transferRedirects_data()
{
    QTest::addColumn<QString>("target"); // "other": the second server
    QTest::addColumn<bool>("followed");

    QTest::newRow("another http origin") << "other" << true;
    QTest::newRow("a local file") << "file:///etc/hostname" << false;
    QTest::newRow("another scheme") << "ftp://127.0.0.1/movie.mp4" << false;
}

void TestNetworkHostile::transferRedirects()
{
    QFETCH(QString, target);
    QFETCH(bool, followed);

    NetworkTestServer files;
    NetworkTestServer other;
    // Both servers use the path /movie.mp4, so only the origin differs in the followed row.
    const std::string location = target == QLatin1String("other")
        ? other.baseUrl().toStdString() + "movie.mp4"
        : target.toStdString();
    files.on("/movie.mp4", [location](const RecordedRequest &) {
        TestResponse r { 302, "", "text/plain" };
        r.headers = { { "Location", location } };
        return r;
    });
    other.on("/movie.mp4", [](const RecordedRequest &) {
        return TestResponse { 200, "0123456789", "application/octet-stream" };
    });

    // Declared before the manager, so the directory is removed only after the manager is gone.
    QTemporaryDir dir;
    DownloadManager manager(dir.path());
    const auto outcome = await(manager.transfer(files.baseUrl() + QStringLiteral("movie.mp4"), {}));
    // A refused transfer still returns a value. The refusal is in its error text and the path
    // stays empty, so nothing is thrown in either row.
    QVERIFY(outcome.value);
    if (followed) {
        QVERIFY2(outcome.value->path, qPrintable(outcome.value->error));
        QFile file(*outcome.value->path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("0123456789"));
    } else {
        QVERIFY(!outcome.value->path);
        // The message names the refused target in full, here the file or ftp address from the row.
        QCOMPARE(outcome.value->error,
            QStringLiteral("the server redirected to %1, which is not followed").arg(target));
    }

    // The views' pictures go through a manager with the same rule.
    WebTransferManager pictures;
    QNetworkReply *reply = pictures.get(QNetworkRequest(QUrl(files.baseUrl() + QStringLiteral("movie.mp4"))));
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->error() == QNetworkReply::NoError, followed);
    // A refused reply must deliver no bytes at all, not even the body of the redirect itself.
    QCOMPARE(reply->readAll().isEmpty(), !followed);
    QCOMPARE(webtransfer::refusedRedirect(reply).isEmpty(), followed);
    // The caller owns the reply; it is deleted here while its manager still exists.
    delete reply;
}

// Runs the slots under a QCoreApplication, which supplies the event loop that replies and QTRY
// checks need, without a display.
QTEST_GUILESS_MAIN(TestNetworkHostile)
#include "test_network_hostile.moc"
