/*
 * Turns each catalogue call into one HTTP request: the helpers build the address and the common
 * JSON body, and the reply is returned without being read. Reads are GETs with a cursor or id in
 * the address, additions are PUTs with a JSON body, and removals are DELETEs that name the title
 * in the query and send an empty object. Nothing is kept between calls, so they may be made in any
 * order.
 */
#include "features/main/data/data_source/remote/main_api_provider.h"

#include "config/settings.h"
#include "features/main/data/data_source/remote/url_parts.h"

using urlparts::encoded;

namespace {

// Only joins the two parts. Free text such as ids and types must go through encoded() before it
// gets here, or a character like & or ? would change the query.
QString address(const QString &pathAndQuery)
{
    return AppSettings::current().serviceUrl + pathAndQuery;
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// The body key is "imdbId", while the DELETE addresses below spell the same value "imdb_id"; the
// two are not interchangeable.
Json typeAndId(const QString &type, const QString &imdbId)
{
    Json body = Json::object();
    body["type"] = utf8(type);
    body["imdbId"] = utf8(imdbId);
    return body;
}

// The comparison is exact, so "movie" stays "movie" but "Movie", "series" and an empty type all
// become "tvshow". The result is one of two plain words and can go into the path without encoding.
QString wishlistKind(const QString &type)
{
    return type == QLatin1String("movie") ? QStringLiteral("movie") : QStringLiteral("tvshow");
}

} // namespace

QCoro::Task<HttpReply> MainApiProvider::home(qint64 cursor)
{
    // Named first: a braced option object inside co_await is destroyed twice by g++ 12.
    GetOptions options;
    options.sendTokenIfAvailable = true;
    co_return co_await dioGet(address(QStringLiteral("home?api=true&scrollIndex=") + QString::number(cursor)),
                              std::move(options));
}

QCoro::Task<HttpReply> MainApiProvider::slideshow()
{
    co_return co_await dioGet(address(QStringLiteral("home/slideshow?api=true")));
}

// The page number travels as scrollIndex, the same query key that home and getComments use for
// their cursor.
QCoro::Task<HttpReply> MainApiProvider::getNotification(qint64 page)
{
    co_return co_await dioGet(address(QStringLiteral("api/notification?api=true&scrollIndex=") + QString::number(page)));
}

QCoro::Task<HttpReply> MainApiProvider::getComments(QString imdbId, qint64 cursor)
{
    co_return co_await dioGetWithToken(address(QStringLiteral("api/comments/") + encoded(imdbId)
                                               + QStringLiteral("?scrollIndex=") + QString::number(cursor)
                                               + QStringLiteral("&api=true")));
}

QCoro::Task<HttpReply> MainApiProvider::getVideoContent(QString type, QString imdbId)
{
    // Named for the same reason as in home: the options must not be a braced temporary inside the
    // co_await expression.
    GetOptions options;
    options.sendTokenIfAvailable = true;
    // Here the type is the first path segment, so "movie" and "tt1" give "movie/tt1?api=files".
    co_return co_await dioGet(address(encoded(type) + QLatin1Char('/') + encoded(imdbId) + QStringLiteral("?api=files")),
                              std::move(options));
}

QCoro::Task<HttpReply> MainApiProvider::sendComment(QString imdbId, QString comment, bool spoilerAlert,
                                                    std::optional<QString> replyTo)
{
    Json body = Json::object();
    body["imdbId"] = utf8(imdbId);
    body["comment"] = utf8(comment);
    body["spoilerAlert"] = spoilerAlert;
    // The key is sent in both cases, with an explicit null for a new comment. An empty string is
    // not the same as no value: it would go out as "".
    body["replyTo"] = replyTo ? Json(utf8(*replyTo)) : Json(nullptr);
    co_return co_await dioPutWithToken(address(QStringLiteral("api/comment")), std::move(body));
}

QCoro::Task<HttpReply> MainApiProvider::rating(qint64 rating, QString imdbId)
{
    Json body = Json::object();
    body["imdbId"] = utf8(imdbId);
    body["rating"] = std::to_string(rating);  // the service takes it as text
    co_return co_await dioPutWithToken(address(QStringLiteral("api/rate")), std::move(body));
}

QCoro::Task<HttpReply> MainApiProvider::addToFavorite(QString type, QString imdbId)
{
    co_return co_await dioPutWithToken(address(QStringLiteral("api/favorite")), typeAndId(type, imdbId));
}

QCoro::Task<HttpReply> MainApiProvider::removeToFavorite(QString type, QString imdbId)
{
    co_return co_await dioDeleteWithToken(address(QStringLiteral("api/favorite?type=") + encoded(type)
                                                  + QStringLiteral("&imdb_id=") + encoded(imdbId)),
                                          Json::object());
}

// The id comes before the type here, the reverse of the favourite and follow calls. Both are
// QString, so swapped arguments compile without a warning.
QCoro::Task<HttpReply> MainApiProvider::addWishlist(QString imdbId, QString type)
{
    Json body = Json::object();
    body["imdbId"] = utf8(imdbId);
    co_return co_await dioPutWithToken(address(QStringLiteral("api/wishlist/") + wishlistKind(type)), std::move(body));
}

QCoro::Task<HttpReply> MainApiProvider::removeWishlist(QString imdbId, QString type)
{
    // The kind is part of the path and only the id goes into the query, unlike the favourite and
    // follow removals, which put both there.
    co_return co_await dioDeleteWithToken(address(QStringLiteral("api/wishlist/") + wishlistKind(type)
                                                  + QStringLiteral("?imdb_id=") + encoded(imdbId)),
                                          Json::object());
}

QCoro::Task<HttpReply> MainApiProvider::follow(QString type, QString imdbId)
{
    // The type is sent as the caller gave it; it is not reduced to "movie" or "tvshow" as for the
    // watch lists.
    co_return co_await dioPutWithToken(address(QStringLiteral("api/follow?api=true")), typeAndId(type, imdbId));
}

QCoro::Task<HttpReply> MainApiProvider::unfollow(QString type, QString imdbId)
{
    co_return co_await dioDeleteWithToken(address(QStringLiteral("api/follow?type=") + encoded(type)
                                                  + QStringLiteral("&imdb_id=") + encoded(imdbId)),
                                          Json::object());
}
