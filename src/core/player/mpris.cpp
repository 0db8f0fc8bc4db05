#include "core/player/mpris.h"

#include "core/player/mpv_player.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>
#include <cmath>

namespace {
constexpr qint64 kUsPerSecond = 1000000;

// org.mpris.MediaPlayer2: the application itself.
class RootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    explicit RootAdaptor(Mpris *mpris)
        : QDBusAbstractAdaptor(mpris)
        , m_mpris(mpris)
    {
    }
    bool canQuit() const { return false; }
    bool canRaise() const { return m_mpris->window() != nullptr; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Orlavo"); }
    QString desktopEntry() const { return QStringLiteral("app.orlavo.Orlavo"); }
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise()
    {
        if (QWindow *w = m_mpris->window()) {
            w->show();
            w->raise();
            w->requestActivate();
        }
    }
    void Quit() { }

private:
    Mpris *m_mpris;
};

// org.mpris.MediaPlayer2.Player: the controls. One video, no playlist.
class PlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ no)
    Q_PROPERTY(bool CanGoPrevious READ no)
    Q_PROPERTY(bool CanPlay READ canControl)
    Q_PROPERTY(bool CanPause READ canControl)
    Q_PROPERTY(bool CanSeek READ canControl)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    explicit PlayerAdaptor(Mpris *mpris)
        : QDBusAbstractAdaptor(mpris)
        , m_mpris(mpris)
    {
    }

    QString playbackStatus() const { return m_mpris->playbackStatus(); }
    double rate() const { return 1.0; }
    void setRate(double) { }
    QVariantMap metadata() const { return m_mpris->metadata(); }
    double volume() const
    {
        MpvPlayer *p = live();
        return p ? p->volume() / 100.0 : 0.0;
    }
    void setVolume(double v)
    {
        if (MpvPlayer *p = live())
            p->setVolume(int(qRound(qBound(0.0, v, 1.0) * 100)));
    }
    qlonglong position() const
    {
        MpvPlayer *p = live();
        return p ? qlonglong(p->position() * kUsPerSecond) : 0;
    }
    bool no() const { return false; }
    bool canControl() const { return live() != nullptr; }

public Q_SLOTS:
    void Next() { }
    void Previous() { }
    void Pause()
    {
        if (MpvPlayer *p = live())
            p->setPaused(true);
    }
    void Play()
    {
        if (MpvPlayer *p = live())
            p->setPaused(false);
    }
    void PlayPause()
    {
        if (MpvPlayer *p = live())
            p->togglePause();
    }
    // There is nothing to go back to: stopping pauses at the start.
    void Stop()
    {
        if (MpvPlayer *p = live()) {
            p->setPaused(true);
            p->seek(0);
        }
    }
    void Seek(qlonglong offsetUs)
    {
        MpvPlayer *p = live();
        if (!p)
            return;
        const double target = p->position() + double(offsetUs) / kUsPerSecond;
        if (p->duration() > 0 && target >= p->duration())
            return; // past the end: as if Next were called, which does nothing
        p->seek(qMax(0.0, target));
    }
    void SetPosition(const QDBusObjectPath &track, qlonglong positionUs)
    {
        MpvPlayer *p = live();
        if (!p || track != Mpris::trackId() || positionUs < 0)
            return;
        if (p->duration() > 0 && double(positionUs) / kUsPerSecond > p->duration())
            return;
        p->seek(double(positionUs) / kUsPerSecond);
    }
    void OpenUri(const QString &) { }

Q_SIGNALS:
    void Seeked(qlonglong positionUs);

private:
    MpvPlayer *live() const
    {
        MpvPlayer *p = m_mpris->player();
        return p && !p->disposed() ? p : nullptr;
    }
    Mpris *m_mpris;
};
} // namespace

