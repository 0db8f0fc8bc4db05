#pragma once
#include "core/network/http_handler.h"

#include <QObject>

// Endpoints of the sign-in area. Holds nothing: every call reads the service
// address from the settings.
class AuthenticationApiProvider : public QObject
{
    Q_OBJECT
public:
    explicit AuthenticationApiProvider(QObject *parent = nullptr) : QObject(parent) {}

    // POST auth/refresh-token {"refreshToken": ...} with the current access
    // token. A 403 to this request never starts another renewal.
    QCoro::Task<HttpReply> refreshToken(QString refreshToken);

    // POST auth/phone? {"phone": ...}: asks the service to send a code.
    QCoro::Task<HttpReply> login(QString phone);
    // POST auth/validate-otp? {"phone": ..., "otp": ...}: the reply holds the tokens.
    QCoro::Task<HttpReply> validateOTP(QString phone, QString otp);
};
