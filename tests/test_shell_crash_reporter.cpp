#include "core/json/json.h"
#include "core/network/errors.h"
#include "core/utils/crash_reporter.h"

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
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// A tiny ingest on 127.0.0.1 answering every POST with a fixed status.
class Ingest {
public:
    explicit Ingest(int status)
    {
        m_server.Post("/api/store", [this, status](const httplib::Request &req, httplib::Response &res) {
            {
                std::lock_guard lock(m_mutex);
                m_bodies.push_back(req.body);
                m_types.push_back(req.get_header_value("Content-Type"));
            }
            res.status = status;
            res.set_content("{}", "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Connections queue on the bound socket anyway; this only avoids a race in stop().
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Ingest()
    {
        m_server.stop();
        m_thread.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/api/store").arg(m_port); }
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

QJsonObject readReport(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

QCoro::Task<> failWith(int kind)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    switch (kind) {
    case 1:
        throw FormatError("title: \"id\" is not a number");
    case 2:
        throw TimeoutError("no reply within 45 s");
    case 3:
        throw std::runtime_error("boom");
    default:
        co_return;
    }
}

int runSend(CrashReporter &reporter)
{
    return QCoro::waitFor(reporter.sendPending());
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
        QVERIFY(reporter.init({ {}, pii, dir.path() + QStringLiteral("/reports"), 15000 }));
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
        QCOMPARE(report.contains(QStringLiteral("server_name")), pii);
        QCOMPARE(report.value(QStringLiteral("executable")).toString(),
            pii ? QCoreApplication::applicationFilePath() : QString());
    }

    void runReportedReportsAndAlwaysRunsFinally_data()
    {
        QTest::addColumn<int>("kind");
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
        QVERIFY(reporter.init({ {}, false, dir.path(), 15000 }));

        int finallyRuns = 0;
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
        values.sort();
        QCOMPARE(values, (QStringList { QStringLiteral("first"), QStringLiteral("second") }));
        QCOMPARE(ingest.types().front(), std::string("application/json"));
    }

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
            QCOMPARE(ingest.bodies().size(), size_t(1));
        }
        // Nobody listens there any more.
        CrashReporter offline;
        QVERIFY(offline.init({ QStringLiteral("http://127.0.0.1:1/api/store"), false, dir.path(), 3000 }));
        QCOMPARE(runSend(offline), 0);
        QCOMPARE(offline.pendingReports().size(), 1);
    }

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
        QVERIFY(reporter.init({ dsn, false, dir.path(), 15000 }));
        QCOMPARE(reporter.options().dsn.isEmpty(), !kept);
    }

    void fatalSignalWritesAMinimalReport()
    {
        QTemporaryDir dir;
        CrashReporter reporter;
        QVERIFY(reporter.init({ {}, true, dir.path(), 15000 }));
        const pid_t child = fork();
        if (child == 0) {
            reporter.installFatalHandlers();
            raise(SIGSEGV);
            _exit(0); // not reached
        }
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGSEGV);

        const QStringList reports = reporter.pendingReports();
        QCOMPARE(reports.size(), 1);
        const QJsonObject report = readReport(reports.first());
        QCOMPARE(report.value(QStringLiteral("level")).toString(), QStringLiteral("fatal"));
        QCOMPARE(
            report.value(QStringLiteral("exception")).toObject().value(QStringLiteral("value")).toString(),
            QString::number(SIGSEGV));
        QVERIFY(report.contains(QStringLiteral("server_name")));
        QVERIFY(report.value(QStringLiteral("release")).toString().startsWith(QLatin1String("orlavo@")));
    }
};

QTEST_GUILESS_MAIN(TestShellCrashReporter)
#include "test_shell_crash_reporter.moc"
