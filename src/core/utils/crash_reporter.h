#pragma once
// Keeps a JSON report of every error that escapes a screen's operation and of
// fatal signals, in the app's state directory, and posts pending reports to
// the DSN (an http(s) address) when one is set.
//
// A failing service must not fill the disk: within a run, a report of the same
// kind from the same place is counted in the file already written ("count",
// "last_seen") instead of writing another; the folder keeps the newest
// kMaxKeptReports; one start posts at most kMaxSentPerStart.
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;
class QTimer;

struct CrashReporterOptions {
    QString dsn; // empty: reports stay on disk
    bool sendDefaultPii = false; // host name and executable path in every report
    QString reportDir; // empty: defaultReportDir()
    int sendTimeoutMs = 15000;
};

class CrashReporter : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxKeptReports = 100;
    static constexpr int kMaxSentPerStart = 20;
    // Repeats are written to their report at most this often.
    static constexpr int kRepeatFlushMs = 1000;

    explicit CrashReporter(QObject *parent = nullptr);
    ~CrashReporter() override;

    static CrashReporter &instance();
    // $XDG_STATE_HOME/orlavo/crash-reports (~/.local/state/... by default).
    static QString defaultReportDir();

    // Prepares the report directory and the fatal-signal report. False when
    // the directory cannot be made (reports are then only logged).
    bool init(const CrashReporterOptions &options);
    const CrashReporterOptions &options() const { return m_options; }
    QString reportDir() const { return m_options.reportDir; }

    // Writes one report, or counts it in the report of the same kind and place
    // written earlier in this run; returns that file, or "" when it could not
    // be written.
    QString report(const QString &type, const QString &message, const QString &where = {},
        const QString &level = QStringLiteral("error"));
    QString reportException(std::exception_ptr error, const QString &where = {});

    // Oldest first.
    QStringList pendingReports() const;
    // Posts the newest kMaxSentPerStart pending reports to the DSN, removing
    // each one answered 2xx. Returns how many were sent.
    QCoro::Task<int> sendPending();
    // Writes the repeats counted since the last write (also done on a timer,
    // at exit and by the terminate handler).
    void flush();

    // Fatal signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) write a minimal
    // report, then the signal takes its default course.
    void installFatalHandlers();
    // std::terminate writes a full report first.
    void installTerminateHandler();

private:
    // One kind of error from one place, as reported in this run.
    struct Seen {
        QString file;
        QJsonObject event; // as last written
        int unwritten = 0; // repeats not yet in the file
        QString firstUnwritten; // when the first of them happened
        QString lastSeen;
    };

    QString writeReport(const QByteArray &json, const QString &file = {});
    QString newReportFile() const;
    void prune();
    void prepareFatalReport();

    CrashReporterOptions m_options;
    QNetworkAccessManager *m_network = nullptr;
    QHash<QString, Seen> m_seen;
    QTimer *m_flushTimer = nullptr;
};

// Awaits `task` and reports whatever escapes it (format error, time-out, any
// std::exception); `finally` runs in every case, so a loading flag always
// comes down. Completes with true when the task succeeded.
QCoro::Task<bool> runReported(QCoro::Task<> task, std::function<void()> finally = {}, QString where = {});
