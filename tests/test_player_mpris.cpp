// The desktop media controls of a playing video, over a private session bus
// (dbus-daemon) so the test runs on machines without one. Skips when
// dbus-daemon is not installed.
#include "client_recording_server.h"
#include "core/player/mpv_software_view.h"
#include "features/main/presentation/video_player/video_player_state.h"
#include "player_media.h"
#include "player_stage.h"
#include "private_bus.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFile>
#include <QImage>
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

class PlayerMprisTest : public QObject {
    Q_OBJECT
    PrivateBus m_bus { QStringLiteral("mpris-test-client") }; // the test's client connection
    QTemporaryDir m_dir;
    QString m_clip;

    // A call through the bus daemon, answered by our own event loop.
    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &args = {},
        const QString &service = kService)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, kPath, interface, method);
        message.setArguments(args);
        QDBusPendingCall pending = m_bus.connection().asyncCall(message, 5000);
        QElapsedTimer t;
        t.start();
        while (!pending.isFinished() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        pending.waitForFinished();
        return pending.reply();
    }
    QVariant property(const QString &interface, const QString &name, const QString &service = kService)
    {
        const QDBusMessage reply = call(QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"), { interface, name }, service);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }
    bool nameOnBus(const QString &service = kService)
    {
        return m_bus.connection().interface()->isServiceRegistered(service).value();
    }
    QVariantMap metadata(const QString &service = kService)
    {
        return qdbus_cast<QVariantMap>(property(kPlayer, QStringLiteral("Metadata"), service));
    }

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        QStandardPaths::setTestModeEnabled(true);
        if (!PrivateBus::daemonInstalled())
            QSKIP("dbus-daemon is not installed");
        m_bus.start();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QVERIFY(m_dir.isValid());
        m_clip = PlayerMedia::makeClip(m_dir.path(), QStringLiteral("clip.mkv"), false, 20);
        QVERIFY(!m_clip.isEmpty());
    }

    void cleanupTestCase() { m_bus.stop(); }

    void controlsThePlayingVideoAndLeavesWithThePage()
    {
        auto stage = std::make_unique<PlayerStage>();
        MpvPlayer *player = stage->state->player();
        QVERIFY(!nameOnBus());
        QSignalSpy loaded(player, &MpvPlayer::fileLoaded);
        const QVariantMap entry { { QStringLiteral("downloadUrl"), m_clip },
            { QStringLiteral("title"), QStringLiteral("فیلم آزمایشی") } };
        stage->state->start(QVariantList { false, entry });
        QVERIFY(loaded.wait(20000) || !loaded.isEmpty());
        QVERIFY(stage->state->mpris() && stage->state->mpris()->isRegistered());
        QVERIFY(nameOnBus());

        QCOMPARE(property(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Identity")).toString(),
            QStringLiteral("Orlavo"));
        QTRY_COMPARE(
            property(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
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
            { QVariant::fromValue(Mpris::trackId()), QVariant::fromValue(qlonglong(12'000'000)) });
        QTRY_COMPARE(int(player->position()), 12);
        QTRY_COMPARE(property(kPlayer, QStringLiteral("Position")).toLongLong() / 1'000'000, 12LL);
        call(kPlayer, QStringLiteral("SetPosition"),
            { QVariant::fromValue(QDBusObjectPath(QStringLiteral("/elsewhere"))),
                QVariant::fromValue(qlonglong(2'000'000)) });
        QTest::qWait(200);
        QCOMPARE(int(player->position()), 12);
        // Seek is relative.
        call(kPlayer, QStringLiteral("Seek"), { QVariant::fromValue(qlonglong(-5'000'000)) });
        QTRY_COMPARE(int(player->position()), 7);

        // Volume is 0..1 on the bus and 0..100 in the player.
        QDBusMessage set = QDBusMessage::createMethodCall(
            kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        set.setArguments({ kPlayer, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(0.4)) });
        QDBusPendingCall pending = m_bus.connection().asyncCall(set);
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
        next.state->start(QVariantList { true, m_clip });
        QVERIFY(loadedAgain.wait(20000) || !loadedAgain.isEmpty());
        QVERIFY(nameOnBus());
        // A local file shows its file name.
        const QVariantMap localMetadata
            = qdbus_cast<QVariantMap>(property(kPlayer, QStringLiteral("Metadata")));
        QCOMPARE(localMetadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("clip.mkv"));
        QVERIFY(!localMetadata.contains(QStringLiteral("mpris:artUrl")));
    }

    // The applet shows the title's name, not the file's label, and the poster
    // as a file of our cache, fetched as pictures are: no client key, no token.
    void showsTheTitleAndItsPosterThroughTheNextEpisode()
    {
        ClientRecordingServer server;
        QImage picture(6, 9, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));
        server.reply("/upload/posters/t7.png", { 200, png.toStdString() });
        const QString poster = server.baseUrl() + QStringLiteral("upload/posters/t7.png");

        PlayerStage stage;
        QSignalSpy loaded(stage.state->player(), &MpvPlayer::fileLoaded);
        const QVariantMap entry { { QStringLiteral("downloadUrl"), m_clip },
            { QStringLiteral("title"), QStringLiteral("نسخه اصلی") } };
        QVariantMap extras = PlayerRoute::extras(QStringLiteral("2101"), QStringLiteral("t7"),
            { { QStringLiteral("فصل یک، قسمت دو"), QStringLiteral("2102"), m_clip } });
        PlayerRoute::addShown(
            extras, QStringLiteral("سریال آزمایشی"), QStringLiteral("فصل یک، قسمت یک"), poster);
        stage.state->start(QVariantList { false, entry, extras });
        QVERIFY(loaded.wait(20000) || !loaded.isEmpty());
        QVERIFY(nameOnBus());

        QTRY_VERIFY(metadata().contains(QStringLiteral("mpris:artUrl")));
        QVariantMap shown = metadata();
        QCOMPARE(shown.value(QStringLiteral("xesam:title")).toString(),
            QStringLiteral("سریال آزمایشی - فصل یک، قسمت یک"));
        const QUrl art(shown.value(QStringLiteral("mpris:artUrl")).toString());
        QCOMPARE(art.scheme(), QStringLiteral("file"));
        QVERIFY(art.toLocalFile().endsWith(QStringLiteral(".png")));
        QFile file(art.toLocalFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), png);
        QCOMPARE(server.requests().size(), size_t(1));
        const ClientRecordedRequest request = server.requests().front();
        QCOMPARE(request.target, std::string("/upload/posters/t7.png"));
        QVERIFY(!request.hasHeader("authorization"));

        // The next episode keeps the controls on the bus, with its own label
        // and the poster already written.
        stage.state->playNext();
        QTRY_COMPARE(metadata().value(QStringLiteral("xesam:title")).toString(),
            QStringLiteral("سریال آزمایشی - فصل یک، قسمت دو"));
        QVERIFY(nameOnBus());
        QCOMPARE(metadata().value(QStringLiteral("mpris:artUrl")).toString(), art.toString());
        QCOMPARE(server.requests().size(), size_t(1));
        stage.state->close();
        QTRY_VERIFY(!nameOnBus());
    }

    // A second copy (another data folder) cannot take the plain name: it plays
    // under a name of its own, and the first copy's name is left alone.
    void aSecondCopyTakesAnInstanceName()
    {
        QVERIFY(m_bus.connection().registerService(kService));
        const QString own = Mpris::instanceServiceName(QCoreApplication::applicationPid());
        {
            PlayerStage stage;
            QVERIFY(stage.startAndWaitLoaded(m_clip));
            QVERIFY(stage.state->mpris() && stage.state->mpris()->isRegistered());
            QCOMPARE(stage.state->mpris()->serviceName(), own);
            QVERIFY(nameOnBus(own));
            QCOMPARE(property(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Identity"), own)
                         .toString(),
                QStringLiteral("Orlavo"));
            QCOMPARE(
                metadata(own).value(QStringLiteral("xesam:title")).toString(), QStringLiteral("clip.mkv"));
            stage.state->close();
            QTRY_VERIFY(!nameOnBus(own));
        }
        QVERIFY(nameOnBus());
        QVERIFY(m_bus.connection().unregisterService(kService));
    }
};

QTEST_MAIN(PlayerMprisTest)
#include "test_player_mpris.moc"
