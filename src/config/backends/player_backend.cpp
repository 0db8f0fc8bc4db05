// How the player page reaches the shell's tool bar in the running program.
#include "config/app_providers.h"
#include "features/main/presentation/video_player/video_player_state.h"

VideoPlayerState::Backend VideoPlayerState::defaultBackend()
{
    Backend backend;
    backend.showToolBar = [](bool shown) { AppProviders::instance().toolBarProvider()->setIsShow(shown); };
    return backend;
}
