// Keeping the screen awake while a video plays, against fake desktop services
// on a private session bus: the screen saver service when there is one, the
// desktop portal when there is not (or it refuses), nothing when neither is
// there. Skips without dbus-daemon.
#include "core/player/keep_awake.h"
#include "player_media.h"
#include "player_stage.h"
#include "private_bus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>
#include <memory>

namespace {
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kReason = QStringLiteral("در حال پخش ویدیو");
} // namespace

// What the fakes were asked, in order: "Inhibit Orlavo|reason", "UnInhibit 7",
// "portal 8|reason", "Close /path".
struct BusLog {
    QStringList calls;
};

class FakeScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit FakeScreenSaver(BusLog &log)
        : m_log(log)
    {
    }
    bool refuse = false;

public Q_SLOTS:
    uint Inhibit(const QString &app, const QString &reason)
    {
        m_log.calls << QStringLiteral("Inhibit %1|%2").arg(app, reason);
        if (refuse)
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("refused"));
        return 7;
    }
    void UnInhibit(uint cookie) { m_log.calls << QStringLiteral("UnInhibit %1").arg(cookie); }

private:
    BusLog &m_log;
};

class FakePortalRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    FakePortalRequest(BusLog &log, QDBusConnection &bus, QString path)
        : m_log(log)
        , m_bus(bus)
        , m_path(std::move(path))
    {
    }

public Q_SLOTS:
    void Close()
    {
        m_log.calls << QStringLiteral("Close ") + m_path;
        m_bus.unregisterObject(m_path);
        deleteLater();
    }

private:
    BusLog &m_log;
    QDBusConnection &m_bus;
    QString m_path;
};

class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
    FakePortal(BusLog &log, QDBusConnection &bus)
        : m_log(log)
        , m_bus(bus)
    {
    }
    bool refuse = false;
    void restartNumbering() { m_serial = 0; }

public Q_SLOTS:
    QDBusObjectPath Inhibit(const QString &, uint flags, const QVariantMap &options)
    {
        m_log.calls << QStringLiteral("portal %1|%2")
                           .arg(flags)
                           .arg(options.value(QStringLiteral("reason")).toString());
        if (refuse) {
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("refused"));
            return {};
        }
        const QString path
            = QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/t%1").arg(++m_serial);
        auto *request = new FakePortalRequest(m_log, m_bus, path);
        request->setParent(this);
        m_bus.registerObject(path, request, QDBusConnection::ExportAllSlots);
        return QDBusObjectPath(path);
    }

private:
    BusLog &m_log;
    QDBusConnection &m_bus;
    int m_serial = 0;
};

class TestPlayerKeepAwake : public QObject {
    Q_OBJECT
    PrivateBus m_bus { QStringLiteral("fake-desktop") }; // the fakes' own connection
    QTemporaryDir m_dir;
    QString m_clip;
    BusLog m_log;
    std::unique_ptr<FakeScreenSaver> m_screenSaver;
    std::unique_ptr<FakePortal> m_portal;

