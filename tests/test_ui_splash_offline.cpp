// Where the desktop splash goes, by whether a token is stored and how the
// profile request ends, through the program's own request road against a
// small server on loopback. A viewer with a token and no connection lands on
// the home page, where the downloads are within reach.
#include "client_test_kit.h"
#include "features/authentication/presentation/splash_page_state.h"
#include "network_test_server.h"
#include "ui_fakes.h"

#include <QTcpServer>
#include <QtTest>

namespace {
// A port on which nothing listens.
int closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const int port = server.serverPort();
    server.close();
    return port;
}
} // namespace

class TestUiSplashOffline : public QObject {
    Q_OBJECT
    uifakes::CrashReportsInTempDir m_reports;
    QTemporaryDir m_tokens;

private slots:
    void decisionTable_data()
    {
        QTest::addColumn<bool>("token");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("route");
        const QString home = QStringLiteral("/desktop-main"), signIn = QStringLiteral("/desktop-login");
        for (const bool token : { true, false }) {
            const auto row = [&](const char *ending, const QString &withToken) {
                QTest::addRow("%s, %s", token ? "token" : "no token", ending)
                    << token << QString::fromLatin1(ending) << (token ? withToken : signIn);
            };
            row("reply", home);
            row("connection failure", home);
            row("time-out", home);
            row("401", signIn);
            row("403", signIn);
            row("500", signIn);
        }
    }
    void decisionTable()
    {
        QFETCH(bool, token);
        QFETCH(QString, ending);
        QFETCH(QString, route);

        NetworkTestServer server;
        server.on("/api/user", [ending](const RecordedRequest &request) {
            TestResponse r;
            if (ending == QLatin1String("time-out")) {
                r.delayMs = 2000;
            } else if (!request.hasHeader("authorization")) {
                r.status = 401;
            } else if (ending == QLatin1String("reply")) {
                r.body = R"({"user": {"username": "viewer", "phone": "09123456789"}})";
            } else {
                r.status = ending.toInt();
            }
            return r;
        });
        const QString address = ending == QLatin1String("connection failure")
            ? QStringLiteral("http://127.0.0.1:%1/").arg(closedPort())
            : server.baseUrl();
        clienttest::setUp(address, m_tokens.path(), 800);
        clienttest::storeTokens(
            token ? QStringLiteral("access") : QString(), token ? QStringLiteral("refresh") : QString());

        SplashPageState::Backend backend = SplashPageState::defaultBackend();
        backend.startInitData = []() -> QCoro::Task<> { co_return; };
        QStringList went;
        backend.goClear = [&went](const QString &path) { went << path; };
        SplashPageState splash(backend);
        QCoro::waitFor(splash.run());
        QCOMPARE(went, QStringList { route });
        // The profile is asked for once, and nothing repeats on its own.
        if (ending == QLatin1String("reply") || ending == QLatin1String("500")) {
            QTest::qWait(300);
            QCOMPARE(server.count("/api/user"), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestUiSplashOffline)
#include "test_ui_splash_offline.moc"
