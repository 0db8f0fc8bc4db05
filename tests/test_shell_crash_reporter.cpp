/*
 * Checks how errors become JSON files in a report folder, how repeats are counted in them, and how
 * pending files are posted and then removed. Ingest plays the receiving server on its own thread,
 * and small helpers read the files back from disk, so results are checked there and not only
 * through the reporter's answers. Every test calls init with a temporary folder before it reports
 * anything. Code that reports through runReported or reportError is given no reporter, so those
 * tests set up the shared CrashReporter::instance(), while the others build their own. Coroutines
 * are run to their end from the plain test slots by waiting in an event loop.
 */
#include "core/json/json.h"
#include "core/network/errors.h"
#include "core/utils/crash_reporter.h"
#include "core/utils/error_report.h"
#include "features/main/data/data_source/remote/main_api_provider.h"
#include "features/main/repositories/main_repository.h"
#include "network_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <httplib.h>
#include <mutex>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// A tiny ingest on 127.0.0.1 answering every POST with a fixed status.
class Ingest {
public:
    // The handler is registered before the server listens, and the port is known before the thread
    // starts, so url() is valid as soon as the constructor returns.
    explicit Ingest(int status)
    {
        m_server.Post("/api/store", [this, status](const httplib::Request &req, httplib::Response &res) {
            {
                // The handler runs on a thread of the server while the test may be reading the
                // lists. Both entries are added under one lock, so the same index in both belongs
                // to the same request.
                std::lock_guard lock(m_mutex);
                m_bodies.push_back(req.body);
                m_types.push_back(req.get_header_value("Content-Type"));
            }
            res.status = status;
            res.set_content("{}", "application/json");
        });
        // The system picks a free port, so tests do not collide with each other or with other
        // programs.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Connections queue on the bound socket anyway; this only avoids a race in stop().
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes listen_after_bind() return, which lets join() finish. Destroying a thread that
    // was not joined would end the whole test process.
    ~Ingest()
    {
        m_server.stop();
        m_thread.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/api/store").arg(m_port); }
    // Returns a copy made under the lock, so the caller can go through it while further requests
    // arrive.
    std::vector<std::string> bodies()
    {
        std::lock_guard lock(m_mutex);
        return m_bodies;
    }
    std::vector<std::string> types()
    {
        std::lock_guard lock(m_mutex);
        return m_types;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_bodies;
    std::vector<std::string> m_types;
};

// A file that cannot be opened or does not hold a JSON object gives an empty object. Callers then
// read default values, for example a count of 0.
QJsonObject readReport(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Sleeps first, so that the error is thrown after the coroutine was suspended and resumed by the
// event loop, not during the call that started it. Kind 0 falls to the default and ends without an
// error.
QCoro::Task<> failWith(int kind)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    switch (kind) {
    case 1:
        throw FormatError("title: \"id\" is not a number");
    case 2:
        throw TimeoutError("no reply within 45 s");
    // An exception outside the project's own error types; the report is expected to call it
    // std::exception.
    case 3:
        throw std::runtime_error("boom");
    default:
        co_return;
    }
}

// Waits in a nested event loop, so a plain test slot can run the coroutine. The result is the
// number of reports posted successfully.
int runSend(CrashReporter &reporter)
{
    return QCoro::waitFor(reporter.sendPending());
}

int countOf(const QString &file)
{
    return readReport(file).value(QStringLiteral("count")).toInt();
}

// Keeps only the permission bits, without the file type. If stat fails, the zeroed struct gives 0,
// which cannot be taken for the expected 0600.
mode_t modeOf(const QString &file)
{
    struct stat info { };
    ::stat(QFile::encodeName(file).constData(), &info);
    return info.st_mode & 0777;
}

// Report files as an older build left them, the first one oldest.
QStringList leaveOldReports(const QString &dir, int count)
{
    QStringList files;
    // The files are dated one minute apart from thirty days ago. Even 150 of them cover only 149
    // minutes, so each is older than a report written during the test.
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-30);
    for (int i = 0; i < count; ++i) {
        // Four digits with leading zeros make the order by name the same as the order by age.
        const QString file = QStringLiteral("%1/old-%2.json").arg(dir).arg(i, 4, 10, QLatin1Char('0'));
        QFile out(file);
        // The empty list makes the caller's check of the size fail, so the test does not go on
        // with half a folder.
        if (!out.open(QIODevice::WriteOnly))
            return {};
        out.write(QStringLiteral("{\"exception\":{\"type\":\"old\",\"value\":\"%1\"}}").arg(i).toUtf8());
        out.flush(); // a later write would set the time again
        out.setFileTime(start.addSecs(qint64(i) * 60), QFileDevice::FileModificationTime);
        files << file;
    }
    return files;
}

// Asks the home feed, then the slides, through the request layer and reports
// what escapes the repository the way the shared notifiers do.
QCoro::Task<> askAndReport(MainRepository &repository, bool slides)
{
    // The error ends here, so the task itself always finishes normally and the caller only has to
    // wait for it. The repository is held by reference and must outlive the task. The name of the
    // place differs between the two requests, and repeats are grouped by it.
    try {
        if (slides)
            co_await repository.slideshow();
        else
            co_await repository.home(1);
    } catch (...) {
        reportError(std::current_exception(),
            slides ? QStringLiteral("MainProvider.getSlideShow")
                   : QStringLiteral("MainProvider.getHomeData"));
    }
}
} // namespace

class TestShellCrashReporter : public QObject {
    Q_OBJECT
private slots:
    void reportCarriesTheErrorAndIdentifyingDataWhenAsked_data()
    {
        QTest::addColumn<bool>("pii");
        QTest::newRow("with identifying data") << true;
        QTest::newRow("without") << false;
    }
    void reportCarriesTheErrorAndIdentifyingDataWhenAsked()
    {
        QFETCH(bool, pii);
        QTemporaryDir dir;
        CrashReporter reporter;
        // The empty address means that nothing can be posted. The reports folder does not exist
        // yet, so the reporter has to create it.
        QVERIFY(reporter.init({ {}, pii, dir.path() + QStringLiteral("/reports"), 15000 }));
        // The quotes in the text check that it is escaped on writing and comes back unchanged.
        const QString file = reporter.report(QStringLiteral("FormatError"), QStringLiteral("bad \"record\""),
            QStringLiteral("DesktopMainPage"));
        QVERIFY(!file.isEmpty());
        QCOMPARE(reporter.pendingReports(), QStringList { file });
        const QJsonObject report = readReport(file);
        QCOMPARE(
            report.value(QStringLiteral("exception")).toObject().value(QStringLiteral("type")).toString(),
            QStringLiteral("FormatError"));
        QCOMPARE(
            report.value(QStringLiteral("exception")).toObject().value(QStringLiteral("value")).toString(),
            QStringLiteral("bad \"record\""));
        QCOMPARE(report.value(QStringLiteral("context")).toString(), QStringLiteral("DesktopMainPage"));
        // The host name may appear only when identifying data was asked for. Below, a missing
        // executable also reads as an empty string, which is the value expected without it.
        QCOMPARE(report.contains(QStringLiteral("server_name")), pii);
        QCOMPARE(report.value(QStringLiteral("executable")).toString(),
            pii ? QCoreApplication::applicationFilePath() : QString());
    }

