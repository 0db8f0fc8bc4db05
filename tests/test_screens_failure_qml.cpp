// The list screens, both layouts, against a stand-in service that fails
// every request (or serves a malformed body): each draws its notice and
// "تلاش دوباره" in the window, asks nothing again by itself, and the retry,
// once the service is healthy, asks once and loads the page (requests
// counted at both services).
#include "config/settings.h"
#include "features/main/presentation/library/favorite_page_state.h"
#include "features/main/presentation/library/profile_page_state.h"
#include "features/main/presentation/library/watch_list_page_state.h"
#include "features/main/presentation/search_page/search_page_state.h"
#include "features/main/presentation/search_page/search_result_page_state.h"
#include "features/main/presentation/search_page/typing_search_page_state.h"
#include "qml_probe.h"
#include "qml_service_case.h"
#include "qt_quick_leak_suppressions.h"
#include "service_process.h"
#include "tinted_image_provider.h"
#include "ui_qml_loader.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

using qmlprobe::drawn;
using qmlprobe::drawnNamed;

namespace {

const QString kConnection = QStringLiteral("ارتباط با سرور برقرار نشد.");
const QString kUnreadable = QStringLiteral("پاسخ سرور قابل خواندن نبود.");

int requestsInLog(const ServiceProcess &service, const QString &path)
{
    const QRegularExpression line(QStringLiteral("^GET %1[ ?]").arg(QRegularExpression::escape(path)),
        QRegularExpression::MultilineOption);
    return int(service.logText().count(line));
}

// The notice's text when it is drawn, else empty.
QString drawnNotice(QQuickItem *page)
{
    for (QQuickItem *text : drawnNamed(page, u"failureNoticeText"))
        return text->property("text").toString();
    return {};
}

// What the page holds once a load came through.
int held(QQuickItem *page)
{
    if (auto *s = page->findChild<SearchPageState *>())
        return s->movies()->count();
    if (auto *s = page->findChild<TypingSearchPageState *>())
        return s->movies()->count();
    if (auto *s = page->findChild<SearchResultPageState *>())
        return s->isFlash() ? s->flashMovies()->count() : s->results()->count();
    if (auto *s = page->findChild<FavoritePageState *>())
        return s->titles()->count();
    if (auto *s = page->findChild<WatchListPageState *>())
        return s->movies()->count();
    if (auto *s = page->findChild<ProfilePageState *>())
        return s->name().isEmpty() ? 0 : 1;
    return -1;
}

} // namespace

class TestScreensFailureQml : public QObject {
    Q_OBJECT
    QmlServiceCase m_case;

private slots:
    void initTestCase()
    {
        // The demo viewer has favourites and watch-list titles to show.
        m_case.start({}, QStringLiteral("09123456789"));
    }
    // The repeated reports go out while their folder is still there.
    void cleanupTestCase() { CrashReporter::instance().flush(); }
    void init() { QmlServiceCase::beginTest(); }
    void cleanup() { QmlServiceCase::endTest(); }

    void noticeAndRetry_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("path"); // the request the page opens with
        QTest::addColumn<bool>("malformed"); // else every request fails with 500

        const QSize desktop(1200, 800);
        const QSize mobile(400, 800);
        struct Row {
            const char *name;
            const char *file;
            QVariant extra;
            QSize size;
            const char *path;
        };
        const QList<Row> rows {
            { "desktop search", "DesktopSearchPage.qml", {}, desktop, "/discover" },
            { "mobile search", "MobileSearchPage.qml", {}, mobile, "/discover" },
            { "typing search", "DesktopTypingSearchPage.qml", QStringLiteral("a"), desktop,
                "/flash/search/a" },
            { "desktop results", "DesktopSearchResultPage.qml", QVariantList { QStringLiteral("movies") },
                desktop, "/movies" },
            { "mobile results", "MobileSearchResultPage.qml", QVariantList { QStringLiteral("movies") },
                mobile, "/movies" },
            { "mobile flash results", "MobileSearchResultPage.qml",
                QVariantList { QVariant(), QVariant(), QStringLiteral("a") }, mobile, "/flash/search/a" },
            { "desktop favourites", "DesktopFavoritePage.qml", {}, desktop, "/api/favorite" },
            { "mobile favourites", "MobileFavoritesPage.qml", {}, mobile, "/api/favorite" },
            { "desktop watch list", "DesktopWatchListPage.qml", {}, desktop, "/api/wishlist/movie" },
            { "mobile watch list", "MobileWatchListPage.qml", {}, mobile, "/api/wishlist/movie" },
            { "desktop profile", "DesktopProfilePage.qml", {}, desktop, "/api/user" },
            { "mobile profile", "MobileProfilePage.qml", {}, mobile, "/api/user" },
        };
        for (const Row &row : rows) {
            for (const bool malformed : { false, true }) {
                QTest::newRow(qPrintable(QString::fromLatin1(row.name) + (malformed ? " malformed" : " 500")))
                    << QString::fromLatin1(row.file) << row.extra << row.size << QString::fromLatin1(row.path)
                    << malformed;
            }
        }
    }
    void noticeAndRetry()
    {
        QFETCH(QString, file);
        QFETCH(QVariant, extra);
        QFETCH(QSize, size);
        QFETCH(QString, path);
        QFETCH(bool, malformed);

        ServiceProcess faulty(malformed ? QStringList { QStringLiteral("--malformed"), path }
                                        : QStringList { QStringLiteral("--fail-rate"), QStringLiteral("1") });
        QVERIFY2(faulty.isRunning(), qPrintable(faulty.errorString()));
        const AppSettings healthy = AppSettings::current();
        AppSettings broken = healthy;
        broken.serviceUrl = faulty.baseUrl();
        AppSettings::setCurrent(broken);
        auto restore = qScopeGuard([&] { AppSettings::setCurrent(healthy); });

        UiQmlLoader loader;
        loader.engine()->addImageProvider(QStringLiteral("tinted"), new TintedImageProvider);
        QVariantMap properties;
        if (extra.isValid())
            properties.insert(QStringLiteral("extra"), extra);
        QQuickItem *page = loader.load(file, properties, size);
        QVERIFY2(page, qPrintable(loader.errorString()));

        QTRY_COMPARE_WITH_TIMEOUT(drawnNotice(page), malformed ? kUnreadable : kConnection, 10000);
        const QList<QQuickItem *> retries = drawnNamed(page, u"failureRetry");
        QCOMPARE(retries.size(), 1);
        QQuickItem *retry = retries.first();
        QCOMPARE(retry->property("title").toString(), QStringLiteral("تلاش دوباره"));
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(size))
                    .contains(retry->mapRectToScene(QRectF(0, 0, retry->width(), retry->height()))));
        // A profile fetched by an earlier page stays on show with the notice.
        if (!file.contains(QLatin1String("Profile")))
            QCOMPARE(held(page), 0);
        QTest::qWait(300); // nothing asks again by itself
        QCOMPARE(requestsInLog(faulty, path), 1);

        // The service is back: one tap asks once and the page fills.
        AppSettings::setCurrent(healthy);
        const int before = requestsInLog(m_case.service(), path);
        QTest::mouseClick(loader.window(), Qt::LeftButton, {},
            retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(held(page) > 0, 10000);
        QTRY_COMPARE(drawnNotice(page), QString());
        QVERIFY(!drawn(retry));
        QTest::qWait(100);
        QCOMPARE(requestsInLog(m_case.service(), path), before + 1);
        QCOMPARE(requestsInLog(faulty, path), 1);
    }
};

QTEST_MAIN(TestScreensFailureQml)
#include "test_screens_failure_qml.moc"
