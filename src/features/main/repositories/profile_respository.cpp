#include "features/main/repositories/profile_respository.h"

#include "features/main/presentation/provider/profile_provider.h"

#include <QDebug>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcProfileRepository, "orlavo.repository.profile")

namespace {

// Runs one read: the record from the reply body, or null on the HTTP
// client's error.
template<class Record, class Send>
QCoro::Task<std::optional<Record>> readPage(Send send, bool logBody = false)
{
    HttpReply reply;
    try {
        reply = co_await send();
    } catch (const HttpClientError &) {
        co_return std::nullopt;
    }
    if (logBody)
        qCDebug(lcProfileRepository).noquote() << QString::fromStdString(reply.data.dump());
    co_return Record::fromJson(reply.data);
}

template<class Send>
QCoro::Task<bool> removal(Send send)
{
    try {
        co_await send();
    } catch (const HttpClientError &) {
        co_return false;
    }
    co_return true;
}

} // namespace

QCoro::Task<std::optional<ProfileModel>> ProfileRespository::getUser()
{
    HttpReply reply;
    try {
        reply = co_await apiProvider.getUser();
    } catch (const HttpClientError &) {
        co_return std::nullopt;
    }
    // The notifier gets a copy read on its own, so what it keeps and what
    // the caller receives never share state.
    ProfileModel shared = ProfileModel::fromJson(reply.data);
    ProfileModel returned = ProfileModel::fromJson(reply.data);
    if (ProfileProvider *provider = ProfileProvider::current())
        provider->setProfile(std::move(shared));
    co_return returned;
}

QCoro::Task<std::optional<FavoriteModel>> ProfileRespository::favorites(qint64 n)
{
    co_return co_await readPage<FavoriteModel>([this, n] { return apiProvider.favorites(n); }, true);
}

QCoro::Task<std::optional<WatchingListModel>> ProfileRespository::watchingList(qint64 n)
{
    co_return co_await readPage<WatchingListModel>([this, n] { return apiProvider.watchingList(n); });
}

QCoro::Task<std::optional<WatchListModel>> ProfileRespository::movieWatchList(qint64 n)
{
    co_return co_await readPage<WatchListModel>([this, n] { return apiProvider.movieWatchList(n); });
}

QCoro::Task<std::optional<WatchListModel>> ProfileRespository::tvshowWatchList(qint64 n)
{
    co_return co_await readPage<WatchListModel>([this, n] { return apiProvider.tvshowWatchList(n); });
}

QCoro::Task<bool> ProfileRespository::deleteFavorite(QString imdbId)
{
    co_return co_await removal([this, imdbId] { return apiProvider.deleteFavorite(imdbId); });
}

QCoro::Task<bool> ProfileRespository::deleteMovieWishList(QString imdbId)
{
    co_return co_await removal([this, imdbId] { return apiProvider.deleteMovieWishList(imdbId); });
}

QCoro::Task<bool> ProfileRespository::deleteTvshowWishList(QString imdbId)
{
    co_return co_await removal([this, imdbId] { return apiProvider.deleteTvshowWishList(imdbId); });
}
