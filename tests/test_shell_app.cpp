/*
 * Starts the built program as a child process and checks it from outside: exit code, output
 * streams, saved image and the sockets in its runtime folder. Most checks go through runApp, which
 * starts the binary, waits for its end and hands back a Run. The test of the single running copy
 * also holds QProcess objects itself, since those processes must stay alive while others start.
 * Each test gives the program temporary folders for home, settings and state, so the user's own
 * files play no part. Slots ending in _data fill the rows which the slot of the same name fetches.
 */
#include "test_paths.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// An exitCode of -1 means that the program did not start in time or had to be killed, and out and
// err are then empty. A crash gives -2.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Builds on the environment of the test process, so what the binary needs to load is still there,
// and replaces only the variables that decide where it draws, stores and connects.
QProcessEnvironment appEnvironment(const QString &stateDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // All of these lead to the same folder, which is why the tests below look for both
    // orlavo/crash-reports and orlavo/orlavo.conf directly under their temporary folder.
    env.insert(QStringLiteral("XDG_STATE_HOME"), stateDir);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), stateDir);
    env.insert(QStringLiteral("HOME"), stateDir);
    // Nothing listens on port 1: pages that load see a refused connection,
    // whatever runs on this machine.
    env.insert(QStringLiteral("ORLAVO_SERVICE_URL"), QStringLiteral("http://127.0.0.1:1"));
    // Under the sanitizer build, ignore what Qt Quick itself never frees.
    env.insert(QStringLiteral("LSAN_OPTIONS"),
        QStringLiteral("suppressions=%1/shell/lsan-qtquick.supp:print_suppressions=0").arg(kTestDataDir));
    return env;
}

// Blocks until the program has ended, at most about 70 seconds before it is killed. An environment
// passed in is used exactly as it is, and stateDir then has no effect; an empty one is replaced by
// appEnvironment(stateDir).
Run runApp(const QStringList &args, const QString &stateDir, QProcessEnvironment env = {})
{
    QProcess app;
    if (env.isEmpty())
        env = appEnvironment(stateDir);
    app.setProcessEnvironment(env);
    app.start(QString::fromLatin1(kAppBin), args);
    Run run;
    if (!app.waitForStarted(10000))
        return run;
    // The second wait collects the killed process, so that the QProcess is not destroyed while its
    // child still runs.
    if (!app.waitForFinished(60000)) {
        app.kill();
        app.waitForFinished();
        return run;
    }
    // exitCode() means something only after a normal exit. The -2 keeps a crash apart from the
    // codes 0, 1 and 2 that the tests expect.
    run.exitCode = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -2;
    run.out = app.readAllStandardOutput();
    run.err = app.readAllStandardError();
    return run;
}
} // namespace