    void offer(const QString &service, bool on)
    {
        if (on)
            QVERIFY(m_bus.connection().registerService(service));
        else
            m_bus.connection().unregisterService(service);
    }

private Q_SLOTS:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        if (!PrivateBus::daemonInstalled())
            QSKIP("dbus-daemon is not installed");
        m_bus.start();
        if (QTest::currentTestFailed())
            return;
        m_screenSaver = std::make_unique<FakeScreenSaver>(m_log);
        m_portal = std::make_unique<FakePortal>(m_log, m_bus.connection());
        QVERIFY(m_bus.connection().registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"),
            m_screenSaver.get(), QDBusConnection::ExportAllSlots));
        QVERIFY(m_bus.connection().registerObject(QStringLiteral("/org/freedesktop/portal/desktop"),
            m_portal.get(), QDBusConnection::ExportAllSlots));
        QVERIFY(m_dir.isValid());
        m_clip = PlayerMedia::makeClip(m_dir.path(), QStringLiteral("clip.mkv"), false, 20);
        QVERIFY(!m_clip.isEmpty());
    }

    void cleanupTestCase()
    {
        m_bus.stop();
        m_portal.reset();
        m_screenSaver.reset();
    }

    void init()
    {
        m_log.calls.clear();
        if (m_portal)
            m_portal->restartNumbering();
    }

    void holdsThroughWhatTheDesktopOffers_data()
    {
        QTest::addColumn<bool>("screenSaver");
        QTest::addColumn<bool>("screenSaverRefuses");
        QTest::addColumn<bool>("portal");
        QTest::addColumn<bool>("portalRefuses");
        QTest::addColumn<KeepAwake::Route>("route");
        QTest::addColumn<QStringList>("calls"); // after release

        const QString inhibit = QStringLiteral("Inhibit Orlavo|") + kReason;
        const QString portal = QStringLiteral("portal 8|") + kReason;
        QTest::newRow("screen saver first") << true << false << true << false << KeepAwake::Route::ScreenSaver
                                            << QStringList { inhibit, QStringLiteral("UnInhibit 7") };
        QTest::newRow("portal without screen saver")
            << false << false << true << false << KeepAwake::Route::Portal
            << QStringList { portal, QStringLiteral("Close /org/freedesktop/portal/desktop/request/1_1/t1") };
        QTest::newRow("portal when the screen saver refuses")
            << true << true << true << false << KeepAwake::Route::Portal
            << QStringList { inhibit, portal,
                   QStringLiteral("Close /org/freedesktop/portal/desktop/request/1_1/t1") };
        // Offscreen there is no X server to fall back to.
        QTest::newRow("portal refuses")
            << false << false << true << true << KeepAwake::Route::None << QStringList { portal };
        QTest::newRow("nothing on the bus")
            << false << false << false << false << KeepAwake::Route::None << QStringList {};
    }

    void holdsThroughWhatTheDesktopOffers()
    {
        QFETCH(bool, screenSaver);
        QFETCH(bool, screenSaverRefuses);
        QFETCH(bool, portal);
        QFETCH(bool, portalRefuses);
        QFETCH(KeepAwake::Route, route);
        QFETCH(QStringList, calls);
        offer(kScreenSaver, screenSaver);
        offer(kPortal, portal);
        m_screenSaver->refuse = screenSaverRefuses;
        m_portal->refuse = portalRefuses;

        {
            KeepAwake awake;
            awake.setActive(true);
            QVERIFY(awake.isActive());
            QTRY_COMPARE(m_log.calls.size(), calls.size() - (route == KeepAwake::Route::None ? 0 : 1));
            QTRY_COMPARE(awake.route(), route);
            QCOMPARE(awake.isHeld(), route != KeepAwake::Route::None);
            awake.setActive(false);
            QVERIFY(!awake.isHeld());
            QTRY_COMPARE(m_log.calls, calls);
        }
        offer(kScreenSaver, false);
        offer(kPortal, false);
    }

    // Switched off while the portal's answer is on its way: released as it lands.
    void offBeforeTheAnswerReleasesOnArrival()
    {
        offer(kPortal, true);
        KeepAwake awake;
        awake.setActive(true);
        awake.setActive(false);
        QTRY_COMPARE(m_log.calls.size(), 2);
        QVERIFY(m_log.calls.at(1).startsWith(QStringLiteral("Close ")));
        QVERIFY(!awake.isHeld());
        offer(kPortal, false);
    }

    // The player holds the portal while it plays and lets go on pause and close.
    void thePlayerHoldsThePortalWhilePlaying()
    {
        offer(kPortal, true);
        PlayerStage stage;
        QVERIFY(stage.startAndWaitLoaded(m_clip));
        QTRY_COMPARE(m_log.calls.size(), 1);
        QCOMPARE(m_log.calls.first(), QStringLiteral("portal 8|") + kReason);
        stage.state->player()->setPaused(true);
        QTRY_COMPARE(m_log.calls.size(), 2);
        QVERIFY(m_log.calls.at(1).startsWith(QStringLiteral("Close ")));
        stage.state->player()->setPaused(false);
        QTRY_COMPARE(m_log.calls.size(), 3);
        stage.state->close();
        QTRY_COMPARE(m_log.calls.size(), 4);
        QVERIFY(m_log.calls.at(3).startsWith(QStringLiteral("Close ")));
        offer(kPortal, false);
    }
};

QTEST_MAIN(TestPlayerKeepAwake)
#include "test_player_keep_awake.moc"
