// The start-up check that keeps one copy per data folder, in-process: two
// copies deciding at the same moment, and what a crashed copy leaves behind.
// (test_shell_app runs two real programs against each other.)
#include "core/utils/platform/desktop/single_instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {
// Holds the start-up lock the way another copy deciding right now would.
int holdLock(const QString &socketPath)
{
    const int fd = ::open(QFile::encodeName(socketPath + QStringLiteral(".lock")).constData(),
        O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A socket file nobody listens on, as a copy that crashed leaves it.
bool leaveDeadSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || name.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path, name.constData(), name.size());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

bool answers(const QString &path)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    return socket.waitForConnected(1000);
}
} // namespace

class TestShellSingleInstance : public QObject {
    Q_OBJECT
    QTemporaryDir m_runtime;
    int m_keys = 0;

    QString freshKey() { return QStringLiteral("test-%1").arg(++m_keys); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        QFile::setPermissions(
            m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        QCOMPARE(QFileInfo(SingleInstance::socketPath(QStringLiteral("k"))).absolutePath(), m_runtime.path());
    }

    // A copy that holds the lock is deciding: the next one waits for it, and
    // gives up (running alone) only after the time allowed.
    void waitsWhileAnotherCopyDecides()
    {
        const QString key = freshKey();
        const int held = holdLock(SingleInstance::socketPath(key));
        QVERIFY(held >= 0);

        SingleInstance blocked(key);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(blocked.start(300), SingleInstance::Start::Failed);
        QVERIFY2(clock.elapsed() >= 280, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!QFile::exists(blocked.socket()));

        // Released while the next copy waits: that one goes on and serves.
        std::thread release([held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            ::close(held);
        });
        SingleInstance next(key);
        clock.restart();
        const SingleInstance::Start started = next.start(3000);
        release.join();
        QCOMPARE(started, SingleInstance::Start::Primary);
        QVERIFY(clock.elapsed() >= 100);
        QVERIFY(answers(next.socket()));
    }

    // The lock dies with its holder: a copy that crashed while deciding, or
    // after, leaves files but blocks nobody.
    void crashedCopyLeavesNothingInTheWay()
    {
        const QString key = freshKey();
        const QString path = SingleInstance::socketPath(key);
        QVERIFY(leaveDeadSocket(path));
        const int crashed = holdLock(path);
        QVERIFY(crashed >= 0);
        ::close(crashed); // the kernel lets go of a dead process's lock the same way

        SingleInstance started(key);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(started.start(2000), SingleInstance::Start::Primary);
        QVERIFY(clock.elapsed() < 1000);
        QVERIFY(answers(path));
        // The lock is free again for the next copy, which hands off to this one.
        const int next = holdLock(path);
        QVERIFY(next >= 0);
        ::close(next);
    }
};

QTEST_GUILESS_MAIN(TestShellSingleInstance)
#include "test_shell_single_instance.moc"
