/*
 * Drives the state objects behind the sign-in and splash screens with backends made of lambdas, so
 * no service, router or window takes part. The lambdas note what was asked and answer later from
 * the event loop, which is why tests wait with QCoro::waitFor or the QTRY macros before they look
 * at the outcome. Sign-in runs in two stages, number then code, and ends in a change of route; the
 * splash picks its route from the answers it gets. Error notices land in the process-wide
 * SnackBarQueue.
 */
#include "core/widgets/snack_bar_queue.h"
#include "features/authentication/presentation/login_page_state.h"
#include "features/authentication/presentation/splash_page_state.h"
#include "ui_fakes.h"

#include <QElapsedTimer>
#include <QHostInfo>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Records what the screen asked of the outside world.
struct Calls {
    QStringList logins;
    // Number, slash, code, such as "09123456789/5678". With no number the entry starts at the
    // slash: "/1234".
    QStringList codes;
    int profiles = 0;
    QStringList clears;
    // Path, blank, number, so one comparison covers both arguments.
    QStringList pushes;
    int backs = 0;
    // The answers are read when a request is made, so a test can change them between two submits
    // on the same state.
    bool loginAnswer = true;
    bool validAnswer = true;
    bool loginThrows = false;
    bool profileThrows = false;
};

// The lambdas keep a reference to `calls`, so it must outlive the state that holds them. The tests
// declare Calls first, and locals are destroyed in reverse order.
LoginPageState::Backend backendFor(Calls &calls)
{
    LoginPageState::Backend backend;
    // The number is taken by value: a coroutine keeps its own copy of such a parameter, whereas a
    // reference could dangle once it is suspended.
    backend.login = [&calls](QString phone) -> QCoro::Task<bool> {
        calls.logins << phone;
        // A throw wins over loginAnswer, which is not looked at in that case.
        if (calls.loginThrows)
            co_return co_await uifakes::failLater();
        co_return co_await uifakes::later(calls.loginAnswer);
    };
    backend.validateOTP = [&calls](QString phone, QString code) -> QCoro::Task<bool> {
        calls.codes << phone + QLatin1Char('/') + code;
        co_return co_await uifakes::later(calls.validAnswer);
    };
    backend.getUser = [&calls]() -> QCoro::Task<> {
        // Counted before the possible throw, so a failed profile request counts too.
        ++calls.profiles;
        if (calls.profileThrows)
            co_await uifakes::failLater();
        co_await uifakes::later(0);
    };
    backend.goClear = [&calls](const QString &path) { calls.clears << path; };
    backend.push = [&calls](const QString &path, const QString &phone) {
        calls.pushes << path + QLatin1Char(' ') + phone;
    };
    backend.back = [&calls] { ++calls.backs; };
    return backend;
}

using uifakes::clearSnackBars;
} // namespace

