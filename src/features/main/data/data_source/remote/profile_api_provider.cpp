#include "features/main/data/data_source/remote/profile_api_provider.h"

#include "config/settings.h"
#include "features/main/data/data_source/remote/url_parts.h"

namespace {
QString address(const QString &pathAndQuery)
{
    return AppSettings::current().serviceUrl + pathAndQuery;
}
} // namespace

QCoro::Task<HttpReply> ProfileApiProvider::getUser()
{
    co_return co_await dioGetWithToken(address(QStringLiteral("api/user?api=true")));
}

QCoro::Task<HttpReply> ProfileApiProvider::favorites(qint64 n)
{
    co_return co_await dioGetWithToken(address(QStringLiteral("api/favorite?scrollIndex=") + QString::number(n)));
}

QCoro::Task<HttpReply> ProfileApiProvider::watchingList(qint64 n)
{
    co_return co_await dioGetWithToken(address(QStringLiteral("api/watching-list?scrollIndex=") + QString::number(n)));
}

QCoro::Task<HttpReply> ProfileApiProvider::movieWatchList(qint64 n)
{
    co_return co_await dioGetWithToken(address(QStringLiteral("api/wishlist/movie?scrollIndex=") + QString::number(n)));
}

QCoro::Task<HttpReply> ProfileApiProvider::tvshowWatchList(qint64 n)
{
    co_return co_await dioGetWithToken(
        address(QStringLiteral("api/wishlist/tvshow?scrollIndex=") + QString::number(n)));
}

QCoro::Task<HttpReply> ProfileApiProvider::deleteFavorite(QString imdbId)
{
    co_return co_await dioDeleteWithToken(
        address(QStringLiteral("api/favorite?imdb_id=") + urlparts::encoded(imdbId) + QStringLiteral("&api=true")), Json::object());
}

QCoro::Task<HttpReply> ProfileApiProvider::deleteMovieWishList(QString imdbId)
{
    co_return co_await dioDeleteWithToken(
        address(QStringLiteral("api/wishlist/movie?imdb_id=") + urlparts::encoded(imdbId) + QStringLiteral("&api=true")), Json::object());
}

QCoro::Task<HttpReply> ProfileApiProvider::deleteTvshowWishList(QString imdbId)
{
    co_return co_await dioDeleteWithToken(
        address(QStringLiteral("api/wishlist/tvshow?imdb_id=") + urlparts::encoded(imdbId) + QStringLiteral("&api=true")),
        Json::object());
}
