#pragma once
// One running copy per data folder: a second start hands a raise request to
// the running copy over a local socket and leaves, so two copies never share
// the download box or the token file.
#include <QObject>
#include <QString>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` names the data folders this copy owns (see keyFor).
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket name for these folders: copies with other folders do not meet.
    static QString keyFor(const QStringList &folders);
    // Where the socket lives: the runtime folder when there is one.
    static QString socketPath(const QString &key);

    enum class Start { Primary, HandedOff, Failed };
    // Asks a running copy to raise its window (HandedOff) or becomes the
    // running copy (Primary). Failed: neither, the caller runs on alone.
    Start start(int timeoutMs = 2000);

    QString socket() const { return m_path; }

signals:
    void raiseRequested();

private:
    bool handOff(int timeoutMs);
    bool listen();
    void onConnection();

    QString m_path;
    QLocalServer *m_server = nullptr;
};
