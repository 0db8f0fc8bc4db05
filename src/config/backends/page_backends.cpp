// How the screens' states reach the repositories, the shared notifiers and
// the router in the running program.
#include "config/app_providers.h"
#include "config/di.h"
#include "config/router/router.h"
#include "config/settings.h"
#include "core/local_storage/app_data.h"
#include "core/local_storage/app_paths.h"
#include "core/local_storage/stamped_id_store.h"
#include "core/player/resume_store.h"
#include "core/widgets/mobile_profile_widget.h"
#include "features/authentication/presentation/login_page_state.h"
#include "features/authentication/presentation/splash_page_state.h"
#include "features/authentication/repositories/authentication_repository.h"
#include "features/main/presentation/announcements/announcements_state.h"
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
    backend.hasToken
        = []() -> QCoro::Task<bool> { co_return !(co_await AppData::getAccessToken()).isEmpty(); };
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
    backend.push
        = [](const QString &path, const QVariant &arguments) { Router::instance().go(path, arguments); };
    backend.signedIn = [main] { return main->isSignedIn(); };
    backend.watchingList = [main] { return main->watchingListModel().watchingList; };
    backend.watchingLoading = [main] { return main->isWatchingLoading(); };
    backend.watchingFailed = [main] { return main->watchingFailed(); };
    backend.watchingHasMore = [main] { return main->watchingHasMore(); };
    backend.getWatchingList = [main] { main->startGetWatchingList(); };
    backend.localTitles = [] {
        const ResumeStore memory;
        QList<ContinueWatching::LocalTitle> titles;
        for (const ResumeStore::LastPlayed &last : memory.lastPlayedTitles())
            titles.append({ last, memory.position(last.key) });
        return titles;
    };
    backend.hiddenTitles
        = [] { return StampedIdStore(AppPaths::ownFile(QStringLiteral("watching-hidden.json"))).all(); };
    backend.hideTitle = [](const QString &titleId) {
        StampedIdStore(AppPaths::ownFile(QStringLiteral("watching-hidden.json"))).put(titleId);
    };
    backend.confirmDelete = [](QString name) -> QCoro::Task<bool> {
        const QVariant answer = co_await MobileProfileWidget::instance().showDeleteBottomSheet(name);
        co_return answer.toBool();
    };
    return backend;
}

AnnouncementsState::Backend AnnouncementsState::defaultBackend()
{
    MainProvider *main = AppProviders::instance().mainProvider();
    const QString opened = AppPaths::ownFile(QStringLiteral("announcements-opened.json"));
    Backend backend;
    backend.notifier = main;
    backend.announcements = [main] { return main->notificationList(); };
    backend.loading = [main] { return main->isNotificationLoading(); };
    backend.getMore = [main] { main->startGetNotificationData(); };
    backend.openedIds = [opened] {
        const StampedIdStore store(opened);
        const auto &all = store.all();
        return QSet<QString>(all.keyBegin(), all.keyEnd());
    };
    backend.markOpened = [opened](const QString &id) { StampedIdStore(opened).put(id); };
    return backend;
}
