#include "config/router/router.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Stores what a navigation task completes with.
QCoro::Task<> capture(QCoro::Task<QVariant> task, std::optional<QVariant> &out)
{
    out = co_await task;
}
} // namespace

class TestShellRouter : public QObject {
    Q_OBJECT
private slots:
    void routeTable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("shell");
        const QList<std::tuple<const char *, const char *, bool>> rows = {
            { "/splash", "MobileSplashPage", false },
            { "/mobile-login", "MobileLoginPage", false },
            { "/mobile-otp-verification", "MobileOTPVerificationPage", false },
            { "/mobile-search-result", "MobileSearchResultPage", false },
            { "/mobile-search-filter", "MobileSearchFilterPage", false },
            { "/mobile-movie-details", "MobileMovieDetailsPage", false },
            { "/mobile-story", "MobileStoryPage", false },
            { "/mobile-watchlist", "MobileWatchListPage", false },
            { "/mobile-favorites", "MobileFavoritesPage", false },
            { "/mobile-downloads", "MobileDownloadsPage", false },
            { "/mobile-settings", "MobileSettingsPage", false },
            { "/desktop-splash", "DesktopSplashPage", false },
            { "/desktop-login", "DesktopLoginPage", false },
            { "/video-player", "VideoPlayerPage", false },
            { "/mobile-main", "MobileMainPage", true },
            { "/mobile-search", "MobileSearchPage", true },
            { "/mobile-profile", "MobileProfilePage", true },
            { "/desktop-main", "DesktopMainPage", true },
            { "/desktop-search", "DesktopSearchPage", true },
            { "/desktop-favorite", "DesktopFavoritePage", true },
            { "/desktop-watch-list", "DesktopWatchListPage", true },
            { "/desktop-downloads", "DesktopDownloadsPage", true },
            { "/desktop-profile", "DesktopProfilePage", true },
            { "/desktop-settings", "DesktopSettingsPage", true },
            { "/desktop-movie-details", "DesktopMovieDetailsPage", true },
            { "/desktop-typing-search", "DesktopTypingSearchPage", true },
            { "/desktop-search-result", "DesktopSearchResultPage", true },
            { "/desktop-search-filter", "DesktopSearchFilterPage", true },
        };
        for (const auto &[path, page, shell] : rows)
            QTest::newRow(path) << QString::fromLatin1(path) << QString::fromLatin1(page) << shell;
    }
    void routeTable()
    {
        QFETCH(QString, path);
        QFETCH(QString, page);
        QFETCH(bool, shell);
        const auto route = Router::find(path);
        QVERIFY(route);
        QCOMPARE(route->page, page);
        QCOMPARE(route->shell, shell);
        QCOMPARE(Router::isShellPath(path), shell);
    }

    void tableHasNoDuplicatesAndFullWindowRoutesFirst()
    {
        QSet<QString> seen;
        bool inShell = false;
        for (const RouteInfo &r : Router::routes()) {
            QVERIFY2(!seen.contains(r.path), qPrintable(r.path));
            seen.insert(r.path);
            QVERIFY2(!(inShell && !r.shell), qPrintable(r.path));
            inShell = inShell || r.shell;
        }
        QCOMPARE(seen.size(), 28);
    }

    void startsAtDesktopSplash_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing") << QString() << QStringLiteral("/desktop-splash");
        QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/desktop-splash");
        QTest::newRow("mobile set") << QStringLiteral("/splash") << QStringLiteral("/splash");
    }
    void startsAtDesktopSplash()
    {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        Router router(nullptr);
        router.setInitialLocation(given);
        router.start();
        QCOMPARE(router.paths(), QStringList { shown });
    }

    void pushCompletesWithWhatBackHandsOver()
    {
        Router router(nullptr);
        router.setInitialLocation(QStringLiteral("/desktop-main"));
        router.start();
        const QVariantMap params { { QStringLiteral("query"), QStringLiteral("abc") } };
        const QVariantMap edited { { QStringLiteral("query"), QStringLiteral("xyz") } };

        QSignalSpy innerPushed(&router, &Router::innerPushed);
        std::optional<QVariant> result;
        auto waiting = capture(router.nextRoute(QStringLiteral("/desktop-search-filter"), params), result);
        QCOMPARE(router.paths(),
            (QStringList { QStringLiteral("/desktop-main"), QStringLiteral("/desktop-search-filter") }));
        QCOMPARE(innerPushed.size(), 1);
        QCOMPARE(innerPushed.first().at(1).toMap().value(QStringLiteral("extra")).toMap(), params);
        QVERIFY(!result);

        router.backRoute(edited);
        QTRY_VERIFY(result);
        QCOMPARE(result->toMap(), edited);
        QCOMPARE(router.paths(), QStringList { QStringLiteral("/desktop-main") });
    }

    void backWithoutArgumentsCompletesWithNull()
    {
        Router router(nullptr);
        router.setInitialLocation(QStringLiteral("/desktop-main"));
        router.start();
        std::optional<QVariant> result;
        auto waiting
            = capture(router.nextRoute(QStringLiteral("/video-player"), QVariantList { false, 1 }), result);
        router.backRoute();
        QTRY_VERIFY(result);
        QVERIFY(result->isNull());
    }

    void clearingDropsOldPagesAndDeliversNoExtra()
    {
        Router router(nullptr);
        router.setInitialLocation(QStringLiteral("/desktop-main"));
        router.start();
        std::optional<QVariant> details, player;
        auto w1 = capture(router.nextRoute(QStringLiteral("/desktop-movie-details"),
                              QVariantList { QStringLiteral("movie"), QStringLiteral("tt1") }),
            details);
        auto w2 = capture(router.nextRoute(QStringLiteral("/video-player"),
                              QVariantList { true, QStringLiteral("/a.mp4") }),
            player);
        QCOMPARE(router.depth(), 3);

        QSignalSpy innerReset(&router, &Router::innerReset);
        QSignalSpy rootPopped(&router, &Router::rootPopped);
        std::optional<QVariant> cleared;
        auto w3 = capture(
            router.nextRoute(QStringLiteral("/desktop-profile"), QStringLiteral("ignored"), true), cleared);
        // Completes at once, with nothing.
        QVERIFY(cleared);
        QVERIFY(cleared->isNull());
        QCOMPARE(router.paths(), QStringList { QStringLiteral("/desktop-profile") });
        QCOMPARE(innerReset.size(), 1);
        QVERIFY(!innerReset.first().at(1).toMap().value(QStringLiteral("extra")).isValid());
        QCOMPARE(rootPopped.size(), 1);
        QCOMPARE(rootPopped.first().at(0).toInt(), 1);
        // The dropped pages do not leave their openers waiting.
        QTRY_VERIFY(details && player);
        QVERIFY(details->isNull());
        QVERIFY(player->isNull());

        router.backRoute(QStringLiteral("x"));
        QCOMPARE(router.paths(), QStringList { QStringLiteral("/desktop-profile") });
    }

    void resultArrivesAfterTheStackSettled()
    {
        Router router(nullptr);
        router.setInitialLocation(QStringLiteral("/desktop-main"));
        router.start();
        // Like the results page: wait for the filter, then search with what it returned.
        QStringList pathsSeenOnReturn;
        auto flow = [](Router &r, QStringList &seen) -> QCoro::Task<> {
            const QVariant edited
                = co_await r.nextRoute(QStringLiteral("/desktop-search-filter"), QVariantMap {});
            seen = r.paths();
            r.go(QStringLiteral("/desktop-search-result"),
                QVariantList { QVariant(), QVariant(), QString(), edited });
        };
        auto running = flow(router, pathsSeenOnReturn);
        router.backRoute(QVariantMap { { QStringLiteral("year"), 2024 } });
        QTRY_VERIFY(!pathsSeenOnReturn.isEmpty());
        QCOMPARE(pathsSeenOnReturn, QStringList { QStringLiteral("/desktop-main") });
        QCOMPARE(router.paths(),
            (QStringList { QStringLiteral("/desktop-main"), QStringLiteral("/desktop-search-result") }));
    }

    void pendingPushEndsWithTheRouter()
    {
        std::optional<QVariant> result;
        {
            Router router(nullptr);
            router.setInitialLocation(QStringLiteral("/desktop-main"));
            router.start();
            auto waiting
                = capture(router.nextRoute(QStringLiteral("/desktop-search-filter"), QVariantMap {}), result);
        }
        QTRY_VERIFY(result);
        QVERIFY(result->isNull());
    }

    void shellIsKeptBetweenSectionsAndBuiltAnewAfterSignIn()
    {
        Router router(nullptr);
        router.start();
        QSignalSpy built(&router, &Router::shellBuilt);
        router.go(QStringLiteral("/desktop-main"), {}, true);
        QCOMPARE(built.size(), 1);
        const int first = router.currentShellId();
        router.go(QStringLiteral("/desktop-search"), {}, true);
        router.go(QStringLiteral("/desktop-movie-details"), QVariantList {});
        QCOMPARE(built.size(), 1);
        QCOMPARE(router.currentShellId(), first);

        router.go(QStringLiteral("/desktop-login"), {}, true);
        QCOMPARE(router.currentShellId(), 0);
        router.go(QStringLiteral("/desktop-main"), {}, true);
        QCOMPARE(built.size(), 2);
        QVERIFY(router.currentShellId() != first);
    }

    void fullWindowPageAboveShellClosesFirst()
    {
        Router router(nullptr);
        router.setInitialLocation(QStringLiteral("/desktop-main"));
        router.start();
        router.go(QStringLiteral("/desktop-movie-details"), QVariantList {});
        router.go(QStringLiteral("/video-player"), QVariantList {});
        QCOMPARE(router.currentPath(), QStringLiteral("/video-player"));
        router.backRoute();
        QCOMPARE(router.currentPath(), QStringLiteral("/desktop-movie-details"));
        router.backRoute();
        QCOMPARE(router.currentPath(), QStringLiteral("/desktop-main"));
        router.backRoute();
        QCOMPARE(router.paths(), QStringList { QStringLiteral("/desktop-main") });
    }

    void valuesFromQmlArriveAsPlainLists()
    {
        QJSEngine js;
        Router router(nullptr);
        router.setInitialLocation(QStringLiteral("/desktop-main"));
        router.start();
        QSignalSpy pushed(&router, &Router::innerPushed);
        std::optional<QVariant> result;
        auto waiting
            = capture(router.nextRoute(QStringLiteral("/desktop-search-filter"), QVariantMap {}), result);
        router.go(QStringLiteral("/desktop-movie-details"),
            QVariant::fromValue(js.evaluate(QStringLiteral("['movie', 'tt0111161']"))));
        QCOMPARE(pushed.last().at(1).toMap().value(QStringLiteral("extra")).toList(),
            (QVariantList { QStringLiteral("movie"), QStringLiteral("tt0111161") }));
        router.backRoute();
        router.backRoute(QVariant::fromValue(js.evaluate(QStringLiteral("({year: 2024})"))));
        QTRY_VERIFY(result);
        QCOMPARE(result->toMap().value(QStringLiteral("year")).toInt(), 2024);
    }

    void unknownPathShowsNotFound()
    {
        Router router(nullptr);
        router.start();
        QSignalSpy pushed(&router, &Router::rootPushed);
        router.go(QStringLiteral("/no-such-page"), QStringLiteral("extra"));
        QCOMPARE(pushed.size(), 1);
        const QVariantMap entry = pushed.first().at(0).toMap();
        QCOMPARE(entry.value(QStringLiteral("page")).toString(), QString::fromLatin1(Router::kNotFoundPage));
        QCOMPARE(entry.value(QStringLiteral("extra")).toString(), QStringLiteral("/no-such-page"));
        router.backRoute();
        QCOMPARE(router.currentPath(), QStringLiteral("/desktop-splash"));
    }

    void parseExtra_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<bool>("ok");
        QTest::newRow("title list") << R"(["movie","tt0111161"])"
                                    << QVariant(QVariantList {
                                           QStringLiteral("movie"), QStringLiteral("tt0111161") })
                                    << true;
        QTest::newRow("object") << R"({"a":1})" << QVariant(QVariantMap { { QStringLiteral("a"), 1 } })
                                << true;
        QTest::newRow("integer") << "3" << QVariant(3) << true;
        QTest::newRow("text") << R"("جستجو")" << QVariant(QStringLiteral("جستجو")) << true;
        QTest::newRow("null") << "null" << QVariant::fromValue(nullptr) << true;
        QTest::newRow("two values") << "1,2" << QVariant() << false;
        QTest::newRow("empty") << "" << QVariant() << false;
        QTest::newRow("broken") << R"(["a")" << QVariant() << false;
    }
    void parseExtra()
    {
        QFETCH(QString, json);
        QFETCH(QVariant, expected);
        QFETCH(bool, ok);
        QString error;
        const QVariant value = Router::parseExtra(json, &error);
        QCOMPARE(error.isEmpty(), ok);
        if (ok)
            QCOMPARE(value, expected);
    }
};

QTEST_GUILESS_MAIN(TestShellRouter)
#include "test_shell_router.moc"
