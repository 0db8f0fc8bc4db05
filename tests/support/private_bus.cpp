#include "private_bus.h"

#include <QStandardPaths>
#include <QtTest>

namespace {
QString daemonPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
}
} // namespace

PrivateBus::PrivateBus(QString connectionName)
    : m_name(std::move(connectionName))
{
}

PrivateBus::~PrivateBus()
{
    stop();
}

bool PrivateBus::daemonInstalled()
{
    return !daemonPath().isEmpty();
}

void PrivateBus::start()
{
    const QString daemon = daemonPath();
    QVERIFY(!daemon.isEmpty());
    m_daemon.start(daemon,
        { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
            QStringLiteral("--print-address=1") });
    QVERIFY(m_daemon.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine() || m_daemon.waitForReadyRead(100), 5000);
    m_address = m_daemon.readLine().trimmed();
    QVERIFY(!m_address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address);
    m_connection = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromLatin1(m_address), m_name));
    QVERIFY(m_connection->isConnected());
}

void PrivateBus::stop()
{
    if (m_connection)
        QDBusConnection::disconnectFromBus(m_name);
    m_connection.reset();
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        m_daemon.waitForFinished(3000);
    }
}
