#include "service_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

#include "test_paths.h"

ServiceProcess::ServiceProcess(const QStringList &extraArguments, int startTimeoutMs)
{
    if (!m_dataDir.isValid()) {
        m_error = QStringLiteral("cannot create a temporary data folder");
        return;
    }
    // The log goes to a file: a pipe nobody drains would block the service once full.
    m_process.setStandardErrorFile(m_dataDir.filePath(QStringLiteral("service.log")));
    m_process.setProgram(QString::fromUtf8(kServiceBin));
    m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"),
                                       m_dataDir.filePath(QStringLiteral("data"))} +
                           extraArguments);
    m_process.start();
    if (!m_process.waitForStarted(startTimeoutMs)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(m_process.program(), m_process.errorString());
        return;
    }

    static const QRegularExpression line(QStringLiteral(R"(^listening on (http://[^/\s]+:(\d+)/)\s*$)"));
    QByteArray output;
    const QDeadlineTimer deadline(startTimeoutMs);
    while (!deadline.hasExpired()) {
        if (m_process.canReadLine() || m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            while (m_process.canReadLine()) {
                const QString text = QString::fromUtf8(m_process.readLine());
                output += text.toUtf8();
                const auto match = line.match(text);
                if (match.hasMatch()) {
                    m_baseUrl = match.captured(1);
                    m_port = match.captured(2).toUShort();
                    return;
                }
            }
        }
        if (m_process.state() != QProcess::Running)
            break;
    }
    m_error = m_process.state() == QProcess::Running
                  ? QStringLiteral("no 'listening on' line within %1 ms").arg(startTimeoutMs)
                  : QStringLiteral("the service exited with code %1").arg(m_process.exitCode());
    m_error += QStringLiteral("\nstdout: %1\nlog: %2").arg(QString::fromUtf8(output), logText().right(2000));
    stop(1000);
}

ServiceProcess::~ServiceProcess()
{
    stop();
}

bool ServiceProcess::isRunning() const
{
    return m_error.isEmpty() && m_process.state() == QProcess::Running;
}

QString ServiceProcess::logText() const
{
    QFile log(m_dataDir.filePath(QStringLiteral("service.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

int ServiceProcess::stop(int timeoutMs)
{
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    m_process.terminate();
    if (m_process.waitForFinished(timeoutMs))
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    m_process.kill();
    m_process.waitForFinished(timeoutMs);
    return -1;
}
