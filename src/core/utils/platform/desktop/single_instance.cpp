#include "single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr QByteArrayView kRaise = "raise\n";
constexpr QByteArrayView kAck = "ok\n";

// A kernel lock on an open file: it is gone the moment its holder closes it or
// dies, so it is never stale, and it writes nothing (a lock file synced to
// disk cost more than the rest of the start-up check together).
class FileLock {
public:
    explicit FileLock(const QString &path)
        // Not through a link: in the shared temporary folder one could point anywhere.
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool tryLock(int timeoutMs)
    {
        if (m_fd < 0)
            return false;
        const QDeadlineTimer deadline(timeoutMs);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired())
                return false;
            QThread::msleep(5);
        }
        return true;
    }

private:
    int m_fd;
};

// True for a folder only this user can enter, as the runtime folder is: a
// socket there needs no permissions of its own.
bool folderIsPrivate(const QString &socketPath)
{
    struct stat st { };
    const QByteArray dir = QFile::encodeName(QFileInfo(socketPath).absolutePath());
    return ::stat(dir.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & 077) == 0;
}
} // namespace

SingleInstance::SingleInstance(const QString &key, QObject *parent)
    : QObject(parent)
    , m_path(socketPath(key))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close(); // removes the socket file
}

QString SingleInstance::keyFor(const QStringList &folders)
{
    QStringList clean;
    for (const QString &folder : folders)
        clean << QDir::cleanPath(QDir(folder).absolutePath());
    const QByteArray hash
        = QCryptographicHash::hash(clean.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("app.orlavo.Orlavo-") + QString::fromLatin1(hash.toHex().left(16));
}

QString SingleInstance::socketPath(const QString &key)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QLatin1Char('/') + key;
}

SingleInstance::Start SingleInstance::start(int timeoutMs)
{
    // Two copies started together: the lock lets one of them decide at a time.
    FileLock lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(timeoutMs))
        return Start::Failed;
    if (handOff(timeoutMs))
        return Start::HandedOff;
    return listen() ? Start::Primary : Start::Failed;
}

bool SingleInstance::handOff(int timeoutMs)
{
    // No socket file, nobody to hand off to: the usual first start.
    if (!QFileInfo::exists(m_path))
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRaise.data(), kRaise.size());
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The answer tells a live copy from a socket left by one that died mid-way.
    while (socket.bytesAvailable() < kAck.size()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readAll().startsWith(kAck);
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    // Closing the socket to others costs a temporary folder and a rename per
    // start; only the shared temporary folder needs it.
    if (!folderIsPrivate(m_path))
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    if (m_server->listen(m_path))
        return true;
    // A socket file left by a copy that crashed: nobody answered on it above.
    QLocalServer::removeServer(m_path);
    return m_server->listen(m_path);
}

void SingleInstance::onConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); }); // a caller that says nothing
        auto answer = [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine(64);
            if (line == kRaise.toByteArray()) {
                socket->write(kAck.data(), kAck.size());
                socket->flush();
                emit raiseRequested();
            }
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, answer);
        answer(); // what arrived before the connection was taken
    }
}
