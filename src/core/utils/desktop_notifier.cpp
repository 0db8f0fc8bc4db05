/*
 * Shows desktop notifications over the session D-Bus and runs a callback when one is clicked.
 * notify sends the call; without a callback it does not wait for an answer. With one, the daemon's
 * reply brings the notice's id, under which ClickListener keeps the callback until the notice is
 * clicked or closed. Nothing here blocks on that reply, so callbacks need a running event loop.
 */
#include "core/utils/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QObject>
#include <QStandardPaths>
#include <QVariantMap>

namespace {
// Serves as both the bus name and the interface name in the calls below.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// Hears the daemon's answers for the notices that have a click action.
class ClickListener : public QObject {
    Q_OBJECT
public:
    static ClickListener &instance()
    {
        static ClickListener *self = new ClickListener; // lives for the run, like the bus
        return *self;
    }

    void expect(uint id, std::function<void()> onClick) { m_clicks.emplace(id, std::move(onClick)); }

public Q_SLOTS:
    void actionInvoked(uint id, const QString &action)
    {
        if (action != QLatin1String("default"))
            return;
        // Taking the callback out before running it means it runs once at most, and may itself
        // call notify. An id not registered here gives an empty function and is ignored.
        const std::function<void()> onClick = m_clicks.take(id);
        if (onClick)
            onClick();
    }
    // Frees the callback of a notice that can no longer be clicked, whatever the reason given;
    // after a click it is already gone.
    void closed(uint id, uint) { m_clicks.remove(id); }

private:
    ClickListener()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
            SLOT(actionInvoked(uint, QString)));
        bus.connect(
            kService, kPath, kService, QStringLiteral("NotificationClosed"), this, SLOT(closed(uint, uint)));
    }

    QHash<uint, std::function<void()>> m_clicks;
};
} // namespace

namespace DesktopNotifier {

// Gives the daemon an icon name when the icon is installed, otherwise the path of a copy in the
// cache folder, since a ":/" resource can be read only inside this process. Empty when no copy can
// be made.
QString appIcon()
{
    const QString name = QString::fromLatin1(kDesktopEntry);
    for (const char *file : { "icons/hicolor/scalable/apps/%1.svg", "icons/hicolor/256x256/apps/%1.png" }) {
        if (!QStandardPaths::locate(QStandardPaths::GenericDataLocation, QString::fromLatin1(file).arg(name))
                 .isEmpty())
            return name;
    }
    // Not installed (a build tree): the daemon reads the logo from a file.
    const QString logo = QStringLiteral(":/assets/image/svg/logo.svg");
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString copy = dir + QStringLiteral("/app-icon.svg");
    if (QFile::exists(copy))
        return copy;
    if (!QFile::exists(logo) || !QDir().mkpath(dir) || !QFile::copy(logo, copy))
        return {};
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return copy;
}

void notify(const QString &summary, const QString &body, std::function<void()> onClick)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    if (onClick)
        ClickListener::instance(); // listening before the notice can be clicked
    // Looked up once per run; an empty result is kept as well.
    static const QString icon = appIcon();
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // The list holds pairs of action key and label; "default" is the key actionInvoked checks for.
    const QStringList actions
        = onClick ? QStringList { QStringLiteral("default"), QStringLiteral("نمایش") } : QStringList();
    const QVariantMap hints { { QStringLiteral("desktop-entry"), QString::fromLatin1(kDesktopEntry) } };
    call << QString::fromLatin1(kAppName) // app_name
         << uint(0) // replaces_id
         << icon // app_icon
         << summary << body << actions << hints << int(-1); // default expiry
    if (!onClick) {
        // Fire and forget: a missing or slow notification daemon must not hold anything up.
        bus.send(call);
        return;
    }
    // The listener owns the watcher, so the answer is still handled after the caller has gone.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), &ClickListener::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
        [onClick = std::move(onClick)](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            const QDBusPendingReply<uint> reply = *w;
            // An error reply carries no id, so the callback is dropped with the watcher.
            if (!reply.isError())
                ClickListener::instance().expect(reply.value(), onClick);
        });
}

} // namespace DesktopNotifier

#include "desktop_notifier.moc"
