#pragma once
// Pictures and files carry no token and no key, so their redirects may go to
// any http(s) address; never to another scheme (a file:// target would answer
// with a local file's size), and never from https down to http.
#include <QNetworkAccessManager>
#include <QString>

class QNetworkReply;
class QNetworkRequest;
class QUrl;

namespace webtransfer {

// Whether a transfer at `from` may follow a redirect to `to`.
bool mayFollow(const QUrl &from, const QUrl &to);
// Sets the request's redirects to be judged by guard().
void prepare(QNetworkRequest &request);
// Follows each redirect mayFollow() allows; aborts the transfer at any other.
void guard(QNetworkReply *reply);
// The target of a redirect guard() refused on this reply; empty when none.
QString refusedRedirect(const QNetworkReply *reply);

} // namespace webtransfer

// A manager whose every transfer is prepared and guarded: the views' own
// pictures go through one.
class WebTransferManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(
        Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;
};
