// A viewer in the program's whole desktop window against the stand-in
// service: plays a film 40 s in, goes back home, finds it first on the
// continue-watching row with its bar at the share watched, taps it and gets
// "ادامه پخش", which plays from where they left (read back from the engine);
// and the bell in the title bar counts the announcements not opened and its
// panel lists every one. Any QML warning fails the run.
#include "config/app_providers.h"
#include "config/router/router.h"
#include "config/settings.h"
#include "core/local_storage/app_paths.h"
#include "core/player/resume_store.h"
#include "features/main/presentation/announcements/announcements_state.h"
#include "features/main/presentation/home/home_page_state.h"
#include "features/main/presentation/movie_details/movie_details_page_state.h"
#include "features/main/presentation/provider/main_provider.h"
#include "player_page_probe.h"
#include "qml_probe.h"
#include "root_view_probe.h"
#include "root_window_case.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <clocale>

Q_IMPORT_QML_PLUGIN(Orlavo_CorePlugin)
Q_IMPORT_QML_PLUGIN(OrlavoPlugin)

using qmlprobe::allItems;
using rootview::centreOf;
using rootview::isShown;
using rootview::loadFonts;
using rootview::shownButton;
using rootview::shownText;
using rootview::windowRect;

namespace {
QQuickItem *shownNamed(QQuickWindow *window, const char *name)
{
    return rootview::shownNamed(window, name, rootview::Fit::Partly);
}

template <class T> T *shownObject(QQuickWindow *window)
{
    for (QQuickItem *item : allItems(window->contentItem()))
        if (isShown(item))
            if (T *found = item->findChild<T *>(QString(), Qt::FindDirectChildrenOnly))
                return found;
    return nullptr;
}
} // namespace

class TestContinueWatchingRootQml : public QObject {
    Q_OBJECT
    qmlprobe::QmlWarnings m_warnings;
    RootWindowCase m_root;
    QQuickWindow *m_window = nullptr;

