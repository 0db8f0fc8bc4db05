// The notice of a finished download, as the desktop's notification daemon
// gets it (a fake daemon on a private session bus), and what a click on it
// does: the window comes up on the downloads page. The running transfer's
// progress as a dock listening on the same bus sees it. Skips without dbus-daemon.
#include "config/router/router.h"
#include "core/utils/desktop_notifier.h"
#include "core/utils/platform/desktop/launcher_entry.h"
#include "downloads_test_server.h"
#include "features/main/data/data_source/local/video_storage.h"
#include "features/main/presentation/provider/download_manager_provider.h"
#include "features/main/presentation/widgets/desktop/side_menu_state.h"
#include "private_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <memory>

namespace {
// Serves as both the bus name and the interface name, which are the same text for notifications.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

// The daemon's side: records each Notify and answers with a fresh id.
class FakeNotificationDaemon : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One Notify call as received. The replaced id and the timeout are not kept, as no test looks
    // at them.
    struct Notice {
        QString appName, icon, summary, body;
        QStringList actions;
        QVariantMap hints;
        uint id = 0;
    };
    QList<Notice> notices;

public Q_SLOTS:
    // QtDBus picks the slot by its argument types, so the two unnamed parameters have to stay. The
    // id is built from the size before the append: the first notice gets 40, the second 41.
    uint Notify(const QString &appName, uint, const QString &icon, const QString &summary,
        const QString &body, const QStringList &actions, const QVariantMap &hints, int)
    {
        notices.append({ appName, icon, summary, body, actions, hints, uint(40 + notices.size()) });
        return notices.last().id;
    }
    // Announces support for actions, which a sender can ask about before it offers anything to
    // click.
    QStringList GetCapabilities() { return { QStringLiteral("actions"), QStringLiteral("body") }; }
};

// A dock's side: every launcher-entry update it hears.
class LauncherListener : public QObject {
    Q_OBJECT
public:
    // A progress of -1 means the update carried no such property, which keeps it apart from a real
    // 0.
    struct Update {
        QString uri;
        double progress = -1;
        bool visible = false;
    };
    QList<Update> updates;

public Q_SLOTS:
    // The types here have to match the SLOT() text used when connecting. An update without
    // "progress-visible" counts as hidden.
    void onUpdate(const QString &uri, const QVariantMap &properties)
    {
        updates.append({ uri, properties.value(QStringLiteral("progress"), -1.0).toDouble(),
            properties.value(QStringLiteral("progress-visible")).toBool() });
    }
};

// The tests share one private bus and one fake daemon for the whole run, so notices pile up across
// them. Only the click test leaves the provider's notifier in place, which is why it can expect
// exactly one.
class TestDownloadsFinishedNotice : public QObject {
    Q_OBJECT
    PrivateBus m_bus { QStringLiteral("fake-notification-daemon") };
    QTemporaryDir m_icons;
    FakeNotificationDaemon m_daemon;

