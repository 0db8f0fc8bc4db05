// orlavo-cli favorites, watching, movie-watchlist, tvshow-watchlist and the
// three removals: the viewer's own lists.
#include "cli_client.h"
#include "config/di.h"
#include "features/main/repositories/profile_respository.h"

using namespace cliclient;

namespace {

ProfileRespository &repository()
{
    return locator().get<ProfileRespository>();
}

template <class Record> using Page = QCoro::Task<std::optional<Record>> (ProfileRespository::*)(qint64);

template <class Record>
std::function<int(const QStringList &)> page(Page<Record> operation, const char *synopsis)
{
    return [operation, synopsis](const QStringList &args) {
        qint64 n = 0;
        if (!expectCount(args, 1, synopsis) || !toInteger(args[0], n))
            return int(ExitUsage);
        return run([operation, n]() -> QCoro::Task<Json> {
            co_return jsonOf(co_await (repository().*operation)(n));
        });
    };
}

using Removal = QCoro::Task<bool> (ProfileRespository::*)(QString);

std::function<int(const QStringList &)> removal(Removal operation, const char *synopsis)
{
    return [operation, synopsis](const QStringList &args) {
        if (!expectCount(args, 1, synopsis))
            return int(ExitUsage);
        const QString &imdbId = args[0];
        return run([operation, imdbId]() -> QCoro::Task<Json> {
            co_return jsonOf(co_await (repository().*operation)(imdbId));
        });
    };
}

const CliCommandRegistrar favoritesCommand({ "favorites", "favorites N", "Print page N of the favourites.",
    page<FavoriteModel>(&ProfileRespository::favorites, "favorites N") });
const CliCommandRegistrar watchingCommand(
    { "watching", "watching N", "Print page N of the continue-watching list.",
        page<WatchingListModel>(&ProfileRespository::watchingList, "watching N") });
const CliCommandRegistrar movieWatchlistCommand(
    { "movie-watchlist", "movie-watchlist N", "Print page N of the movie watch list.",
        page<WatchListModel>(&ProfileRespository::movieWatchList, "movie-watchlist N") });
const CliCommandRegistrar tvshowWatchlistCommand(
    { "tvshow-watchlist", "tvshow-watchlist N", "Print page N of the series watch list.",
        page<WatchListModel>(&ProfileRespository::tvshowWatchList, "tvshow-watchlist N") });
const CliCommandRegistrar deleteFavoriteCommand(
    { "delete-favorite", "delete-favorite IMDBID", "Remove a title from the favourites list.",
        removal(&ProfileRespository::deleteFavorite, "delete-favorite IMDBID") });
const CliCommandRegistrar deleteMovieWishlistCommand(
    { "delete-movie-wishlist", "delete-movie-wishlist IMDBID", "Remove a movie from the watch list.",
        removal(&ProfileRespository::deleteMovieWishList, "delete-movie-wishlist IMDBID") });
const CliCommandRegistrar deleteTvshowWishlistCommand(
    { "delete-tvshow-wishlist", "delete-tvshow-wishlist IMDBID", "Remove a series from the watch list.",
        removal(&ProfileRespository::deleteTvshowWishList, "delete-tvshow-wishlist IMDBID") });

} // namespace
