// The desktop home page itself (DesktopMainPage.qml with the real shared
// state) against servers on 127.0.0.1 that count the feed requests reaching
// them: a failing service is asked once and a notice replaces the spinner, a
// healthy one never gets the same page twice, the end of the feed is not
// asked again while the viewer only looks at it, and posters scrolled back
// into view are not fetched again.
#include "client_recording_server.h"
#include "client_test_kit.h"
#include "config/settings.h"
#include "core/image/rounded_image_provider.h"
#include "core/widgets/photo_widget/image_cache.h"
#include "features/main/presentation/home/home_page_state.h"
#include "qml_probe.h"
#include "qt_quick_leak_suppressions.h"
#include "service_process.h"
#include "ui_fakes.h"
#include "ui_qml_loader.h"

#include <QAccessible>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>
#include <QWheelEvent>
#include <QtTest>

namespace {

using qmlprobe::byName;
using qmlprobe::drawn;

// Wheel turns over the page, as a viewer's mouse sends them.
void wheel(QQuickWindow *window, int notches)
{
    const QPointF at(window->width() / 2.0, window->height() / 2.0);
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, notches < 0 ? 120 : -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window, &event);
        QTest::qWait(16);
    }
}

QMap<QString, int> posterRequestsInLog(const ServiceProcess &service)
{
    static const QRegularExpression line(
        QStringLiteral(R"(^GET (/upload/posters/\S+) )"), QRegularExpression::MultilineOption);
    QMap<QString, int> counts;
    for (const QRegularExpressionMatch &match : line.globalMatch(service.logText()))
        ++counts[match.captured(1)];
    return counts;
}

// The viewer moving the page by `dy` px (within its bounds), one frame.
void scrollBy(QQuickItem *scroll, double dy)
{
    const double max = qMax(0.0, scroll->property("contentHeight").toReal() - scroll->height());
    const double y = qBound(0.0, scroll->property("contentY").toReal() + dy, max);
    scroll->setProperty("contentY", y);
    QTest::qWait(16);
}

int homeRequestsInLog(const ServiceProcess &service)
{
    static const QRegularExpression line(
        QStringLiteral(R"(^GET /home )"), QRegularExpression::MultilineOption);
    return int(service.logText().count(line));
}

// A feed of `full` pages of 12 titles, then pages without titles.
ClientCannedReply feedPage(const ClientRecordedRequest &request, int full)
{
    const QUrlQuery query(QUrl(QString::fromStdString(request.target)));
    const int cursor = query.queryItemValue(QStringLiteral("scrollIndex")).toInt();
    Json items = Json::array();
    for (int i = 0; cursor <= full && i < 12; ++i) {
        const std::string id = "tt" + std::to_string(cursor) + "_" + std::to_string(i);
        items.push_back(Json { { "imdb_id", id }, { "type", "movie" }, { "name", id } });
    }
    const Json body { { "homeContent", { { "mixedContent", items } } }, { "scrollIndex", cursor + 1 } };
    return { 200, body.dump(), int(QRandomGenerator::global()->bounded(60)) };
}

QMap<QString, int> homeCursors(const ClientRecordingServer &server)
{
    QMap<QString, int> cursors;
    for (const auto &r : server.requests())
        if (r.path == "/home")
            ++cursors[QUrlQuery(QUrl(QString::fromStdString(r.target)))
                          .queryItemValue(QStringLiteral("scrollIndex"))];
    return cursors;
}

QStringList feedIds(HomePageState *state)
{
    QStringList ids;
    HomeFeedModel *feed = state->feed();
    for (int i = 0; i < feed->rowCount(); ++i)
        ids << feed->index(i).data(HomeFeedModel::ImdbIdRole).toString();
    return ids;
}

