// How the title details screen reaches the token store, the catalogue
// repository and the router in the running program.
#include "config/di.h"
#include "config/router/router.h"
#include "core/local_storage/app_data.h"
#include "core/player/resume_store.h"
#include "features/main/presentation/movie_details/movie_details_page_state.h"
#include "features/main/repositories/main_repository.h"

MovieDetailsPageState::Backend MovieDetailsPageState::defaultBackend()
{
    // The repository's calls take their arguments by value, so the tasks
    // outlive these lambdas safely.
    const auto repo = []() -> MainRepository & { return locator().get<MainRepository>(); };
    Backend b;
    b.lastPlayedKey = [](const QString &titleId) {
        const auto last = ResumeStore().lastPlayed(titleId);
        return last ? last->key : QString();
    };
    b.getAccessToken = [] { return AppData::getAccessToken(); };
    b.getVideoContent = [repo](QString type, QString id) { return repo().getVideoContent(type, id); };
    b.getComments = [repo](QString id, qint64 cursor) { return repo().getComments(id, cursor); };
    b.sendComment = [repo](QString id, QString text, bool spoiler, std::optional<QString> replyTo) {
        return repo().sendComment(id, text, spoiler, replyTo);
    };
    b.rating = [repo](qint64 rating, QString id) { return repo().rating(rating, id); };
    b.addToFavorite = [repo](QString type, QString id) { return repo().addToFavorite(type, id); };
    b.removeToFavorite = [repo](QString type, QString id) { return repo().removeToFavorite(type, id); };
    b.addWishlist = [repo](QString id, QString type) { return repo().addWishlist(id, type); };
    b.removeWishlist = [repo](QString id, QString type) { return repo().removeWishlist(id, type); };
    b.follow = [repo](QString type, QString id) { return repo().follow(type, id); };
    b.unfollow = [repo](QString type, QString id) { return repo().unfollow(type, id); };
    b.push = [](const QString &path, const QVariant &arguments) { Router::instance().go(path, arguments); };
    b.seasons = SeasonsPicker::defaultBackend();
    return b;
}
