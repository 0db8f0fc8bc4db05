// orlavo-cli against a service that lies: the sign-in never follows a
// redirect to another origin, a redirected write is never quietly read, and
// replies too large, too deep or with bytes after the value exit 65.
#include "network_test_server.h"
#include "test_paths.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

namespace {

struct CliRun {
    int exit = -1;
    QString out;
    QString err;
};

// {"a":[[[…]]],"b":1} with 100,000 levels.
QByteArray deepReply()
{
    return "{\"a\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + ",\"b\":1}";
}

QByteArray nulReply()
{
    return QByteArray(R"({"commentList":[],"scrollIndex":1})") + '\0' + " garbage ]]]";
}

QByteArray bigReply()
{
    return R"({"commentList":[{"id":"1","comment":")" + QByteArray(200000, 'a') + R"("}],"scrollIndex":1})";
}

} // namespace

class ClientCliHostile : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    CliRun run(const QString &serviceUrl, const QStringList &args, const QByteArray &input = {},
        const QStringList &options = {});

    static QString lastLine(const CliRun &run);

private Q_SLOTS:
    void initTestCase();

    // Signed in at origin A, which redirects the command's request to B (another
    // port) or to itself.
    void redirects_data();
    void redirects();

    // The same replies through a command and through `decode`: exit 65, no crash.
    void hostileReplies_data();
    void hostileReplies();

    // A 300 MB reply streamed to the command is given up near the limit.
    void hugeReplyRefusedWhileStreaming();
};

CliRun ClientCliHostile::run(
    const QString &serviceUrl, const QStringList &args, const QByteArray &input, const QStringList &options)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    env.insert(QStringLiteral("ORLAVO_TOKEN_STORE"), QStringLiteral("file"));
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), m_home.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    const QStringList unset { QStringLiteral("ORLAVO_CONFIG"), QStringLiteral("ORLAVO_SERVICE_URL"),
        QStringLiteral("ORLAVO_CLIENT_KEY"), QStringLiteral("ORLAVO_REQUEST_TIMEOUT"),
        QStringLiteral("ORLAVO_MAX_REPLY_BYTES") };
    for (const QString &name : unset)
        env.remove(name);
    process.setProcessEnvironment(env);
    process.start(QString::fromUtf8(kCliBin),
        QStringList { QStringLiteral("--service-url"), serviceUrl, QStringLiteral("--client-key"),
            QStringLiteral("testkey123") }
            + options + args);
    if (!input.isNull()) {
        process.write(input);
        process.closeWriteChannel();
    }
    CliRun result;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("(killed after 30 s)");
        return result;
    }
    result.exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString ClientCliHostile::lastLine(const CliRun &run)
{
    const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

void ClientCliHostile::initTestCase()
{
    QVERIFY(m_home.isValid());
}

void ClientCliHostile::redirects_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<std::string>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("sameOrigin");
    QTest::addColumn<int>("exit");

    const QStringList comment { "comment", "tt1", "hi there" };
    QTest::newRow("profile, 302 elsewhere")
        << QStringList { "profile" } << std::string("/api/user") << 302 << false << 69;
    QTest::newRow("favorites, 307 elsewhere")
        << QStringList { "favorites", "0" } << std::string("/api/favorite") << 307 << false << 69;
    QTest::newRow("comment, 307 elsewhere") << comment << std::string("/api/comment") << 307 << false << 69;
    QTest::newRow("comment, 302 here") << comment << std::string("/api/comment") << 302 << true << 69;
    QTest::newRow("comment, 307 here") << comment << std::string("/api/comment") << 307 << true << 0;
}

