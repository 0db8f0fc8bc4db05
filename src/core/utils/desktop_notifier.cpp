#include "core/utils/desktop_notifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace DesktopNotifier {

void notify(const QString &summary, const QString &body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/freedesktop/Notifications"), service, QStringLiteral("Notify"));
    call << QCoreApplication::applicationName() // app_name
         << uint(0) // replaces_id
         << QStringLiteral("folder-download") // app_icon
         << summary << body << QStringList() // actions
         << QVariantMap() // hints
         << int(-1); // default expiry
    // Fire and forget: a missing or slow notification daemon must not hold anything up.
    bus.send(call);
}

} // namespace DesktopNotifier
