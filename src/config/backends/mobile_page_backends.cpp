// How the phone-only screens' states reach the shared notifiers and the
// router in the running program.
#include "config/app_providers.h"
#include "config/router/router.h"
#include "features/main/presentation/mobile/story_page/story_page_state.h"
#include "features/main/presentation/provider/main_provider.h"

StoryPageState::Backend StoryPageState::defaultBackend()
{
    Backend backend;
    backend.stories = [] { return AppProviders::instance().mainProvider()->notificationList(); };
    backend.back = [] { Router::instance().backRoute(); };
    return backend;
}