    // Sends over the connection that owns the service name, so to the app the signal comes from
    // the daemon itself. A failed check in here only leaves this helper, not the test that called
    // it.
    void emitFromDaemon(const QString &name, const QVariantList &args)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, name);
        signal.setArguments(args);
        QVERIFY(m_bus.connection().send(signal));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase() skips every test in the class.
        if (!PrivateBus::daemonInstalled())
            QSKIP("dbus-daemon is not installed");
        // Before anything opens the session bus or looks for the icon.
        m_bus.start();
        // A failed check inside start() returns only from start(), so the failure has to be looked
        // up here before going on.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_icons.isValid());
        // The standard icon theme layout below a data directory, where a lookup by icon name finds
        // a scalable app icon.
        const QString apps = m_icons.filePath(QStringLiteral("icons/hicolor/scalable/apps"));
        QVERIFY(QDir().mkpath(apps));
        QFile icon(apps + QStringLiteral("/app.orlavo.Orlavo.svg"));
        QVERIFY(icon.open(QIODevice::WriteOnly));
        icon.write("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        icon.close();
        // Replaces the whole list, so the result doesn't depend on whether the system directories
        // have the icon installed.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_icons.path()));

        // The object is registered before the name, so whoever sees the service appear can call it
        // at once.
        QVERIFY(m_bus.connection().registerObject(kPath, &m_daemon, QDBusConnection::ExportAllSlots));
        QVERIFY(m_bus.connection().registerService(kService));
    }

    void cleanupTestCase() { m_bus.stop(); }

    void aClickOnTheFinishedNoticeOpensTheDownloadsPage()
    {
        QTemporaryDir home, downloads;
        DownloadsTestServer server;
        VideoStorage storage(home.path());
        QSignalSpy opened(&storage, &VideoStorage::opened);
        QVERIFY(opened.wait(5000));
        DownloadsModel record;
        record.id = QStringLiteral("a");
        record.title = QStringLiteral("سریال آزمایشی");
        record.episodeTitle = QStringLiteral("فصل یک, قسمت دو");
        record.downloadUrl = server.fileUrl(QStringLiteral("a.mp4"), qint64 { 64 } * 1024);
        storage.box()->put(record.id, record);
        // The provider's own notifier, as the app has it.
        DownloadManagerProvider provider(&storage, std::make_shared<DownloadManager>(downloads.path()));
        // Loads the stored record into the provider, so that enqueue() below can find it by id.
        QVERIFY(provider.readVideoAtDatabase());

        // The viewer is on a title's page, the window minimised away.
        Router &router = Router::instance();
        // Never shown by the test itself, so if it becomes visible later, the router did it.
        QWindow window;
        router.setRootWindow(&window);
        router.setInitialLocation(QStringLiteral("/desktop-main"));
        router.start();
        SideMenuState menu(router, {});
        router.go(QStringLiteral("/desktop-movie-details"),
            QVariantList { QStringLiteral("movie"), QStringLiteral("m1") });
        QCOMPARE(router.currentPath(), QStringLiteral("/desktop-movie-details"));
        QVERIFY(!window.isVisible());

        QSignalSpy finished(&provider, &DownloadManagerProvider::downloadFinished);
        QVERIFY(provider.enqueue(QStringLiteral("a")));
        QVERIFY(finished.wait(10000));
        // The transfer's end and the notice are separate events: Notify still has to cross the
        // bus, so this polls instead of comparing at once.
        QTRY_COMPARE(m_daemon.notices.size(), 1);
        const FakeNotificationDaemon::Notice notice = m_daemon.notices.first();
        QCOMPARE(notice.appName, QStringLiteral("Orlavo"));
        QCOMPARE(notice.icon, QStringLiteral("app.orlavo.Orlavo"));
        QCOMPARE(notice.hints.value(QStringLiteral("desktop-entry")).toString(),
            QStringLiteral("app.orlavo.Orlavo"));
        QCOMPARE(notice.summary, QStringLiteral("دانلود به پایان رسید"));
        QCOMPARE(notice.body, QStringLiteral("سریال آزمایشی - فصل یک, قسمت دو"));
        // Actions come as pairs of key and label, so one action is two entries. "default" is the
        // key for a click on the notice itself.
        QVERIFY(notice.actions.size() >= 2 && notice.actions.first() == QLatin1String("default"));

        // Another app's notice, or another action of ours, changes nothing.
        emitFromDaemon(QStringLiteral("ActionInvoked"), { notice.id + 100, QStringLiteral("default") });
        emitFromDaemon(QStringLiteral("ActionInvoked"), { notice.id, QStringLiteral("other") });
        // There is no event to wait for when nothing should happen, so a fixed pause gives both
        // signals time to arrive.
        QTest::qWait(200);
        QCOMPARE(router.currentPath(), QStringLiteral("/desktop-movie-details"));
        QVERIFY(!window.isVisible());

        // The click raises the window on the downloads section.
        emitFromDaemon(QStringLiteral("ActionInvoked"), { notice.id, QStringLiteral("default") });
        // From here the id and the key both match, and the click takes effect once the signal has
        // crossed the bus.
        QTRY_COMPARE(router.currentPath(), QStringLiteral("/desktop-downloads"));
        QVERIFY(window.isVisible());
        // The downloads page replaces the stack: the details page is gone, not left underneath.
        QCOMPARE(router.paths(), QStringList { QStringLiteral("/desktop-downloads") });
        QCOMPARE(menu.highlighted(), PageNameEnum::downloads);

        // A notice the daemon has closed is forgotten.
        router.go(QStringLiteral("/desktop-main"), {}, true);
        // Sent on the same connection as the click after it, so the app hears of the closing
        // first. The uint gives the signal the argument type the standard interface has.
        emitFromDaemon(QStringLiteral("NotificationClosed"), { notice.id, uint(2) });
        emitFromDaemon(QStringLiteral("ActionInvoked"), { notice.id, QStringLiteral("default") });
        QTest::qWait(200);
        QCOMPARE(router.currentPath(), QStringLiteral("/desktop-main"));
        // The router is a single instance that outlives this test, while the window is local, so
        // the pointer is cleared before the window is destroyed.
        router.setRootWindow(nullptr);
    }

    void theRunningTransferShowsOnTheLauncherEntry()
    {
        LauncherListener dock;
        // The empty service and path match any sender, as a dock can't know beforehand which app
        // will report progress.
        QVERIFY(m_bus.connection().connect(QString(), QString(), QLatin1String(LauncherEntry::kInterface),
            QStringLiteral("Update"), &dock, SLOT(onUpdate(QString, QVariantMap))));
        QTemporaryDir home, downloads;
        DownloadsTestServer server;
        // 2,000,000 bytes in 32 KB chunks make 62 chunks. With a short delay between them, the
        // progress passes through middle values instead of jumping to the end.
        server.setChunkSize(qint64(32) * 1024);
        server.setChunkDelayMs(5);
        VideoStorage storage(home.path());
        QSignalSpy opened(&storage, &VideoStorage::opened);
        QVERIFY(opened.wait(5000));
        DownloadsModel record;
        record.id = QStringLiteral("l");
        record.downloadUrl = server.fileUrl(QStringLiteral("l.mp4"), 2'000'000);
        storage.box()->put(record.id, record);
        DownloadManagerProvider provider(&storage, std::make_shared<DownloadManager>(downloads.path()));
        // Keeps this download's notice away from the shared fake daemon.
        provider.setFinishedNotifier({});
        QVERIFY(provider.readVideoAtDatabase());
        QSignalSpy finished(&provider, &DownloadManagerProvider::downloadFinished);
        QVERIFY(provider.enqueue(QStringLiteral("l")));
        QVERIFY(finished.wait(20000));
        // The last update, the one that hides the bar, may arrive after the transfer has finished,
        // so its arrival is waited for.
        QTRY_VERIFY(!dock.updates.isEmpty() && !dock.updates.last().visible);

        QVERIFY(dock.updates.size() >= 3);
        // 0 to 100 gives 101 whole percents, and the limit leaves room for two more updates, such
        // as the hiding one. One update per chunk of a larger file would go past it.
        QVERIFY(dock.updates.size() <= 103); // whole percents only
        QVERIFY(dock.updates.first().visible);
        // Lies below any real progress, so the first update passes the comparison.
        double last = -1;
        bool sawMiddle = false;
        // Stops one short of the end, because the last update is the hidden one and would fail the
        // visible check.
        for (qsizetype i = 0; i + 1 < dock.updates.size(); ++i) {
            const LauncherListener::Update &u = dock.updates[i];
            QCOMPARE(u.uri, QStringLiteral("application://app.orlavo.Orlavo.desktop"));
            QVERIFY(u.visible);
            // Equal values are allowed, but the bar must not run backwards.
            QVERIFY(u.progress >= last);
            sawMiddle = sawMiddle || (u.progress > 0.1 && u.progress < 0.9);
            last = u.progress;
        }
        QVERIFY(sawMiddle);
    }

    // The phone-shaped screen set opens its own downloads page on top.
    void onTheMobileLayoutTheClickPushesItsDownloadsPage()
    {
        // A router of its own, not the shared instance, so the stack left by the click test plays
        // no part here.
        Router router(nullptr);
        router.setMobileLayout(true);
        router.setInitialLocation(QStringLiteral("/mobile-main"));
        router.start();
        router.showDownloads();
        QCOMPARE(router.paths(),
            (QStringList { QStringLiteral("/mobile-main"), QStringLiteral("/mobile-downloads") }));
        // Asking again while the page is on top adds no second copy: the depth stays at 2, so one
        // step back still leads to the main page.
        router.showDownloads();
        QCOMPARE(router.depth(), 2);
    }
};

// Unlike a guiless main, this one creates a GUI application, which the QWindow in the click test
// needs.
QTEST_MAIN(TestDownloadsFinishedNotice)
#include "test_downloads_finished_notice.moc"
