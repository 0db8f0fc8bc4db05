// The request functions against a real server on loopback: headers, the client
// key, the log lines, failures and the deadline.
#include "core/network/http_handler.h"
#include "network_fixture.h"
#include "network_log_capture.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

namespace {
// Sends each kind of request to a loopback server and checks both ends: what the server recorded
// and what the caller and the log received. Call names the variants so that a table row can pick
// one, and makeCall() turns it into the actual request. A test stores tokens and registers
// handlers before it starts a call, and creates its LogCapture after that setup so that only the
// call's lines are compared. The later tests cover how calls end without a usable reply: refused
// connections, the deadline and shutdown.
enum class Call {
    Get,
    GetWithToken,
    GetSendToken,
    GetOwnHeaders,
    Post,
    PostOwnHeaders,
    PostWithToken,
    Put,
    PutWithToken,
    Delete,
    DeleteWithToken
};

// The keys are deliberately not in alphabetical order, so comparing the dumped text shows whether
// the order survives. The Persian letter does the same for UTF-8.
const Json kBody = Json::parse(R"({"zeta":1,"alpha":"ب","mid":[1,2]})");

// Starts the request for one table row. Only the GET variants take options; the others differ in
// the function they use or in the headers passed to it.
QCoro::Task<HttpReply> makeCall(Call call, const QString &address)
{
    // Accept is also one of the default headers, so the rows using this list show that it replaces
    // the defaults and is not merged with them.
    const HttpHeaders own { { QStringLiteral("X-Trace"), QStringLiteral("t-1") },
        { QStringLiteral("Accept"), QStringLiteral("text/plain") } };
    switch (call) {
    case Call::Get:
        return dioGet(address);
    case Call::GetWithToken:
        return dioGetWithToken(address);
    case Call::GetSendToken:
        return dioGet(address, GetOptions::tokenIfAvailable());
    case Call::GetOwnHeaders: {
        // Exact headers and the token flag are set together on purpose: the table expects the
        // exact list to win, with no Authorization added.
        GetOptions options = GetOptions::exactly(own);
        options.sendTokenIfAvailable = true;
        return dioGet(address, options);
    }
    case Call::Post:
        return dioPost(address, kBody);
    case Call::PostOwnHeaders:
        return dioPost(address, kBody, own);
    case Call::PostWithToken:
        return dioPostWithToken(address, kBody);
    case Call::Put:
        return dioPut(address, kBody);
    case Call::PutWithToken:
        return dioPutWithToken(address, kBody);
    case Call::Delete:
        // Deletes carry an empty object, which headerTable() expects to find on the server as the
        // two bytes {}.
        return dioDelete(address, Json::object());
    case Call::DeleteWithToken:
        return dioDeleteWithToken(address, Json::object());
    }
    // Every enumerator returns above. A new one needs its own case, because reaching this line is
    // undefined behaviour.
    Q_UNREACHABLE();
}
} // namespace

// Lets Qt Test store a Call in a data column and fetch it again. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(Call)

class TestNetworkRequests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls a _data slot first and then the slot of the same name once for each row it
    // added.
    void headerTable_data();
    void headerTable();
    void clientKeyAppended_data();
    void clientKeyAppended();
    void clientKeyCannotReshapeAddress();
    void secretsNeverLogged();
    void failures_data();
    void failures();
    void connectionFailureHasNoStatus();
    void unauthorizedSignalsAndFails();
    void replyBodies_data();
    void replyBodies();
    void deadlineCoversSlowServer();
    void shutdownEndsWaitingCallers();
};

