// The continue-watching row on both home pages (the real QML and shared
// state) against servers on 127.0.0.1 that count the watching-list requests
// reaching them: one page at start, the next only after the viewer drags the
// row near its end, a failed page not asked again on its own, none at all
// when signed out; the row drawn between the slides (or the stories) and the
// feed with posters, names, bars and an episode's label (pictures of both
// pages go to ORLAVO_SHOTS_DIR when it is set).
#include "client_recording_server.h"
#include "client_test_kit.h"
#include "config/app_providers.h"
#include "config/settings.h"
#include "core/local_storage/app_paths.h"
#include "core/player/resume_store.h"
#include "features/main/presentation/home/home_page_state.h"
#include "features/main/presentation/provider/main_provider.h"
#include "qml_probe.h"
#include "qt_quick_leak_suppressions.h"
#include "service_process.h"
#include "service_sign_in.h"
#include "ui_fakes.h"
#include "ui_qml_loader.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QtTest>

using qmlprobe::byName;
using qmlprobe::drawn;
using qmlprobe::drawnNamed;

namespace {
// "GET /api/watching-list?scrollIndex=N" lines of the service's log, as the cursors asked.
QStringList watchingCursorsInLog(const ServiceProcess &service)
{
    static const QRegularExpression line(QStringLiteral(R"(^GET /api/watching-list\S*scrollIndex=(\d+))"),
        QRegularExpression::MultilineOption);
    QStringList cursors;
    for (const QRegularExpressionMatch &match : line.globalMatch(service.logText()))
        cursors << match.captured(1);
    return cursors;
}

int watchingRequestsInLog(const ServiceProcess &service)
{
    static const QRegularExpression line(
        QStringLiteral(R"(^GET /api/watching-list)"), QRegularExpression::MultilineOption);
    return int(service.logText().count(line));
}

QStringList watchingCursors(const ClientRecordingServer &server)
{
    QStringList cursors;
    for (const auto &r : server.requests())
        if (r.path == "/api/watching-list")
            cursors << QUrlQuery(QUrl(QString::fromStdString(r.target)))
                           .queryItemValue(QStringLiteral("scrollIndex"));
    return cursors;
}

// The viewer drags the row by `dx` px with the mouse (positive: to the right).
void dragRow(QQuickWindow *window, QQuickItem *row, int dx)
{
    const QPointF start = row->mapToScene(QPointF(row->width() / 2, row->height() / 3));
    QTest::mousePress(window, Qt::LeftButton, {}, start.toPoint());
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        const int x = dx * i / steps; // whole pixels, as a mouse moves
        QTest::mouseMove(window, (start + QPointF(x, 0)).toPoint(), 16);
    }
    // Held still a moment before letting go: the row barely flicks on.
    QTest::mouseRelease(window, Qt::LeftButton, {}, (start + QPointF(dx, 0)).toPoint(), 300);
    // The flick comes to rest.
    QTRY_VERIFY_WITH_TIMEOUT(!row->property("moving").toBool(), 5000);
}

// A page of `count` movies at `cursor`, the next cursor named while `more`.
std::string watchingPage(int cursor, int count, bool more)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(cursor * 100 + i + 1);
        list.push_back(
            Json { { "type", "movie" }, { "id", id }, { "imdbId", "tt" + id }, { "name", "film " + id },
                { "image", "posters/" + id + ".jpg" }, { "percentageWatch", 50.5 }, { "detail", "" } });
    }
    Json page { { "watchingList", list } };
    if (more)
        page["scrollIndex"] = cursor + 1;
    return page.dump();
}
} // namespace

class TestContinueWatchingQml : public QObject {
    Q_OBJECT
    qmlprobe::QmlWarnings m_warnings;
    uifakes::CrashReportsInTempDir m_reports;
    QTemporaryDir m_tokens;

