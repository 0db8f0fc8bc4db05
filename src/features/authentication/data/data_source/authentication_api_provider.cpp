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

QCoro::Task<HttpReply> AuthenticationApiProvider::login(QString phone)
{
    Json body = Json::object();
    body["phone"] = phone.toStdString();
    co_return co_await dioPost(
        AppSettings::current().serviceUrl + QStringLiteral("auth/phone?"), std::move(body));
}

QCoro::Task<HttpReply> AuthenticationApiProvider::validateOTP(QString phone, QString otp)
{
    Json body = Json::object();
    body["phone"] = phone.toStdString();
    body["otp"] = otp.toStdString();
    co_return co_await dioPost(
        AppSettings::current().serviceUrl + QStringLiteral("auth/validate-otp?"), std::move(body));
}