class TestUiLogin : public QObject {
    Q_OBJECT
    uifakes::CrashReportsInTempDir m_reports;

private slots:
    // Qt Test calls this after each test function and each data row, also after one that failed.
    void cleanup() { uifakes::settleAnswers(); }
    void phoneIsValidWithTenOrElevenCharactersAfterTrimming_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("valid");
        QTest::newRow("11 digits") << "09123456789" << true;
        QTest::newRow("10 digits") << "9123456789" << true;
        QTest::newRow("9 digits") << "912345678" << false;
        QTest::newRow("12 digits") << "091234567890" << false;
        // Fifteen characters as typed, eleven once the blanks and the tab are trimmed.
        QTest::newRow("blanks around do not count") << "  09123456789 \t" << true;
        // Thirteen characters as typed but nine after trimming, so counting before the trim would
        // go wrong here.
        QTest::newRow("9 with blanks") << "  912345678  " << false;
        QTest::newRow("Persian digits") << "۰۹۱۲۳۴۵۶۷۸۹" << true;
        // Length is the whole check: letters pass, and a Persian digit counts as one character
        // like a Latin one.
        QTest::newRow("any characters") << "abcdefghij" << true;
        QTest::newRow("empty") << "" << false;
    }
    void phoneIsValidWithTenOrElevenCharactersAfterTrimming()
    {
        QFETCH(QString, phone);
        QFETCH(bool, valid);
        QCOMPARE(LoginPageState::isValidPhone(phone), valid);
    }

    void invalidNumberShowsTheRedSnackBarAndSendsNothing()
    {
        Calls calls;
        LoginPageState state(backendFor(calls));
        // The queue is shared by the whole program, so a bar left by an earlier test could pass
        // for the one expected here.
        clearSnackBars();
        // Nine digits and two blanks make eleven characters, which would be valid if the blanks
        // counted.
        state.setPhone(QStringLiteral(" 912345678 "));
        QCoro::waitFor(state.runSubmitPhone());
        QVERIFY(calls.logins.isEmpty());
        QVERIFY(!state.isLoading());
        QVERIFY(SnackBarQueue::instance().isVisible());
        QCOMPARE(
            SnackBarQueue::instance().text(), QStringLiteral("لطفا شماره همراه خود را به درستی وارد نمایید"));
        QCOMPARE(SnackBarQueue::instance().color(), QColor(0xFE, 0x34, 0x40));
    }

    void theFieldTakesAtMostElevenCharacters()
    {
        Calls calls;
        LoginPageState state(backendFor(calls));
        // Thirteen characters go in and the first eleven stay; the rest is cut, not refused.
        state.setPhone(QStringLiteral("0912345678999"));
        QCOMPARE(state.phone(), QStringLiteral("09123456789"));
    }

    void numberIsSentTrimmedAsTypedAndOpensTheCodeStage()
    {
        Calls calls;
        LoginPageState state(backendFor(calls));
        QSignalSpy loading(&state, &LoginPageState::isLoadingChanged);
        // Ten Persian digits and a blank fit the field's eleven characters. The request must carry
        // the ten digits without the blank and not turned into Latin ones.
        state.setPhone(QStringLiteral("۰۹۱۲۳۴۵۶۷۸ "));
        // A QCoro task runs at once up to its first wait, so the loading flag is already set when
        // this call returns, before the fake has answered.
        auto task = state.runSubmitPhone();
        QVERIFY(state.isLoading());
        // A second press while the first is running sends nothing.
        state.submitPhone();
        // Runs the event loop until the task ends; the late answer could not arrive without it.
        QCoro::waitFor(std::move(task));
        QCOMPARE(calls.logins, QStringList { QStringLiteral("۰۹۱۲۳۴۵۶۷۸") });
        QVERIFY(!state.isPhoneStage());
        QVERIFY(!state.isLoading());
        // One change to loading and one back. The ignored second press must not add a pair of its
        // own.
        QCOMPARE(loading.size(), 2);
    }

    void refusedOrFailedNumberKeepsThePhoneStage_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("refused by the service") << false;
        QTest::newRow("time-out") << true;
    }
    void refusedOrFailedNumberKeepsThePhoneStage()
    {
        QFETCH(bool, throws);
        Calls calls;
        calls.loginAnswer = false;
        // In the time-out row the fake throws. The state has to catch that itself, because
        // QCoro::waitFor would rethrow it here and the test would fail.
        calls.loginThrows = throws;
        LoginPageState state(backendFor(calls));
        state.setPhone(QStringLiteral("09123456789"));
        QCoro::waitFor(state.runSubmitPhone());
        QCOMPARE(calls.logins.size(), 1);
        QVERIFY(state.isPhoneStage());
        QVERIFY(!state.isLoading());
        QCOMPARE(state.phone(), QStringLiteral("09123456789"));
        // The button works again.
        calls.loginAnswer = true;
        // The backend sees the new values through its reference, so the same state gets a
        // different answer on its second try.
        calls.loginThrows = false;
        QCoro::waitFor(state.runSubmitPhone());
        QVERIFY(!state.isPhoneStage());
    }

    void mobileGoesToTheCodeScreenWithTheNumber()
    {
        Calls calls;
        LoginPageState state(backendFor(calls));
        state.setMobile(true);
        state.setPhone(QStringLiteral("09123456789 "));
        QCoro::waitFor(state.runSubmitPhone());
        // The phone layout opens the code stage as a page of its own, and the number travels with
        // the route, free of the trailing blank.
        QCOMPARE(calls.pushes, QStringList { QStringLiteral("/mobile-otp-verification 09123456789") });
    }

    void codeIsTheTrimmedBoxesJoined_data()
    {
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("code");
        QTest::newRow("four digits") << QStringList { "1", "2", "3", "4" } << "1234";
        QTest::newRow("blanks dropped") << QStringList { " 1", "2 ", "3", "4" } << "1234";
        // An empty box adds nothing and leaves no gap, so a missing digit shows up as a code of
        // three characters.
        QTest::newRow("one empty") << QStringList { "1", "", "3", "4" } << "134";
        // Boxes are not held to one character each; what counts is the joined text, here "12" + ""
        // + "3" + "4".
        QTest::newRow("two in one box") << QStringList { "12", "", "3", "4" } << "1234";
    }
    void codeIsTheTrimmedBoxesJoined()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QString, code);
        QCOMPARE(LoginPageState::joinCode(boxes), code);
    }

    void onlyAFourCharacterCodeIsSubmitted_data()
    {
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("sent");
        QTest::newRow("four") << QStringList { "1", "2", "3", "4" } << true;
        QTest::newRow("one box empty") << QStringList { "1", "2", "", "4" } << false;
        QTest::newRow("five") << QStringList { "1", "2", "3", "45" } << false;
        // The blank is trimmed away, which leaves "134": three characters, so nothing is sent.
        QTest::newRow("blank box") << QStringList { "1", " ", "3", "4" } << false;
    }
    void onlyAFourCharacterCodeIsSubmitted()
    {
        QFETCH(QStringList, boxes);
        QFETCH(bool, sent);
        Calls calls;
        LoginPageState state(backendFor(calls));
        state.setPhone(QStringLiteral("09123456789"));
        for (int i = 0; i < 4; ++i)
            state.setCode(i, boxes[i]);
        // The number was set but not submitted first: sending a code does not depend on the code
        // stage being open.
        QCoro::waitFor(state.runSubmitCode());
        QCOMPARE(calls.codes.size(), sent ? 1 : 0);
        QVERIFY(!state.isLoading());
    }

    void pastedCodeFillsTheBoxesDropsFocusAndWaitsForThePress()
    {
        Calls calls;
        LoginPageState state(backendFor(calls));
        QSignalSpy focus(&state, &LoginPageState::focusCleared);
        state.setPhone(QStringLiteral("09123456789"));
        state.onPastedCode(QStringLiteral("5678"));
        // The pasted text is spread one character to a box, in order.
        QCOMPARE(state.codes(), (QStringList { "5", "6", "7", "8" }));
        QCOMPARE(focus.size(), 1);
        // A submit started by the paste might come a little later, so the event loop gets 50 ms to
        // show it before the check.
        QTest::qWait(50);
        QVERIFY(calls.codes.isEmpty()); // not submitted by itself

        QCoro::waitFor(state.runSubmitCode());
        QCOMPARE(calls.codes, QStringList { QStringLiteral("09123456789/5678") });
        // An accepted code leads to one profile request and then to the desktop home page, since
        // setMobile was not called.
        QCOMPARE(calls.profiles, 1);
        QCOMPARE(calls.clears, QStringList { QStringLiteral("/desktop-main") });
    }

    void shortPasteFillsWhatItHas()
    {
        Calls calls;
        LoginPageState state(backendFor(calls));
        // The last box is filled beforehand to show that a paste replaces all four: "12" empties
        // the boxes it does not reach, and the old 9 does not stay behind to end up in the code.
        state.setCode(3, QStringLiteral("9"));
        state.onPastedCode(QStringLiteral("12"));
        QCOMPARE(state.codes(), (QStringList { "1", "2", "", "" }));
    }

    void validCodeGoesHomeEvenWhenTheProfileFails()
    {
        Calls calls;
        // The code has been accepted by the time the profile is asked for, so a failure there must
        // neither stop the move to the home page nor come out of runSubmitCode.
        calls.profileThrows = true;
        LoginPageState state(backendFor(calls));
        state.setPhone(QStringLiteral("09123456789"));
        state.onPastedCode(QStringLiteral("1234"));
        QCoro::waitFor(state.runSubmitCode());
        QCOMPARE(calls.clears, QStringList { QStringLiteral("/desktop-main") });
    }

    void wrongCodeKeepsTheStageAndTheBoxes()
    {
        Calls calls;
        calls.validAnswer = false;
        LoginPageState state(backendFor(calls));
        state.setPhone(QStringLiteral("09123456789"));
        // Opens the code stage first; otherwise the check below that the refused code keeps that
        // stage would have nothing to keep.
        QCoro::waitFor(state.runSubmitPhone());
        state.onPastedCode(QStringLiteral("1234"));
        auto task = state.runSubmitCode();
        state.submitCode(); // ignored while loading
        QCoro::waitFor(std::move(task));
        // One entry proves that the second press was dropped, not queued until the first had
        // ended.
        QCOMPARE(calls.codes.size(), 1);
        QVERIFY(!state.isPhoneStage());
        QVERIFY(!state.isLoading());
        QCOMPARE(state.codes(), (QStringList { "1", "2", "3", "4" }));
        // The profile is asked for after an accepted code, so a refused one leaves this at zero.
        QCOMPARE(calls.profiles, 0);
        QVERIFY(calls.clears.isEmpty());
    }

    void changeNumberKeepsWhatWasTyped()
    {
        Calls calls;
        LoginPageState state(backendFor(calls));
        state.setPhone(QStringLiteral("09123456789"));
        QCoro::waitFor(state.runSubmitPhone());
        state.setCode(0, QStringLiteral("7"));
        // On the desktop both stages share one page: this switches the stage back and leaves the
        // number and the boxes alone.
        state.changeNumber();
        QVERIFY(state.isPhoneStage());
        QCOMPARE(state.phone(), QStringLiteral("09123456789"));
        QCOMPARE(state.codes().first(), QStringLiteral("7"));
    }

    // The phone code page has no phone field: it validates the number its
    // route brought, whatever a stray field value says.
    void mobileCodePageValidatesTheRoutesNumber()
    {
        Calls calls;
        LoginPageState state(backendFor(calls));
        state.setMobile(true);
        // A number unlike the route's, so the recorded request shows which of the two was used.
        state.setPhone(QStringLiteral("09999999999"));
        state.setRoutePhone(QStringLiteral(" 09123456789 "));
        state.onPastedCode(QStringLiteral("1234"));
        QCoro::waitFor(state.runSubmitCode());
        QCOMPARE(calls.codes, QStringList { QStringLiteral("09123456789/1234") });
        QCOMPARE(calls.clears, QStringList { QStringLiteral("/mobile-main") });

        // Without a number from the route the service is asked with none, and refuses.
        Calls empty;
        // An empty number is not stopped before the request, so it is the service's refusal that
        // keeps the page from moving on. The fake has to refuse as well.
        empty.validAnswer = false;
        LoginPageState bare(backendFor(empty));
        bare.setMobile(true);
        bare.setPhone(QStringLiteral("09999999999"));
        bare.onPastedCode(QStringLiteral("1234"));
        QCoro::waitFor(bare.runSubmitCode());
        QCOMPARE(empty.codes, QStringList { QStringLiteral("/1234") });
        QVERIFY(empty.clears.isEmpty());
    }

    void mobileChangeNumberClosesTheCodePage()
    {
        Calls calls;
        LoginPageState state(backendFor(calls));
        state.setMobile(true);
        state.setRoutePhone(QStringLiteral("09123456789"));
        state.setCode(0, QStringLiteral("7"));
        state.changeNumber();
        // The code page was opened on top of the number page, so changing the number is one step
        // back. The half-typed code is not sent and no route is cleared.
        QCOMPARE(calls.backs, 1);
        QVERIFY(calls.codes.isEmpty());
        QVERIFY(calls.clears.isEmpty());
    }

    void textsCarouselWithOnePageStaysPut()
    {
        Calls calls;
        LoginPageState state(backendFor(calls));
        // The spy catches a change signal sent without a change, which the page number alone would
        // not reveal.
        QSignalSpy page(&state, &LoginPageState::carouselPageChanged);
        state.advanceCarousel();
        state.advanceCarousel();
        QCOMPARE(state.carouselPage(), 0);
        QCOMPARE(page.size(), 0);
    }

    void splashOpensHomeOrSignIn_data()
    {
        QTest::addColumn<int>("profile"); // 1 found, 0 none, -1 the request failed
        QTest::addColumn<QString>("path");
        QTest::newRow("signed in") << 1 << "/desktop-main";
        QTest::newRow("not signed in") << 0 << "/desktop-login";
        QTest::newRow("request failed") << -1 << "/desktop-login";
    }
    void splashOpensHomeOrSignIn()
    {
        QFETCH(int, profile);
        QFETCH(QString, path);
        int initStarted = 0;
        int asks = 0;
        // Records the order of the two calls: the counters say how often each ran, but not which
        // came first.
        bool askedBeforeInit = false;
        QStringList clears;
        SplashPageState::Backend backend;
        // Ends without waiting, so in this test the profile's answer alone decides when the splash
        // leaves.
        backend.startInitData = [&]() -> QCoro::Task<> {
            ++initStarted;
            co_return;
        };
        backend.getUser = [&]() -> QCoro::Task<bool> {
            ++asks;
            askedBeforeInit = initStarted == 0;
            if (profile < 0)
                co_return co_await uifakes::failLater();
            co_return co_await uifakes::later(profile == 1);
        };
        backend.goClear = [&](const QString &to) { clears << to; };
        SplashPageState splash(backend);

        splash.start();
        splash.start(); // a second start does nothing
        QCOMPARE(initStarted, 1);
        QCOMPARE(asks, 1); // at once: nothing to wait for before asking
        // The profile's answer comes later from the event loop, so the splash cannot have moved on
        // within start() itself.
        QVERIFY(clears.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(clears.size(), 1, 2000);
        QVERIFY(!askedBeforeInit);
        QCOMPARE(asks, 1);
        QCOMPARE(clears.first(), path);
        // Gives a second, unwanted change of route time to appear; checking at once would miss it.
        QTest::qWait(50);
        QCOMPARE(clears.size(), 1);
    }

    // The sign-in page reads the init data once, when built: the splash
    // leaves once both answers are in, but a slow init request holds it no
    // longer than the second it used to wait.
    void splashLetsTheInitDataArrive_data()
    {
        QTest::addColumn<int>("initMs"); // when the init request ends
        QTest::addColumn<int>("leavesAfterMs");
        // The expected time is the later of the init request and the 60 ms profile, capped at
        // kInitWaitMs. Here init ends at 10, so the profile's 60 decides; in the next row init's
        // 400 is the later one.
        QTest::newRow("before the profile") << 10 << 60;
        QTest::newRow("after the profile") << 400 << 400;
        // Init ends 500 ms past the cap, so the splash has to leave without it.
        QTest::newRow("too slow") << SplashPageState::kInitWaitMs + 500 << SplashPageState::kInitWaitMs;
    }
    void splashLetsTheInitDataArrive()
    {
        QFETCH(int, initMs);
        QFETCH(int, leavesAfterMs);
        QStringList clears;
        bool initEnded = false;
        SplashPageState::Backend backend;
        // Writes to a local of the test when it ends. In the "too slow" row that is after the
        // splash has left, so the test must wait for initEnded before it returns.
        backend.startInitData = [initMs, &initEnded]() -> QCoro::Task<> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(initMs));
            initEnded = true;
        };
        backend.getUser = []() -> QCoro::Task<bool> { co_return co_await uifakes::later(true, 60); };
        backend.goClear = [&](const QString &to) { clears << to; };
        SplashPageState splash(backend);
        QElapsedTimer clock;
        clock.start();
        splash.start();
        QTRY_COMPARE_WITH_TIMEOUT(clears.size(), 1, 3000);
        // Qt's timers may fire slightly early, hence the 5 ms of slack.
        QVERIFY2(clock.elapsed() >= leavesAfterMs - 5, qPrintable(QString::number(clock.elapsed())));
        // The 400 ms leave room for a busy machine yet still tell the cases apart: in the slow row
        // init ends at kInitWaitMs + 500, so a splash that waited for it would be over the limit.
        QVERIFY2(clock.elapsed() < leavesAfterMs + 400, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(clears, QStringList { QStringLiteral("/desktop-main") });
        QTRY_VERIFY_WITH_TIMEOUT(initEnded, 3000); // nothing left running
        // The late end of the init request must not send the viewer on a second time.
        QCOMPARE(clears.size(), 1);
    }

    void phoneSplashFollowsTheLookUp_data()
    {
        QTest::addColumn<int>("probe"); // HostProbeResult
        QTest::addColumn<int>("profile"); // 1 found, 0 none, -1 the request failed
        QTest::addColumn<QString>("shownAfter"); // the path shown when the profile came back
        QTest::addColumn<int>("profileAsks");
        QTest::addColumn<QStringList>("clears");
        const QStringList home { QStringLiteral("/mobile-main") };
        const QStringList signIn { QStringLiteral("/mobile-login") };
        QTest::newRow("reached, signed in") << int(HostProbeResult::Reached) << 1 << "/splash" << 1 << home;
        // Stands for a refusal that has already moved the viewer to the sign-in page while the
        // profile request was running. The splash is no longer the path shown, so it must not
        // change the route again.
        QTest::newRow("reached, refused: already on the sign-in page")
            << int(HostProbeResult::Reached) << 0 << "/mobile-login" << 1 << QStringList();
        // The same failure to get a profile, but the splash is still on show, so it has to open
        // the sign-in page itself.
        QTest::newRow("reached, profile failed otherwise")
            << int(HostProbeResult::Reached) << -1 << "/splash" << 1 << signIn;
        // The profile value plays no part in this row and the next: neither look-up result leads
        // to a profile request.
        QTest::newRow("offline: home without asking")
            << int(HostProbeResult::NetworkError) << 1 << "/splash" << 0 << home;
        QTest::newRow("no usable address: stays")
            << int(HostProbeResult::NoAddress) << 1 << "/splash" << 0 << QStringList();
    }
    void phoneSplashFollowsTheLookUp()
    {
        QFETCH(int, probe);
        QFETCH(int, profile);
        QFETCH(QString, shownAfter);
        QFETCH(int, profileAsks);
        QFETCH(QStringList, clears);
        int initStarted = 0;
        int probes = 0;
        int asks = 0;
        QString shown = QStringLiteral("/splash");
        QStringList went;
        SplashPageState::Backend backend;
        backend.startInitData = [&]() -> QCoro::Task<> {
            ++initStarted;
            co_return;
        };
        backend.probe = [&]() -> QCoro::Task<HostProbeResult> {
            ++probes;
            // The test data carries the result as an int, turned back into the enum here.
            co_return co_await uifakes::later(HostProbeResult(probe));
        };
        backend.getUser = [&]() -> QCoro::Task<bool> {
            ++asks;
            // Changes the path before the answer is given, so the splash finds the new one when it
            // resumes.
            shown = shownAfter;
            if (profile < 0)
                co_return co_await uifakes::failLater();
            co_return co_await uifakes::later(profile == 1);
        };
        backend.currentPath = [&] { return shown; };
        backend.goClear = [&](const QString &to) { went << to; };
        SplashPageState splash(backend);
        splash.setMobile(true);

        splash.start();
        QCOMPARE(probes, 1); // at once: nothing to wait for before the look-up
        QCOMPARE(asks, 0); // the profile only after the look-up's answer
        // The rows that expect no change of route pass this at once, as `went` starts out empty.
        // For them the comparison after the 50 ms is the one that counts.
        QTRY_COMPARE_WITH_TIMEOUT(went, clears, 2000);
        QTest::qWait(50);
        QCOMPARE(went, clears);
        QCOMPARE(asks, profileAsks);
        // Unlike the desktop splash, the phone one does not start the init request.
        QCOMPARE(initStarted, 0);
    }

    void probeReadsTheLookUp()
    {
        // Both names lead to this machine, so the real look-up is tried without relying on an
        // outside host.
        QCOMPARE(QCoro::waitFor(probeHost(QStringLiteral("localhost"))), HostProbeResult::Reached);
        QCOMPARE(QCoro::waitFor(probeHost(QStringLiteral("127.0.0.1"))), HostProbeResult::Reached);
        // Results built by hand let the failures be checked without provoking a failing look-up.
        QHostInfo failed;
        failed.setError(QHostInfo::HostNotFound);
        QCOMPARE(classifyHostInfo(failed), HostProbeResult::NetworkError);
        QHostInfo unknown;
        unknown.setError(QHostInfo::UnknownError);
        QCOMPARE(classifyHostInfo(unknown), HostProbeResult::NetworkError);
        // A default QHostInfo has no error and no addresses: the look-up worked but gave nothing
        // to connect to. That is kept apart from a network error because the splash then stays
        // where it is instead of opening the home page.
        QHostInfo none;
        QCOMPARE(classifyHostInfo(none), HostProbeResult::NoAddress);
    }
};

// Creates a QCoreApplication without a GUI; its event loop is what delivers the fakes' late
// answers.
QTEST_GUILESS_MAIN(TestUiLogin)
#include "test_ui_login.moc"
