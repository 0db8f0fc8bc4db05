// Token renewal on 403, its bounds, and the token file.
#include "core/network/http_handler.h"
#include "network_fixture.h"
#include "network_log_capture.h"
#include "viewer_cli.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QProcess>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <sys/stat.h>

namespace {
QCoro::Task<int> storeTokens(QString access, QString refresh)
{
    co_await AppData::saveAccessToken(access);
    co_await AppData::saveRefreshToken(refresh);
    co_return 0;
}

void setTokens(const QString &access, const QString &refresh)
{
    QVERIFY(await(storeTokens(access, refresh)).done);
}

QString storedAccess()
{
    return await(AppData::getAccessToken()).value.value_or(QStringLiteral("<none>"));
}
QString storedRefresh()
{
    return await(AppData::getRefreshToken()).value.value_or(QStringLiteral("<none>"));
}

// The user endpoint accepts only the renewed token.
void acceptOnly(NetworkTestServer &server, const std::string &token, int delayMs = 0)
{
    server.on("/api/user", [token, delayMs](const RecordedRequest &r) {
        if (r.header("Authorization") == "Bearer " + token)
            return TestResponse { 200, R"({"name":"نام"})", "application/json", delayMs };
        return TestResponse { 403, R"({"message":"expired"})", "application/json", delayMs };
    });
}

void renewWith(NetworkTestServer &server, int delayMs = 0)
{
    server.on("/auth/refresh-token", [delayMs](const RecordedRequest &r) {
        if (r.body != R"({"refreshToken":"r-old"})" || r.header("Authorization") != "Bearer old")
            return TestResponse { 400, R"({"message":"bad refresh"})" };
        return TestResponse { 200, R"({"at":"new","rt":"r-new"})", "application/json", delayMs };
    });
}

// What another running copy of the program leaves in the shared token file.
void storeElsewhere(const QString &access, const QString &refresh)
{
    Json stored = Json::object();
    stored["access_token"] = access.toStdString();
    stored["refresh_token"] = refresh.toStdString();
    QSaveFile file(AppData::tokenFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(stored.dump()));
    QVERIFY(file.commit());
}

// orlavo-cli run as the viewer runs it beside the app, its token file under `home`.
int runCli(const QString &home, const QString &serviceUrl, const QStringList &args)
{
    QProcess p;
    startViewerCli(p, home, serviceUrl, QString::fromLatin1(kTestClientKey), args);
    if (!p.waitForFinished(30000))
        return -1;
    return p.exitCode();
}

QString tokenFileUnder(const QString &home)
{
    QDirIterator it(home, { QStringLiteral("tokens.json") }, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

struct stat statOf(const QString &path)
{
    struct stat info { };
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}
} // namespace

class TestNetworkTokens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void renewsAndRetries_data();
    void renewsAndRetries();
    void refusedRenewalPassesFirstFailure_data();
    void refusedRenewalPassesFirstFailure();
    void failedRetryPassesItsFailure_data();
    void failedRetryPassesItsFailure();
    void concurrentForbiddenShareOneRenewal();
    void deadlineCoversRenewal();
    void renewalByTheCliIsUsedByTheApp();
    void storedTokensAreTriedOnce_data();
    void storedTokensAreTriedOnce();
    void absentTokensReadEmpty();
    void tokenFileIsPrivateAndReplacedAtomically();
    void unreachableSecretStoreKeepsTokens_data();
    void unreachableSecretStoreKeepsTokens();
};

void TestNetworkTokens::renewsAndRetries_data()
{
    QTest::addColumn<bool>("put");
    QTest::newRow("get") << false;
    QTest::newRow("put with body") << true;
}

void TestNetworkTokens::renewsAndRetries()
{
    QFETCH(bool, put);
    NetworkFixture f;
    setTokens(QStringLiteral("old"), QStringLiteral("r-old"));
    acceptOnly(f.server, "new");
    renewWith(f.server);
    QSignalSpy unauthorized(f.client, &HttpClient::unauthorized);

    const QString address = f.url(QStringLiteral("api/user?api=true"));
    const Json body = Json::parse(R"({"b":2,"a":1})");
    const auto outcome = await(put ? dioPutWithToken(address, body) : dioGetWithToken(address));
    QVERIFY(outcome.done);
    QVERIFY(outcome.value);
    QCOMPARE(outcome.value->status, 200);
    QCOMPARE(outcome.value->data.dump(), std::string(R"({"name":"نام"})"));
    QVERIFY2(outcome.elapsedMs >= 290, "the pause after a renewal");

    QCOMPARE(f.server.count("/auth/refresh-token"), 1);
    QCOMPARE(f.client->renewalCount(), 1);
    QCOMPARE(unauthorized.count(), 0);
    QCOMPARE(storedAccess(), QStringLiteral("new"));
    QCOMPARE(storedRefresh(), QStringLiteral("r-new"));

    std::vector<RecordedRequest> userRequests;
    for (const auto &r : f.server.requests()) {
        if (r.path == "/api/user")
            userRequests.push_back(r);
    }
    QCOMPARE(userRequests.size(), size_t(2));
    const RecordedRequest &retry = userRequests.back();
    QCOMPARE(retry.method, userRequests.front().method);
    QCOMPARE(retry.body, userRequests.front().body);
    if (put)
        QCOMPARE(retry.body, body.dump());
    // The retry passes the request interceptor again.
    QCOMPARE(retry.target, std::string("/api/user?api=true&key=K3yK3yK3y9&key=K3yK3yK3y9"));
    QCOMPARE(retry.header("Content-Type"), std::string("application/json"));
}

void TestNetworkTokens::refusedRenewalPassesFirstFailure_data()
{
    QTest::addColumn<int>("refreshStatus");
    QTest::addColumn<QString>("refreshBody");

    QTest::newRow("400") << 400 << R"({"message":"no"})";
    QTest::newRow("403 never renews again") << 403 << R"({"message":"no"})";
    QTest::newRow("500") << 500 << "oops";
    QTest::newRow("reply without at") << 200 << R"({"rt":"r-new"})";
    QTest::newRow("reply not an object") << 200 << "[]";
}

void TestNetworkTokens::refusedRenewalPassesFirstFailure()
{
    QFETCH(int, refreshStatus);
    QFETCH(QString, refreshBody);

    NetworkFixture f(5000);
    setTokens(QStringLiteral("old"), QStringLiteral("r-old"));
    acceptOnly(f.server, "new");
    f.server.on("/auth/refresh-token", [=](const RecordedRequest &) {
        return TestResponse { refreshStatus, refreshBody.toStdString() };
    });
    QSignalSpy unauthorized(f.client, &HttpClient::unauthorized);

    const auto outcome = await(dioGetWithToken(f.url(QStringLiteral("api/user"))));
    QVERIFY(outcome.done);
    const auto error = outcome.errorAs<HttpClientError>();
    QVERIFY(error);
    QCOMPARE(error->status, std::optional<int>(403));
    QCOMPARE(error->data.dump(), std::string(R"({"message":"expired"})"));
    QVERIFY2(outcome.elapsedMs < 2000, "released at once, not by the time-out");

    QCOMPARE(unauthorized.count(), 0);
    QCOMPARE(f.server.count("/auth/refresh-token"), 1);
    QCOMPARE(f.server.count("/api/user"), 1);
    QCOMPARE(storedAccess(), QStringLiteral("old"));
    QCOMPARE(storedRefresh(), QStringLiteral("r-old"));
}

void TestNetworkTokens::failedRetryPassesItsFailure_data()
{
    QTest::addColumn<int>("retryStatus");
    QTest::addColumn<int>("unauthorizedSignals");
    QTest::newRow("500") << 500 << 0;
    QTest::newRow("403 again") << 403 << 0;
    QTest::newRow("401") << 401 << 1;
}

void TestNetworkTokens::failedRetryPassesItsFailure()
{
    QFETCH(int, retryStatus);
    QFETCH(int, unauthorizedSignals);

    NetworkFixture f;
    setTokens(QStringLiteral("old"), QStringLiteral("r-old"));
    renewWith(f.server);
    f.server.on("/api/user", [=](const RecordedRequest &r) {
        if (r.header("Authorization") == "Bearer new")
            return TestResponse { retryStatus, R"({"from":"retry"})" };
        return TestResponse { 403, R"({"from":"first"})" };
    });
    QSignalSpy unauthorized(f.client, &HttpClient::unauthorized);

    const auto outcome = await(dioGetWithToken(f.url(QStringLiteral("api/user"))));
    const auto error = outcome.errorAs<HttpClientError>();
    QVERIFY(error);
    QCOMPARE(error->status, std::optional<int>(retryStatus));
    QCOMPARE(error->data.dump(), std::string(R"({"from":"retry"})"));
    QCOMPARE(f.server.count("/auth/refresh-token"), 1);
    QCOMPARE(f.server.count("/api/user"), 2);
    QCOMPARE(unauthorized.count(), unauthorizedSignals);
}

void TestNetworkTokens::concurrentForbiddenShareOneRenewal()
{
    NetworkFixture f;
    setTokens(QStringLiteral("old"), QStringLiteral("r-old"));
    acceptOnly(f.server, "new", 30);
    renewWith(f.server, 150);

    std::vector<std::shared_ptr<Outcome<HttpReply>>> outcomes;
    outcomes.reserve(10);
    for (int i = 0; i < 10; ++i)
        outcomes.push_back(watch(dioGetWithToken(f.url(QStringLiteral("api/user?n=%1").arg(i)))));
    QVERIFY(waitAll(outcomes, 8000));
    for (const auto &o : outcomes) {
        QVERIFY(o->value);
        QCOMPARE(o->value->status, 200);
    }
    QCOMPARE(f.server.count("/auth/refresh-token"), 1);
    QCOMPARE(storedAccess(), QStringLiteral("new"));

    // A request that failed with an already-renewed token retries without a
    // renewal of its own.
    f.server.on("/late", [](const RecordedRequest &r) {
        return r.header("Authorization") == "Bearer new" ? TestResponse { 200, "{}" }
                                                         : TestResponse { 403, "{}" };
    });
    HttpHeaders stale { { QStringLiteral("Authorization"), QStringLiteral("Bearer old") } };
    const auto late = await(dioGet(f.url(QStringLiteral("late")), GetOptions::exactly(stale)));
    QVERIFY(late.value);
    QCOMPARE(f.server.count("/auth/refresh-token"), 1);
}

void TestNetworkTokens::deadlineCoversRenewal()
{
    NetworkFixture f(500);
    setTokens(QStringLiteral("old"), QStringLiteral("r-old"));
    acceptOnly(f.server, "new");
    renewWith(f.server, 4000);

    const auto outcome = await(dioGetWithToken(f.url(QStringLiteral("api/user"))));
    QVERIFY(outcome.done);
    QVERIFY(outcome.errorAs<TimeoutError>());
    QVERIFY2(outcome.elapsedMs >= 480 && outcome.elapsedMs < 2000, QByteArray::number(outcome.elapsedMs));
    QTRY_VERIFY_WITH_TIMEOUT(f.client->manager().findChildren<QNetworkReply *>().isEmpty(), 1000);
}

// The CLI renews the pair while the app runs with the old one in memory. The
// service now refuses the old token (401): the app takes the stored pair
// instead of sending the viewer to the sign-in page, and renews nothing.
void TestNetworkTokens::renewalByTheCliIsUsedByTheApp()
{
    NetworkFixture f;
    QTemporaryDir cliHome;
    auto renewed = std::make_shared<std::atomic<bool>>(false);
    f.server.on("/auth/validate-otp", [](const RecordedRequest &) {
        return TestResponse { 200, R"({"at":"old","rt":"r-old"})" };
    });
    f.server.on("/auth/refresh-token", [renewed](const RecordedRequest &r) {
        if (r.body != R"({"refreshToken":"r-old"})" || renewed->exchange(true))
            return TestResponse { 401, R"({"message":"refresh token used"})" };
        return TestResponse { 200, R"({"at":"new","rt":"r-new"})" };
    });
    f.server.on("/api/user", [renewed](const RecordedRequest &r) {
        if (r.header("Authorization") == "Bearer new")
            return TestResponse { 200, R"({"name":"نام"})" };
        if (r.header("Authorization") == "Bearer old" && *renewed)
            return TestResponse { 401, R"({"message":"replaced"})" };
        return TestResponse { 403, R"({"message":"expired"})" };
    });

    // Signed in with the CLI; the app reads the same store.
    runCli(cliHome.path(), f.server.baseUrl(),
        { QStringLiteral("verify"), QStringLiteral("09123456789"), QStringLiteral("1234") });
    const QString tokenFile = tokenFileUnder(cliHome.path());
    QVERIFY2(!tokenFile.isEmpty(), "the CLI kept the tokens in a file");
    AppData::useFileStoreIn(QFileInfo(tokenFile).absolutePath());
    QCOMPARE(storedAccess(), QStringLiteral("old"));

    // The CLI's request meets the expired token and renews the pair.
    runCli(cliHome.path(), f.server.baseUrl(), { QStringLiteral("profile") });
    QCOMPARE(f.server.count("/auth/refresh-token"), 1);
    QVERIFY(*renewed);

    QSignalSpy unauthorized(f.client, &HttpClient::unauthorized);
    const auto outcome = await(dioGetWithToken(f.url(QStringLiteral("api/user?api=true"))));
    QVERIFY(outcome.value);
    QCOMPARE(outcome.value->status, 200);
    QCOMPARE(unauthorized.count(), 0);
    QCOMPARE(f.client->renewalCount(), 0);
    QCOMPARE(f.client->storedTokenRetryCount(), 1);
    QCOMPARE(f.server.count("/auth/refresh-token"), 1);
    QCOMPARE(storedAccess(), QStringLiteral("new"));
    QCOMPARE(storedRefresh(), QStringLiteral("r-new"));
}

void TestNetworkTokens::storedTokensAreTriedOnce_data()
{
    QTest::addColumn<int>("status"); // what the service says to the old token
    QTest::addColumn<QString>("storedElsewhere"); // the access token the other copy left
    QTest::addColumn<bool>("storedAccepted");
    QTest::addColumn<int>("finalStatus");
    QTest::addColumn<int>("userRequests");
    QTest::addColumn<int>("unauthorizedSignals");

    QTest::newRow("403, renewed elsewhere") << 403 << "b" << true << 200 << 2 << 0;
    QTest::newRow("401, store unchanged") << 401 << "old" << false << 401 << 1 << 1;
    QTest::newRow("401, signed out elsewhere") << 401 << "" << false << 401 << 1 << 1;
    QTest::newRow("401, the stored token refused too") << 401 << "b" << false << 401 << 2 << 1;
}

void TestNetworkTokens::storedTokensAreTriedOnce()
{
    QFETCH(int, status);
    QFETCH(QString, storedElsewhere);
    QFETCH(bool, storedAccepted);
    QFETCH(int, finalStatus);
    QFETCH(int, userRequests);
    QFETCH(int, unauthorizedSignals);

    NetworkFixture f;
    setTokens(QStringLiteral("old"), QStringLiteral("r-old"));
    QCOMPARE(storedAccess(), QStringLiteral("old")); // held in memory from here on
    storeElsewhere(storedElsewhere, QStringLiteral("r-") + storedElsewhere);
    f.server.on("/api/user", [=](const RecordedRequest &r) {
        if (storedAccepted && r.header("Authorization") == "Bearer " + storedElsewhere.toStdString())
            return TestResponse { 200, "{}" };
        return TestResponse { status, R"({"message":"no"})" };
    });
    QSignalSpy unauthorized(f.client, &HttpClient::unauthorized);

    const auto outcome = await(dioGetWithToken(f.url(QStringLiteral("api/user"))));
    QVERIFY(outcome.done);
    if (finalStatus == 200) {
        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->status, 200);
    } else {
        const auto error = outcome.errorAs<HttpClientError>();
        QVERIFY(error);
        QCOMPARE(error->status, std::optional<int>(finalStatus));
    }
    QCOMPARE(f.server.count("/api/user"), userRequests);
    QCOMPARE(f.server.count("/auth/refresh-token"), 0);
    QCOMPARE(unauthorized.count(), unauthorizedSignals);
    std::vector<RecordedRequest> sent;
    for (const auto &r : f.server.requests())
        sent.push_back(r);
    if (userRequests == 2) {
        QCOMPARE(sent.back().header("Authorization"), "Bearer " + storedElsewhere.toStdString());
        QCOMPARE(sent.back().target, std::string("/api/user?key=K3yK3yK3y9"));
    }
    // What this run holds now is what the store holds.
    QCOMPARE(storedAccess(), storedElsewhere);
}