// A row stores a token, or none when it is empty, makes one call and lists the headers that must
// arrive. The plain functions never send the stored token; the others differ in where they put it
// and in what they do when there is none.
void TestNetworkRequests::headerTable_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QByteArray>("method");
    // What reaches the server; "-" means the header must be absent.
    QTest::addColumn<QString>("authorization");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("accept");
    // The header log line shows the order we sent.
    QTest::addColumn<QString>("logged");

    const QString defaults = QStringLiteral("{Content-Type: application/json, Accept: application/json}");
    // The functions named "with token" put the header first, while a GET that sends the token if
    // available appends it last. The log line is the only place where this order can be seen.
    const QString bearerFirst
        = QStringLiteral("{Authorization: ****, Content-Type: application/json, Accept: application/json}");
    const QString bearerLast
        = QStringLiteral("{Content-Type: application/json, Accept: application/json, Authorization: ****}");
    const QString own = QStringLiteral("{X-Trace: t-1, Accept: text/plain}");
    const QString json = QStringLiteral("application/json");

    QTest::newRow("get, no token") << Call::Get << "tok" << QByteArray("GET") << "-" << json << json
                                   << defaults;
    QTest::newRow("get if available, none stored")
        << Call::GetSendToken << "" << QByteArray("GET") << "-" << json << json << defaults;
    QTest::newRow("get if available, stored")
        << Call::GetSendToken << "tok" << QByteArray("GET") << "Bearer tok" << json << json << bearerLast;
    // Content-Type must be absent as well: the caller's list is sent as it is, without filling in
    // defaults.
    QTest::newRow("get own headers win") << Call::GetOwnHeaders << "tok" << QByteArray("GET") << "-"
                                         << "-"
                                         << "text/plain" << own;
    // A GET without a stored token leaves the header out. POST, PUT and DELETE below send it
    // anyway, with nothing after "Bearer".
    QTest::newRow("get with token, none stored")
        << Call::GetWithToken << "" << QByteArray("GET") << "-" << json << json << defaults;
    QTest::newRow("get with token, stored")
        << Call::GetWithToken << "tok" << QByteArray("GET") << "Bearer tok" << json << json << bearerFirst;
    QTest::newRow("post") << Call::Post << "tok" << QByteArray("POST") << "-" << json << json << defaults;
    QTest::newRow("post own headers") << Call::PostOwnHeaders << "tok" << QByteArray("POST") << "-"
                                      << "-"
                                      << "text/plain" << own;
    QTest::newRow("post with token, none stored")
        << Call::PostWithToken << "" << QByteArray("POST") << "Bearer" << json << json << bearerFirst;
    QTest::newRow("put") << Call::Put << "tok" << QByteArray("PUT") << "-" << json << json << defaults;
    QTest::newRow("put with token, none stored")
        << Call::PutWithToken << "" << QByteArray("PUT") << "Bearer" << json << json << bearerFirst;
    QTest::newRow("put with token, stored")
        << Call::PutWithToken << "tok" << QByteArray("PUT") << "Bearer tok" << json << json << bearerFirst;
    QTest::newRow("delete") << Call::Delete << "tok" << QByteArray("DELETE") << "-" << json << json
                            << defaults;
    QTest::newRow("delete with token, none stored")
        << Call::DeleteWithToken << "" << QByteArray("DELETE") << "Bearer" << json << json << bearerFirst;
}

void TestNetworkRequests::headerTable()
{
    QFETCH(Call, call);
    QFETCH(QString, token);
    QFETCH(QByteArray, method);
    QFETCH(QString, authorization);
    QFETCH(QString, contentType);
    QFETCH(QString, accept);
    QFETCH(QString, logged);

    NetworkFixture f;
    // Stored for every row, also those that must not send it, so a missing header there is the
    // function's choice and not the lack of a token.
    QVERIFY(await(AppData::saveAccessToken(token).then([] { return 0; })).done);
    f.server.on("/echo", [](const RecordedRequest &) { return TestResponse { 200, R"({"ok":true})" }; });
    LogCapture log;

    const auto outcome = await(makeCall(call, f.url(QStringLiteral("echo"))));
    QVERIFY(outcome.done);
    QVERIFY(outcome.value);
    QCOMPARE(outcome.value->status, 200);
    QCOMPARE(outcome.value->data.dump(), std::string(R"({"ok":true})"));

    const auto requests = f.server.requests();
    QCOMPARE(requests.size(), size_t(1));
    const RecordedRequest &seen = requests.front();
    QCOMPARE(QByteArray::fromStdString(seen.method), method);
    // The QTest macros return from this lambda only, so after a mismatch the test is marked as
    // failed but goes on with the next header.
    const auto check = [&](const char *name, const QString &expected) {
        if (expected == QLatin1String("-"))
            QVERIFY2(!seen.hasHeader(name), name);
        else
            QCOMPARE(QString::fromStdString(seen.header(name)).trimmed(), expected);
    };
    check("Authorization", authorization);
    check("Content-Type", contentType);
    check("Accept", accept);
    if (call == Call::GetOwnHeaders || call == Call::PostOwnHeaders)
        QCOMPARE(QString::fromStdString(seen.header("X-Trace")), QStringLiteral("t-1"));
    if (method == "POST" || method == "PUT")
        QCOMPARE(seen.body, kBody.dump()); // key order kept
    if (method == "DELETE")
        QCOMPARE(seen.body, std::string("{}"));
    if (method == "GET")
        QVERIFY(seen.body.empty());

    // Compares the whole list, so a second header line would fail too. The brace in the prefix
    // keeps out the lines that log method and path.
    QCOMPARE(log.linesStartingWith(QStringLiteral("REQUEST [{")),
        QStringList { QStringLiteral("REQUEST [%1]").arg(logged) });
}

