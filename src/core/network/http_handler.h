#pragma once
// The request functions every endpoint provider calls. Each one builds its
// header list, looks up the shared HttpClient in the locator, sends the request
// through the client's interceptors (client key, logging, a repeat with the
// tokens another running copy stored, token renewal on 403, the unauthorized()
// signal on 401) and completes with the reply.
//
// Addresses are complete: callers write the service base URL plus their path
// and query, e.g. AppSettings::current().serviceUrl + "init?api=true". Nothing
// here adds a base; the client key is appended by the client.
//
// Failures are exceptions, in three kinds (src/core/network/errors.h,
// src/core/json/json.h):
//   HttpClientError  a status outside 200..299 (status + decoded body), or no
//                    reply at all (connection refused, reset, DNS...): status
//                    is then std::nullopt and data is null. Repositories catch
//                    this one and turn it into their empty result.
//   TimeoutError     AppSettings::current().requestTimeoutMs passed before the
//                    reply was complete. The deadline covers the whole call,
//                    including a token renewal and the retried request. Not
//                    caught by repositories.
//   FormatError      a 2xx reply that cannot be read at all: larger than
//                    AppSettings::current().maxReplyBytes (given up as it
//                    streams in), nested deeper than 256 levels, or a
//                    compressed body Qt refuses to inflate. Otherwise thrown
//                    by record readers. Not caught by repositories.
//
// A redirect is followed only to the same origin (scheme, host and port),
// and a 301/302/303 only for a GET; a 307/308 repeats the method and body.
// Any other redirect fails the call with an HttpClientError carrying its
// 3xx status: the token and the client key never reach another origin.
//
// Every function is a coroutine that starts at once; co_await it from another
// coroutine. Arguments are taken by value, so temporaries are safe, except
// braced aggregates inside a co_await expression (a g++ 12 fault, see
// GetOptions): build such values, and JSON bodies, in a named variable first.
// The shared client must be handed over first (useHttpClient); without it
// the call throws std::logic_error.
//
// Example (inside a provider and its repository):
//   QCoro::Task<HttpReply> MainApiProvider::getHomeData(int scrollIndex)
//   {
//       const QString address = AppSettings::current().serviceUrl + "api/home?scrollIndex="
//                               + QString::number(scrollIndex);
//       co_return co_await dioGet(address, GetOptions::tokenIfAvailable());
//   }
//
//   QCoro::Task<std::optional<HomeModel>> MainRepository::getHomeData(int scrollIndex)
//   {
//       HttpReply reply;
//       try {
//           reply = co_await mainApiProvider.getHomeData(scrollIndex);
//       } catch (const HttpClientError &) {
//           co_return std::nullopt;                 // the empty result
//       }
//       co_return HomeModel::fromJson(reply.data);  // may throw FormatError
//   }
//
//   Json body = Json::object();
//   body["phone"] = phone.toStdString();
//   co_await dioPost(AppSettings::current().serviceUrl + "auth/phone?", body);
#include "core/json/json.h"
#include "core/network/errors.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <utility>
#include <vector>

// Header names and values in the order they are sent. Names compare
// case-insensitively on the wire; we keep them as written.
using HttpHeaders = std::vector<std::pair<QString, QString>>;

// A completed reply with a status in 200..299.
struct HttpReply {
    int status = 0;
    HttpHeaders headers; // as received, in order
    // The body decoded from JSON (usually an object or an array, key order
    // kept, at most 1,000 elements per array); a body that is not exactly one
    // JSON value (bytes after it included) comes as a Json string holding the
    // text; an empty body is null.
    Json data;

    // The value of a reply header, case-insensitive; empty when absent.
    QString header(const QString &name) const;
};

// The named options of dioGet. Deliberately not an aggregate: g++ 12
// destroys a braced aggregate temporary written inside a co_await expression
// twice, so `co_await dioGet(url, {.sendTokenIfAvailable = true})` must not
// compile. Write `co_await dioGet(url, GetOptions::tokenIfAvailable())`.
class GetOptions {
public:
    GetOptions() = default;
    // With the default headers, also send "Authorization: Bearer <token>" when
    // a non-empty access token is stored.
    static GetOptions tokenIfAvailable();
    // Sent exactly as given when not empty: no default header and no token
    // is added, and sendTokenIfAvailable is ignored.
    static GetOptions exactly(HttpHeaders headers);

    HttpHeaders headers;
    bool sendTokenIfAvailable = false;
};

// The named options of the token-carrying writes (not an aggregate either).
class TokenRequestOptions {
public:
    TokenRequestOptions() = default;
    // A 403 reply normally renews the tokens and repeats the request once.
    // The renewal request itself uses this so that it can never start
    // another renewal.
    static TokenRequestOptions withoutRenewal();

    bool renewOnForbidden = true;
};

// The default headers: "Content-Type" and "Accept", both "application/json".
HttpHeaders defaultHeaders();

class HttpClient;
// The client every request function sends through; the start-up wiring hands
// it over once it exists. Held weakly: a client destroyed is no longer used.
void useHttpClient(HttpClient *client);

// GET. Headers: options.headers if not empty; otherwise the default headers,
// then "Authorization: Bearer <token>" if sendTokenIfAvailable and a token is
// stored.
QCoro::Task<HttpReply> dioGet(QString address, GetOptions options = {});

// GET with "Authorization: Bearer <token>" first, then the default headers.
// No "Authorization" header at all when no token is stored.
QCoro::Task<HttpReply> dioGetWithToken(QString address);

// POST, PUT and DELETE with a JSON body (sent as body.dump(), key order kept;
// a null Json sends no body). Headers: `headers` if not empty, otherwise the
// default headers.
QCoro::Task<HttpReply> dioPost(QString address, Json body, HttpHeaders headers = {});
QCoro::Task<HttpReply> dioPut(QString address, Json body, HttpHeaders headers = {});
QCoro::Task<HttpReply> dioDelete(QString address, Json body, HttpHeaders headers = {});

// The same with "Authorization: Bearer <token>" first, then the default
// headers. The header is sent even with no stored token, as "Bearer " with
// nothing after it. Callers of dioDeleteWithToken pass Json::object().
QCoro::Task<HttpReply> dioPostWithToken(QString address, Json body, TokenRequestOptions options = {});
QCoro::Task<HttpReply> dioPutWithToken(QString address, Json body, TokenRequestOptions options = {});
QCoro::Task<HttpReply> dioDeleteWithToken(QString address, Json body, TokenRequestOptions options = {});
