#pragma once
// The one shared HTTP client: a QNetworkAccessManager plus the interceptors
// that run around every request of the request functions (http_handler.h):
//   before sending  append "key=<client key>" to the address, log the address
//                   and the headers (secrets masked);
//   on a redirect   follow it only to the same origin, keeping the method
//                   (see http_handler.h); otherwise fail;
//   on a failure    log "ERROR [<status>] => DATA: <body>" (a TLS failure
//                   adds " => TLS: <what>"); on 401 or 403
//                   first read the stored tokens again (another running copy
//                   of the program may have renewed them) and, when they
//                   differ from the ones the request carried, repeat it once
//                   with them; otherwise on 403 renew the tokens
//                   (the renewal handed over with setTokenRenewal) and
//                   repeat the request once with the new token;
//                   on 401 emit unauthorized() and fail.
// The start-up wiring creates it, hands it the renewal and gives it to the
// request functions (useHttpClient); this layer knows nothing above it.
#include "core/network/http_handler.h"

#include <QByteArray>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class PendingHttpCall;
class TokenRenewal;

struct HttpRequest {
    QByteArray method; // "GET", "POST", "PUT", "DELETE"
    QString address; // complete, without the client key
    HttpHeaders headers; // sent in this order
    std::optional<QByteArray> body;
    bool renewOnForbidden = true; // false: a 403 goes straight to the caller
};

class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    // Sends the request through the interceptors. The whole call, renewal and
    // retry included, is bounded by AppSettings::current().requestTimeoutMs:
    // past it the reply in flight is aborted and TimeoutError is thrown.
    QCoro::Task<HttpReply> send(HttpRequest request);

    QNetworkAccessManager &manager() { return *m_manager; }

    // Renews the stored tokens, true once a new pair is saved. Without one a
    // 403 fails as it came.
    using RenewTokens = std::function<QCoro::Task<bool>()>;
    void setTokenRenewal(RenewTokens renew) { m_renewTokens = std::move(renew); }

    // Before the process ends: aborts every request still in flight, so each
    // waiting caller resumes and unwinds (a coroutine left waiting on a reply
    // that never finishes is never freed), then gives Qt's HTTP thread a
    // moment to free its side of the aborted requests. Later sends fail at once.
    void shutdown();

    // Token renewals started since construction (diagnostics and tests).
    int renewalCount() const { return m_renewals; }
    // Requests repeated with tokens found renewed in the store (diagnostics and tests).
    int storedTokenRetryCount() const { return m_storedTokenRetries; }

    // The address with "?key=<client key>" or "&key=<client key>" appended.
    static QString withClientKey(const QString &address, const QString &clientKey);
    // The address as logged: every "key" parameter's value masked.
    static QString maskedAddress(const QString &address);
    // "{Name: value, ...}" with the "Authorization" value masked.
    static QString maskedHeaders(const HttpHeaders &headers);

Q_SIGNALS:
    // The service refused the sign-in (401). The GUI goes to the sign-in page.
    void unauthorized();
    // A send() ended with the HTTP client's error, after any renewal and retry:
    // status 0 when no reply came. Repositories turn these failures into empty
    // results; the command line still has to tell them from real ones.
    void callFailed(int status, const QString &what);

private:
    QCoro::Task<> run(std::shared_ptr<PendingHttpCall> call, HttpRequest request);
    // mayRenew: a 403 may renew the tokens; mayReread: a 401/403 may repeat
    // the request with tokens another program stored. Each is used up once.
    QCoro::Task<HttpReply> perform(
        std::shared_ptr<PendingHttpCall> call, HttpRequest request, bool mayRenew, bool mayReread);
    // One request to the service and the same-origin redirects it may
    // follow: the reply's status, headers and body (at most maxReplyBytes).
    // Throws FormatError for a larger reply and HttpClientError for a refused
    // redirect.
    struct Exchange {
        bool statusValid = false;
        int status = 0;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QString errorString;
        HttpHeaders headers;
        QByteArray body;
        QStringList tlsErrors; // the certificate's faults, when it was refused
        bool tooLarge = false;
    };
    QCoro::Task<Exchange> exchange(
        std::shared_ptr<PendingHttpCall> call, HttpRequest request, QString address);
    static QString tlsFailure(const Exchange &exchange);
    QCoro::Task<bool> renewTokens(QString usedToken);
    QCoro::Task<> runRenewal(std::shared_ptr<TokenRenewal> renewal, QString usedToken);

    QNetworkAccessManager *m_manager; // child; gone after shutdown()
    QList<QPointer<QNetworkReply>> m_inFlight;
    bool m_shutDown = false;
    // One renewal in flight per access token that failed, shared by every
    // request that failed with that token.
    QHash<QString, std::shared_ptr<TokenRenewal>> m_renewing;
    int m_renewals = 0;
    int m_storedTokenRetries = 0;
    RenewTokens m_renewTokens;
};