// The separator depends on whether the address already has a question mark: with one the key
// follows "&", even right after the "?", and without one it starts the query.
void TestNetworkRequests::clientKeyAppended_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("target");

    QTest::newRow("query") << "init?api=true"
                           << "/init?api=true&key=K3yK3yK3y9";
    QTest::newRow("ends in ?") << "auth/phone?"
                               << "/auth/phone?&key=K3yK3yK3y9";
    QTest::newRow("no query") << "api/slider"
                              << "/api/slider?key=K3yK3yK3y9";
}

void TestNetworkRequests::clientKeyAppended()
{
    QFETCH(QString, address);
    QFETCH(QString, target);

    NetworkFixture f;
    LogCapture log;
    const auto outcome = await(dioGet(f.url(address)));
    QVERIFY(outcome.done);
    // No handler is registered for these paths. The server records the request all the same, and
    // that is all this test needs.
    QVERIFY(outcome.error); // unknown path: 404, fine here

    const auto requests = f.server.requests();
    QCOMPARE(requests.size(), size_t(1));
    QCOMPARE(QString::fromStdString(requests.front().target), target);

    // Takes the key from the expected target together with the separator before it. For
    // "/api/slider?key=" the text "key=" is at 12, so the cut starts at 11, the question mark.
    QString masked = f.url(address) + target.mid(target.indexOf(QLatin1String("key=")) - 1);
    masked.replace(QLatin1String(kTestClientKey), QLatin1String("****"));
    // The log must show the address as it was sent, with the value of the key alone replaced.
    QCOMPARE(log.linesStartingWith(QStringLiteral("REQUEST [GET]")),
        QStringList { QStringLiteral("REQUEST [GET] => PATH: ") + masked });
}

void TestNetworkRequests::clientKeyCannotReshapeAddress()
{
    // The key holds "&", "=" and "#", which would add a parameter and start a fragment if pasted
    // in raw. Encoded as %26, %3D and %23 they stay inside one value.
    const QString address
        = HttpClient::withClientKey(QStringLiteral("http://h/search?q=x"), QStringLiteral("a&admin=1#f"));
    QCOMPARE(address, QStringLiteral("http://h/search?q=x&key=a%26admin%3D1%23f"));
    // Masking has to cover the encoded value to its end, not just up to the first escape.
    QCOMPARE(HttpClient::maskedAddress(address), QStringLiteral("http://h/search?q=x&key=****"));
}

