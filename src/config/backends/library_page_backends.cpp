// How the favourites, watch list and profile screens reach the library
// repository, the delete sheet, the token store and the router in the
// running program.
#include "config/app_providers.h"
#include "config/di.h"
#include "config/router/router.h"
#include "config/settings.h"
#include "core/widgets/mobile_profile_widget.h"
#include "features/main/presentation/library/favorite_page_state.h"
#include "features/main/presentation/library/profile_page_state.h"
#include "features/main/presentation/library/watch_list_page_state.h"
#include "features/main/presentation/widgets/desktop/side_menu_state.h"
#include "features/main/repositories/profile_respository.h"

#include <QCoro/QCoroSignal>
#include <QHostInfo>
#include <QPointer>
#include <memory>

namespace {
ProfileRespository &repo()
{
    return locator().get<ProfileRespository>();
}

QCoro::Task<QVariant> confirmDelete(QString name)
{
    co_return co_await MobileProfileWidget::instance().showDeleteBottomSheet(name);
}

void push(const QString &path, const QVariant &arguments)
{
    Router::instance().go(path, arguments);
}

// Resolves the public host; true when it gave an address with a raw form.
class HostProbe : public QObject {
    Q_OBJECT
public:
    void lookup(const QString &host)
    {
        QHostInfo::lookupHost(host, this, [this](const QHostInfo &info) {
            bool found = false;
            for (const QHostAddress &address : info.addresses())
                found = found || !address.toString().isEmpty();
            emit done(info.error() == QHostInfo::NoError && found);
        });
    }
signals:
    void done(bool found);
};

QCoro::Task<bool> lookupProbeHost()
{
    auto probe = std::make_unique<HostProbe>();
    // The answer may come at once for a literal address: listen first.
    auto answer = qCoro(probe.get(), &HostProbe::done);
    probe->lookup(AppSettings::current().probeHost);
    const bool found = co_await std::move(answer);
    co_return found;
}
} // namespace

FavoritePageState::Backend FavoritePageState::defaultBackend()
{
    Backend b;
    b.favorites = [](qint64 n) { return repo().favorites(n); };
    b.deleteFavorite = [](QString id) { return repo().deleteFavorite(id); };
    b.confirmDelete = confirmDelete;
    b.push = push;
    return b;
}

WatchListPageState::Backend WatchListPageState::defaultBackend()
{
    Backend b;
    b.movieWatchList = [](qint64 n) { return repo().movieWatchList(n); };
    b.tvshowWatchList = [](qint64 n) { return repo().tvshowWatchList(n); };
    b.deleteMovieWishList = [](QString id) { return repo().deleteMovieWishList(id); };
    b.deleteTvshowWishList = [](QString id) { return repo().deleteTvshowWishList(id); };
    b.confirmDelete = confirmDelete;
    b.push = push;
    return b;
}

ProfilePageState::Backend ProfilePageState::defaultBackend()
{
    // The one getUser reports to; the program's shared one once it exists.
    QPointer<ProfileProvider> provider = ProfileProvider::current();
    if (!provider)
        provider = AppProviders::instance().profileProvider();
    Backend b;
    b.notifier = provider;
    b.profile = [provider]() -> std::optional<ProfileModel> {
        return provider ? provider->profile() : std::nullopt;
    };
    b.getUser = []() -> QCoro::Task<bool> { co_return (co_await repo().getUser()).has_value(); };
    b.lookupHost = lookupProbeHost;
    b.signOut = signOutTokens;
    b.go = [](const QString &path, const QVariant &arguments, bool clear) {
        Router::instance().go(path, arguments, clear);
    };
    return b;
}

#include "library_page_backends.moc"
