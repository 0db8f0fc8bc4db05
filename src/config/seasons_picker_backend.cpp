// How the seasons picker reaches the download records and the router in the
// running program.
#include "config/di.h"
#include "config/router/router.h"
#include "core/local_storage/video_storage.h"
#include "features/main/presentation/widgets/seasons_picker.h"

SeasonsPicker::Backend SeasonsPicker::defaultBackend()
{
    Backend backend;
    backend.storage = []() -> VideoStorage * {
        return locator().isRegistered<VideoStorage>() ? &locator().get<VideoStorage>() : nullptr;
    };
    backend.nextRoute = [](QString path, QVariant arguments) -> QCoro::Task<QVariant> {
        co_return co_await Router::instance().nextRoute(path, arguments);
    };
    return backend;
}