void TestNetworkRequests::secretsNeverLogged()
{
    NetworkFixture f;
    const QString token = QStringLiteral("eyJ-very-secret-access");
    QVERIFY(await(AppData::saveAccessToken(token).then([] { return 0; })).done);
    // A 403 on a signed request makes the client try to renew the token, which adds a second
    // request that could leak something. A 401 does not, as unauthorizedSignalsAndFails() shows.
    f.server.on("/api/user", [](const RecordedRequest &) {
        return TestResponse { 403, R"({"message":"expired"})" };
    });
    // The renewal is turned down, so the call ends here instead of being repeated with a new
    // token.
    f.server.on("/auth/refresh-token", [](const RecordedRequest &) { return TestResponse { 400, "{}" }; });
    LogCapture log;

    const auto outcome = await(dioGetWithToken(f.url(QStringLiteral("api/user?api=true"))));
    QVERIFY(outcome.done);
    // Without this check the loop below would pass on an empty log.
    QVERIFY(!log.lines().isEmpty());
    for (const QString &line : log.lines()) {
        QVERIFY2(!line.contains(token), qPrintable(line));
        QVERIFY2(!line.contains(QLatin1String(kTestClientKey)), qPrintable(line));
    }
    // The renewal went through the same interceptor and was masked as well.
    QCOMPARE(log.linesStartingWith(QStringLiteral("REQUEST [POST]")).size(), 1);
}

void TestNetworkRequests::failures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("body");
    // What the caller gets in the error, as opposed to the next column, which is what the log
    // prints.
    QTest::addColumn<QString>("expectedData"); // Json text
    QTest::addColumn<QString>("errorLine");

    QTest::newRow("404 json") << 404 << "application/json"
                              << R"({"message":"پیدا نشد","code":7})"
                              << R"({"message":"پیدا نشد","code":7})"
                              << R"(ERROR [404] => DATA: {"message":"پیدا نشد","code":7})";
    // Text that is not JSON reaches the caller as a JSON string, so its dump has quotes, while the
    // log prints it bare.
    QTest::newRow("500 text") << 500 << "text/plain"
                              << "boom"
                              << R"("boom")"
                              << "ERROR [500] => DATA: boom";
    QTest::newRow("400 list") << 400 << "application/json"
                              << "[1,2]"
                              << "[1,2]"
                              << "ERROR [400] => DATA: [1,2]";
    // An empty body becomes null in the error data and in the log line alike.
    QTest::newRow("502 empty") << 502 << "text/plain"
                               << ""
                               << "null"
                               << "ERROR [502] => DATA: null";
}

void TestNetworkRequests::failures()
{
    QFETCH(int, status);
    QFETCH(QString, contentType);
    QFETCH(QString, body);
    QFETCH(QString, expectedData);
    QFETCH(QString, errorLine);

    NetworkFixture f;
    f.server.on("/x", [=](const RecordedRequest &) {
        return TestResponse { status, body.toStdString(), contentType.toStdString() };
    });
    // Watches for the sign-out signal, which none of these statuses may raise; it belongs to 401.
    QSignalSpy unauthorized(f.client, &HttpClient::unauthorized);
    LogCapture log;

    const auto outcome = await(dioPutWithToken(f.url(QStringLiteral("x")), Json::object()));
    QVERIFY(outcome.done);
    const auto error = outcome.errorAs<HttpClientError>();
    QVERIFY(error);
    QCOMPARE(error->status, std::optional<int>(status));
    // The expected text is parsed and dumped again, so both sides have the same spacing.
    QCOMPARE(error->data.dump(), Json::parse(expectedData.toStdString()).dump());
    // Exactly one error line for each failure, though the request passes through several steps.
    QCOMPARE(log.linesStartingWith(QStringLiteral("ERROR [")), QStringList { errorLine });
    QCOMPARE(unauthorized.count(), 0);
    QCOMPARE(f.server.count("/x"), 1); // no retry
    // Replies are children of the manager, so an empty list means that the finished one was
    // deleted. The wait gives the event loop time to do it.
    QTRY_VERIFY_WITH_TIMEOUT(f.client->manager().findChildren<QNetworkReply *>().isEmpty(), 1000);
}

