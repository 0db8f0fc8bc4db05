#include "config/router/router.h"
#include "features/main/presentation/provider/tool_bar_provider.h"
#include "features/main/presentation/widgets/desktop/side_menu_state.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// A router that has just shown the shell, as after the splash.
void showShell(Router &router)
{
    router.setInitialLocation(QStringLiteral("/desktop-splash"));
    router.start();
    router.go(QStringLiteral("/desktop-main"), {}, true);
}

// Opens `path` and keeps what the page hands back when it closes.
QCoro::Task<> openAndWait(Router &router, QString path, QVariant *result, bool *closed)
{
    *result = co_await router.nextRoute(path, QVariantList {});
    *closed = true;
}

int navigations(const QSignalSpy &a, const QSignalSpy &b, const QSignalSpy &c)
{
    return int(a.size() + b.size() + c.size());
}
} // namespace

class TestShellSideMenu : public QObject {
    Q_OBJECT
private slots:
    void sectionsLeadToTheirPaths_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("path");
        QTest::newRow("search") << int(PageNameEnum::search) << QStringLiteral("/desktop-search");
        QTest::newRow("profile") << int(PageNameEnum::profile) << QStringLiteral("/desktop-profile");
        QTest::newRow("watching") << int(PageNameEnum::watching) << QStringLiteral("/desktop-watch-list");
        QTest::newRow("favorites") << int(PageNameEnum::favorites) << QStringLiteral("/desktop-favorite");
        QTest::newRow("downloads") << int(PageNameEnum::downloads) << QStringLiteral("/desktop-downloads");
        QTest::newRow("settings") << int(PageNameEnum::settings) << QStringLiteral("/desktop-settings");
    }
    void sectionsLeadToTheirPaths()
    {
        QFETCH(int, page);
        QFETCH(QString, path);
        Router router(nullptr);
        showShell(router);
        router.go(QStringLiteral("/desktop-movie-details"), QVariantList {});
        SideMenuState menu(router, [] {});
        menu.tap(PageNameEnum(page));
        QCOMPARE(menu.highlighted(), PageNameEnum(page));
        // The stack is replaced: no way back to the details page.
        QCOMPARE(router.paths(), QStringList { path });
    }

    // On a section's first page its highlighted entry reloads the page: the
    // stack is built anew (the page asks for its content once more), the
    // highlight stays.
    void secondTapOnTheHighlightedEntryReloadsThePage()
    {
        Router router(nullptr);
        showShell(router);
        SideMenuState menu(router, [] {});
        QSignalSpy resets(&router, &Router::innerReset), rootResets(&router, &Router::rootReset),
            pushes(&router, &Router::innerPushed);
        QSignalSpy highlight(&menu, &SideMenuState::highlightedChanged);

        menu.tap(PageNameEnum::search);
        QCOMPARE(navigations(resets, rootResets, pushes), 1);
        menu.tap(PageNameEnum::search);
        QCOMPARE(navigations(resets, rootResets, pushes), 2);
        QCOMPARE(highlight.size(), 1);
        QCOMPARE(router.paths(), QStringList { QStringLiteral("/desktop-search") });

        // A menu whose highlight is not the page shown (home, from the
        // start) leaves the page alone.
        SideMenuState fresh(router, [] {});
        fresh.tap(PageNameEnum::main);
        QCOMPARE(navigations(resets, rootResets, pushes), 2);
        QCOMPARE(router.paths(), QStringList { QStringLiteral("/desktop-search") });
    }

    void highlightedEntryReturnsToTheSectionsFirstPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("path");
        QTest::newRow("home") << int(PageNameEnum::main) << QStringLiteral("/desktop-main");
        QTest::newRow("search") << int(PageNameEnum::search) << QStringLiteral("/desktop-search");
    }
    void highlightedEntryReturnsToTheSectionsFirstPage()
    {
        QFETCH(int, page);
        QFETCH(QString, path);
        Router router(nullptr);
        showShell(router);
        SideMenuState menu(router, [] {});
        menu.setProperty("shellId", router.currentShellId());
        if (PageNameEnum(page) != PageNameEnum::main)
            menu.tap(PageNameEnum(page));
        QCOMPARE(router.paths(), QStringList { path });

        // Two pages above the section's first one; the first waits for its result.
        bool closed = false;
        QVariant result = QStringLiteral("unset");
        [[maybe_unused]] auto waiting
            = openAndWait(router, QStringLiteral("/desktop-movie-details"), &result, &closed);
        router.go(QStringLiteral("/desktop-movie-details"), QVariantList {});
        QSignalSpy toFirst(&router, &Router::innerPoppedToFirst), resets(&router, &Router::innerReset),
            rootResets(&router, &Router::rootReset), pops(&router, &Router::innerPopped);
        QSignalSpy highlight(&menu, &SideMenuState::highlightedChanged);

        menu.tap(PageNameEnum(page));
        // The first page itself is kept (not built anew), the pages above are closed.
        QCOMPARE(router.paths(), QStringList { path });
        QCOMPARE(toFirst.size(), 1);
        QCOMPARE(toFirst.first().first().toInt(), router.currentShellId());
        QCOMPARE(resets.size() + rootResets.size() + pops.size(), 0);
        QCOMPARE(highlight.size(), 0);
        QVERIFY(closed);
        QCOMPARE(result, QVariant());

        // On the first page the highlighted entry reloads it.
        menu.tap(PageNameEnum(page));
        QCOMPARE(toFirst.size(), 1);
        QCOMPARE(resets.size() + rootResets.size(), 1);
        QCOMPARE(pops.size(), 0);
        QCOMPARE(router.paths(), QStringList { path });
    }

    void highlightedEntryOfAShellThatStartedElsewhereOpensTheSection()
    {
        // A title opened directly (no home page below it), then another one.
        Router router(nullptr);
        router.setInitialLocation(QStringLiteral("/desktop-movie-details"), QVariantList {});
        router.start();
        SideMenuState menu(router, [] {});
        menu.tap(PageNameEnum::main);
        QCOMPARE(router.paths(), QStringList { QStringLiteral("/desktop-movie-details") });

        router.go(QStringLiteral("/desktop-search-result"), QVariantList {});
        menu.tap(PageNameEnum::main);
        QCOMPARE(router.paths(), QStringList { QStringLiteral("/desktop-main") });
        QCOMPARE(menu.highlighted(), PageNameEnum::main);
    }

    void highlightedEntryLeavesAShellThatIsNotOnTopAlone()
    {
        Router router(nullptr);
        showShell(router);
        SideMenuState menu(router, [] {});
        menu.setProperty("shellId", router.currentShellId());
        router.go(QStringLiteral("/desktop-movie-details"), QVariantList {});
        router.go(QStringLiteral("/video-player"), QVariantList {});
        menu.tap(PageNameEnum::main);
        QCOMPARE(router.paths(),
            (QStringList { QStringLiteral("/desktop-main"), QStringLiteral("/desktop-movie-details"),
                QStringLiteral("/video-player") }));
    }

    void signOutClearsTokensThenGoesToLoginWithoutHighlight()
    {
        Router router(nullptr);
        showShell(router);
        router.go(QStringLiteral("/desktop-movie-details"), QVariantList {});
        QStringList calls;
        QString pathAtSignOut;
        SideMenuState menu(router, [&] {
            calls << QStringLiteral("tokens");
            pathAtSignOut = router.currentPath();
        });
        menu.tap(PageNameEnum::profile);
        QSignalSpy highlight(&menu, &SideMenuState::highlightedChanged);

        menu.tap(PageNameEnum::blank);
        QCOMPARE(calls, QStringList { QStringLiteral("tokens") });
        QCOMPARE(pathAtSignOut, QStringLiteral("/desktop-profile")); // tokens first, then navigation
        QCOMPARE(router.paths(), QStringList { QStringLiteral("/desktop-login") });
        QCOMPARE(menu.highlighted(), PageNameEnum::profile);
        QCOMPARE(highlight.size(), 0);

        // Always acts, even twice in a row.
        menu.tap(PageNameEnum::blank);
        QCOMPARE(calls.size(), 2);
        QCOMPARE(router.paths(), QStringList { QStringLiteral("/desktop-login") });
    }

    void highlightReturnsHomeWhenTheShellIsBuiltAnew()
    {
        Router router(nullptr);
        showShell(router);
        SideMenuState menu(router, [] {});
        menu.tap(PageNameEnum::downloads);
        // Reaching a section another way keeps the highlight.
        router.go(QStringLiteral("/desktop-movie-details"), QVariantList {});
        QCOMPARE(menu.highlighted(), PageNameEnum::downloads);

        menu.tap(PageNameEnum::blank);
        QCOMPARE(menu.highlighted(), PageNameEnum::downloads);
        router.go(QStringLiteral("/desktop-main"), {}, true); // signed in again
        QCOMPARE(menu.highlighted(), PageNameEnum::main);
        QCOMPARE(menu.highlightedIndex(), 0);
    }

    void shellStartedOnASectionHighlightsIt_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("page");
        QTest::newRow("watch list") << QStringLiteral("/desktop-watch-list") << int(PageNameEnum::watching);
        QTest::newRow("favourites") << QStringLiteral("/desktop-favorite") << int(PageNameEnum::favorites);
        QTest::newRow("downloads") << QStringLiteral("/desktop-downloads") << int(PageNameEnum::downloads);
        QTest::newRow("a title") << QStringLiteral("/desktop-movie-details") << int(PageNameEnum::main);
    }
    void shellStartedOnASectionHighlightsIt()
    {
        QFETCH(QString, start);
        QFETCH(int, page);
        Router router(nullptr);
        SideMenuState following(router, [] {});
        router.setInitialLocation(start, QVariantList {});
        router.start();
        QCOMPARE(following.highlighted(), PageNameEnum(page));

        // The menu of the shell's own frame, made once the shell exists.
        SideMenuState frameMenu(router, [] {});
        frameMenu.setProperty("shellId", router.currentShellId());
        QCOMPARE(frameMenu.highlighted(), PageNameEnum(page));
    }

    void menuOfOneFrameIsNotResetByAnotherFrame()
    {
        Router router(nullptr);
        showShell(router);
        SideMenuState frameMenu(router, [] {});
        frameMenu.setProperty("shellId", router.currentShellId());
        frameMenu.tap(PageNameEnum::favorites);
        // A full-window page, then a shell page above it: a second frame.
        router.go(QStringLiteral("/video-player"), QVariantList {});
        router.go(QStringLiteral("/desktop-movie-details"), QVariantList {});
        QVERIFY(router.currentShellId() != frameMenu.property("shellId").toInt());
        QCOMPARE(frameMenu.highlighted(), PageNameEnum::favorites);
    }

    void entriesInMenuOrder()
    {
        const auto &entries = SideMenuState::entries();
        QCOMPARE(entries.size(), 8);
        QCOMPARE(entries.at(entries.size() - 2).text, QStringLiteral("تنظیمات"));
        QCOMPARE(entries.first().text, QStringLiteral("صفحه اصلی"));
        QCOMPARE(entries.last().page, PageNameEnum::blank);
        QCOMPARE(entries.last().text, QStringLiteral("خروج از حساب"));
        for (const SideMenuEntry &e : entries)
            QVERIFY2(e.icon.startsWith(QLatin1String("assets/image/svg/")), qPrintable(e.icon));
    }

    void toolBarProviderNotifiesOnChange()
    {
        ToolBarProvider provider;
        QVERIFY(provider.isShow());
        QSignalSpy changed(&provider, &ToolBarProvider::isShowChanged);
        provider.setIsShow(false);
        QCOMPARE(changed.size(), 1);
        QVERIFY(!provider.isShow());
        provider.setIsShow(false);
        QCOMPARE(changed.size(), 1);
        provider.setIsShow(true);
        QCOMPARE(changed.size(), 2);
        QVERIFY(provider.isShow());
    }
};

QTEST_GUILESS_MAIN(TestShellSideMenu)
#include "test_shell_side_menu.moc"
