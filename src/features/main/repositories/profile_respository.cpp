#include "features/main/repositories/profile_respository.h"

#include "core/utils/debug_log.h"
#include "features/main/repositories/profile_sink.h"

#include <QDebug>

namespace {

// One read already on its way: the record from the reply body, or null on
// the HTTP client's error. Takes the request's task rather than a lambda:
// g++ 12 destroys a closure built inside a co_await expression twice.
template <class Record>
QCoro::Task<std::optional<Record>> readPage(QCoro::Task<HttpReply> request, bool logBody = false)
{
    HttpReply reply;
    try {
        reply = co_await std::move(request);
    } catch (const HttpClientError &) {
        co_return std::nullopt;
    }
    if (logBody)
        qCDebug(lcDebug).noquote() << QString::fromStdString(reply.data.dump());
    co_return Record::fromJson(reply.data);
}

QCoro::Task<bool> removal(QCoro::Task<HttpReply> request)
{
    try {
        co_await std::move(request);
    } catch (const HttpClientError &) {
        co_return false;
    }
    co_return true;
}

} // namespace

QCoro::Task<std::optional<ProfileModel>> ProfileRespository::getUser()
{
    UserReply result = co_await getUserReply();
    co_return std::move(result.profile);
}

QCoro::Task<ProfileRespository::UserReply> ProfileRespository::getUserReply()
{
    HttpReply reply;
    try {
        reply = co_await apiProvider.getUser();
    } catch (const HttpClientError &error) {
        UserReply failed;
        failed.unreachable = !error.status.has_value();
        co_return failed;
    }
    // The notifier gets a copy read on its own, so what it keeps and what
    // the caller receives never share state.
    ProfileModel shared = ProfileModel::fromJson(reply.data);
    ProfileModel returned = ProfileModel::fromJson(reply.data);
    if (ProfileSink *sink = ProfileSink::current())
        sink->receiveProfile(std::move(shared));
    UserReply result;
    result.profile = std::move(returned);
    co_return result;
}

QCoro::Task<std::optional<FavoriteModel>> ProfileRespository::favorites(qint64 n)
{
    co_return co_await readPage<FavoriteModel>(apiProvider.favorites(n), true);
}

QCoro::Task<std::optional<WatchingListModel>> ProfileRespository::watchingList(qint64 n)
{
    co_return co_await readPage<WatchingListModel>(apiProvider.watchingList(n));
}

QCoro::Task<std::optional<WatchListModel>> ProfileRespository::movieWatchList(qint64 n)
{
    co_return co_await readPage<WatchListModel>(apiProvider.movieWatchList(n));
}

QCoro::Task<std::optional<WatchListModel>> ProfileRespository::tvshowWatchList(qint64 n)
{
    co_return co_await readPage<WatchListModel>(apiProvider.tvshowWatchList(n));
}

QCoro::Task<bool> ProfileRespository::deleteFavorite(QString imdbId)
{
    co_return co_await removal(apiProvider.deleteFavorite(imdbId));
}

QCoro::Task<bool> ProfileRespository::deleteMovieWishList(QString imdbId)
{
    co_return co_await removal(apiProvider.deleteMovieWishList(imdbId));
}

QCoro::Task<bool> ProfileRespository::deleteTvshowWishList(QString imdbId)
{
    co_return co_await removal(apiProvider.deleteTvshowWishList(imdbId));
}