    void runReportedReportsAndAlwaysRunsFinally_data()
    {
        QTest::addColumn<int>("kind");
        // The type expected in the report. Empty stands for success, and the checks below derive
        // the result and the number of reports from that.
        QTest::addColumn<QString>("type");
        QTest::newRow("format error") << 1 << QStringLiteral("FormatError");
        QTest::newRow("time-out") << 2 << QStringLiteral("TimeoutError");
        QTest::newRow("other error") << 3 << QStringLiteral("std::exception");
        QTest::newRow("success") << 0 << QString();
    }
    void runReportedReportsAndAlwaysRunsFinally()
    {
        QFETCH(int, kind);
        QFETCH(QString, type);
        QTemporaryDir dir;
        CrashReporter &reporter = CrashReporter::instance();
        // The shared reporter lives through all rows. Giving it a new folder each time means the
        // reports counted below belong to this row alone.
        QVERIFY(reporter.init({ {}, false, dir.path(), 15000 }));

        int finallyRuns = 0;
        // The error must not escape from runReported: it becomes a report and the result false.
        // The closure may refer to the local counter, because waitFor returns only when the task
        // is done.
        const bool ok = QCoro::waitFor(runReported(
            failWith(kind), [&] { ++finallyRuns; }, QStringLiteral("screen")));
        QCOMPARE(finallyRuns, 1);
        QCOMPARE(ok, type.isEmpty());
        const QStringList reports = reporter.pendingReports();
        QCOMPARE(reports.size(), type.isEmpty() ? 0 : 1);
        if (!type.isEmpty()) {
            QCOMPARE(readReport(reports.first())
                         .value(QStringLiteral("exception"))
                         .toObject()
                         .value(QStringLiteral("type"))
                         .toString(),
                type);
        }
    }

