#pragma once
// Keeps a JSON report of every error that escapes a screen's operation and of
// fatal signals, in the app's state directory, and posts pending reports to
// the DSN (an http(s) address) when one is set.
#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

struct CrashReporterOptions {
    QString dsn; // empty: reports stay on disk
    bool sendDefaultPii = false; // host name and executable path in every report
    QString reportDir; // empty: defaultReportDir()
    int sendTimeoutMs = 15000;
};

class CrashReporter : public QObject {
    Q_OBJECT
public:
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

    // Writes one report; returns its file, or "" when it could not be written.
    QString report(const QString &type, const QString &message, const QString &where = {},
        const QString &level = QStringLiteral("error"));
    QString reportException(std::exception_ptr error, const QString &where = {});

    QStringList pendingReports() const;
    // Posts every pending report to the DSN, removing each one answered 2xx.
    // Returns how many were sent.
    QCoro::Task<int> sendPending();

    // Fatal signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) write a minimal
    // report, then the signal takes its default course.
    void installFatalHandlers();
    // std::terminate writes a full report first.
    void installTerminateHandler();

private:
    QString writeReport(const QByteArray &json);
    void prepareFatalReport();

    CrashReporterOptions m_options;
    QNetworkAccessManager *m_network = nullptr;
};

// Awaits `task` and reports whatever escapes it (format error, time-out, any
// std::exception); `finally` runs in every case, so a loading flag always
// comes down. Completes with true when the task succeeded.
QCoro::Task<bool> runReported(QCoro::Task<> task, std::function<void()> finally = {}, QString where = {});
