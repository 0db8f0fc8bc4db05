#include "core/utils/platform/desktop/launcher_entry.h"

#include "core/utils/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace LauncherEntry {

QString appUri()
{
    return QStringLiteral("application://%1.desktop").arg(QLatin1String(DesktopNotifier::kDesktopEntry));
}

void update(double progress, bool visible)
{
    static int lastPercent = -1;
    static bool lastVisible = false;
    const int percent = int(std::floor(std::clamp(progress, 0.0, 1.0) * 100));
    if (visible == lastVisible && (!visible || percent == lastPercent))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    lastPercent = percent;
    lastVisible = visible;
    QDBusMessage signal = QDBusMessage::createSignal(
        QLatin1String(kPath), QLatin1String(kInterface), QStringLiteral("Update"));
    const QVariantMap properties {
        { QStringLiteral("progress"), percent / 100.0 },
        { QStringLiteral("progress-visible"), visible },
    };
    signal << appUri() << properties;
    bus.send(signal);
}

} // namespace LauncherEntry