class TestShellApp : public QObject {
    Q_OBJECT
private slots:
    void screenshot_data()
    {
        QTest::addColumn<QStringList>("args");
        // The size of the saved image, not of the window asked for: the desktop rows ask for
        // 1000x800 and expect 820x704.
        QTest::addColumn<QSize>("size");
        // The points lie in the fourth row from the bottom: y 700 of 704 and 911 of 915. Their x
        // is half the width, 410 or 206, except for a quarter of it, 205, on the sign-in page.
        QTest::addColumn<QPoint>("background"); // a point of the page's black06 background
        // Not signed in: the splash moves on to the sign-in page at once.
        QTest::newRow("desktop start")
            << QStringList { QStringLiteral("--window-size"), QStringLiteral("1000x800") } << QSize(820, 704)
            << QPoint(205, 700);
        // The JSON list travels as one argument. QProcess passes arguments without a shell, so its
        // quotes need no further escaping.
        QTest::newRow("shell page with extra value")
            << QStringList { QStringLiteral("--window-size"), QStringLiteral("1000x800"),
                   QStringLiteral("--start-route"), QStringLiteral("/desktop-movie-details"),
                   QStringLiteral("--route-args"), QStringLiteral(R"(["movie","tt0111161"])") }
            << QSize(820, 704) << QPoint(410, 700);
        // A route that does not exist must still end with code 0 and a drawn page, as the checks
        // are the same for every row.
        QTest::newRow("unknown route") << QStringList { QStringLiteral("--window-size"),
            QStringLiteral("1000x800"), QStringLiteral("--start-route"), QStringLiteral("/nowhere") }
                                       << QSize(820, 704) << QPoint(410, 700);
        QTest::newRow("mobile") << QStringList { QStringLiteral("--layout"), QStringLiteral("mobile") }
                                << QSize(412, 915) << QPoint(206, 911);
    }
    // Adds the screenshot options to those of the row, which makes the program save the image and
    // end by itself, so runApp can wait for it.
    void screenshot()
    {
        QFETCH(QStringList, args);
        QFETCH(QSize, size);
        QFETCH(QPoint, background);
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("shot.png"));
        const Run run = runApp(args
                + QStringList { QStringLiteral("--screenshot"), png, QStringLiteral("--screenshot-delay"),
                    QStringLiteral("300") },
            dir.path());
        // Checked before the image is opened, so that a failed start is reported with the
        // program's own error text.
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QImage image(png);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), size);
        QCOMPARE(image.pixelColor(background).rgb(), QColor(0x06, 0x06, 0x06).rgb());
        // Script errors in QML are only printed and leave the exit code at 0, so they have to be
        // looked for in the text.
        QVERIFY2(!run.err.contains("ReferenceError") && !run.err.contains("TypeError"), run.err.constData());
        // A clean run leaves no crash report behind.
        QVERIFY(QDir(dir.filePath(QStringLiteral("orlavo/crash-reports")))
                    .entryList({ QStringLiteral("*.json") })
                    .isEmpty());
    }

    // Each row gives a known option a value that cannot be used. The message is only the option's
    // name, which leaves the wording of the error free to change.
    void badOptionsAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("layout") << QStringList { QStringLiteral("--layout"), QStringLiteral("tablet") }
                                << QByteArray("--layout");
        QTest::newRow("route args") << QStringList { QStringLiteral("--route-args"), QStringLiteral("[1,") }
                                    << QByteArray("--route-args");
        QTest::newRow("delay") << QStringList { QStringLiteral("--screenshot-delay"), QStringLiteral("soon") }
                               << QByteArray("--screenshot-delay");
        QTest::newRow("window size") << QStringList { QStringLiteral("--window-size"), QStringLiteral("big") }
                                     << QByteArray("--window-size");
    }
    void badOptionsAreRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, message);
        QTemporaryDir dir;
        const Run run = runApp(args, dir.path());
        // Code 2 stands for a bad value of a known option; an unknown option ends with 1, as the
        // next test checks.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), run.err.constData());
    }

    // An option the program does not know is refused with its name and
    // exit code 1, every time: the fonts still loading on their worker thread
    // when it is refused must not bring the process down on its way out.
    void unknownOptionIsRefused()
    {
        QTemporaryDir dir;
        // Whether the fonts are still loading depends on timing, so one start proves little. A
        // crash in any of the thirty shows as -2, and the message tells which run it was.
        for (int i = 0; i < 30; ++i) {
            const Run run = runApp({ QStringLiteral("--no-such-option") }, dir.path());
            const QByteArray said = "run " + QByteArray::number(i) + " ended with "
                + QByteArray::number(run.exitCode) + ": " + run.err;
            QVERIFY2(run.exitCode == 1, said.constData());
            QVERIFY2(run.err.contains("Unknown option 'no-such-option'"), run.err.constData());
        }
    }

    // Bad settings in the file never stop the start: the window comes, a
    // red notice is drawn at its foot, and the standard error names each
    // value set aside. A file path that is a folder starts the same way.
    void badSettingsStartWithANotice_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: the file's path is a folder
        QTest::addColumn<QByteArrayList>("named");
        QTest::newRow("bad values") << QByteArray("serviceUrl=not a url\nrequestTimeoutMs=0\n")
                                    << QByteArrayList { "serviceUrl", "requestTimeoutMs" };
        // No value can be read from a folder, so the error text is expected to name the file
        // instead of a key.
        QTest::newRow("config path is a folder") << QByteArray() << QByteArrayList { "orlavo.conf" };
    }
    // Starts the program twice with the same options and folders, first without the bad settings
    // and then with them, so the red pixels can only come from the notice.
    void badSettingsStartWithANotice()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArrayList, named);
        // Counts exact matches of the notice's red in the lower third. With a height of 704 the
        // rows run from 469 to 703; blended edge pixels have another colour and do not count.
        const auto redPixels = [](const QImage &image) {
            int count = 0;
            for (int y = image.height() * 2 / 3; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    count += image.pixel(x, y) == QColor(0xFE, 0x34, 0x40).rgb();
            return count;
        };
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("shot.png"));
        const QStringList args { QStringLiteral("--window-size"), QStringLiteral("1000x800"),
            QStringLiteral("--screenshot"), png, QStringLiteral("--screenshot-delay"),
            QStringLiteral("800") };
        const Run clean = runApp(args, dir.path());
        QVERIFY2(clean.exitCode == 0, clean.err.constData());
        QCOMPARE(redPixels(QImage(png)), 0);

        const QString conf = dir.filePath(QStringLiteral("orlavo/orlavo.conf"));
        if (file.isEmpty()) {
            // Creates a folder at the very path where the program expects its settings file.
            QVERIFY(QDir().mkpath(conf));
        } else {
            // QFile does not create missing parent folders. The file is closed at the end of this
            // branch, so its text is on disk before the second start.
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("orlavo"))));
            QFile out(conf);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        // The image read at the end must come from the second start, not from the clean one.
        QFile::remove(png);
        const Run run = runApp(args, dir.path());
        QVERIFY2(run.exitCode == 0, run.err.constData());
        for (const QByteArray &name : named)
            QVERIFY2(run.err.contains(name), run.err.constData());
        // The lower third holds 820 x 235 = 192700 pixels, so the notice has to cover a little
        // over one percent of it.
        QVERIFY2(redPixels(QImage(png)) > 2000, "no notice drawn");
    }

    void versionAndHelp()
    {
        QTemporaryDir dir;
        const Run version = runApp({ QStringLiteral("--version") }, dir.path());
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.out.contains(ORLAVO_VERSION));
        const Run help = runApp({ QStringLiteral("--help") }, dir.path());
        QCOMPARE(help.exitCode, 0);
        for (const char *option :
            { "--layout", "--start-route", "--route-args", "--screenshot", "--screenshot-delay" })
            QVERIFY2(help.out.contains(option), option);
    }

    // In a terminal without any display: the text answers come, a start says
    // why it cannot open a window instead of aborting.
    void withoutDisplay()
    {
        QTemporaryDir dir;
        QProcessEnvironment env = appEnvironment(dir.path());
        // QT_QPA_PLATFORM has to go as well, because appEnvironment sets it to offscreen, which
        // needs no display.
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            env.remove(QString::fromLatin1(name));
        const Run version = runApp({ QStringLiteral("--version") }, dir.path(), env);
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.out.contains(ORLAVO_VERSION));
        const Run help = runApp({ QStringLiteral("--help") }, dir.path(), env);
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.contains("--start-route"));
        const Run start = runApp({}, dir.path(), env);
        QCOMPARE(start.exitCode, 1);
        // One line break means a single line of explanation, without further output from Qt around
        // it.
        QCOMPARE(start.err.count('\n'), 1);
        QVERIFY2(start.err.contains("no display"), start.err.constData());
    }

    // A second start with the same data folders raises the first window and
    // leaves; other folders make another copy that runs beside it.
    void oneRunningCopy()
    {
        QTemporaryDir home;
        QTemporaryDir otherHome;
        QTemporaryDir runtime;
        // The XDG rules ask for a runtime folder that only its owner can enter.
        QFile::setPermissions(
            runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The runtime folder is shared by all copies while the data folders follow stateDir, so
        // only the data folders can tell two copies apart. XDG_DATA_HOME is set here because
        // appEnvironment leaves it as the system has it.
        auto environment = [&runtime](const QString &stateDir) {
            QProcessEnvironment env = appEnvironment(stateDir);
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
            env.insert(QStringLiteral("XDG_DATA_HOME"), stateDir + QStringLiteral("/data"));
            return env;
        };
        // Sockets are listed only with QDir::System. The pattern wants the name to end in hex
        // digits, which drops names with a suffix after them.
        auto sockets = [&runtime] {
            // The socket files, not their lock files.
            return QDir(runtime.path())
                .entryList({ QStringLiteral("app.orlavo.Orlavo-*") }, QDir::System)
                .filter(QRegularExpression(QStringLiteral("-[0-9a-f]+$")));
        };

        // Not started through runApp, which would wait for its end.
        QProcess first;
        first.setProcessEnvironment(environment(home.path()));
        first.start(QString::fromLatin1(kAppBin), {});
        QVERIFY(first.waitForStarted(10000));
        // A started process may not listen yet. Its socket shows that a second start can find it.
        QTRY_COMPARE_WITH_TIMEOUT(sockets().size(), 1, 30000);

        const Run second = runApp({}, home.path(), environment(home.path()));
        QCOMPARE(second.exitCode, 0);
        QVERIFY2(second.err.contains("already running"), second.err.constData());
        QByteArray firstErr;
        // Each read takes the text out of the process, so the pieces are gathered; a message split
        // over two reads is still found.
        QTRY_VERIFY_WITH_TIMEOUT(
            (firstErr += first.readAllStandardError()).contains("raised by a second start"), 10000);
        QCOMPARE(first.state(), QProcess::Running);

        QProcess other;
        other.setProcessEnvironment(environment(otherHome.path()));
        other.start(QString::fromLatin1(kAppBin), {});
        QVERIFY(other.waitForStarted(10000));
        QTRY_COMPARE_WITH_TIMEOUT(sockets().size(), 2, 30000);
        QCOMPARE(other.state(), QProcess::Running);

        // Both are asked to end before the sockets are counted, and killed only if they take
        // longer than 20 seconds.
        for (QProcess *app : { &first, &other }) {
            app->terminate();
            if (!app->waitForFinished(20000))
                app->kill();
        }
        // Each copy takes its socket away when it ends.
        QTRY_COMPARE_WITH_TIMEOUT(sockets().size(), 0, 5000);
    }
};

// The test itself opens no window, and QImage reads files without a GUI application.
QTEST_GUILESS_MAIN(TestShellApp)
#include "test_shell_app.moc"