void TestNetworkRequests::connectionFailureHasNoStatus()
{
    NetworkFixture f;
    int closedPort = 0;
    {
        // The server lives only in this block. Its port was valid a moment ago and now has no
        // listener, so the connection is refused at once.
        NetworkTestServer gone;
        closedPort = gone.port();
    }
    LogCapture log;
    const auto outcome = await(dioGet(QStringLiteral("http://127.0.0.1:%1/init?api=true").arg(closedPort)));
    QVERIFY(outcome.done);
    const auto error = outcome.errorAs<HttpClientError>();
    QVERIFY(error);
    // No reply arrived, so there is neither a status nor data, unlike a 502 with an empty body,
    // which still has its status.
    QCOMPARE(error->status, std::nullopt);
    QVERIFY(error->data.is_null());
    QCOMPARE(log.linesStartingWith(QStringLiteral("ERROR [")),
        QStringList { QStringLiteral("ERROR [null] => DATA: null") });
    QVERIFY2(!QString::fromUtf8(error->what()).contains(QLatin1String(kTestClientKey)), error->what());
}

void TestNetworkRequests::unauthorizedSignalsAndFails()
{
    NetworkFixture f;
    // Both tokens are stored, so a renewal would be possible; that none is tried is the client's
    // decision on 401.
    QVERIFY(await(AppData::saveAccessToken(QStringLiteral("a1")).then([] { return 0; })).done);
    QVERIFY(await(AppData::saveRefreshToken(QStringLiteral("r1")).then([] { return 0; })).done);
    f.server.on("/api/user", [](const RecordedRequest &) {
        return TestResponse { 401, R"({"message":"no"})" };
    });
    QSignalSpy unauthorized(f.client, &HttpClient::unauthorized);

    const auto outcome = await(dioGetWithToken(f.url(QStringLiteral("api/user?api=true"))));
    QVERIFY(outcome.done);
    const auto error = outcome.errorAs<HttpClientError>();
    QVERIFY(error);
    QCOMPARE(error->status, std::optional<int>(401));
    // One signal for one refused call, so a listener reacts once.
    QCOMPARE(unauthorized.count(), 1);
    // The renewal address is never called. The caller gets the 401 itself and the stored tokens
    // are not cleared.
    QCOMPARE(f.server.count("/auth/refresh-token"), 0);
    // Tokens are left as they were.
    QCOMPARE(await(AppData::getAccessToken()).value, std::optional<QString>(QStringLiteral("a1")));
    QCOMPARE(await(AppData::getRefreshToken()).value, std::optional<QString>(QStringLiteral("r1")));
}

void TestNetworkRequests::replyBodies_data()
{
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected"); // Json text

    QTest::newRow("object keeps order") << "application/json"
                                        << R"({"z":1,"a":{"y":2,"b":3}})"
                                        << R"({"z":1,"a":{"y":2,"b":3}})";
    QTest::newRow("list") << "application/json"
                          << R"([{"id":1}])"
                          << R"([{"id":1}])";
    // A successful reply that does not parse is not a failure: the text is handed over as a JSON
    // string.
    QTest::newRow("not json") << "text/html"
                              << "<html>ok</html>"
                              << R"("<html>ok</html>")";
    // The body decides, not the declared type: text that parses as JSON is returned as JSON.
    QTest::newRow("json without type") << "text/plain"
                                       << R"({"a":1})"
                                       << R"({"a":1})";
    QTest::newRow("empty") << "text/plain"
                           << ""
                           << "null";
}

void TestNetworkRequests::replyBodies()
{
    QFETCH(QString, contentType);
    QFETCH(QString, body);
    QFETCH(QString, expected);

    NetworkFixture f;
    f.server.on("/b", [=](const RecordedRequest &) {
        TestResponse r { 200, body.toStdString(), contentType.toStdString() };
        return r;
    });
    const auto outcome = await(dioGet(f.url(QStringLiteral("b"))));
    QVERIFY(outcome.value);
    QCOMPARE(outcome.value->data.dump(), Json::parse(expected.toStdString()).dump());
    // Only the part before the first ";" is compared, so a charset parameter added to the type
    // does not matter.
    QCOMPARE(
        outcome.value->header(QStringLiteral("content-type")).section(QLatin1Char(';'), 0, 0), contentType);
}