void TestNetworkTokens::absentTokensReadEmpty()
{
    QTemporaryDir dir;
    AppData::useFileStoreIn(dir.path());
    QCOMPARE(storedAccess(), QString());
    QCOMPARE(storedRefresh(), QString());

    // Signing out writes "" and keeps both keys.
    setTokens(QStringLiteral("a"), QStringLiteral("r"));
    setTokens(QString(), QString());
    AppData::useFileStoreIn(dir.path()); // a new run
    QCOMPARE(storedAccess(), QString());
    QFile file(AppData::tokenFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Json saved = Json::parse(file.readAll().toStdString());
    QCOMPARE(saved.dump(), std::string(R"({"access_token":"","refresh_token":""})"));
}

void TestNetworkTokens::tokenFileIsPrivateAndReplacedAtomically()
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/tokens.json");
    // A file left readable by others (older build, copied profile) is
    // tightened by the next write.
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(R"({"access_token":"a0","refresh_token":"r0"})");
    }
    QVERIFY(QFile::setPermissions(path,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    AppData::useFileStoreIn(dir.path());
    QCOMPARE(AppData::tokenFilePath(), path);
    QCOMPARE(storedRefresh(), QStringLiteral("r0"));

    const ino_t before = statOf(path).st_ino;
    QVERIFY(await(AppData::saveAccessToken(QStringLiteral("a1")).then([] { return 0; })).done);
    const struct stat after = statOf(path);
    QCOMPARE(after.st_mode & 0777, mode_t(0600));
    QVERIFY2(after.st_ino != before, "replaced by rename, never rewritten in place");
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("tokens.json") });

    AppData::useFileStoreIn(dir.path()); // a new run reads the file
    QCOMPARE(storedAccess(), QStringLiteral("a1"));
    QCOMPARE(storedRefresh(), QStringLiteral("r0"));
}