    // The page loaded at `size`, its state and its row, once the row shows.
    struct Home {
        UiQmlLoader loader;
        QQuickItem *page = nullptr;
        HomePageState *state = nullptr;
        QQuickItem *row = nullptr;
    };
    void openHome(Home &h, const QString &file, QSize size = QSize(1200, 800))
    {
        h.page = h.loader.load(file, {}, size);
        QVERIFY2(h.page, qPrintable(h.loader.errorString()));
        h.state = h.page->findChild<HomePageState *>();
        QVERIFY(h.state);
        QTRY_VERIFY_WITH_TIMEOUT(drawn(byName(h.page, "watchingHeading")), 10000);
        h.row = byName(h.page, "watchingList");
        QVERIFY(h.row);
        QTRY_VERIFY(!drawnNamed(h.page, u"watchingCard").isEmpty());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tokens.isValid());
        QFile::remove(ResumeStore::defaultPath());
    }
    void init()
    {
        qmlprobe::QmlWarnings::clear();
        // Titles hidden by an earlier case (or run) would be missing from the row.
        QFile::remove(AppPaths::ownFile(QStringLiteral("watching-hidden.json")));
    }
    void cleanup()
    {
        uifakes::settleAnswers();
        QVERIFY2(qmlprobe::QmlWarnings::isEmpty(), qPrintable(qmlprobe::QmlWarnings::text()));
    }

    // Signed out, both layouts: no row, and the service never hears of the list.
    void signedOutAsksNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("desktop") << QStringLiteral("DesktopMainPage.qml");
        QTest::newRow("phone") << QStringLiteral("MobileMainPage.qml");
    }
    void signedOutAsksNothing()
    {
        QFETCH(QString, file);
        ServiceProcess service(QStringList { QStringLiteral("--client-key"), QStringLiteral("testkey123") });
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        clienttest::setUp(service.baseUrl(), m_tokens.path());
        clienttest::storeTokens(QString(), QString());
        UiQmlLoader loader;
        QQuickItem *page = loader.load(file, {}, QSize(1000, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(!drawnNamed(page, u"homeCard").isEmpty(), 10000);
        QTest::qWait(500);
        QCOMPARE(watchingRequestsInLog(service), 0);
        QVERIFY(!drawn(byName(page, "watchingHeading")));
        QVERIFY(drawnNamed(page, u"watchingCard").isEmpty());
    }

    // Signed in at the stand-in service: one page at start; the next only
    // once the viewer drags the row near its end; then the last.
    void rowPagesOnlyOnRealScrolling()
    {
        ServiceProcess service(QStringList { QStringLiteral("--log-queries") });
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        QVERIFY(signInClient(service, m_tokens.path(), QStringLiteral("09121110001")));
        Home h;
        openHome(h, QStringLiteral("DesktopMainPage.qml"));
        QTRY_COMPARE(watchingCursorsInLog(service), QStringList { "0" });
        QTRY_COMPARE(h.state->watching()->count(), 10);
        // Looking only, with the page settling: nothing more.
        QTest::qWait(800);
        QCOMPARE(watchingCursorsInLog(service), QStringList { "0" });

        // A short drag, far from the end, asks nothing.
        dragRow(h.loader.window(), h.row, 60);
        QTest::qWait(300);
        QCOMPARE(watchingCursorsInLog(service), QStringList { "0" });
        // Dragged on towards the end (right to left: the end is on the left,
        // so rightwards): each page is asked once, in order, while the viewer
        // scrolls, and nothing while the row rests.
        const QStringList all { "0", "1", "2" };
        for (int i = 0; i < 24 && watchingCursorsInLog(service).size() < all.size(); ++i) {
            dragRow(h.loader.window(), h.row, 400);
            QTest::qWait(400); // a page lands
            const QStringList asked = watchingCursorsInLog(service);
            QCOMPARE(asked, all.mid(0, asked.size()));
            QTest::qWait(400);
            QCOMPARE(watchingCursorsInLog(service), asked);
        }
        QCOMPARE(watchingCursorsInLog(service), all);
        // 24 entries, less a title the seed drew twice.
        QTRY_VERIFY(h.state->watching()->count() > 20);
        // The service named no further page: the end of the row asks nothing.
        for (int i = 0; i < 3; ++i) {
            dragRow(h.loader.window(), h.row, -200);
            dragRow(h.loader.window(), h.row, 400);
        }
        QTest::qWait(300);
        QCOMPARE(watchingCursorsInLog(service), all);
    }

    // A page that fails is not asked again while the viewer only looks or
    // the page lays out; the viewer's next drag (past the back-off) asks it.
    void failedPageIsNotRepeated()
    {
        ClientRecordingServer server;
        std::atomic<int> secondPages { 0 };
        server.respond(
            "/api/watching-list", [&secondPages](const ClientRecordedRequest &r) -> ClientCannedReply {
                const int cursor = QUrlQuery(QUrl(QString::fromStdString(r.target)))
                                       .queryItemValue(QStringLiteral("scrollIndex"))
                                       .toInt();
                if (cursor == 0)
                    return { 200, watchingPage(0, 10, true), 20 };
                if (secondPages++ == 0)
                    return { 500, "{}", 20 };
                return { 200, watchingPage(cursor, 10, false), 20 };
            });
        server.reply("/home", { 200, R"({"homeContent":{"mixedContent":[]},"scrollIndex":2})", 0 });
        server.fallback({ 200, "[]", 0 });
        clienttest::setUp(server.baseUrl(), m_tokens.path(), 3000);
        clienttest::storeTokens(QStringLiteral("access"), QStringLiteral("refresh"));
        AppSettings settings = AppSettings::current();
        settings.mediaUrl = server.baseUrl();
        AppSettings::setCurrent(settings);

        Home h;
        openHome(h, QStringLiteral("DesktopMainPage.qml"));
        QTRY_COMPARE(watchingCursors(server), QStringList { "0" });
        QTRY_COMPARE(h.state->watching()->count(), 10);
        for (int i = 0; i < 6 && watchingCursors(server).size() < 2; ++i)
            dragRow(h.loader.window(), h.row, 500);
        QTRY_COMPARE(watchingCursors(server), (QStringList { "0", "1" }));
        QTRY_VERIFY(!AppProviders::instance().mainProvider()->isWatchingLoading());
        QVERIFY(AppProviders::instance().mainProvider()->watchingFailed());
        // The window resized and the page re-laid out: no scroll, no request.
        h.loader.window()->resize(1100, 800);
        h.page->setSize(QSizeF(1100, 800));
        QTest::qWait(1500);
        QCOMPARE(watchingCursors(server).size(), 2);
        QCOMPARE(h.state->watching()->count(), 10);
        // The viewer drags again: asked once more, and it comes.
        QTest::qWait(600);
        for (int i = 0; i < 4 && watchingCursors(server).size() < 3; ++i) {
            dragRow(h.loader.window(), h.row, -150);
            dragRow(h.loader.window(), h.row, 300);
            QTest::qWait(300);
        }
        QTRY_COMPARE(watchingCursors(server), (QStringList { "0", "1", "1" }));
        QTRY_COMPARE(h.state->watching()->count(), 20);
    }

    // The desktop's remove control asks "از لیست ادامه تماشا حذف شود؟"; "خیر"
    // keeps the card, "بله" takes it off the row on this device, for good.
    void removeAsksThenHides()
    {
        ServiceProcess service(QStringList { QStringLiteral("--quiet") });
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        QVERIFY(signInClient(service, m_tokens.path(), QStringLiteral("09121110003")));
        QFile::remove(AppPaths::ownFile(QStringLiteral("watching-hidden.json")));
        Home h;
        openHome(h, QStringLiteral("DesktopMainPage.qml"));
        QTRY_COMPARE(h.state->watching()->count(), 10);
        const auto firstCard = [&]() -> QQuickItem * {
            for (QQuickItem *c : drawnNamed(h.page, u"watchingCard"))
                if (c->property("index").toInt() == 0)
                    return c;
            return nullptr;
        };
        const auto click = [&](QQuickItem *item) {
            QVERIFY(item);
            QTest::mouseClick(h.loader.window(), Qt::LeftButton, {},
                item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        };
        const QString first = h.state->watching()->entryAt(0)->titleId;
        QTRY_VERIFY(firstCard());
        QTest::qWait(300); // the row's last layout settles
        click(byName(firstCard(), "watchingRemove"));
        QTRY_VERIFY(drawn(byName(h.loader.window()->contentItem(), "watchingRemoveQuestion")));
        QCOMPARE(
            byName(h.loader.window()->contentItem(), "watchingRemoveQuestion")->property("text").toString(),
            QStringLiteral("از لیست ادامه تماشا حذف شود؟"));
        click(byName(h.loader.window()->contentItem(), "watchingRemoveNo"));
        QTRY_VERIFY(!drawn(byName(h.loader.window()->contentItem(), "watchingRemoveQuestion")));
        QCOMPARE(h.state->watching()->entryAt(0)->titleId, first);

        click(byName(firstCard(), "watchingRemove"));
        QTRY_VERIFY(drawn(byName(h.loader.window()->contentItem(), "watchingRemoveYes")));
        click(byName(h.loader.window()->contentItem(), "watchingRemoveYes"));
        QTRY_COMPARE(h.state->watching()->count(), 9);
        QVERIFY(h.state->watching()->entryAt(0)->titleId != first);
        // The page opened again: the service still lists it, the row does not.
        Home again;
        openHome(again, QStringLiteral("DesktopMainPage.qml"));
        QTRY_COMPARE(again.state->watching()->count(), 9);
        for (const ContinueWatchingEntry &e : again.state->watching()->entries())
            QVERIFY(e.titleId != first);
    }

    // The row between the slides (phone: the stories) and the feed, with
    // posters, names, bars and an episode's label; pictures kept for a look.
    void rowSitsAboveTheFeed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("above");
        QTest::addColumn<QString>("below");
        QTest::addColumn<QSize>("size");
        QTest::newRow("desktop") << QStringLiteral("DesktopMainPage.qml") << QStringLiteral("homeSlideshow")
                                 << QStringLiteral("homeGrid") << QSize(1200, 900);
        QTest::newRow("phone") << QStringLiteral("MobileMainPage.qml") << QStringLiteral("storyThumbnails")
                               << QStringLiteral("homeCards") << QSize(420, 900);
    }
    void rowSitsAboveTheFeed()
    {
        QFETCH(QString, file);
        QFETCH(QString, above);
        QFETCH(QString, below);
        QFETCH(QSize, size);
        ServiceProcess service(QStringList { QStringLiteral("--quiet") });
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        QVERIFY(signInClient(service, m_tokens.path(), QStringLiteral("09121110002")));
        Home h;
        openHome(h, file, size);
        QQuickItem *heading = byName(h.page, "watchingHeading");
        QTRY_VERIFY(!drawnNamed(h.page, u"homeCard").isEmpty());
        // With ORLAVO_SHOTS_DIR set, a picture of the page goes there.
        if (const QString dir = qEnvironmentVariable("ORLAVO_SHOTS_DIR"); !dir.isEmpty()) {
            QTest::qWait(1200); // the posters come in
            QDir().mkpath(dir);
            QVERIFY(h.loader.window()->grabWindow().save(
                dir + QStringLiteral("/home-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()))));
        }
        QQuickItem *feed = byName(h.page, below.toLatin1().constData());
        QVERIFY(feed);
        QTRY_VERIFY(feed->isVisible());
        QTRY_VERIFY2(
            h.row->mapToScene(QPointF(0, h.row->height())).y() <= feed->mapToScene(QPointF(0, 0)).y(),
            qPrintable(QStringLiteral("%1 %2")
                           .arg(h.row->mapToScene(QPointF(0, h.row->height())).y())
                           .arg(feed->mapToScene(QPointF(0, 0)).y())));
        QQuickItem *top = byName(h.page, above.toLatin1().constData());
        QTRY_VERIFY(top && top->isVisible() && top->height() > 0);
        QTRY_VERIFY(top->mapToScene(QPointF(0, top->height())).y() <= heading->mapToScene(QPointF(0, 0)).y());
        // The heading ends at the row's start (its right edge).
        const double rowRight = h.row->mapToScene(QPointF(h.row->width(), 0)).x();
        const double textRight = heading->mapToScene(QPointF(heading->width(), 0)).x();
        QVERIFY2(std::abs(rowRight - textRight) <= 24,
            qPrintable(QStringLiteral("%1 %2").arg(rowRight).arg(textRight)));
        // The first card is at the start, on the right.
        QQuickItem *first = nullptr, *second = nullptr;
        for (QQuickItem *c : drawnNamed(h.page, u"watchingCard")) {
            if (c->property("index").toInt() == 0)
                first = c;
            else if (c->property("index").toInt() == 1)
                second = c;
        }
        QVERIFY(first && second);
        QVERIFY(first->mapToScene(QPointF(0, 0)).x() > second->mapToScene(QPointF(0, 0)).x());

        QTRY_VERIFY(!drawnNamed(h.page, u"watchingBar").isEmpty());
        QVERIFY(!drawnNamed(h.page, u"watchingPoster").isEmpty());
        bool labelled = false;
        for (QQuickItem *label : drawnNamed(h.page, u"watchingEpisode"))
            labelled = labelled || label->property("text").toString().startsWith(QStringLiteral("فصل "));
        for (int i = 0; !labelled && i < h.state->watching()->count(); ++i)
            labelled = !h.state->watching()
                            ->index(i)
                            .data(ContinueWatchingModel::EpisodeLabelRole)
                            .toString()
                            .isEmpty();
        QVERIFY(labelled);
        QTest::qWait(1200); // the posters come in
        const QString shot
            = QStringLiteral("/tmp/continue-home-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()));
        h.loader.window()->grabWindow().save(shot);
    }
};

QTEST_MAIN(TestContinueWatchingQml)
#include "test_continue_watching_qml.moc"
