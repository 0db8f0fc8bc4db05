// The video engine is loaded when the player is first used, not with the
// program; and without it the player says so instead of crashing.
#include "core/player/mpv_loader.h"
#include "player_stage.h"

#include <QFile>
#include <QtTest>
#include <clocale>

namespace {
bool libmpvMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libmpv");
}
} // namespace

class PlayerLoaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        // This process never finds the engine.
        qputenv("ORLAVO_LIBMPV", "libmpv-absent.so.0");
    }

    // Linking libmpv again (directly or through another library) would bring
    // its decoders back into every start-up.
    void notLoadedBeforeFirstUse() { QVERIFY(!libmpvMapped()); }

    void missingEngineFailsCleanly()
    {
        {
            PlayerStage stage;
            QSignalSpy failed(stage.state->player(), &MpvPlayer::openFailed);
            stage.state->start(QVariantList { true, QStringLiteral("/nowhere/film.mp4") });
            QCOMPARE(failed.size(), 1);
            const QString message = failed.first().first().toString();
            QVERIFY2(message.contains(QLatin1String("video engine is not available"))
                    && message.contains(QLatin1String("libmpv-absent.so.0")),
                qPrintable(message));
            QVERIFY(!stage.state->player()->handle());
            QVERIFY(!stage.state->player()->loaded());

            // The page keeps drawing and its controls do nothing harmful.
            stage.state->player()->togglePause();
            stage.state->player()->seek(10);
            stage.state->player()->setVolume(50);
            QVERIFY(!stage.window.grabWindow().isNull());
            stage.state->player()->dispose();
            stage.state->player()->dispose();
        }
        QVERIFY(!MpvLoader::ensureLoaded());
        QVERIFY(MpvLoader::errorString().contains(QLatin1String("libmpv-absent.so.0")));
        QVERIFY(!libmpvMapped());
    }
};

QTEST_MAIN(PlayerLoaderTest)
#include "test_player_loader.moc"
