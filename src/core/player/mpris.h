#pragma once
// The playing video on the desktop's media controls (keyboard media keys,
// the panel's player applet): org.mpris.MediaPlayer2 and its .Player on the
// session bus as org.mpris.MediaPlayer2.orlavo, for as long as this object
// lives. Without a session bus it does nothing.
#include <QDBusObjectPath>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class MpvPlayer;
class QWindow;

class Mpris : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kServiceName = "org.mpris.MediaPlayer2.app.orlavo.Orlavo";
    static constexpr const char *kObjectPath = "/org/mpris/MediaPlayer2";

    Mpris(MpvPlayer *player, const QString &title, QWindow *window, QObject *parent = nullptr);
    ~Mpris() override;

    // False when there is no session bus or the name is taken.
    bool isRegistered() const { return m_registered; }

    MpvPlayer *player() const { return m_player; }
    QWindow *window() const { return m_window; }
    QString title() const { return m_title; }
    QString playbackStatus() const;
    QVariantMap metadata() const;
    static QDBusObjectPath trackId();

private:
    void notify(const char *interface, const QVariantMap &changed);

    QPointer<MpvPlayer> m_player;
    QPointer<QWindow> m_window;
    QString m_title;
    bool m_registered = false;
};
