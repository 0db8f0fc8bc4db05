// How the screens' states reach the repositories, the shared notifiers and
// the router in the running program.
#include "config/app_providers.h"
#include "config/di.h"
#include "config/router/router.h"
#include "config/settings.h"
#include "core/local_storage/app_data.h"
#include "features/authentication/presentation/login_page_state.h"
#include "features/authentication/presentation/splash_page_state.h"
#include "features/authentication/repositories/authentication_repository.h"
#include "features/main/presentation/home/home_page_state.h"
#include "features/main/presentation/provider/main_provider.h"
#include "features/main/repositories/profile_respository.h"

namespace {
void goClear(const QString &path)
{
    Router::instance().go(path, {}, true);
}

QCoro::Task<bool> fetchProfile()
{
    const auto profile = co_await locator().get<ProfileRespository>().getUser();
    co_return profile.has_value();
}
} // namespace

LoginPageState::Backend LoginPageState::defaultBackend()
{
    Backend backend;
    backend.login = [](QString phone) -> QCoro::Task<bool> {
        co_return co_await locator().get<AuthenticationRepository>().login(phone);
    };
    backend.validateOTP = [](QString phone, QString code) -> QCoro::Task<bool> {
        co_return co_await locator().get<AuthenticationRepository>().validateOTP(phone, code);
    };
    backend.getUser = []() -> QCoro::Task<> { co_await fetchProfile(); };
    backend.goClear = goClear;
    backend.push = [](const QString &path, const QString &phone) { Router::instance().go(path, phone); };
    backend.back = [] { Router::instance().backRoute(); };
    return backend;
}

SplashPageState::Backend SplashPageState::defaultBackend()
{
    Backend backend;
    backend.startInitData = [] { return AppProviders::instance().mainProvider()->getInitData(); };
    backend.getUser = fetchProfile;
    backend.reachUser = []() -> QCoro::Task<Reach> {
        const auto reply = co_await locator().get<ProfileRespository>().getUserReply();
        co_return reply.profile ? Reach::profile : (reply.unreachable ? Reach::unreachable : Reach::refused);
    };
    backend.hasToken = []() -> QCoro::Task<bool> { co_return !(co_await AppData::getAccessToken()).isEmpty(); };
    backend.goClear = goClear;
    backend.probe = [] { return probeHost(AppSettings::current().probeHost); };
    backend.currentPath = [] { return Router::instance().currentPath(); };
    return backend;
}

HomePageState::Backend HomePageState::defaultBackend()
{
    MainProvider *main = AppProviders::instance().mainProvider();
    Backend backend;
    backend.notifier = main;
    backend.isLoading = [main] { return main->isHomeLoading(); };
    backend.failed = [main] { return main->homeFailed(); };
    backend.failure = [main] { return main->homeFailure(); };
    backend.feed = [main] { return main->homeModel().homeContent.mixedContent; };
    backend.slides = [main] { return main->slideshowList(); };
    backend.stories = [main] { return main->notificationList(); };
    backend.callAllApi = [main] { main->startCallAllApi(); };
    backend.getHomeData = [main] { main->startGetHomeData(); };
    backend.push = [](const QString &path, const QVariant &arguments) { Router::instance().go(path, arguments); };
    return backend;
}
