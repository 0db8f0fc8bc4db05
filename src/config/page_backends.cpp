// How the screens' states reach the repositories, the shared notifiers and
// the router in the running program.
#include "config/router/router.h"
#include "features/authentication/presentation/login_page_state.h"
#include "features/authentication/presentation/splash_page_state.h"
#include "features/main/presentation/desktop/main_page/home_page_state.h"

namespace {
void goClear(const QString &path)
{
    Router::instance().go(path, {}, true);
}
} // namespace

LoginPageState::Backend LoginPageState::defaultBackend()
{
    Backend backend;
    backend.login = [](QString) -> QCoro::Task<bool> { co_return false; };
    backend.validateOTP = [](QString, QString) -> QCoro::Task<bool> { co_return false; };
    backend.getUser = []() -> QCoro::Task<> { co_return; };
    backend.goClear = goClear;
    backend.push = [](const QString &path, const QString &phone) { Router::instance().go(path, phone); };
    return backend;
}

SplashPageState::Backend SplashPageState::defaultBackend()
{
    Backend backend;
    backend.startInitData = [] {};
    backend.getUser = []() -> QCoro::Task<bool> { co_return false; };
    backend.goClear = goClear;
    return backend;
}

HomePageState::Backend HomePageState::defaultBackend()
{
    Backend backend;
    backend.isLoading = [] { return false; };
    backend.feed = [] { return QList<MovieContent>{}; };
    backend.slides = [] { return QList<SlideshowModel>{}; };
    backend.callAllApi = [] {};
    backend.getHomeData = [] {};
    backend.push = [](const QString &path, const QVariant &arguments) { Router::instance().go(path, arguments); };
    return backend;
}
