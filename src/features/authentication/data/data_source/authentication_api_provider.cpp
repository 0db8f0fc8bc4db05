#include "features/authentication/data/data_source/authentication_api_provider.h"

#include "config/settings.h"

QCoro::Task<HttpReply> AuthenticationApiProvider::refreshToken(QString refreshToken)
{
    Json body = Json::object();
    body["refreshToken"] = refreshToken.toStdString();
    co_return co_await dioPostWithToken(
        AppSettings::current().serviceUrl + QStringLiteral("auth/refresh-token"), std::move(body),
        TokenRequestOptions::withoutRenewal());
}