    void pendingReportsAreSentAndRemovedAfterSuccess()
    {
        QTemporaryDir dir;
        Ingest ingest(200);
        CrashReporter reporter;
        QVERIFY(reporter.init({ ingest.url(), false, dir.path(), 15000 }));
        reporter.report(QStringLiteral("A"), QStringLiteral("first"));
        reporter.report(QStringLiteral("B"), QStringLiteral("second"));

        QCOMPARE(runSend(reporter), 2);
        QVERIFY(reporter.pendingReports().isEmpty());
        const auto bodies = ingest.bodies();
        QCOMPARE(bodies.size(), size_t(2));
        QStringList values;
        for (const std::string &b : bodies) {
            const Json j = Json::parse(b);
            values << QString::fromStdString(j["exception"]["value"].get<std::string>());
        }
        // Sorted, because the order in which the two were posted is not what this test is about.
        values.sort();
        QCOMPARE(values, (QStringList { QStringLiteral("first"), QStringLiteral("second") }));
        QCOMPARE(ingest.types().front(), std::string("application/json"));
    }

    // A refused post and a failed connection must both leave the file where it is. The second
    // reporter is a new object, so it can know of the report only from the folder.
    void reportsStayWhenTheIngestRefusesOrIsMissing()
    {
        QTemporaryDir dir;
        {
            Ingest ingest(500);
            CrashReporter reporter;
            QVERIFY(reporter.init({ ingest.url(), false, dir.path(), 15000 }));
            reporter.report(QStringLiteral("A"), QStringLiteral("kept"));
            QCOMPARE(runSend(reporter), 0);
            QCOMPARE(reporter.pendingReports().size(), 1);
            // The request did arrive, so the report was kept because of the status 500, and one
            // call of sendPending posted it only once.
            QCOMPARE(ingest.bodies().size(), size_t(1));
        }
        // Nobody listens there any more.
        CrashReporter offline;
        QVERIFY(offline.init({ QStringLiteral("http://127.0.0.1:1/api/store"), false, dir.path(), 3000 }));
        QCOMPARE(runSend(offline), 0);
        QCOMPARE(offline.pendingReports().size(), 1);
    }

    // The refused rows differ in their defect: a scheme other than http, the right scheme without
    // a host, and text with no scheme at all.
    void onlyHttpAddressesAreUsedAsDsn_data()
    {
        QTest::addColumn<QString>("dsn");
        QTest::addColumn<bool>("kept");
        QTest::newRow("https") << QStringLiteral("https://key@ingest.example/1") << true;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("no host") << QStringLiteral("http:///x") << false;
        QTest::newRow("not a url") << QStringLiteral("ingest") << false;
    }
    void onlyHttpAddressesAreUsedAsDsn()
    {
        QFETCH(QString, dsn);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        CrashReporter reporter;
        // init succeeds for the refused addresses too. Such an address is dropped from the
        // options, and reports are still written to disk.
        QVERIFY(reporter.init({ dsn, false, dir.path(), 15000 }));
        QCOMPARE(reporter.options().dsn.isEmpty(), !kept);
    }

