#include "core/network/http_client.h"

#include "config/settings.h"
#include "core/json/json_read.h"
#include "core/local_storage/app_data.h"
#include "core/network/network_log.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QScopeGuard>
#if QT_CONFIG(ssl)
#include <QSslError>
#endif
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <utility>

namespace {
// When a reply was last aborted: Qt's HTTP thread frees its part of an aborted
// request only when it next runs, so shutdown() waits for it.
QElapsedTimer g_lastAbort;
constexpr int kAbortGraceMs = 150;
} // namespace

// One call of send(): settled exactly once, by the reply or by the deadline,
// whichever comes first.
class PendingHttpCall : public QObject {
    Q_OBJECT
public:
    explicit PendingHttpCall(int timeoutMs)
    {
        m_deadline.setSingleShot(true);
        m_deadline.setTimerType(Qt::PreciseTimer); // never give up early
        connect(&m_deadline, &QTimer::timeout, this, &PendingHttpCall::expire);
        m_deadline.start(timeoutMs);
    }

    bool settled = false;
    bool timedOut = false;
    std::optional<HttpReply> reply;
    std::exception_ptr error;
    QPointer<QNetworkReply> inFlight;

    void complete(HttpReply value)
    {
        if (settled)
            return;
        reply = std::move(value);
        settle();
    }
    void fail(std::exception_ptr e)
    {
        if (settled)
            return;
        error = std::move(e);
        settle();
    }

Q_SIGNALS:
    void done();

private:
    void expire()
    {
        if (settled)
            return;
        timedOut = true;
        settle();
        // The caller has gone; nothing waits for this reply any more.
        if (inFlight) {
            g_lastAbort.start();
            inFlight->abort();
        }
    }
    void settle()
    {
        settled = true;
        m_deadline.stop();
        Q_EMIT done();
    }

    QTimer m_deadline;
};

// One token renewal, awaited by every request that failed with the same token.
class TokenRenewal : public QObject {
    Q_OBJECT
public:
    bool finished = false;
    bool renewed = false;
    void finish(bool ok)
    {
        finished = true;
        renewed = ok;
        Q_EMIT done();
    }
Q_SIGNALS:
    void done();
};

