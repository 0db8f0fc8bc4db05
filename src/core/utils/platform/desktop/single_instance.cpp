#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

namespace {
constexpr QByteArrayView kRaise = "raise\n";
constexpr QByteArrayView kAck = "ok\n";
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
    const QByteArray hash = QCryptographicHash::hash(clean.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256);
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
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(timeoutMs))
        return Start::Failed;
    if (handOff(timeoutMs))
        return Start::HandedOff;
    return listen() ? Start::Primary : Start::Failed;
}

bool SingleInstance::handOff(int timeoutMs)
{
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