    // A failing service: every home request gets a malformed reply and every
    // slides request times out, many times over. One report per error, each
    // counting its repeats, owner-only whatever the umask.
    void aFailingServiceLeavesOneReportPerError()
    {
        NetworkFixture f(300);
        // The reply is valid JSON, so the FormatError expected below comes from its content and
        // not from its syntax.
        f.server.on("/home", [](const RecordedRequest &) { return TestResponse { 200, "[1]" }; });
        f.server.on("/home/slideshow", [](const RecordedRequest &) {
            return TestResponse { 200, "[]", "application/json", 1500 };
        });
        MainApiProvider provider;
        MainRepository repository(provider);
        QTemporaryDir dir;
        CrashReporter &reporter = CrashReporter::instance();
        QVERIFY(reporter.init({ {}, false, dir.path(), 15000 }));
        // With a mask of 0 the system removes no permission bits, so the 0600 checked below can
        // only come from the reporter. The mask belongs to the whole process and is put back
        // before the first check that could leave the test early.
        const mode_t umaskBefore = ::umask(0);

        constexpr int kRounds = 12;
        bool allDone = true;
        // The malformed replies first, so none of them waits behind a late one.
        for (bool slides : { false, true }) {
            std::vector<std::shared_ptr<Outcome<int>>> rounds;
            rounds.reserve(kRounds);
            // All twelve tasks are started before any is waited for, so their errors overlap. Each
            // is mapped to an int, because the outcomes watched here carry a value.
            for (int i = 0; i < kRounds; ++i)
                rounds.push_back(watch(askAndReport(repository, slides).then([] { return 0; })));
            // waitAll stands on the left, so the second round is waited for even if the first did
            // not finish. The other order would skip the wait and leave tasks running that use the
            // local repository.
            allDone = waitAll(rounds, 20000) && allDone;
        }
        ::umask(umaskBefore);
        QVERIFY(allDone);
        // Each call reached the server on its own, so the count of twelve in the report stands for
        // twelve real failures.
        QCOMPARE(f.server.count("/home"), kRounds);

        const QStringList reports = reporter.pendingReports();
        // The 24 failures must end in two files, one for each pair of error type and place.
        QCOMPARE(reports.size(), 2);
        QStringList kinds;
        for (const QString &file : reports) {
            QCOMPARE(modeOf(file), mode_t(0600));
            kinds << readReport(file)
                         .value(QStringLiteral("exception"))
                         .toObject()
                         .value(QStringLiteral("type"))
                         .toString();
            // The repeats reach the file on their own shortly after.
            QTRY_COMPARE_WITH_TIMEOUT(countOf(file), kRounds, 5000);
            QVERIFY(readReport(file).contains(QStringLiteral("last_seen")));
        }
        kinds.sort();
        QCOMPARE(kinds, (QStringList { QStringLiteral("FormatError"), QStringLiteral("TimeoutError") }));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary left
    }

    void aRepeatIsTheSameKindFromTheSamePlace_data()
    {
        // The files column is the number of reports expected after two errors: 1 when the second
        // is a repeat of the first, 2 when it is not.
        QTest::addColumn<QString>("secondType");
        QTest::addColumn<QString>("secondWhere");
        QTest::addColumn<QString>("secondText");
        QTest::addColumn<int>("files");
        // The first report: FormatError in "home" saying "a".
        QTest::newRow("same, other text") << "FormatError"
                                          << "home"
                                          << "b" << 1;
        QTest::newRow("other place") << "FormatError"
                                     << "slides"
                                     << "a" << 2;
        QTest::newRow("other kind") << "TimeoutError"
                                    << "home"
                                    << "a" << 2;
    }
    void aRepeatIsTheSameKindFromTheSamePlace()
    {
        QFETCH(QString, secondType);
        QFETCH(QString, secondWhere);
        QFETCH(QString, secondText);
        QFETCH(int, files);
        QTemporaryDir dir;
        CrashReporter reporter;
        QVERIFY(reporter.init({ {}, false, dir.path(), 15000 }));
        const QString first
            = reporter.report(QStringLiteral("FormatError"), QStringLiteral("a"), QStringLiteral("home"));
        // The arguments go type, text, place, while the columns above go type, place, text.
        const QString second = reporter.report(secondType, secondText, secondWhere);
        QCOMPARE(reporter.pendingReports().size(), files);
        // A repeat gets back the path of the report that already exists.
        QCOMPARE(second == first, files == 1);
        // Counts of repeats reach the file with a delay. Without this call the file could still
        // say 1.
        reporter.flush();
        // For a repeat, both paths name the same file and both lines read 2. Otherwise each file
        // has its own count of 1.
        QCOMPARE(countOf(first), files == 1 ? 2 : 1);
        QCOMPARE(countOf(second), files == 1 ? 2 : 1);
        // Without a place, the text tells errors apart.
        reporter.report(QStringLiteral("E"), QStringLiteral("x"));
        reporter.report(QStringLiteral("E"), QStringLiteral("x"));
        reporter.report(QStringLiteral("E"), QStringLiteral("y"));
        // The two errors saying "x" share one report and "y" gets its own, so two are added: 3 in
        // the first row, 4 in the others.
        QCOMPARE(reporter.pendingReports().size(), files + 2);
    }

