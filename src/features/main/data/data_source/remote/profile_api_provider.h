#pragma once
#include "core/network/http_handler.h"

#include <QObject>

// The signed-in viewer's profile and personal lists. Page indexes are
// written in decimal; ids are percent-encoded (url_parts.h).
class ProfileApiProvider : public QObject
{
    Q_OBJECT
public:
    explicit ProfileApiProvider(QObject *parent = nullptr) : QObject(parent) {}

    QCoro::Task<HttpReply> getUser();                       // GET api/user?api=true

    QCoro::Task<HttpReply> favorites(qint64 n);             // GET api/favorite?scrollIndex=n
    QCoro::Task<HttpReply> watchingList(qint64 n);          // GET api/watching-list?scrollIndex=n
    QCoro::Task<HttpReply> movieWatchList(qint64 n);        // GET api/wishlist/movie?scrollIndex=n
    QCoro::Task<HttpReply> tvshowWatchList(qint64 n);       // GET api/wishlist/tvshow?scrollIndex=n

    QCoro::Task<HttpReply> deleteFavorite(QString imdbId);        // DELETE api/favorite?imdb_id=..&api=true
    QCoro::Task<HttpReply> deleteMovieWishList(QString imdbId);   // DELETE api/wishlist/movie?imdb_id=..&api=true
    QCoro::Task<HttpReply> deleteTvshowWishList(QString imdbId);  // DELETE api/wishlist/tvshow?imdb_id=..&api=true
};