void ClientCliHostile::redirects()
{
    QFETCH(QStringList, args);
    QFETCH(std::string, path);
    QFETCH(int, status);
    QFETCH(bool, sameOrigin);
    QFETCH(int, exit);

    NetworkTestServer origin;
    NetworkTestServer other;
    origin.on("/auth/validate-otp", [](const RecordedRequest &) {
        return TestResponse { 200, R"({"at":"A1","rt":"R1"})" };
    });
    const CliRun signIn = run(origin.baseUrl(), { "verify", "0912", "1234" });
    QCOMPARE(signIn.exit, 0);

    const std::string target = (sameOrigin ? origin.baseUrl() : other.baseUrl()).toStdString() + "landed";
    origin.on(path, [=](const RecordedRequest &) {
        TestResponse r { status, "{}" };
        r.headers = { { "Location", target } };
        return r;
    });
    const auto landed = [](const RecordedRequest &) { return TestResponse { 200, "{}" }; };
    origin.on("/landed", landed);
    other.on("/landed", landed);

    const CliRun result = run(origin.baseUrl(), args);
    QVERIFY2(result.exit == exit,
        qPrintable(QStringLiteral("exit %1; stderr:\n%2").arg(result.exit).arg(result.err)));
    QVERIFY(other.requests().empty()); // neither the token nor the key went there
    QVERIFY2(!result.err.contains(QLatin1String("testkey123")), qPrintable(result.err));
    if (exit == 0) {
        const auto seen = origin.requests().back();
        QCOMPARE(seen.path, std::string("/landed"));
        QCOMPARE(seen.method, std::string("PUT"));
        QCOMPARE(seen.header("Authorization"), std::string("Bearer A1"));
        QVERIFY(seen.body.find("hi there") != std::string::npos);
        return;
    }
    QCOMPARE(origin.count("/landed"), 0);
    QCOMPARE(result.out, QString());
    QVERIFY2(lastLine(result).startsWith(QStringLiteral("error: redirect refused: HTTP %1").arg(status)),
        qPrintable(result.err));
}

void ClientCliHostile::hostileReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("decodeErr");

    const QByteArray deep = deepReply();
    const QByteArray nul = nulReply();
    // A small limit stands in for a huge reply: the same path, quickly.
    const QByteArray big = bigReply();
    QTest::newRow("100,000 levels and a sibling key")
        << deep << QStringList() << "error: input nested deeper";
    QTest::newRow("NUL and garbage after the value") << nul << QStringList() << "error: not JSON";
    QTest::newRow("larger than the limit")
        << big << QStringList { "--max-reply-bytes", "100000" } << "error: input larger than 100000 bytes";
}

void ClientCliHostile::hostileReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, options);
    QFETCH(QString, decodeErr);

    NetworkTestServer service;
    service.on("/api/comments/tt1", [body](const RecordedRequest &) {
        return TestResponse { 200, body.toStdString() };
    });
    const CliRun command = run(service.baseUrl(), { "comments", "tt1", "0" }, {}, options);
    QVERIFY2(command.exit == 65,
        qPrintable(QStringLiteral("exit %1; stderr:\n%2").arg(command.exit).arg(command.err)));
    QCOMPARE(command.out, QString());
    QVERIFY2(lastLine(command).startsWith(QStringLiteral("error: malformed reply")), qPrintable(command.err));
    QCOMPARE(service.count("/api/comments/tt1"), 1);

    const CliRun decode = run(service.baseUrl(), { "decode", "CommentModel" }, body, options);
    QVERIFY2(decode.exit == 65,
        qPrintable(QStringLiteral("exit %1; stderr:\n%2").arg(decode.exit).arg(decode.err)));
    QVERIFY2(lastLine(decode).startsWith(decodeErr), qPrintable(decode.err));
}

void ClientCliHostile::hugeReplyRefusedWhileStreaming()
{
    NetworkTestServer service;
    auto sent = std::make_shared<std::atomic<long long>>(0);
    const auto megabyte = std::make_shared<std::string>(1024 * 1024, 'a');
    auto first = std::make_shared<bool>(true);
    auto left = std::make_shared<int>(300);
    TestResponse response;
    response.contentType = "application/octet-stream"; // not compressed by the test server
    response.stream = [=]() -> std::string {
        if (*first) {
            *first = false;
            return R"({"commentList":[{"id":"1","comment":")";
        }
        if (*left == 0)
            return {};
        --*left;
        *sent += (long long)megabyte->size();
        return *megabyte;
    };
    service.on("/api/comments/tt1", [response](const RecordedRequest &) { return response; });
    const CliRun command = run(service.baseUrl(), { "comments", "tt1", "0" });
    QVERIFY2(command.exit == 65,
        qPrintable(QStringLiteral("exit %1; stderr:\n%2").arg(command.exit).arg(command.err)));
    QVERIFY2(
        lastLine(command).contains(QLatin1String("larger than 33554432 bytes")), qPrintable(command.err));
    QVERIFY2(sent->load() < 100LL * 1024 * 1024, QByteArray::number(sent->load()));
}

QTEST_GUILESS_MAIN(ClientCliHostile)
#include "test_client_cli_hostile.moc"
