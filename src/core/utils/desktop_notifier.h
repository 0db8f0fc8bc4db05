#pragma once
// A desktop notification through org.freedesktop.Notifications on the session
// bus; nothing at all when there is no bus or no notification service.
#include <QString>

namespace DesktopNotifier {
void notify(const QString &summary, const QString &body);
}
