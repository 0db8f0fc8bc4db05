#pragma once
#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <memory>

// A private session bus for one test case: its own dbus-daemon, the process's session bus
// pointed at it, and a second named connection for the test's fakes or client.
// Call start() from initTestCase() and QSKIP when it reports no daemon; the destructor
// (or stop()) closes the connection and ends the daemon.
class PrivateBus {
public:
    explicit PrivateBus(QString connectionName);
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    static bool daemonInstalled();
    // Fails the running test when the daemon does not come up; callers check
    // QTest::currentTestFailed(). Sets DBUS_SESSION_BUS_ADDRESS before anything opens the bus.
    void start();
    void stop();

    QByteArray address() const { return m_address; }
    // The second connection; valid after a successful start().
    QDBusConnection &connection() { return *m_connection; }
    bool isConnected() const { return m_connection && m_connection->isConnected(); }

private:
    QString m_name;
    QProcess m_daemon;
    QByteArray m_address;
    std::unique_ptr<QDBusConnection> m_connection;
};