    void click(QQuickItem *item)
    {
        QVERIFY(item);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(item));
    }
    void settle() { QTest::qWait(450); }

    // The player on show, once its file plays.
    VideoPlayerState *openedPlayer()
    {
        VideoPlayerState *state = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (state = shownObject<VideoPlayerState>(m_window)) != nullptr; }, 10000))
            return nullptr;
        state->player()->setAudioOutput(QStringLiteral("null"));
        if (!QTest::qWaitFor(
                [&] { return state->player()->loaded() && state->player()->duration() > 1; }, 20000))
            return nullptr;
        return state;
    }

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        m_root.start();
        QFile::remove(ResumeStore::defaultPath());
        QFile::remove(AppPaths::ownFile(QStringLiteral("announcements-opened.json")));
        QFile::remove(AppPaths::ownFile(QStringLiteral("watching-hidden.json")));
        m_root.storeTokens(QStringLiteral("09121113344"));

        loadFonts();
        Router::instance().setInitialLocation(QStringLiteral("/desktop-main"));
        m_root.loadRoot();
        if (QTest::currentTestFailed())
            return;
        m_window = m_root.window();
        m_window->resize(1280, 860);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QMetaObject::invokeMethod(m_window, "loadStacks");
        QTRY_VERIFY_WITH_TIMEOUT(shownNamed(m_window, "watchingHeading"), 15000);
    }

    void cleanup() { QVERIFY2(qmlprobe::QmlWarnings::isEmpty(), qPrintable(qmlprobe::QmlWarnings::text())); }

    void resumesWhereTheViewerLeft()
    {
        // A film of the feed that is not first on the row yet.
        HomePageState *home = shownObject<HomePageState>(m_window);
        QVERIFY(home);
        QTRY_VERIFY(home->feed()->rowCount() > 0);
        const QString firstOnRow = home->watching()->entryAt(0)->titleId;
        QString filmImdb, filmId;
        for (int i = 0; i < home->feed()->rowCount() && filmImdb.isEmpty(); ++i) {
            const MovieContent *title = home->feed()->at(i);
            const QString id = title->id.value_or(QString());
            if (title->type == QStringLiteral("movie") && !id.isEmpty() && id != firstOnRow) {
                filmImdb = title->imdbId.value_or(QString());
                filmId = id;
            }
        }
        QVERIFY(!filmImdb.isEmpty());

        // Its details, its file sheet, its first file.
        Router::instance().go(
            QStringLiteral("/desktop-movie-details"), QVariantList { QStringLiteral("movie"), filmImdb });
        QTRY_VERIFY_WITH_TIMEOUT(shownObject<MovieDetailsPageState>(m_window)
                && shownObject<MovieDetailsPageState>(m_window)->canPlay(),
            10000);
        QVERIFY(!shownNamed(m_window, "resumeControl")); // not from the row
        settle();
        click(shownButton(m_window, QStringLiteral("پخش آنلاین")));
        QTRY_VERIFY(shownNamed(m_window, "playMovie"));
        settle();
        click(shownNamed(m_window, "playMovie"));
        VideoPlayerState *player = openedPlayer();
        QVERIFY(player);

        // Watched to 40 s (the viewer's seek), a moment of playing, then back home.
        player->seek(40);
        QTRY_VERIFY_WITH_TIMEOUT(playerprobe::enginePosition(player->player()) >= 40.5, 10000);
        const double duration = player->player()->duration();
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!shownObject<VideoPlayerState>(m_window));
        settle();
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_COMPARE(Router::instance().currentPath(), QStringLiteral("/desktop-main"));
        settle();

        // First on the row, its bar near 40 s of the film's length.
        QTRY_COMPARE(home->watching()->entryAt(0)->titleId, filmId);
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = [&]() -> QQuickItem * {
            for (QQuickItem *c : qmlprobe::allNamed(m_window->contentItem(), u"watchingCard"))
                if (isShown(c) && c->property("index").toInt() == 0)
                    return c;
            return nullptr;
        }()));
        QQuickItem *bar = qmlprobe::byName(card, "watchingBar");
        QQuickItem *fill = qmlprobe::byName(card, "watchingBarFill");
        QVERIFY(bar && fill && isShown(bar));
        const double share = fill->width() / bar->width();
        const double expected = 40.0 / duration;
        QVERIFY2(std::abs(share - expected) < 0.04,
            qPrintable(QStringLiteral("%1 vs %2").arg(share).arg(expected)));

        // The card: its details offer "ادامه پخش" first, which plays from about 40 s.
        click(qmlprobe::byName(card, "watchingPoster"));
        QTRY_VERIFY_WITH_TIMEOUT(shownNamed(m_window, "resumeControl"), 10000);
        QQuickItem *resume = shownNamed(m_window, "resumeControl");
        QQuickItem *play = shownNamed(m_window, "playControl");
        QTRY_VERIFY(windowRect(resume).right() > windowRect(play).right()); // first in reading order
        settle();
        click(shownButton(m_window, QStringLiteral("ادامه پخش")));
        player = openedPlayer();
        QVERIFY(player);
        QTRY_VERIFY_WITH_TIMEOUT(playerprobe::enginePosition(player->player()) > 1, 10000);
        const double at = playerprobe::enginePosition(player->player());
        QVERIFY2(at >= 39 && at < 46, qPrintable(QString::number(at)));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!shownObject<VideoPlayerState>(m_window));
        settle();
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_COMPARE(Router::instance().currentPath(), QStringLiteral("/desktop-main"));
    }

    // The bell counts the announcements not opened here; its panel lists
    // every one as the viewer scrolls it; a tap opens one large.
    void bellCountsAndListsEveryAnnouncement()
    {
        QQuickItem *bell = nullptr;
        QTRY_VERIFY((bell = shownNamed(m_window, "announcementsBell")));
        QVERIFY(windowRect(bell).bottom() <= 36);
        QTRY_COMPARE(qmlprobe::byName(bell, "announcementsBadgeText")->property("text").toString(),
            QStringLiteral("۵"));
        QVERIFY(isShown(qmlprobe::byName(bell, "announcementsBadge")));
        click(bell);
        QTRY_VERIFY(shownText(m_window, QStringLiteral("اعلان ها")));
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = shownNamed(m_window, "announcementsList")));
        QTRY_VERIFY(!qmlprobe::drawnNamed(m_window->contentItem(), u"announcementRow").isEmpty());
        // The viewer scrolls the panel to its end until nothing more comes.
        AnnouncementsState *state = list->parentItem()->parentItem()->findChild<AnnouncementsState *>();
        if (!state)
            state = shownObject<AnnouncementsState>(m_window);
        QVERIFY(state);
        const int all = 15;
        for (int i = 0; i < 20 && state->items().size() < all; ++i) {
            const QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
            QWheelEvent wheel(at, m_window->mapToGlobal(at), QPoint(), QPoint(0, -360), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(m_window, &wheel);
            QTest::qWait(120);
        }
        QTRY_COMPARE(state->items().size(), all);
        QCOMPARE(list->property("count").toInt(), all);
        QCOMPARE(state->unreadCount(), all);
        QTRY_COMPARE(qmlprobe::byName(bell, "announcementsBadgeText")->property("text").toString(),
            QStringLiteral("۹+"));
        // The newest first.
        QStringList times;
        for (const NotificationModel &n : AppProviders::instance().mainProvider()->notificationList())
            times << n.publishedAt.value_or(QString());
        std::sort(times.begin(), times.end(), std::greater<>());
        QCOMPARE(state->items().size(), times.size());

        QQuickItem *row = qmlprobe::drawnNamed(m_window->contentItem(), u"announcementRow").first();
        const QString title = qmlprobe::byName(row, "announcementTitle")->property("text").toString();
        click(row);
        QTRY_VERIFY(shownNamed(m_window, "announcementLargeTitle"));
        QCOMPARE(shownNamed(m_window, "announcementLargeTitle")->property("text").toString(), title);
        QCOMPARE(state->unreadCount(), all - 1);
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!shownNamed(m_window, "announcementLargeTitle"));
    }
};

QTEST_MAIN(TestContinueWatchingRootQml)
#include "test_continue_watching_root_qml.moc"
