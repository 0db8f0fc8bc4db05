#pragma once
// The playing video on the desktop's media controls (keyboard media keys,
// the panel's player applet): org.mpris.MediaPlayer2 and its .Player on the
// session bus, for as long as this object lives. A second copy of the app
// (another data folder) takes the name with ".instance<pid>" after it, as
// players do. Without a session bus it does nothing.
#include <QDBusObjectPath>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class MpvPlayer;
class QWindow;

class Mpris : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kServiceName = "org.mpris.MediaPlayer2.app.orlavo.Orlavo";
    static constexpr const char *kObjectPath = "/org/mpris/MediaPlayer2";

    Mpris(MpvPlayer *player, const QString &title, QWindow *window, QObject *parent = nullptr);
    ~Mpris() override;

    // False when there is no session bus or both names are taken.
    bool isRegistered() const { return m_registered; }
    // The bus name held, empty when not registered.
    QString serviceName() const { return m_serviceName; }
    static QString instanceServiceName(qint64 pid);

    MpvPlayer *player() const { return m_player; }
    QWindow *window() const { return m_window; }
    QString title() const { return m_title; }
    QString playbackStatus() const;
    QVariantMap metadata() const;
    static QDBusObjectPath trackId();
    // The picture shown with the title: a file:// address, or empty.
    QString artUrl() const { return m_artUrl; }
    void setArtUrl(const QString &url);

    // Writes `data` (a picture fetched from `address`) into `dir` (empty: the
    // app's cache folder), named after the address, and returns its path;
    // empty when `data` is no picture or cannot be written. Only the newest
    // files of the folder are kept.
    static QString storeArt(const QString &address, const QByteArray &data, const QString &dir = {});
    static constexpr int kArtFilesKept = 20;

private:
    void notify(const char *interface, const QVariantMap &changed);

    QPointer<MpvPlayer> m_player;
    QPointer<QWindow> m_window;
    QString m_title;
    QString m_artUrl;
    QString m_serviceName;
    bool m_registered = false;
};
