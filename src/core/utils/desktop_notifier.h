#pragma once
// A desktop notification through org.freedesktop.Notifications on the session
// bus, under the app's name, desktop entry and icon; nothing at all when there
// is no bus or no notification service.
#include <QString>
#include <functional>

namespace DesktopNotifier {
inline constexpr char kAppName[] = "Orlavo";
inline constexpr char kDesktopEntry[] = "app.orlavo.Orlavo";

// Shows `summary` and `body`. With `onClick`, a click on the notice (the
// daemon's "default" action) runs it, once, on the thread of the first notice.
void notify(const QString &summary, const QString &body, std::function<void()> onClick = {});

// The icon handed to the daemon: the installed icon's name, else the path of
// a copy of the app's logo in the cache folder, else empty.
QString appIcon();
} // namespace DesktopNotifier
