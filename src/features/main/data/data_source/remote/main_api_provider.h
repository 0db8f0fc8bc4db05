#pragma once
#include "core/network/http_handler.h"

#include <QObject>

#include <optional>

// The catalogue endpoints: home feed, slides, announcements, a title's files
// and comments, and the viewer's actions on a title. Ids, types and texts are
// percent-encoded into the address (url_parts.h).
class MainApiProvider : public QObject
{
    Q_OBJECT
public:
    explicit MainApiProvider(QObject *parent = nullptr) : QObject(parent) {}

    QCoro::Task<HttpReply> home(qint64 cursor);
    QCoro::Task<HttpReply> slideshow();
    QCoro::Task<HttpReply> getNotification(qint64 page);
    QCoro::Task<HttpReply> getComments(QString imdbId, qint64 cursor);
    QCoro::Task<HttpReply> getVideoContent(QString type, QString imdbId);
    // replyTo: the answered comment's id, or null for a new comment.
    QCoro::Task<HttpReply> sendComment(QString imdbId, QString comment, bool spoilerAlert,
                                       std::optional<QString> replyTo);
    QCoro::Task<HttpReply> rating(qint64 rating, QString imdbId);
    QCoro::Task<HttpReply> addToFavorite(QString type, QString imdbId);
    QCoro::Task<HttpReply> removeToFavorite(QString type, QString imdbId);
    // The watch lists take the id first; any type but "movie" means "tvshow".
    QCoro::Task<HttpReply> addWishlist(QString imdbId, QString type);
    QCoro::Task<HttpReply> removeWishlist(QString imdbId, QString type);
    QCoro::Task<HttpReply> follow(QString type, QString imdbId);
    QCoro::Task<HttpReply> unfollow(QString type, QString imdbId);
};