Mpris::Mpris(MpvPlayer *player, const QString &title, QWindow *window, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_window(window)
    , m_title(title)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    new RootAdaptor(this);
    auto *controls = new PlayerAdaptor(this);
    if (!bus.registerObject(QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportAdaptors))
        return;
    // The plain name belongs to the first copy; a copy with another data
    // folder plays beside it under a name of its own.
    for (const QString &name :
        { QString::fromLatin1(kServiceName), instanceServiceName(QCoreApplication::applicationPid()) }) {
        if (bus.registerService(name)) {
            m_serviceName = name;
            break;
        }
    }
    if (m_serviceName.isEmpty()) {
        bus.unregisterObject(QString::fromLatin1(kObjectPath));
        return;
    }
    m_registered = true;

    const char *playerInterface = "org.mpris.MediaPlayer2.Player";
    if (m_player) {
        const auto status = [this, playerInterface] {
            notify(playerInterface, { { QStringLiteral("PlaybackStatus"), playbackStatus() } });
        };
        connect(m_player, &MpvPlayer::pausedChanged, this, status);
        connect(m_player, &MpvPlayer::loadedChanged, this, status);
        connect(m_player, &MpvPlayer::disposedChanged, this, status);
        connect(m_player, &MpvPlayer::volumeChanged, this, [this, playerInterface] {
            notify(playerInterface, { { QStringLiteral("Volume"), m_player->volume() / 100.0 } });
        });
        connect(m_player, &MpvPlayer::durationChanged, this, [this, playerInterface] {
            notify(playerInterface, { { QStringLiteral("Metadata"), metadata() } });
        });
        // Position is not announced as it moves; a jump is.
        connect(m_player, &MpvPlayer::positionChanged, controls, [this, controls, last = 0.0]() mutable {
            const double now = m_player->position();
            if (std::abs(now - last) > 2.0)
                emit controls->Seeked(qlonglong(now * kUsPerSecond));
            last = now;
        });
    }
}

Mpris::~Mpris()
{
    if (!m_registered)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(m_serviceName);
    bus.unregisterObject(QString::fromLatin1(kObjectPath));
}

QString Mpris::instanceServiceName(qint64 pid)
{
    return QString::fromLatin1(kServiceName) + QStringLiteral(".instance") + QString::number(pid);
}

void Mpris::setArtUrl(const QString &url)
{
    if (m_artUrl == url)
        return;
    m_artUrl = url;
    if (m_registered)
        notify("org.mpris.MediaPlayer2.Player", { { QStringLiteral("Metadata"), metadata() } });
}

QString Mpris::storeArt(const QString &address, const QByteArray &data, const QString &dir)
{
    // The applet reads the file by its name: give it the picture's own kind.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format.isEmpty())
        return {};
    const QString extension = format == "jpeg" ? QStringLiteral("jpg") : QString::fromLatin1(format);
    const QString folder = dir.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/now-playing")
        : dir;
    if (!QDir().mkpath(folder))
        return {};
    const QString name
        = QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex());
    const QString path = folder + QLatin1Char('/') + name + QLatin1Char('.') + extension;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return {};
    // One picture per title played: keep the folder small.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Time);
    for (qsizetype i = kArtFilesKept; i < files.size(); ++i) {
        if (files.at(i).absoluteFilePath() != QFileInfo(path).absoluteFilePath())
            QFile::remove(files.at(i).absoluteFilePath());
    }
    return path;
}

QString Mpris::playbackStatus() const
{
    if (!m_player || m_player->disposed() || !m_player->loaded())
        return QStringLiteral("Stopped");
    return m_player->paused() ? QStringLiteral("Paused") : QStringLiteral("Playing");
}

QDBusObjectPath Mpris::trackId()
{
    return QDBusObjectPath(QStringLiteral("/org/orlavo/track/current"));
}

QVariantMap Mpris::metadata() const
{
    QVariantMap map {
        { QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId()) },
        { QStringLiteral("xesam:title"), m_title },
    };
    if (m_player && m_player->duration() > 0)
        map.insert(QStringLiteral("mpris:length"), qlonglong(m_player->duration() * kUsPerSecond));
    if (!m_artUrl.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), m_artUrl);
    return map;
}

void Mpris::notify(const char *interface, const QVariantMap &changed)
{
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    signal << QString::fromLatin1(interface) << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

#include "mpris.moc"
