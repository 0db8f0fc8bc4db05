// Several programs sharing one token store: renewals made one at a time
// across processes, and a renewed pair that the store cannot keep.
#include "core/local_storage/app_data.h"
#include "core/network/http_handler.h"
#include "core/widgets/snack_bar_notifier.h"
#include "network_fixture.h"
#include "service_http.h"
#include "service_process.h"
#include "viewer_cli.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <memory>
#include <unistd.h>

namespace {
// The token file the programs share, as a sign-in leaves it.
void writeTokens(const QString &path, const std::string &access, const std::string &refresh)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QSaveFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        QByteArray::fromStdString(Json { { "access_token", access }, { "refresh_token", refresh } }.dump()));
    QVERIFY(file.commit());
}

Json readTokens(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Json();
    return Json::parse(file.readAll().toStdString(), nullptr, false);
}

// orlavo-cli as the viewer starts it, its state folder under `home`.
QProcess *startCli(const QString &home, const QString &serviceUrl, const QStringList &args, QObject *parent)
{
    auto *p = new QProcess(parent);
    startViewerCli(*p, home, serviceUrl, QStringLiteral("orlavo2024"), args);
    return p;
}

// Waits (no time is measured) until the service calls the access token expired.
bool waitForExpiry(ServiceHttp &http, const std::string &access)
{
    for (int i = 0; i < 600; ++i) {
        const auto res = http.get("/api/user?api=true", access);
        if (res && res->status == 403)
            return true;
        QTest::qWait(100);
    }
    return false;
}

int renewalsIn(const QString &log)
{
    return int(log.count(QStringLiteral("POST /auth/refresh-token 200")));
}

// A folder the program cannot write in, root included: a small tmpfs
// mounted read-only once `fill` has put the files in. Skips without mount.
class ReadOnlyFolder {
public:
    ReadOnlyFolder()
    {
        m_mounted = ::geteuid() == 0
            && mount({ QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                QStringLiteral("size=1m"), QStringLiteral("tmpfs"), path() });
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), { path() });
    }
    QString path() const { return m_dir.path(); }
    bool makeReadOnly()
    {
        if (!m_mounted)
            return false;
        return mount({ QStringLiteral("-o"), QStringLiteral("remount,ro"), path() });
    }

private:
    static bool mount(const QStringList &args)
    {
        return QProcess::execute(QStringLiteral("mount"), args) == 0;
    }
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
} // namespace

class TestTokenStoreSharing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fifty commands meet the same expired token at once: one of them renews,
    // the others wait for it and use the pair it stored.
    void parallelCommandsRenewOnce()
    {
        ServiceProcess service({ QStringLiteral("--token-ttl"), QStringLiteral("8") });
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        ServiceHttp http(service);
        const ServiceHttp::Tokens tokens = http.signIn();
        QVERIFY(!tokens.access.empty());
        QTemporaryDir home;
        const QString tokenFile = home.filePath(QStringLiteral("state/orlavo/tokens.json"));
        writeTokens(tokenFile, tokens.access, tokens.refresh);
        QVERIFY(waitForExpiry(http, tokens.access));

        QObject owner;
        std::vector<QProcess *> runs;
        runs.reserve(50);
        for (int i = 0; i < 50; ++i)
            runs.push_back(startCli(home.path(), service.baseUrl(), { QStringLiteral("profile") }, &owner));
        QStringList failures;
        for (QProcess *p : runs) {
            QVERIFY(p->waitForFinished(120000));
            if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
                failures << QStringLiteral("exit %1: %2")
                                .arg(p->exitCode())
                                .arg(QString::fromUtf8(p->readAllStandardError()).trimmed());
        }
        QVERIFY2(failures.isEmpty(),
            qPrintable(
                QStringLiteral("%1 of 50 failed; first: %2").arg(failures.size()).arg(failures.value(0))));
        QCOMPARE(renewalsIn(service.logText()), 1);
        const Json stored = readTokens(tokenFile);
        QVERIFY(stored.is_object());
        QVERIFY(stored["refresh_token"].get<std::string>() != tokens.refresh);
    }

    // The renewed pair cannot be written: the command says so and fails,
    // instead of leaving the next one with a used-up refresh token.
    void commandSaysWhenTheSignInCannotBeSaved()
    {
        ServiceProcess service({ QStringLiteral("--token-ttl"), QStringLiteral("1") });
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        ServiceHttp http(service);
        const ServiceHttp::Tokens tokens = http.signIn();
        QVERIFY(!tokens.access.empty());
        ReadOnlyFolder state;
        writeTokens(state.path() + QStringLiteral("/orlavo/tokens.json"), tokens.access, tokens.refresh);
        if (!state.makeReadOnly())
            QSKIP("needs root to mount a read-only folder");
        QVERIFY(waitForExpiry(http, tokens.access));

        QTemporaryDir home;
        QProcess p;
        startViewerCli(p, home.path(), service.baseUrl(), QStringLiteral("orlavo2024"),
            { QStringLiteral("profile") }, state.path());
        QVERIFY(p.waitForFinished(30000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 73);
        QVERIFY2(err.contains(QLatin1String("error: cannot save the sign-in")), qPrintable(err));
        QVERIFY2(p.readAllStandardOutput().isEmpty(), "a failed command prints no result");
        QCOMPARE(renewalsIn(service.logText()), 1);
    }

    // The same in the app: the request still works with the pair in memory,
    // and the viewer is told once in the run.
    void appSaysOnceWhenTheSignInCannotBeSaved()
    {
        NetworkFixture f;
        ReadOnlyFolder tokens;
        writeTokens(tokens.path() + QStringLiteral("/tokens.json"), "old", "r-old");
        if (!tokens.makeReadOnly())
            QSKIP("needs root to mount a read-only folder");
        AppData::useFileStoreIn(tokens.path());
        auto served = std::make_shared<std::atomic<int>>(0);
        f.server.on("/auth/refresh-token", [served](const RecordedRequest &) {
            const std::string n = std::to_string(++*served);
            return TestResponse { 200, Json { { "at", "a" + n }, { "rt", "r" + n } }.dump() };
        });
        f.server.on("/api/user", [](const RecordedRequest &r) {
            if (r.header("Authorization") == "Bearer a1")
                return TestResponse { 200, R"({"name":"نام"})" };
            return TestResponse { 403, R"({"message":"expired"})" };
        });
        SnackBarNotifier::instance().reset();

        const auto outcome = await(dioGetWithToken(f.url(QStringLiteral("api/user?api=true"))));
        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->status, 200);
        QCOMPARE(AppData::saveFailures(), 1);
        // A later renewal in the same run fails to save too, and is not told twice.
        const auto again = await(locator().get<AuthenticationRepository>().refreshToken());
        QCOMPARE(again.value, std::optional<bool>(true));
        QCOMPARE(f.server.count("/auth/refresh-token"), 2);
        QCOMPARE(AppData::saveFailures(), 2);
        QCOMPARE(SnackBarNotifier::instance().requestCount(), 1);
        QCOMPARE(SnackBarNotifier::instance().lastText(), AppData::saveFailureText());
        QCOMPARE(AppData::saveFailureText(),
            QStringLiteral("ذخیرهٔ ورود ممکن نشد؛ دفعهٔ بعد باید دوباره وارد شوید."));
        QCOMPARE(
            readTokens(tokens.path() + QStringLiteral("/tokens.json"))["access_token"].get<std::string>(),
            std::string("old"));
    }
};

QTEST_GUILESS_MAIN(TestTokenStoreSharing)
#include "test_token_store_sharing.moc"
