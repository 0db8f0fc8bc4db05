#pragma once
// The catalogue: home feed, slides, announcements, a title's files and
// comments, and the viewer's actions on a title. The HTTP client's error
// becomes the call's empty result; a malformed reply (FormatError) and the
// time-out (TimeoutError) reach the caller, except where noted.
#include "features/main/data/data_source/remote/main_api_provider.h"
#include "features/main/data/model/main_model/comment_model.h"
#include "features/main/data/model/main_model/home_model.h"
#include "features/main/data/model/main_model/notification_model.h"
#include "features/main/data/model/main_model/slideshow_model.h"
#include "features/main/data/model/main_model/video_content_model.h"

#include <QList>
#include <QObject>

#include <optional>

class MainRepository : public QObject
{
    Q_OBJECT
public:
    explicit MainRepository(MainApiProvider &provider, QObject *parent = nullptr)
        : QObject(parent), mainApiProvider(provider) {}

    QCoro::Task<std::optional<HomeModel>> home(qint64 cursor);
    // Never fails on the reply: a bad element ends reading and the slides
    // read before it are returned.
    QCoro::Task<QList<SlideshowModel>> slideshow();
    // The body must hold "notifications".
    QCoro::Task<QList<NotificationModel>> getNotification(qint64 page);
    QCoro::Task<std::optional<CommentModel>> getComments(QString imdbId, qint64 cursor);
    QCoro::Task<std::optional<VideoContentModel>> getVideoContent(QString type, QString imdbId);

    // The writes ignore the reply body. sendComment gives true or null.
    QCoro::Task<std::optional<bool>> sendComment(QString imdbId, QString comment, bool spoilerAlert,
                                                 std::optional<QString> replyTo);
    QCoro::Task<bool> rating(qint64 rating, QString imdbId);
    QCoro::Task<bool> addToFavorite(QString type, QString imdbId);
    QCoro::Task<bool> removeToFavorite(QString type, QString imdbId);
    QCoro::Task<bool> addWishlist(QString imdbId, QString type);
    QCoro::Task<bool> removeWishlist(QString imdbId, QString type);
    QCoro::Task<bool> follow(QString type, QString imdbId);
    QCoro::Task<bool> unfollow(QString type, QString imdbId);

    MainApiProvider &mainApiProvider;
};
