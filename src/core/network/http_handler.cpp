#include "core/network/http_handler.h"

#include "core/local_storage/app_data.h"
#include "core/network/http_client.h"
#include "core/network/network_log.h"

#include <QPointer>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcHttp, "orlavo.http")

namespace {

QPointer<HttpClient> g_client;

HttpClient &sharedClient()
{
    if (!g_client)
        throw std::logic_error("the request functions have no client (useHttpClient)");
    return *g_client;
}

const QString kAuthorization = QStringLiteral("Authorization");
const QString kBearer = QStringLiteral("Bearer ");

std::optional<QByteArray> encodeBody(const Json &body)
{
    if (body.is_null())
        return std::nullopt;
    return QByteArray::fromStdString(body.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QCoro::Task<HttpReply> sendRequest(QByteArray method, QString address, HttpHeaders headers,
    std::optional<QByteArray> body, bool renewOnForbidden = true)
{
    HttpRequest request;
    request.method = std::move(method);
    request.address = std::move(address);
    request.headers = std::move(headers);
    request.body = std::move(body);
    request.renewOnForbidden = renewOnForbidden;
    co_return co_await sharedClient().send(std::move(request));
}

QCoro::Task<HttpHeaders> bearerThenDefaults()
{
    const QString token = co_await AppData::getAccessToken();
    HttpHeaders headers { { kAuthorization, kBearer + token } };
    for (auto &header : defaultHeaders())
        headers.push_back(std::move(header));
    co_return headers;
}

QCoro::Task<HttpReply> sendWithBody(QByteArray method, QString address, Json body, HttpHeaders headers)
{
    if (headers.empty())
        headers = defaultHeaders();
    co_return co_await sendRequest(
        std::move(method), std::move(address), std::move(headers), encodeBody(body));
}

QCoro::Task<HttpReply> sendWithToken(
    QByteArray method, QString address, Json body, TokenRequestOptions options)
{
    HttpHeaders headers = co_await bearerThenDefaults();
    co_return co_await sendRequest(std::move(method), std::move(address), std::move(headers),
        encodeBody(body), options.renewOnForbidden);
}

} // namespace

QString HttpReply::header(const QString &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

GetOptions GetOptions::tokenIfAvailable()
{
    GetOptions options;
    options.sendTokenIfAvailable = true;
    return options;
}

GetOptions GetOptions::exactly(HttpHeaders headers)
{
    GetOptions options;
    options.headers = std::move(headers);
    return options;
}

TokenRequestOptions TokenRequestOptions::withoutRenewal()
{
    TokenRequestOptions options;
    options.renewOnForbidden = false;
    return options;
}

HttpHeaders defaultHeaders()
{
    return { { QStringLiteral("Content-Type"), QStringLiteral("application/json") },
        { QStringLiteral("Accept"), QStringLiteral("application/json") } };
}

QCoro::Task<HttpReply> dioGet(QString address, GetOptions options)
{
    HttpHeaders headers = std::move(options.headers);
    if (headers.empty()) {
        headers = defaultHeaders();
        if (options.sendTokenIfAvailable) {
            const QString token = co_await AppData::getAccessToken();
            if (!token.isEmpty())
                headers.emplace_back(kAuthorization, kBearer + token);
        }
    }
    co_return co_await sendRequest("GET", std::move(address), std::move(headers), std::nullopt);
}

QCoro::Task<HttpReply> dioGetWithToken(QString address)
{
    HttpHeaders headers;
    const QString token = co_await AppData::getAccessToken();
    if (!token.isEmpty())
        headers.emplace_back(kAuthorization, kBearer + token);
    for (auto &header : defaultHeaders())
        headers.push_back(std::move(header));
    co_return co_await dioGet(std::move(address), GetOptions::exactly(std::move(headers)));
}

QCoro::Task<HttpReply> dioPost(QString address, Json body, HttpHeaders headers)
{
    co_return co_await sendWithBody("POST", std::move(address), std::move(body), std::move(headers));
}

QCoro::Task<HttpReply> dioPut(QString address, Json body, HttpHeaders headers)
{
    co_return co_await sendWithBody("PUT", std::move(address), std::move(body), std::move(headers));
}

QCoro::Task<HttpReply> dioDelete(QString address, Json body, HttpHeaders headers)
{
    co_return co_await sendWithBody("DELETE", std::move(address), std::move(body), std::move(headers));
}

QCoro::Task<HttpReply> dioPostWithToken(QString address, Json body, TokenRequestOptions options)
{
    co_return co_await sendWithToken("POST", std::move(address), std::move(body), options);
}

QCoro::Task<HttpReply> dioPutWithToken(QString address, Json body, TokenRequestOptions options)
{
    co_return co_await sendWithToken("PUT", std::move(address), std::move(body), options);
}

QCoro::Task<HttpReply> dioDeleteWithToken(QString address, Json body, TokenRequestOptions options)
{
    co_return co_await sendWithToken("DELETE", std::move(address), std::move(body), options);
}

void useHttpClient(HttpClient *client)
{
    g_client = client;
}
