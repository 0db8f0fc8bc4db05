// The splash and the sign-in screen as wired in the program, against the
// stand-in service: where each exit leads, and what a refused code leaves.
#include "client_test_kit.h"
#include "config/app_providers.h"
#include "config/router/router.h"
#include "config/settings.h"
#include "core/widgets/snack_bar_queue.h"
#include "features/authentication/presentation/login_page_state.h"
#include "features/authentication/presentation/splash_page_state.h"
#include "service_process.h"
#include "ui_fakes.h"

#include <QtTest>
#include <memory>

namespace {
const QString kPhone = QStringLiteral("09121234567");

// The splash as the program builds it, and its init request, which runs
// beside the profile request, waited for to its end.
QString splashExit()
{
    // Only startInitData is replaced, so the profile request and the navigation stay the program's
    // own and the exit can be read from the real Router.
    SplashPageState::Backend backend = SplashPageState::defaultBackend();
    bool initEnded = false;
    backend.startInitData = [&initEnded]() -> QCoro::Task<> {
        co_await AppProviders::instance().mainProvider()->getInitData();
        initEnded = true;
    };
    SplashPageState splash(backend);
    QCoro::waitFor(splash.run());
    // The end of run() does not prove that the init request has ended, so the flag is polled for
    // up to 10 seconds. On a time-out the returned text matches no route, and the caller's
    // QCOMPARE shows it.
    if (!QTest::qWaitFor([&initEnded] { return initEnded; }, 10000))
        return QStringLiteral("(the init request never ended)");
    return Router::instance().currentPath();
}
} // namespace

// The slots run in declaration order and share the Router and the stored tokens: the first needs
// empty tokens, the second signs in, and the third relies on the token that leaves behind.
class TestUiSignInService : public QObject {
    Q_OBJECT
    uifakes::CrashReportsInTempDir m_reports;
    QTemporaryDir m_tokens;
    std::unique_ptr<ServiceProcess> m_service;

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<ServiceProcess>(QStringList { QStringLiteral("--quiet") });
        // A failure here leaves initTestCase, and Qt Test then skips the test slots.
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        clienttest::setUp(m_service->baseUrl(), m_tokens.path());
        AppSettings settings = AppSettings::current();
        settings.clientKey = QStringLiteral("orlavo2024");
        AppSettings::setCurrent(settings);
        // Empty tokens make the first splash start signed out.
        clienttest::storeTokens(QString(), QString());
        Router::instance().setInitialLocation(QStringLiteral("/desktop-splash"));
        Router::instance().start();
    }

    void splashWithoutSignInOpensTheSignInScreen()
    {
        QCOMPARE(splashExit(), QStringLiteral("/desktop-login"));
    }

    void signInThroughBothStages()
    {
        LoginPageState state(LoginPageState::defaultBackend());
        // The spaces around the number must not keep the screen from reaching the code stage.
        state.setPhone(QLatin1Char(' ') + kPhone + QLatin1Char(' '));
        QCoro::waitFor(state.runSubmitPhone());
        QVERIFY(!state.isPhoneStage());

        // A wrong code: the service's message, the stage and the boxes stay.
        while (SnackBarQueue::instance().isVisible())
            SnackBarQueue::instance().closeSnackBar();
        state.onPastedCode(QStringLiteral("9999"));
        QCoro::waitFor(state.runSubmitCode());
        QVERIFY(!state.isPhoneStage());
        QVERIFY(!state.isLoading());
        QCOMPARE(state.codes(), (QStringList { "9", "9", "9", "9" }));
        // The queue was emptied before the code was sent, so a bar visible now was raised by the
        // refusal.
        QVERIFY(SnackBarQueue::instance().isVisible());
        QVERIFY(!SnackBarQueue::instance().text().isEmpty());
        QCOMPARE(Router::instance().currentPath(), QStringLiteral("/desktop-login"));
        QVERIFY(clienttest::storedAccessToken().isEmpty());

        // The same state object goes on from the refusal, without submitting the phone again.
        state.onPastedCode(QStringLiteral("1234"));
        QCoro::waitFor(state.runSubmitCode());
        QVERIFY(!clienttest::storedAccessToken().isEmpty());
        // The whole path list is compared, so a sign-in page left beneath home would fail.
        QCOMPARE(Router::instance().paths(), QStringList { QStringLiteral("/desktop-main") });
    }

    void splashWithSignInOpensHome()
    {
        // Sign-in left the Router on /desktop-main; without this step the check below would pass
        // even if the splash went nowhere.
        Router::instance().go(QStringLiteral("/desktop-splash"), {}, true);
        QCOMPARE(splashExit(), QStringLiteral("/desktop-main"));
        QCOMPARE(Router::instance().paths(), QStringList { QStringLiteral("/desktop-main") });
    }

    void cleanupTestCase() { m_service.reset(); }
};

// No GUI application is created, so the page states are driven without widgets.
QTEST_GUILESS_MAIN(TestUiSignInService)
#include "test_ui_signin_service.moc"