// The box of `item` in its window.
QRectF sceneBox(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Every card of the grid that exists is shown exactly when some of it is in
// the viewport; those in sight are drawn (not the page's colour at their
// middle, where the poster or its placeholder is). Returns the cards in sight.
QList<QQuickItem *> checkCardsShownInSight(QQuickItem *page, QQuickItem *scroll)
{
    const QRectF viewport = sceneBox(scroll);
    const QImage frame = page->window()->grabWindow();
    const QColor background = page->property("color").value<QColor>();
    QList<QQuickItem *> inSight;
    for (QQuickItem *card : qmlprobe::allNamed(page, u"homeCard")) {
        const QRectF box = sceneBox(card);
        const bool seen = box.intersects(viewport) && box.bottom() > viewport.top() + 1
            && box.top() < viewport.bottom() - 1;
        if (card->isVisible() != seen) {
            qWarning() << "card at" << box << "in a viewport" << viewport << "shown:" << card->isVisible();
            return {};
        }
        if (!seen)
            continue;
        const QPoint middle = box.intersected(viewport).center().toPoint();
        if (frame.pixelColor(middle) == background) {
            qWarning() << "card at" << box << "not drawn at" << middle;
            return {};
        }
        inSight << card;
    }
    return inSight;
}

// The client and its pictures at `baseUrl`, signed-in tokens in `tokensDir`.
void pointClientAt(const QString &baseUrl, const QString &tokensDir)
{
    clienttest::setUp(baseUrl, tokensDir, 2000);
    AppSettings settings = AppSettings::current();
    settings.mediaUrl = baseUrl;
    AppSettings::setCurrent(settings);
}

// The page against the stand-in service, its pictures through the app's
// image cache in a folder of its own.
struct ServedHomePage {
    ServiceProcess service { QStringList { QStringLiteral("--client-key"), QStringLiteral("testkey123") } };
    QTemporaryDir cacheDir;
    ImageCacheFactory imageCache { cacheDir.path() };
    UiQmlLoader loader;
    QQuickItem *page = nullptr;

    // Empty when the page is up, else why not.
    QString open(const QString &tokensDir)
    {
        if (!service.isRunning())
            return service.errorString();
        pointClientAt(service.baseUrl(), tokensDir);
        rounded_image::clearDecodedPictures();
        loader.engine()->setNetworkAccessManagerFactory(&imageCache);
        page = loader.load(QStringLiteral("DesktopMainPage.qml"), {}, QSize(1200, 800));
        return page ? QString() : loader.errorString();
    }
};

} // namespace

class TestUiHomeQml : public QObject {
    Q_OBJECT
    qmlprobe::QmlWarnings m_warnings;
    uifakes::CrashReportsInTempDir m_reports;
    QTemporaryDir m_tokens;

    void pointAt(const QString &baseUrl) { pointClientAt(baseUrl, m_tokens.path()); }

private slots:
    void initTestCase() { QVERIFY(m_tokens.isValid()); }

    void init() { qmlprobe::QmlWarnings::clear(); }
    void cleanup() { QVERIFY2(qmlprobe::QmlWarnings::isEmpty(), qPrintable(qmlprobe::QmlWarnings::text())); }

