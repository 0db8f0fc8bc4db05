// How the preferences page stores the viewer's choices and reaches what
// uses them in the running program.
#include "config/settings.h"
#include "core/network/network_proxy.h"
#include "features/main/presentation/settings/settings_page_state.h"

#include <QDesktopServices>

SettingsPageState::Backend SettingsPageState::defaultBackend()
{
    Backend backend;
    backend.save = [](const QString &key, const QString &value, QString *error) {
        return AppSettings::saveChoice(key, value, error);
    };
    backend.apply = [](const QString &key) {
        // The request time-out and the player's choices are read when used.
        if (key.startsWith(QLatin1String("proxy"))) {
            const AppSettings &s = AppSettings::current();
            NetworkProxy::apply(s.proxyMode, s.proxyHost, s.proxyPort);
        }
    };
    backend.openFolder = [](const QUrl &folder) { QDesktopServices::openUrl(folder); };
    return backend;
}
