#pragma once
#include <QObject>
#include "features/authentication/data/data_source/authentication_api_provider.h"
// Filled in by its own work item; the name and place are fixed.
class AuthenticationRepository : public QObject
{
    Q_OBJECT
public:
    explicit AuthenticationRepository(AuthenticationApiProvider &provider, QObject *parent = nullptr)
        : QObject(parent), apiProvider(provider) {}
    AuthenticationApiProvider &apiProvider;
};