void TestNetworkTokens::unreachableSecretStoreKeepsTokens_data()
{
    QTest::addColumn<QByteArray>("forced");
    QTest::newRow("chosen") << QByteArray();
    QTest::newRow("forced keychain") << QByteArray("keychain");
    QTest::newRow("forced file") << QByteArray("file");
}

void TestNetworkTokens::unreachableSecretStoreKeepsTokens()
{
    QFETCH(QByteArray, forced);
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("a session bus is present: this test must not write to a real secret store");
    QTemporaryDir dir;
    qputenv("ORLAVO_TOKEN_STORE", forced);
    AppData::resetForTest(dir.path());

    QElapsedTimer timer;
    timer.start();
    setTokens(QStringLiteral("a9"), QStringLiteral("r9"));
    AppData::resetForTest(dir.path()); // a new run
    QCOMPARE(storedAccess(), QStringLiteral("a9"));
    QCOMPARE(storedRefresh(), QStringLiteral("r9"));
    QVERIFY2(timer.elapsed() < 3000, "no long wait for a missing secret store");
    QCOMPARE(AppData::backend(), AppData::Backend::File);
    qunsetenv("ORLAVO_TOKEN_STORE");
}

QTEST_GUILESS_MAIN(TestNetworkTokens)
#include "test_network_tokens.moc"
