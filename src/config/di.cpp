#include "config/di.h"

#include "config/service_client.h"
#include "core/network/http_client.h"
#include "core/utils/platform/desktop/window_manager_helper.h"
#include "features/authentication/data/data_source/authentication_api_provider.h"
#include "features/authentication/repositories/authentication_repository.h"
#include "features/main/data/data_source/local/video_storage.h"
#include "features/main/data/data_source/remote/main_api_provider.h"
#include "features/main/data/data_source/remote/profile_api_provider.h"
#include "features/main/data/data_source/remote/search_api_provider.h"
#include "features/main/data/data_source/remote/system_api_provider.h"
#include "features/main/repositories/main_repository.h"
#include "features/main/repositories/profile_respository.h"
#include "features/main/repositories/search_repository.h"
#include "features/main/repositories/system_repository.h"

namespace {
bool g_locatorAssigned = false;

void registerUtils()
{
    locator().registerSingleton(std::make_shared<WindowManagerHelper>());
    locator().registerSingleton(std::make_shared<VideoStorage>());
}

void registerApiProvider()
{
    locator().registerSingleton(std::make_shared<AuthenticationApiProvider>());
    locator().registerSingleton(std::make_shared<SystemApiProvider>());
    locator().registerSingleton(std::make_shared<MainApiProvider>());
    locator().registerSingleton(std::make_shared<SearchApiProvider>());
    locator().registerSingleton(std::make_shared<ProfileApiProvider>());
}

void registerRepositury()
{
    Locator &l = locator();
    l.registerSingleton(std::make_shared<AuthenticationRepository>(l.get<AuthenticationApiProvider>()));
    l.registerSingleton(std::make_shared<SystemRepository>(l.get<SystemApiProvider>()));
    l.registerSingleton(std::make_shared<MainRepository>(l.get<MainApiProvider>()));
    l.registerSingleton(std::make_shared<SearchRepository>(l.get<SearchApiProvider>()));
    l.registerSingleton(std::make_shared<ProfileRespository>(l.get<ProfileApiProvider>()));
}
} // namespace

void setupLocator()
{
    if (g_locatorAssigned)
        throw std::logic_error("locator");
    g_locatorAssigned = true;
    registerUtils();
    registerApiProvider();
    registerRepositury();
    registerHttp();
}
