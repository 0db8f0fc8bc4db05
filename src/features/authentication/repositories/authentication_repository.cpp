#include "features/authentication/repositories/authentication_repository.h"

#include "core/local_storage/app_data.h"

#include <QCoro/QCoroTimer>

namespace {
QString requiredText(const Json &object, const char *key)
{
    if (!object.is_object())
        throw FormatError("token renewal: the reply is not an object");
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        throw FormatError(std::string("token renewal: \"") + key + "\" missing or not a text");
    return QString::fromStdString(it->get<std::string>());
}
} // namespace

QCoro::Task<bool> AuthenticationRepository::refreshToken()
{
    const QString stored = co_await AppData::getRefreshToken();
    HttpReply reply;
    try {
        reply = co_await apiProvider.refreshToken(stored);
    } catch (const HttpClientError &) {
        co_return false;
    }
    // Both read before either is stored: a half-renewed pair would sign the
    // user out on the next request.
    const QString access = requiredText(reply.data, "at");
    const QString refresh = requiredText(reply.data, "rt");
    co_await AppData::saveAccessToken(access);
    co_await AppData::saveRefreshToken(refresh);
    co_await QCoro::sleepFor(std::chrono::milliseconds(300));
    co_return true;
}