namespace {

struct DeleteLater {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

constexpr qint64 kReadBufferBytes = qint64 { 1024 } * 1024;
constexpr int kMaxRedirects = 10;

struct DecodedBody {
    Json data;
    bool tooDeep = false;
};

// Through the one parser every outside text goes through; a body that is not
// JSON (a trailing NUL and garbage included) is kept as its text.
DecodedBody decodeBody(const QByteArray &bytes)
{
    DecodedBody out;
    if (bytes.isEmpty())
        return out;
    switch (jsonread::parseWhole(std::string_view(bytes.constData(), size_t(bytes.size())), out.data)) {
    case jsonread::Parsed::Value:
        break;
    case jsonread::Parsed::NotJson:
        out.data = QString::fromUtf8(bytes).toStdString();
        break;
    case jsonread::Parsed::TooDeep:
        out.tooDeep = true;
        break;
    }
    return out;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int defaultPort(const QUrl &url)
{
    if (url.scheme() == QLatin1String("https"))
        return 443;
    if (url.scheme() == QLatin1String("http"))
        return 80;
    return -1;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

QString bodyForLog(const Json &data)
{
    if (data.is_string())
        return QString::fromStdString(data.get<std::string>());
    return QString::fromStdString(data.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString tokenOf(const HttpHeaders &headers)
{
    static const QString bearer = QStringLiteral("Bearer ");
    for (const auto &[name, value] : headers) {
        if (name.compare(QLatin1String("Authorization"), Qt::CaseInsensitive) == 0)
            return value.startsWith(bearer) ? value.mid(bearer.size()) : value;
    }
    return {};
}

void checkAlive(const QPointer<HttpClient> &client, bool shutDown = false)
{
    if (!client || shutDown)
        throw HttpClientError(std::nullopt, nullptr, "the HTTP client was shut down");
}

} // namespace

HttpClient::HttpClient(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
}

HttpClient::~HttpClient() = default;

QString HttpClient::withClientKey(const QString &address, const QString &clientKey)
{
    const QChar separator = address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    // Encoded so that a key holding "&" or "#" cannot reshape the address.
    return address + separator + QStringLiteral("key=")
        + QString::fromLatin1(QUrl::toPercentEncoding(clientKey));
}

QString HttpClient::maskedAddress(const QString &address)
{
    static const QRegularExpression keyValue(QStringLiteral("([?&]key=)[^&#\\s]*"));
    QString masked = address;
    masked.replace(keyValue, QStringLiteral("\\1****"));
    return masked;
}

QString HttpClient::maskedHeaders(const HttpHeaders &headers)
{
    QStringList parts;
    for (const auto &[name, value] : headers) {
        const bool secret = name.compare(QLatin1String("Authorization"), Qt::CaseInsensitive) == 0;
        parts << name + QStringLiteral(": ") + (secret ? QStringLiteral("****") : value);
    }
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QCoro::Task<HttpReply> HttpClient::send(HttpRequest request)
{
    QPointer<HttpClient> self(this);
    const int timeoutMs = AppSettings::current().requestTimeoutMs;
    const QString logged
        = QStringLiteral("%1 %2").arg(QString::fromLatin1(request.method), maskedAddress(request.address));
    auto call = std::make_shared<PendingHttpCall>(timeoutMs);
    run(call, std::move(request)); // detached: settles `call` when it ends
    if (!call->settled)
        co_await qCoro(call.get(), &PendingHttpCall::done);
    if (call->timedOut) {
        qCWarning(lcHttp).noquote() << QStringLiteral("TIMEOUT [%1 ms] => %2").arg(timeoutMs).arg(logged);
        throw TimeoutError("the service did not answer within " + std::to_string(timeoutMs) + " ms");
    }
    if (call->error) {
        try {
            std::rethrow_exception(call->error);
        } catch (const HttpClientError &e) {
            if (self)
                Q_EMIT callFailed(e.status.value_or(0), QString::fromStdString(e.what()));
            throw;
        }
    }
    co_return std::move(*call->reply);
}

QCoro::Task<> HttpClient::run(std::shared_ptr<PendingHttpCall> call, HttpRequest request)
{
    try {
        call->complete(co_await perform(call, std::move(request), true, true));
    } catch (...) {
        call->fail(std::current_exception());
    }
}

QCoro::Task<HttpReply> HttpClient::perform(
    std::shared_ptr<PendingHttpCall> call, HttpRequest request, bool mayRenew, bool mayReread)
{
    QPointer<HttpClient> self(this);
    checkAlive(self, m_shutDown);
    const QString address = withClientKey(request.address, AppSettings::current().clientKey);
    qCInfo(lcHttp).noquote() << QStringLiteral("REQUEST [%1] => PATH: %2")
                                    .arg(QString::fromLatin1(request.method), maskedAddress(address));
    qCInfo(lcHttp).noquote() << QStringLiteral("REQUEST [%1]").arg(maskedHeaders(request.headers));

    const Exchange sent = co_await exchange(call, request, address);
    checkAlive(self);

    const int status = sent.statusValid ? sent.status : 0;
    const bool transferOk = sent.error == QNetworkReply::NoError;
    const bool statusOk = status >= 200 && status <= 299;
    // A 2xx status with a broken transfer (e.g. the connection dropped mid-body)
    // is a connection failure, not a reply.
    const bool hasReply = sent.statusValid && !(statusOk && !transferOk);

    // Qt gives up a compressed body that inflates far beyond its size: a
    // reply too large to hold, like one refused above.
    if (statusOk && sent.error == QNetworkReply::UnknownContentError) {
        qCWarning(lcHttp).noquote()
            << QStringLiteral("ERROR [%1] => DATA: refused, %2").arg(status).arg(sent.errorString);
        throw FormatError("the reply from " + maskedAddress(request.address).toStdString()
            + " cannot be decoded: " + sent.errorString.toStdString());
    }

    HttpReply reply;
    reply.status = status;
    reply.headers = sent.headers;
    const DecodedBody body = decodeBody(sent.body);
    reply.data = body.data;
    if (statusOk && transferOk) {
        if (body.tooDeep) {
            qCWarning(lcHttp).noquote()
                << QStringLiteral("ERROR [%1] => DATA: refused, nested deeper than %2 levels")
                       .arg(status)
                       .arg(jsonread::kMaxDepth);
            throw FormatError("the reply from " + maskedAddress(request.address).toStdString()
                + " is nested deeper than " + std::to_string(jsonread::kMaxDepth) + " levels");
        }
        co_return reply;
    }

    const std::optional<int> failedStatus = hasReply ? std::optional<int>(status) : std::nullopt;
    const Json failedData = hasReply ? reply.data : Json();
    // A refused certificate or handshake is named: "null" alone says nothing.
    const QString tls = tlsFailure(sent);
    qCWarning(lcHttp).noquote() << QStringLiteral("ERROR [%1] => DATA: %2%3")
                                       .arg(hasReply ? QString::number(status) : QStringLiteral("null"),
                                           hasReply ? bodyForLog(failedData) : QStringLiteral("null"),
                                           tls.isEmpty() ? QString() : QStringLiteral(" => TLS: ") + tls);
    const std::string what = hasReply
        ? "HTTP " + std::to_string(status) + " from " + maskedAddress(request.address).toStdString()
        : "no reply from " + maskedAddress(request.address).toStdString() + ": "
            + maskedAddress(tls.isEmpty() ? sent.errorString : tls).toStdString();

    // Another running copy (the CLI, a second window) may have renewed the
    // pair since this request read its token: the old one is then refused.
    // Try the stored pair once before renewing or signing out.
    if ((failedStatus == 401 || failedStatus == 403) && mayReread && request.renewOnForbidden
        && !tokenOf(request.headers).isEmpty()) {
        const AppData::StoredTokens stored = co_await AppData::readStoredTokens();
        if (call->timedOut)
            throw TimeoutError("abandoned");
        checkAlive(self);
        checkAlive(self, m_shutDown);
        if (!stored.access.isEmpty() && stored.access != tokenOf(request.headers)) {
            qCInfo(lcHttp) << "the stored tokens changed since the request was sent; repeating it with them";
            ++m_storedTokenRetries;
            HttpRequest retry = request;
            for (auto &[name, value] : retry.headers) {
                if (name.compare(QLatin1String("Authorization"), Qt::CaseInsensitive) == 0)
                    value = QStringLiteral("Bearer ") + stored.access;
            }
            co_return co_await perform(call, std::move(retry), mayRenew, false);
        }
    }

    if (failedStatus == 403 && mayRenew && request.renewOnForbidden) {
        const bool renewed = co_await renewTokens(tokenOf(request.headers));
        if (call->timedOut)
            throw TimeoutError("abandoned");
        checkAlive(self);
        if (renewed) {
            const QString token = co_await AppData::getAccessToken();
            checkAlive(self);
            HttpRequest retry;
            retry.method = request.method;
            // The retry passes the request interceptor again: the key is added once more.
            retry.address = address;
            retry.headers = { { QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token } };
            for (auto &header : defaultHeaders())
                retry.headers.push_back(std::move(header));
            retry.body = request.body;
            retry.renewOnForbidden = false;
            co_return co_await perform(call, std::move(retry), false, false);
        }
    }
    if (failedStatus == 401)
        Q_EMIT unauthorized();
    throw HttpClientError(failedStatus, failedData, what);
}

QString HttpClient::tlsFailure(const Exchange &exchange)
{
    if (!exchange.tlsErrors.isEmpty())
        return exchange.tlsErrors.join(QStringLiteral("; "));
    if (exchange.error == QNetworkReply::SslHandshakeFailedError)
        return exchange.errorString;
    return {};
}

QCoro::Task<HttpClient::Exchange> HttpClient::exchange(
    std::shared_ptr<PendingHttpCall> call, HttpRequest request, QString address)
{
    QPointer<HttpClient> self(this);
    const qint64 maxBytes = AppSettings::current().maxReplyBytes;
    QUrl target(address);
    for (int redirects = 0;; ++redirects) {
        QNetworkRequest networkRequest { target };
        // Redirects are judged below: Qt's own rules send every header,
        // Authorization included, to another host and turn a PUT into a GET.
        networkRequest.setAttribute(
            QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto &[name, value] : request.headers)
            networkRequest.setRawHeader(name.toUtf8(), value.toUtf8());

        QNetworkReply *sent = request.body
            ? m_manager->sendCustomRequest(networkRequest, request.method, *request.body)
            : m_manager->sendCustomRequest(networkRequest, request.method);
        // The manager parents its replies; if it goes first it deletes them.
        const QPointer<QNetworkReply> guard(sent);
        const auto release = qScopeGuard([guard] {
            if (guard)
                guard->deleteLater();
        });
        // Bounds what Qt's HTTP thread queues ahead of the reads below.
        sent->setReadBufferSize(kReadBufferBytes);
        auto received = std::make_shared<Exchange>();
        const auto refuseIfLarger = [sent, received, maxBytes](qint64 bytes) {
            if (bytes <= maxBytes || received->tooLarge)
                return;
            received->tooLarge = true;
            received->body.clear();
            sent->abort();
        };
        // Refused as it streams in: the announced length, else the bytes so far.
        QObject::connect(sent, &QNetworkReply::metaDataChanged, sent, [sent, refuseIfLarger] {
            const QVariant length = sent->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid())
                refuseIfLarger(length.toLongLong());
        });
        const auto take = [sent, received, refuseIfLarger, maxBytes] {
            if (received->tooLarge)
                return;
            // One byte past the limit is enough to refuse the reply.
            const qint64 room = maxBytes + 1 - received->body.size();
            received->body += sent->read(std::min(sent->bytesAvailable(), room));
            refuseIfLarger(received->body.size());
        };
        QObject::connect(sent, &QNetworkReply::readyRead, sent, take);
#if QT_CONFIG(ssl)
        QObject::connect(sent, &QNetworkReply::sslErrors, sent, [received](const QList<QSslError> &errors) {
            for (const QSslError &error : errors)
                received->tlsErrors << error.errorString();
        });
#endif
        call->inFlight = sent;
        m_inFlight.append(sent);
        co_await sent;
        if (self)
            m_inFlight.removeAll(guard);
        if (call->timedOut)
            throw TimeoutError("abandoned");
        checkAlive(self);
        checkAlive(self, m_shutDown);
        call->inFlight = nullptr;
        if (sent->isOpen())
            take();
        QObject::disconnect(sent, nullptr, nullptr, nullptr);

        const QVariant statusAttribute = sent->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        received->statusValid = statusAttribute.isValid();
        received->status = received->statusValid ? statusAttribute.toInt() : 0;
        received->error = sent->error();
        received->errorString = sent->errorString();
        for (const auto &[name, value] : sent->rawHeaderPairs())
            received->headers.emplace_back(QString::fromLatin1(name), QString::fromUtf8(value));
        const QString status
            = received->statusValid ? QString::number(received->status) : QStringLiteral("null");
        if (received->tooLarge) {
            qCWarning(lcHttp).noquote() << QStringLiteral("ERROR [%1] => DATA: refused, larger than %2 bytes")
                                               .arg(status)
                                               .arg(maxBytes);
            throw FormatError("the reply from " + maskedAddress(request.address).toStdString()
                + " is larger than " + std::to_string(maxBytes) + " bytes");
        }
        if (!received->statusValid || !isRedirect(received->status) || !sent->hasRawHeader("Location"))
            co_return std::move(*received);

        // The service's redirects are followed only where the token and the
        // key may go, and only as the same request.
        const QUrl next = target.resolved(QUrl::fromEncoded(sent->rawHeader("Location")));
        const char *refusal = nullptr;
        if (!sameOrigin(target, next))
            refusal = "it leads to another origin";
        else if (received->status != 307 && received->status != 308 && request.method != "GET")
            refusal = "it would turn the request into a GET";
        else if (redirects >= kMaxRedirects)
            refusal = "too many redirects";
        const QString to = maskedAddress(next.toString());
        if (refusal) {
            qCWarning(lcHttp).noquote() << QStringLiteral("ERROR [%1] => REDIRECT REFUSED: %2 (%3)")
                                               .arg(status, to, QString::fromLatin1(refusal));
            throw HttpClientError(received->status, nullptr,
                "redirect refused: HTTP " + status.toStdString() + " from "
                    + maskedAddress(request.address).toStdString() + " to " + to.toStdString() + ": "
                    + refusal);
        }
        qCInfo(lcHttp).noquote() << QStringLiteral("REDIRECT [%1] => PATH: %2").arg(status, to);
        target = next;
    }
}

QCoro::Task<bool> HttpClient::renewTokens(QString usedToken)
{
    QPointer<HttpClient> self(this);
    // Another request may have renewed the tokens since this one was sent.
    const QString current = co_await AppData::getAccessToken();
    if (!self)
        co_return false;
    if (!usedToken.isEmpty() && !current.isEmpty() && current != usedToken)
        co_return true;

    std::shared_ptr<TokenRenewal> renewal = m_renewing.value(usedToken);
    if (!renewal) {
        renewal = std::make_shared<TokenRenewal>();
        m_renewing.insert(usedToken, renewal);
        ++m_renewals;
        runRenewal(renewal, usedToken); // detached
    }
    if (!renewal->finished)
        co_await qCoro(renewal.get(), &TokenRenewal::done);
    co_return renewal->renewed;
}

QCoro::Task<> HttpClient::runRenewal(std::shared_ptr<TokenRenewal> renewal, QString usedToken)
{
    QPointer<HttpClient> self(this);
    bool ok = false;
    try {
        if (m_renewTokens)
            ok = co_await m_renewTokens();
        else
            qCWarning(lcHttp) << "token renewal skipped: no renewal was handed to the client";
    } catch (const std::exception &e) {
        // Not an HTTP refusal (e.g. a malformed reply): the waiting request
        // still gets its first failure at once.
        qCWarning(lcHttp) << "token renewal failed:" << e.what();
    } catch (...) {
        qCWarning(lcHttp) << "token renewal failed";
    }
    if (self && m_renewing.value(usedToken) == renewal)
        m_renewing.remove(usedToken);
    renewal->finish(ok);
}

void HttpClient::shutdown()
{
    m_shutDown = true;
    // An aborted reply's caller resumes from the event loop: the wait below
    // runs it, and also lets Qt's HTTP thread free its side of the requests.
    const auto inFlight = std::exchange(m_inFlight, {});
    for (const QPointer<QNetworkReply> &reply : inFlight) {
        if (reply && reply->isRunning()) {
            g_lastAbort.start();
            reply->abort();
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (g_lastAbort.isValid() && !g_lastAbort.hasExpired(kAbortGraceMs)) {
        QEventLoop loop;
        QTimer::singleShot(kAbortGraceMs - int(g_lastAbort.elapsed()), &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The manager stops its HTTP thread while the application still runs;
    // left to static destruction, that thread's connections were sometimes
    // never freed.
    delete m_manager;
    m_manager = nullptr;
}

#include "http_client.moc"
