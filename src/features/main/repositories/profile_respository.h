#pragma once
// The viewer's profile and personal lists. The HTTP client's error becomes
// null (reads) or false (removals); a malformed reply and the time-out reach
// the caller.
#include "features/main/data/data_source/remote/profile_api_provider.h"
#include "features/main/data/model/profile_model/favorite_model.h"
#include "features/main/data/model/profile_model/profile_model.h"
#include "features/main/data/model/profile_model/watch_list_model.h"
#include "features/main/data/model/profile_model/watching_list_model.h"

#include <QObject>
#include <optional>

class ProfileRespository : public QObject {
    Q_OBJECT
public:
    explicit ProfileRespository(ProfileApiProvider &provider, QObject *parent = nullptr)
        : QObject(parent)
        , apiProvider(provider)
    {
    }

    // On success ProfileSink::current() (when there is one) receives its
    // own copy of the profile and has notified before this returns.
    QCoro::Task<std::optional<ProfileModel>> getUser();
    // getUser that also tells "no reply at all" (refused, unreachable, DNS)
    // apart from a refusal with a status: `unreachable` is then true.
    struct UserReply {
        std::optional<ProfileModel> profile;
        bool unreachable = false;
    };
    QCoro::Task<UserReply> getUserReply();

    QCoro::Task<std::optional<FavoriteModel>> favorites(qint64 n);
    QCoro::Task<std::optional<WatchingListModel>> watchingList(qint64 n);
    QCoro::Task<std::optional<WatchListModel>> movieWatchList(qint64 n);
    QCoro::Task<std::optional<WatchListModel>> tvshowWatchList(qint64 n);

    // True once the service answered with success; the body is not read.
    QCoro::Task<bool> deleteFavorite(QString imdbId);
    QCoro::Task<bool> deleteMovieWishList(QString imdbId);
    QCoro::Task<bool> deleteTvshowWishList(QString imdbId);

    ProfileApiProvider &apiProvider;
};
