#include "features/main/repositories/main_repository.h"

#include "core/json/json_read.h"
#include "core/utils/debug_log.h"

#include <QDebug>

namespace {

// Whether the service accepted a write that is already on its way. Takes
// the request's task rather than a lambda: g++ 12 destroys a closure built
// inside a co_await expression twice.
QCoro::Task<bool> accepted(QCoro::Task<HttpReply> request)
{
    try {
        co_await std::move(request);
    } catch (const HttpClientError &) {
        co_return false;
    }
    co_return true;
}

} // namespace

QCoro::Task<std::optional<HomeModel>> MainRepository::home(qint64 cursor)
{
    HttpReply reply;
    try {
        reply = co_await mainApiProvider.home(cursor);
    } catch (const HttpClientError &) {
        co_return std::nullopt;
    }
    co_return HomeModel::fromJson(reply.data);
}

QCoro::Task<QList<SlideshowModel>> MainRepository::slideshow()
{
    HttpReply reply;
    try {
        reply = co_await mainApiProvider.slideshow();
    } catch (const HttpClientError &) {
        co_return {};
    }
    // The slides are decoration: keep what reads and drop the rest quietly.
    QList<SlideshowModel> slides;
    if (!reply.data.is_array())
        co_return slides;
    try {
        const qsizetype count = jsonread::entriesToRead(reply.data, "slides");
        for (qsizetype i = 0; i < count; ++i)
            slides.append(SlideshowModel::fromJson(reply.data[size_t(i)]));
    } catch (const FormatError &) {
    } catch (const Json::exception &) {
    }
    co_return slides;
}

QCoro::Task<QList<NotificationModel>> MainRepository::getNotification(qint64 page)
{
    HttpReply reply;
    try {
        reply = co_await mainApiProvider.getNotification(page);
    } catch (const HttpClientError &) {
        co_return {};
    }
    jsonread::requireObject(reply.data);
    const auto it = reply.data.find("notifications");
    if (it == reply.data.end() || !it->is_array())
        throw FormatError("notifications: expected an array");
    QList<NotificationModel> notifications;
    const qsizetype count = jsonread::entriesToRead(*it, "notifications");
    for (qsizetype i = 0; i < count; ++i)
        notifications.append(NotificationModel::fromJson((*it)[size_t(i)]));
    co_return notifications;
}

QCoro::Task<std::optional<CommentModel>> MainRepository::getComments(QString imdbId, qint64 cursor)
{
    HttpReply reply;
    try {
        reply = co_await mainApiProvider.getComments(imdbId, cursor);
    } catch (const HttpClientError &) {
        co_return std::nullopt;
    }
    qCDebug(lcDebug).noquote() << "comments:" << QString::fromStdString(reply.data.dump());
    co_return CommentModel::fromJson(reply.data);
}

QCoro::Task<std::optional<VideoContentModel>> MainRepository::getVideoContent(QString type, QString imdbId)
{
    HttpReply reply;
    try {
        reply = co_await mainApiProvider.getVideoContent(type, imdbId);
    } catch (const HttpClientError &error) {
        qCDebug(lcDebug).noquote() << "video content of" << type << imdbId << "failed:" << error.what();
        co_return std::nullopt;
    }
    co_return VideoContentModel::fromJson(reply.data);
}

QCoro::Task<std::optional<bool>> MainRepository::sendComment(
    QString imdbId, QString comment, bool spoilerAlert, std::optional<QString> replyTo)
{
    try {
        co_await mainApiProvider.sendComment(imdbId, comment, spoilerAlert, replyTo);
    } catch (const HttpClientError &) {
        co_return std::nullopt;
    }
    co_return true;
}

QCoro::Task<bool> MainRepository::rating(qint64 rating, QString imdbId)
{
    co_return co_await accepted(mainApiProvider.rating(rating, imdbId));
}

QCoro::Task<bool> MainRepository::addToFavorite(QString type, QString imdbId)
{
    co_return co_await accepted(mainApiProvider.addToFavorite(type, imdbId));
}

QCoro::Task<bool> MainRepository::removeToFavorite(QString type, QString imdbId)
{
    co_return co_await accepted(mainApiProvider.removeToFavorite(type, imdbId));
}

QCoro::Task<bool> MainRepository::addWishlist(QString imdbId, QString type)
{
    co_return co_await accepted(mainApiProvider.addWishlist(imdbId, type));
}

QCoro::Task<bool> MainRepository::removeWishlist(QString imdbId, QString type)
{
    co_return co_await accepted(mainApiProvider.removeWishlist(imdbId, type));
}

QCoro::Task<bool> MainRepository::follow(QString type, QString imdbId)
{
    co_return co_await accepted(mainApiProvider.follow(type, imdbId));
}

QCoro::Task<bool> MainRepository::unfollow(QString type, QString imdbId)
{
    co_return co_await accepted(mainApiProvider.unfollow(type, imdbId));
}
