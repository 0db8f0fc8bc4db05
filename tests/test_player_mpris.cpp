// The desktop media controls of a playing video, over a private session bus
// (dbus-daemon) so the test runs on machines without one. Skips when
// dbus-daemon is not installed.
#include "core/player/mpv_software_view.h"
#include "features/main/presentation/desktop/video_player/video_player_state.h"
#include "player_media.h"
#include "player_stage.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QProcess>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <memory>

namespace {
const QString kService = QString::fromLatin1(Mpris::kServiceName);
const QString kPath = QString::fromLatin1(Mpris::kObjectPath);
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
} // namespace

class PlayerMprisTest : public QObject
{
    Q_OBJECT
    QProcess m_bus;
    QTemporaryDir m_dir;
    QString m_clip;
    std::unique_ptr<QDBusConnection> m_client;

    // A call through the bus daemon, answered by our own event loop.
    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &args = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, interface, method);
        message.setArguments(args);
        QDBusPendingCall pending = m_client->asyncCall(message, 5000);
        QElapsedTimer t;
        t.start();
        while (!pending.isFinished() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        pending.waitForFinished();
        return pending.reply();
    }
    QVariant property(const QString &interface, const QString &name)
    {
        const QDBusMessage reply = call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                        {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }
    bool nameOnBus()
    {
        return m_client->interface()->isServiceRegistered(kService).value();
    }

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        QStandardPaths::setTestModeEnabled(true);
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                             QStringLiteral("--print-address=1")});
        QVERIFY(m_bus.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine() || m_bus.waitForReadyRead(100), 5000);
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        // Must come before anything opens the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        m_client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("mpris-test-client")));
        QVERIFY(m_client->isConnected());
        QVERIFY(m_dir.isValid());
        m_clip = PlayerMedia::makeClip(m_dir.path(), QStringLiteral("clip.mkv"), false, 20);
        QVERIFY(!m_clip.isEmpty());
    }

    void cleanupTestCase()
    {
        if (m_client)
            QDBusConnection::disconnectFromBus(QStringLiteral("mpris-test-client"));
        m_client.reset();
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished(3000);
        }
    }

    void controlsThePlayingVideoAndLeavesWithThePage()
    {
        auto stage = std::make_unique<PlayerStage>();
        MpvPlayer *player = stage->state->player();
        QVERIFY(!nameOnBus());
        QSignalSpy loaded(player, &MpvPlayer::fileLoaded);
        const QVariantMap entry{{QStringLiteral("downloadUrl"), m_clip}, {QStringLiteral("title"), QStringLiteral("فیلم آزمایشی")}};
        stage->state->start(QVariantList{false, entry});
        QVERIFY(loaded.wait(20000) || !loaded.isEmpty());
        QVERIFY(stage->state->mpris() && stage->state->mpris()->isRegistered());
        QVERIFY(nameOnBus());

        QCOMPARE(property(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Identity")).toString(),
                 QStringLiteral("Orlavo"));
        QTRY_COMPARE(property(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
        QCOMPARE(property(kPlayer, QStringLiteral("CanGoNext")).toBool(), false);
        QCOMPARE(property(kPlayer, QStringLiteral("CanGoPrevious")).toBool(), false);
        QCOMPARE(property(kPlayer, QStringLiteral("CanSeek")).toBool(), true);
        const QVariantMap metadata = qdbus_cast<QVariantMap>(property(kPlayer, QStringLiteral("Metadata")));
        QCOMPARE(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("فیلم آزمایشی"));

        // Pause, PlayPause and Play drive the player, and the status follows.
        call(kPlayer, QStringLiteral("Pause"));
        QTRY_VERIFY(player->paused());
        QCOMPARE(property(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));
        call(kPlayer, QStringLiteral("PlayPause"));
        QTRY_VERIFY(!player->paused());
        call(kPlayer, QStringLiteral("Pause"));
        QTRY_VERIFY(player->paused());
        call(kPlayer, QStringLiteral("Play"));
        QTRY_VERIFY(!player->paused());

        // SetPosition with the current track seeks; with another it is ignored.
        call(kPlayer, QStringLiteral("Pause"));
        QTRY_VERIFY(player->paused());
        call(kPlayer, QStringLiteral("SetPosition"),
             {QVariant::fromValue(Mpris::trackId()), QVariant::fromValue(qlonglong(12'000'000))});
        QTRY_COMPARE(int(player->position()), 12);
        QTRY_COMPARE(property(kPlayer, QStringLiteral("Position")).toLongLong() / 1'000'000, 12LL);
        call(kPlayer, QStringLiteral("SetPosition"),
             {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/elsewhere"))),
              QVariant::fromValue(qlonglong(2'000'000))});
        QTest::qWait(200);
        QCOMPARE(int(player->position()), 12);
        // Seek is relative.
        call(kPlayer, QStringLiteral("Seek"), {QVariant::fromValue(qlonglong(-5'000'000))});
        QTRY_COMPARE(int(player->position()), 7);

        // Volume is 0..1 on the bus and 0..100 in the player.
        QDBusMessage set = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Set"));
        set.setArguments({kPlayer, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(0.4))});
        QDBusPendingCall pending = m_client->asyncCall(set);
        QTRY_VERIFY(pending.isFinished());
        QCOMPARE(player->volume(), 40);
        QCOMPARE(property(kPlayer, QStringLiteral("Volume")).toDouble(), 0.4);

        // Stop pauses at the start.
        call(kPlayer, QStringLiteral("Stop"));
        QTRY_VERIFY(player->paused());
        QTRY_COMPARE(int(player->position()), 0);

        // The page's teardown takes the name off the bus.
        stage->state->close();
        QVERIFY(!stage->state->mpris());
        QTRY_VERIFY(!nameOnBus());
        stage.reset();

        // A second page gets the name again.
        PlayerStage next;
        QSignalSpy loadedAgain(next.state->player(), &MpvPlayer::fileLoaded);
        next.state->start(QVariantList{true, m_clip});
        QVERIFY(loadedAgain.wait(20000) || !loadedAgain.isEmpty());
        QVERIFY(nameOnBus());
        // A local file shows its file name.
        const QVariantMap localMetadata = qdbus_cast<QVariantMap>(property(kPlayer, QStringLiteral("Metadata")));
        QCOMPARE(localMetadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("clip.mkv"));
    }
};

QTEST_MAIN(PlayerMprisTest)
#include "test_player_mpris.moc"
