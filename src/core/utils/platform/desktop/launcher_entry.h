#pragma once
// The running download's progress on the desktop's task bar or dock: the
// launcher-entry signal that docks and task managers listen for on the
// session bus, sent for the app's desktop entry. Nothing without a bus.
#include <QString>

namespace LauncherEntry {
inline constexpr char kInterface[] = "com.canonical.Unity.LauncherEntry";
inline constexpr char kPath[] = "/app/orlavo/Orlavo";
// "application://app.orlavo.Orlavo.desktop"
QString appUri();

// progress 0..1; hidden when `visible` is false. Sent only when the whole
// percent or the visibility changes, so a transfer sends at most ~100 signals.
void update(double progress, bool visible);
} // namespace LauncherEntry
