#include "config/di.h"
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

#include <QtTest>
#include <typeindex>

// The locator is filled once per process, so this is one story in order.
class TestShellLocator : public QObject {
    Q_OBJECT
private slots:
    void filledOnceInOrder()
    {
        setupLocator();
        Locator &l = locator();

        const std::vector<std::type_index> expected = {
            typeid(WindowManagerHelper),
            typeid(VideoStorage),
            typeid(AuthenticationApiProvider),
            typeid(SystemApiProvider),
            typeid(MainApiProvider),
            typeid(SearchApiProvider),
            typeid(ProfileApiProvider),
            typeid(AuthenticationRepository),
            typeid(SystemRepository),
            typeid(MainRepository),
            typeid(SearchRepository),
            typeid(ProfileRespository),
            typeid(HttpClient),
        };
        QVERIFY(l.order() == expected);

        // One instance per type, on every lookup.
        QCOMPARE(&l.get<WindowManagerHelper>(), &l.get<WindowManagerHelper>());
        QCOMPARE(&l.get<HttpClient>(), &l.get<HttpClient>());
        QCOMPARE(&l.get<VideoStorage>(), &l.get<VideoStorage>());

        // Repositories hold exactly the locator's providers.
        QCOMPARE(&l.get<AuthenticationRepository>().apiProvider, &l.get<AuthenticationApiProvider>());
        QCOMPARE(&l.get<SystemRepository>().systemApiProvider, &l.get<SystemApiProvider>());
        QCOMPARE(&l.get<MainRepository>().mainApiProvider, &l.get<MainApiProvider>());
        QCOMPARE(&l.get<SearchRepository>().apiProvider, &l.get<SearchApiProvider>());
        QCOMPARE(&l.get<ProfileRespository>().apiProvider, &l.get<ProfileApiProvider>());

        // A second set-up is refused and changes nothing.
        MainRepository *mainRepository = &l.get<MainRepository>();
        HttpClient *client = &l.get<HttpClient>();
        try {
            setupLocator();
            QFAIL("a second setupLocator was accepted");
        } catch (const std::logic_error &e) {
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("locator"));
        }
        QCOMPARE(&l.get<MainRepository>(), mainRepository);
        QCOMPARE(&l.get<HttpClient>(), client);
        QVERIFY(l.order() == expected);
    }
};

QTEST_GUILESS_MAIN(TestShellLocator)
#include "test_shell_locator.moc"