    // Once its report has been posted, a repeat is counted in a new one, so
    // none is lost and none is posted twice.
    void repeatsAfterSendingGoToANewReport()
    {
        QTemporaryDir dir;
        Ingest ingest(200);
        CrashReporter reporter;
        QVERIFY(reporter.init({ ingest.url(), false, dir.path(), 15000 }));
        reporter.report(QStringLiteral("TimeoutError"), QStringLiteral("late"), QStringLiteral("home"));
        // Posting removes the file, so the repeats that follow have no report left to be added to.
        QCOMPARE(runSend(reporter), 1);
        for (int i = 0; i < 3; ++i)
            reporter.report(QStringLiteral("TimeoutError"), QStringLiteral("late"), QStringLiteral("home"));
        reporter.flush();
        const QStringList reports = reporter.pendingReports();
        QCOMPARE(reports.size(), 1);
        // The new report starts its own count: 3 for the repeats, not 4, since the first error has
        // already been posted.
        QCOMPARE(countOf(reports.first()), 3);
        QCOMPARE(runSend(reporter), 1);
        // The last body is that of the second post. Together the two posts stand for 1 + 3 = 4
        // errors.
        QCOMPARE(Json::parse(ingest.bodies().back())["count"].get<int>(), 3);
    }

    // Thousands of reports left by an older build: the folder keeps the
    // newest 100, new ones included, and one start posts at most 20, newest first.
    void theFolderAndEachStartAreBounded()
    {
        QTemporaryDir dir;
        // The files must be there before init, because the folder is cut down to its limit at that
        // point.
        const QStringList old = leaveOldReports(dir.path(), 150);
        QCOMPARE(old.size(), 150);
        Ingest ingest(200);
        CrashReporter reporter;
        QVERIFY(reporter.init({ ingest.url(), false, dir.path(), 15000 }));
        QStringList left = reporter.pendingReports();
        QCOMPARE(left.size(), CrashReporter::kMaxKeptReports);
        // Of 150 files the oldest 50 go, which leaves old-0050 to old-0149. The comparison also
        // checks that pending reports are listed oldest first.
        QCOMPARE(left, old.mid(50));

        // This would be file 101, so the oldest one left, old-0050, has to make room for it.
        const QString fresh
            = reporter.report(QStringLiteral("FormatError"), QStringLiteral("new"), QStringLiteral("home"));
        left = reporter.pendingReports();
        QCOMPARE(left.size(), CrashReporter::kMaxKeptReports);
        QVERIFY(left.contains(fresh));
        QVERIFY(!left.contains(old.at(50)));

        // The twenty newest are the fresh report and the 19 files from old-0131 to old-0149. The
        // 80 from old-0051 to old-0130 stay for later starts.
        QCOMPARE(runSend(reporter), CrashReporter::kMaxSentPerStart);
        QCOMPARE(int(ingest.bodies().size()), CrashReporter::kMaxSentPerStart);
        QCOMPARE(reporter.pendingReports().size(),
            CrashReporter::kMaxKeptReports - CrashReporter::kMaxSentPerStart);
        QVERIFY(!QFile::exists(fresh));
        QVERIFY(!QFile::exists(old.last()));
        QVERIFY(QFile::exists(old.at(51)));
    }

    // Lets a child process crash, so the test can look at the report afterwards. init runs before
    // the fork, so the child writes into the folder that the parent reads.
    void fatalSignalWritesAMinimalReport()
    {
        QTemporaryDir dir;
        CrashReporter reporter;
        QVERIFY(reporter.init({ {}, true, dir.path(), 15000 }));
        const pid_t child = fork();
        if (child == 0) {
            // Installed only in the child; the handlers of the test process stay as they were.
            reporter.installFatalHandlers();
            raise(SIGSEGV);
            _exit(0); // not reached
        }
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // The child must still die of the signal after writing its report, so that whoever started
        // it sees a crash and not a normal exit.
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGSEGV);

        // The report was written by another process, so this reporter can find it only by looking
        // in the folder.
        const QStringList reports = reporter.pendingReports();
        QCOMPARE(reports.size(), 1);
        const QJsonObject report = readReport(reports.first());
        QCOMPARE(report.value(QStringLiteral("level")).toString(), QStringLiteral("fatal"));
        // A fatal report carries the signal's number as text, 11 for SIGSEGV on Linux.
        QCOMPARE(
            report.value(QStringLiteral("exception")).toObject().value(QStringLiteral("value")).toString(),
            QString::number(SIGSEGV));
        QVERIFY(report.contains(QStringLiteral("server_name")));
        QVERIFY(report.value(QStringLiteral("release")).toString().startsWith(QLatin1String("orlavo@")));
    }
};

// The application object this creates provides the event loop that the coroutines need, and the
// file path compared in the first test.
QTEST_GUILESS_MAIN(TestShellCrashReporter)
#include "test_shell_crash_reporter.moc"
