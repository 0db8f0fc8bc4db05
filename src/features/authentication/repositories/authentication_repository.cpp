#include "features/authentication/repositories/authentication_repository.h"

#include "config/app_colors.h"
#include "core/json/json_read.h"
#include "core/local_storage/app_data.h"
#include "core/widgets/snack_bar_notifier.h"

#include <QCoro/QCoroTimer>

namespace {
QString requiredText(const Json &object, const char *key, const char *what = "token renewal")
{
    if (!object.is_object())
        throw FormatError(std::string(what) + ": the reply is not an object");
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        throw FormatError(std::string(what) + ": \"" + key + "\" missing or not a text");
    return QString::fromStdString(it->get<std::string>());
}

// The service's own explanation of a refusal: the text of "message" in the
// reply body, or "" when there is none.
QString serviceMessage(const HttpClientError &error)
{
    if (!error.data.is_object())
        return {};
    const auto it = error.data.find("message");
    if (it == error.data.end() || it->is_null())
        return {};
    return jsonread::textFormOf(*it);
}

void showRefusal(const HttpClientError &error)
{
    SnackBarNotifier::instance().show(serviceMessage(error), QColor::fromRgba(AppColors::red40));
}
} // namespace

QCoro::Task<bool> AuthenticationRepository::refreshToken()
{
    const QString known = co_await AppData::getRefreshToken();
    // Every program of this data folder renews through the same store: one
    // at a time, and one that finds the pair renewed meanwhile uses it (a
    // refresh token works once, so a second renewal would undo the first).
    TokenStoreLock lock = co_await AppData::lockForRenewal();
    const AppData::StoredTokens stored = co_await AppData::readStoredTokens();
    if (stored.refresh != known)
        co_return !stored.access.isEmpty();
    HttpReply reply;
    try {
        reply = co_await apiProvider.refreshToken(stored.refresh);
    } catch (const HttpClientError &) {
        co_return false;
    }
    // Both read before either is stored: a half-renewed pair would sign the
    // user out on the next request.
    const QString access = requiredText(reply.data, "at");
    const QString refresh = requiredText(reply.data, "rt");
    // Not saved: this run goes on with the pair in memory (the notice and
    // the command line's status say it).
    co_await AppData::savePair(access, refresh);
    lock.release();
    co_await QCoro::sleepFor(std::chrono::milliseconds(300));
    co_return true;
}

QCoro::Task<bool> AuthenticationRepository::login(QString phone)
{
    try {
        co_await apiProvider.login(phone);
    } catch (const HttpClientError &error) {
        showRefusal(error);
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> AuthenticationRepository::validateOTP(QString phone, QString otp)
{
    HttpReply reply;
    try {
        reply = co_await apiProvider.validateOTP(phone, otp);
    } catch (const HttpClientError &error) {
        showRefusal(error);
        co_return false;
    }
    // Both read before either is stored, so a bad reply never leaves a new
    // access token paired with an old refresh token.
    const QString access = requiredText(reply.data, "at", "code validation");
    const QString refresh = requiredText(reply.data, "rt", "code validation");
    co_await AppData::savePair(access, refresh);
    co_return true;
}