void TestNetworkRequests::deadlineCoversSlowServer()
{
    // A 300 ms deadline against an answer held back for 5000 ms, so only the deadline can end the
    // call.
    NetworkFixture f(300);
    f.server.on("/slow", [](const RecordedRequest &) {
        return TestResponse { 200, "{}", "application/json", 5000 };
    });
    LogCapture log;
    const auto outcome = await(dioGet(f.url(QStringLiteral("slow"))));
    QVERIFY(outcome.done);
    QVERIFY(outcome.errorAs<TimeoutError>());
    // The two error types must stay distinct, since a caller that handles HTTP failures would
    // otherwise catch time-outs as well.
    QVERIFY(!outcome.errorAs<HttpClientError>());
    // The lower bound allows for a timer firing slightly early, the upper one for a loaded
    // machine, and it is still far below the server's 5000 ms.
    QVERIFY2(outcome.elapsedMs >= 280 && outcome.elapsedMs < 1500, QByteArray::number(outcome.elapsedMs));
    // Aborted and deleted, though the server has not answered yet.
    QTRY_VERIFY_WITH_TIMEOUT(f.client->manager().findChildren<QNetworkReply *>().isEmpty(), 1000);
    // The address is logged as the caller wrote it, without the client key.
    QCOMPARE(log.linesStartingWith(QStringLiteral("TIMEOUT [")),
        QStringList { QStringLiteral("TIMEOUT [300 ms] => GET ") + f.url(QStringLiteral("slow")) });
    // Aborting the reply raises a network error of its own, which must not be logged as a second
    // failure.
    QVERIFY(log.linesStartingWith(QStringLiteral("ERROR [")).isEmpty());

    // The client stays usable after an abandoned request.
    f.server.on("/slow", [](const RecordedRequest &) { return TestResponse { 200, R"({"late":false})" }; });
    // The new handler for the same path answers at once, so this call fits in the same 300 ms.
    const auto next = await(dioGet(f.url(QStringLiteral("slow"))));
    QVERIFY(next.value);
}

void TestNetworkRequests::shutdownEndsWaitingCallers()
{
    // The deadline is longer than the server's 3000 ms delay, so neither a time-out nor an answer
    // can end the calls before shutdown() does.
    NetworkFixture f(10000);
    f.server.on("/slow", [](const RecordedRequest &) {
        return TestResponse { 200, "{}", "application/json", 3000 };
    });
    // watch() starts the call without waiting for it, so two requests can be open at the same
    // time.
    const auto first = watch(dioGet(f.url(QStringLiteral("slow"))));
    const auto second = watch(dioPostWithToken(f.url(QStringLiteral("slow")), kBody));
    // Shutting down before both have arrived would test calls that were never sent, so the
    // server's count is awaited first.
    QTRY_COMPARE_WITH_TIMEOUT(f.server.count("/slow"), 2, 2000);

    // A QPointer turns null when its object is deleted, which makes the deletion visible after
    // shutdown().
    QList<QPointer<QNetworkReply>> replies;
    for (QNetworkReply *reply : f.client->manager().findChildren<QNetworkReply *>())
        replies << reply;
    QCOMPARE(replies.size(), 2);

    // Both callers resume inside shutdown(): none is left waiting on a reply.
    f.client->shutdown();
    // Checked without returning to the event loop, so both callers must have finished before
    // shutdown() returned.
    QVERIFY(first->done && second->done);
    for (const auto &outcome : { first, second }) {
        const auto error = outcome->errorAs<HttpClientError>();
        QVERIFY(error);
        // Ended like a connection failure: an HttpClientError without a status, not a
        // TimeoutError.
        QCOMPARE(error->status, std::nullopt);
    }
    // The replies must be gone already, not merely scheduled for deletion.
    for (const auto &reply : replies)
        QVERIFY(!reply);

    // Later sends fail at once, without reaching the server.
    const auto late = await(dioGet(f.url(QStringLiteral("slow"))));
    QVERIFY(late.errorAs<HttpClientError>());
    // Still the two requests from before, so the late call failed on the client's side.
    QCOMPARE(f.server.count("/slow"), 2);
}

QTEST_GUILESS_MAIN(TestNetworkRequests)
#include "test_network_requests.moc"
