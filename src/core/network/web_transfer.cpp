#include "core/network/web_transfer.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {
const char *const kRefusedProperty = "orlavoRefusedRedirect";

bool isWeb(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}
} // namespace

namespace webtransfer {

bool mayFollow(const QUrl &from, const QUrl &to)
{
    if (!isWeb(to) || to.host().isEmpty())
        return false;
    return !(from.scheme() == QLatin1String("https") && to.scheme() == QLatin1String("http"));
}

void prepare(QNetworkRequest &request)
{
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
}

void guard(QNetworkReply *reply)
{
    // The reply's address is the one before this redirect.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
        if (mayFollow(reply->url(), target)) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        reply->setProperty(kRefusedProperty, target.toString(QUrl::RemoveUserInfo));
        reply->abort();
    });
}

QString refusedRedirect(const QNetworkReply *reply)
{
    const QString refused = reply->property(kRefusedProperty).toString();
    if (!refused.isEmpty())
        return refused;
    // Qt itself stops at some targets (another scheme) without asking.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!reply->isFinished() || status < 300 || status > 399 || !reply->hasRawHeader("Location"))
        return {};
    return reply->url()
        .resolved(QUrl::fromEncoded(reply->rawHeader("Location")))
        .toString(QUrl::RemoveUserInfo);
}

} // namespace webtransfer

QNetworkReply *WebTransferManager::createRequest(
    Operation op, const QNetworkRequest &request, QIODevice *outgoingData)
{
    QNetworkRequest guarded = request;
    webtransfer::prepare(guarded);
    QNetworkReply *reply = QNetworkAccessManager::createRequest(op, guarded, outgoingData);
    webtransfer::guard(reply);
    return reply;
}
