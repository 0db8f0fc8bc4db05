// How the seasons picker reaches the download records and the router in the
// running program.
#include "config/di.h"
#include "config/router/router.h"
#include "features/main/data/data_source/local/video_storage.h"
#include "features/main/presentation/movie_details/seasons_picker.h"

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