    // The stand-in service failing every feed request in three ways: the
    // page asks once, shows the notice instead of a spinner, and asks again
    // only when the viewer taps the retry control.
    void failingServiceIsAskedOnce_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QString>("notice");
        const QString connection = QStringLiteral("ارتباط با سرور برقرار نشد.");
        QTest::newRow("500") << QStringList { QStringLiteral("--fail-rate"), QStringLiteral("1") }
                             << connection;
        QTest::newRow("dropped") << QStringList { QStringLiteral("--drop-rate"), QStringLiteral("1") }
                                 << connection;
        QTest::newRow("malformed") << QStringList { QStringLiteral("--malformed"), QStringLiteral("/home") }
                                   << QStringLiteral("پاسخ سرور قابل خواندن نبود.");
    }
    void failingServiceIsAskedOnce()
    {
        QFETCH(QStringList, faults);
        QFETCH(QString, notice);
        ServiceProcess service(
            QStringList { QStringLiteral("--client-key"), QStringLiteral("testkey123") } + faults);
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        pointAt(service.baseUrl());

        UiQmlLoader loader;
        QQuickItem *page = loader.load(QStringLiteral("DesktopMainPage.qml"), {}, QSize(1200, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        auto *state = page->findChild<HomePageState *>();
        QVERIFY(state);
        QTRY_VERIFY_WITH_TIMEOUT(state->failed(), 10000);
        QTRY_VERIFY(drawn(byName(page, "homeFailedText")));
        // The shared feed may still say how the previous page failed until this one's answer.
        QTRY_COMPARE_WITH_TIMEOUT(byName(page, "homeFailedText")->property("text").toString(), notice, 10000);
        QVERIFY(drawn(byName(page, "homeRetry")));

        // A viewer looking at it and turning the wheel for 5 s: nothing more
        // is asked (at most 10 in 30 s is the bound; 2 in 5 s scaled).
        for (int i = 0; i < 25; ++i) {
            wheel(loader.window(), i % 2 ? 2 : -2);
            QTest::qWait(150);
        }
        const int asked = homeRequestsInLog(service);
        QVERIFY2(asked >= 1 && asked <= 2, qPrintable(QString::number(asked)));
        QVERIFY(!state->isLoading());
        QVERIFY(drawn(byName(page, "homeFailedText")));

        // The retry control asks once more, and the notice comes back.
        QQuickItem *retry = byName(page, "homeRetry");
        const QPointF centre = retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2));
        QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centre.toPoint());
        QTRY_COMPARE(homeRequestsInLog(service), asked + 1);
        QTRY_VERIFY_WITH_TIMEOUT(state->failed() && drawn(byName(page, "homeFailedText")), 10000);
        QTest::qWait(500);
        QCOMPARE(homeRequestsInLog(service), asked + 1);
    }

    // Twenty starts, the feed and the slides answering in either order: no
    // page is asked for twice and no title shows twice.
    void healthyStartsAskEachPageOnce()
    {
        ClientRecordingServer server;
        pointAt(server.baseUrl());
        for (int start = 0; start < 20; ++start) {
            server.clear();
            server.respond("/home", [](const ClientRecordedRequest &r) { return feedPage(r, 3); });
            server.respond("/home/slideshow", [](const ClientRecordedRequest &) {
                return ClientCannedReply { 200, R"([{"imdbId":"tt9","type":"movie"}])",
                    int(QRandomGenerator::global()->bounded(60)) };
            });
            UiQmlLoader loader;
            QQuickItem *page = loader.load(QStringLiteral("DesktopMainPage.qml"), {}, QSize(1200, 800));
            QVERIFY2(page, qPrintable(loader.errorString()));
            auto *state = page->findChild<HomePageState *>();
            QVERIFY(state);
            QTRY_VERIFY_WITH_TIMEOUT(state->feed()->count() >= 12 && !state->isLoading(), 5000);
            QTest::qWait(250); // a second request would have gone by now

            const QMap<QString, int> cursors = homeCursors(server);
            for (auto it = cursors.begin(); it != cursors.end(); ++it)
                QVERIFY2(it.value() == 1,
                    qPrintable(QStringLiteral("start %1: page %2 asked %3 times")
                                   .arg(start)
                                   .arg(it.key())
                                   .arg(it.value())));
            QCOMPARE(cursors.value(QStringLiteral("1")), 1);
            const QStringList ids = feedIds(state);
            QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
        }
    }

    // At the end of the feed (pages without titles) the page asks nothing
    // while the viewer only looks, or scrolls there.
    void endOfFeedIsNotAskedAgainWhileIdle()
    {
        ClientRecordingServer server;
        pointAt(server.baseUrl());
        server.respond("/home", [](const ClientRecordedRequest &r) { return feedPage(r, 2); });
        server.reply("/home/slideshow", { 200, "[]" });
        UiQmlLoader loader;
        QQuickItem *page = loader.load(QStringLiteral("DesktopMainPage.qml"), {}, QSize(1200, 800));
        QVERIFY2(page, qPrintable(loader.errorString()));
        auto *state = page->findChild<HomePageState *>();
        auto *scroll = byName(page, "homeScroll");
        QTRY_VERIFY_WITH_TIMEOUT(state->feed()->count() >= 12 && !state->isLoading(), 5000);

        // Down to the very end: page 3 comes back empty.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                scrollBy(scroll, 400);
                return homeCursors(server).contains(QStringLiteral("3")) && !state->isLoading();
            }(),
            10000);
        QCOMPARE(state->feed()->count(), 24);
        QTest::qWait(300);
        const int before = int(server.requests().size());
        QTest::qWait(2000);
        QCOMPARE(int(server.requests().size()), before);
        QVERIFY(!state->failed());
        QVERIFY(!state->isLoading());

        // Nor while the viewer moves about the end: the empty page ended the feed.
        for (int move = 0; move < 3; ++move) {
            scrollBy(scroll, -150);
            scrollBy(scroll, 400);
            QTest::qWait(150);
        }
        QTest::qWait(300);
        QCOMPARE(homeCursors(server).value(QStringLiteral("3")), 1);
        QCOMPARE(int(server.requests().size()), before);
        // Starting over (a pull, or the page opened again) asks from the top.
        state->start();
        QTRY_COMPARE(homeCursors(server).value(QStringLiteral("1")), 2);
    }

    // Cards kept ready out of sight are hidden (out of what each frame of
    // the slides draws); scrolled to, they come back drawn, down the feed
    // and back at the top.
    void cardsOutOfSightAreHiddenAndComeBackDrawn()
    {
        ServedHomePage home;
        const QString failed = home.open(m_tokens.path());
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QQuickItem *page = home.page;
        auto *state = page->findChild<HomePageState *>();
        auto *scroll = byName(page, "homeScroll");
        QVERIFY(state && scroll);
        QTRY_VERIFY_WITH_TIMEOUT(state->feed()->count() > 12 && !state->isLoading(), 10000);
        const auto cardsMade = [page] { return qmlprobe::allNamed(page, u"homeCard").size(); };

        // At the top the viewport shows the first row in part; the view keeps
        // more rows ready below the fold.
        QTRY_VERIFY(!checkCardsShownInSight(page, scroll).isEmpty());
        QVERIFY(cardsMade() > checkCardsShownInSight(page, scroll).size());

        for (const double step : { 500.0, 700.0, 1300.0, -900.0, -5000.0 }) {
            scrollBy(scroll, step);
            QTRY_VERIFY2(!checkCardsShownInSight(page, scroll).isEmpty(),
                qPrintable(QStringLiteral("after %1 px to %2")
                               .arg(step)
                               .arg(scroll->property("contentY").toReal())));
        }
        QCOMPARE(scroll->property("contentY").toReal(), 0.0);
    }

    // The slides kept off the path are hidden; a turn brings the next one
    // in drawn, with its name.
    void slidesOffThePathAreHiddenAndTurnInDrawn()
    {
        ServedHomePage home;
        const QString failed = home.open(m_tokens.path());
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QQuickItem *page = home.page;
        QQuickItem *slideshow = byName(page, "homeSlideshow");
        QVERIFY(slideshow);
        QTRY_VERIFY_WITH_TIMEOUT(slideshow->property("slides").toList().size() > 3, 10000);
        const QColor background = page->property("color").value<QColor>();
        const auto pictures = [slideshow] { return qmlprobe::allNamed(slideshow, u"networkPicture"); };
        // The slides on show: the one in the middle and a part of each neighbour.
        const auto shown = [&] {
            int count = 0;
            for (QQuickItem *picture : pictures())
                count += picture->isVisible() ? 1 : 0;
            return count;
        };
        const auto middleDrawn = [&] {
            const QPoint middle = sceneBox(slideshow).center().toPoint();
            return page->window()->grabWindow().pixelColor(middle) != background;
        };
        slideshow->forceActiveFocus(); // the arrows turn it; the timer waits
        const auto name = [slideshow] {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(slideshow);
            return face ? face->text(QAccessible::Name) : QString();
        };
        for (int turn = 0; turn < 4; ++turn) {
            const QString before = name();
            QTest::keyClick(page->window(), Qt::Key_Left);
            QTRY_VERIFY(name() != before);
            QTRY_VERIFY(pictures().size() > 3 && shown() == 3);
            QTRY_VERIFY(middleDrawn());
        }
    }

    // The whole feed scrolled down and back up: every poster reaches the
    // service once; on the way back they come from the app's caches.
    void postersAreFetchedOnceWhileScrollingDownAndBack()
    {
        ServedHomePage home;
        const QString failed = home.open(m_tokens.path());
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QQuickItem *page = home.page;
        auto *state = page->findChild<HomePageState *>();
        auto *scroll = byName(page, "homeScroll");
        QVERIFY(state && scroll);
        QTRY_VERIFY_WITH_TIMEOUT(state->feed()->count() > 0 && !state->isLoading(), 10000);

        // Down to the end of the feed, a few rows at a time.
        const auto atEnd = [&] {
            return scroll->property("contentY").toReal() + scroll->height()
                >= scroll->property("contentHeight").toReal() - 1;
        };
        int stillAtEnd = 0;
        for (int turn = 0; turn < 2000 && stillAtEnd < 20; ++turn) {
            scrollBy(scroll, 150);
            stillAtEnd = atEnd() && !state->isLoading() ? stillAtEnd + 1 : 0;
        }
        QVERIFY(atEnd());
        const int titles = state->feed()->count();
        QVERIFY2(titles > 150, qPrintable(QString::number(titles)));
        QTest::qWait(1500); // the last posters arrive

        // And back to the top.
        for (int turn = 0; turn < 2000 && scroll->property("contentY").toReal() > 0; ++turn)
            scrollBy(scroll, -150);
        QCOMPARE(scroll->property("contentY").toReal(), 0.0);
        QTest::qWait(1500);

        const QMap<QString, int> all = posterRequestsInLog(home.service);
        QVERIFY2(all.size() >= titles / 2, qPrintable(QString::number(all.size())));
        for (auto it = all.begin(); it != all.end(); ++it)
            QVERIFY2(it.value() == 1,
                qPrintable(QStringLiteral("%1 asked %2 times").arg(it.key()).arg(it.value())));
    }
};

QTEST_MAIN(TestUiHomeQml)
#include "test_ui_home_qml.moc"
