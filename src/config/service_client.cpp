#include "config/service_client.h"

#include "config/di.h"
#include "core/network/http_client.h"
#include "features/authentication/data/data_source/authentication_api_provider.h"
#include "features/authentication/repositories/authentication_repository.h"
#include "features/main/data/data_source/remote/main_api_provider.h"
#include "features/main/data/data_source/remote/profile_api_provider.h"
#include "features/main/data/data_source/remote/search_api_provider.h"
#include "features/main/data/data_source/remote/system_api_provider.h"
#include "features/main/repositories/main_repository.h"
#include "features/main/repositories/profile_respository.h"
#include "features/main/repositories/search_repository.h"
#include "features/main/repositories/system_repository.h"

namespace {

template <class T> void provide()
{
    if (!locator().isRegistered<T>())
        locator().registerSingleton(std::make_shared<T>());
}

template <class Repository, class Provider> void provideRepository()
{
    if (!locator().isRegistered<Repository>())
        locator().registerSingleton(std::make_shared<Repository>(locator().get<Provider>()));
}

} // namespace

void registerServiceClient()
{
    provide<AuthenticationApiProvider>();
    provide<SystemApiProvider>();
    provide<MainApiProvider>();
    provide<SearchApiProvider>();
    provide<ProfileApiProvider>();
    provideRepository<AuthenticationRepository, AuthenticationApiProvider>();
    provideRepository<SystemRepository, SystemApiProvider>();
    provideRepository<MainRepository, MainApiProvider>();
    provideRepository<SearchRepository, SearchApiProvider>();
    provideRepository<ProfileRespository, ProfileApiProvider>();
    if (!locator().isRegistered<HttpClient>())
        registerHttp();
}

void registerHttp()
{
    auto client = std::make_shared<HttpClient>();
    client->setTokenRenewal([]() -> QCoro::Task<bool> {
        // Looked up at the time: tests register the repository after the client.
        if (!locator().isRegistered<AuthenticationRepository>())
            co_return false;
        co_return co_await locator().get<AuthenticationRepository>().refreshToken();
    });
    useHttpClient(client.get());
    locator().registerSingleton<HttpClient>(client);
}
