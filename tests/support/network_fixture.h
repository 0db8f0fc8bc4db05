#pragma once
// A test server, a private token directory, settings pointing at the server,
// and the locator holding the shared client and the sign-in area: the same
// road a request takes in the program.
#include "config/di.h"
#include "config/service_client.h"
#include "config/settings.h"
#include "core/local_storage/app_data.h"
#include "core/network/http_client.h"
#include "features/authentication/repositories/authentication_repository.h"
#include "network_await.h"
#include "network_test_server.h"

#include <QTemporaryDir>

inline constexpr const char *kTestClientKey = "K3yK3yK3y9";

class NetworkFixture {
public:
    explicit NetworkFixture(int timeoutMs = 5000)
    {
        AppSettings settings = AppSettings::defaults();
        settings.serviceUrl = server.baseUrl();
        settings.clientKey = QString::fromLatin1(kTestClientKey);
        settings.requestTimeoutMs = timeoutMs;
        AppSettings::setCurrent(settings);
        AppData::useFileStoreIn(tokenDir.path());

        locator().clear();
        auto provider = std::make_shared<AuthenticationApiProvider>();
        locator().registerSingleton<AuthenticationApiProvider>(provider);
        locator().registerSingleton<AuthenticationRepository>(
            std::make_shared<AuthenticationRepository>(*provider));
        registerHttp();
        client = &locator().get<HttpClient>();
    }
    ~NetworkFixture()
    {
        settle();
        locator().clear();
    }

    QString url(const QString &pathAndQuery) const { return server.baseUrl() + pathAndQuery; }

    NetworkTestServer server;
    QTemporaryDir tokenDir;
    HttpClient *client = nullptr;
};
