#pragma once
#include "features/authentication/data/data_source/authentication_api_provider.h"

#include <QObject>
#include <QCoro/QCoroTask>

class AuthenticationRepository : public QObject
{
    Q_OBJECT
public:
    explicit AuthenticationRepository(AuthenticationApiProvider &provider, QObject *parent = nullptr)
        : QObject(parent), apiProvider(provider) {}

    // Renews both tokens with the stored refresh token. True when renewed;
    // false when the service refused or could not be reached (nothing is
    // stored then). A reply without "at"/"rt" throws FormatError.
    QCoro::Task<bool> refreshToken();

    // Asks for a code. False when the service refused; its "message" is then
    // shown in a red snack bar.
    QCoro::Task<bool> login(QString phone);
    // Checks the code and stores the access then the refresh token. False
    // (tokens untouched) when refused, with the service's message shown. A
    // reply without text "at"/"rt" throws FormatError.
    QCoro::Task<bool> validateOTP(QString phone, QString otp);

    AuthenticationApiProvider &apiProvider;
};
