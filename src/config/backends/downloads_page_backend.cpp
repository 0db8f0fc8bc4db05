// How the downloads screen reaches the shared downloads list, the token store
// and the router in the running program.
#include "config/app_providers.h"
#include "config/di.h"
#include "config/router/router.h"
#include "core/local_storage/app_data.h"
#include "core/widgets/common.h"
#include "features/main/data/data_source/local/video_storage.h"
#include "features/main/presentation/downloads/downloads_page_state.h"

DownloadsPageState::Backend DownloadsPageState::defaultBackend()
{
    Backend backend;
    backend.provider = AppProviders::instance().downloadManagerProvider();
    backend.accessToken = [] { return AppData::getAccessToken(); };
    backend.isLoggedIn = &Common::isLoggedIn;
    backend.push
        = [](const QString &path, const QVariant &arguments) { Router::instance().go(path, arguments); };
    backend.takeDamageNotice = [] {
        return locator().isRegistered<VideoStorage>() ? locator().get<VideoStorage>().takeDamageNotice()
                                                      : QString();
    };
    return backend;
}
