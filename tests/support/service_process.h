#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs the stand-in service for one test: a fresh data folder, a free port, extra arguments.
// Construction waits for the "listening on" line; the destructor stops the process.
class ServiceProcess
{
public:
    explicit ServiceProcess(const QStringList &extraArguments = {}, int startTimeoutMs = 10000);
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess &) = delete;
    ServiceProcess &operator=(const ServiceProcess &) = delete;

    bool isRunning() const;
    // Why the start failed (empty when it worked), with the end of the service's log.
    QString errorString() const { return m_error; }
    // "http://127.0.0.1:PORT/"
    QString baseUrl() const { return m_baseUrl; }
    quint16 port() const { return m_port; }
    QString dataDir() const { return m_dataDir.path(); }
    QString logText() const;

    // Sends SIGTERM and waits; returns the exit code, or -1 when it had to be killed.
    int stop(int timeoutMs = 5000);

private:
    QTemporaryDir m_dataDir;
    QProcess m_process;
    QString m_error;
    QString m_baseUrl;
    quint16 m_port = 0;
};
