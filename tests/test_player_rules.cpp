// The player's pure decisions: the skip controls, the name the media
// controls show and the engine's decoder choice.
#include "core/player/mpv_controller.h"
#include "core/player/player_skip.h"
#include "features/main/presentation/video_player/video_player_state.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class PlayerRulesTest : public QObject {
    Q_OBJECT
private slots:
    void skipBack_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("target"); // -1: nothing happens
        QTest::newRow("0:14 stays") << 14.0 << -1;
        QTest::newRow("0:15 stays") << 15.0 << -1;
        QTest::newRow("0:15.9 truncates to 0:15") << 15.9 << -1;
        QTest::newRow("0:16 goes to 0:01") << 16.0 << 1;
        QTest::newRow("0:16.7 goes to 0:01") << 16.7 << 1;
        QTest::newRow("5:00 goes to 4:45") << 300.0 << 285;
        QTest::newRow("start") << 0.0 << -1;
        QTest::newRow("unknown position") << std::nan("") << -1;
    }
    void skipBack()
    {
        QFETCH(double, position);
        QFETCH(int, target);
        QCOMPARE(PlayerSkip::backTarget(position).value_or(-1), target);
    }

    void skipForward_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("duration");
        QTest::addColumn<int>("target");
        QTest::newRow("9:46 of 10:00 stays") << 586.0 << 600.0 << -1;
        QTest::newRow("9:45 of 10:00 stays") << 585.0 << 600.0 << -1;
        QTest::newRow("9:44 goes to 9:59") << 584.0 << 600.0 << 599;
        QTest::newRow("9:44.9 goes to 9:59") << 584.9 << 600.9 << 599;
        QTest::newRow("start goes to 0:15") << 0.0 << 600.0 << 15;
        QTest::newRow("duration not known yet") << 10.0 << 0.0 << -1;
        QTest::newRow("clip shorter than a step") << 0.0 << 12.0 << -1;
    }
    void skipForward()
    {
        QFETCH(double, position);
        QFETCH(double, duration);
        QFETCH(int, target);
        QCOMPARE(PlayerSkip::forwardTarget(position, duration).value_or(-1), target);
    }

    void displayTitle_data()
    {
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<QString>("title");

        const QVariantMap file { { QStringLiteral("title"), QStringLiteral("نسخه اصلی") },
            { QStringLiteral("downloadUrl"), QStringLiteral("http://127.0.0.1:9/v/a.mp4?sig=1") } };
        const auto shown = [](const QString &name, const QString &episode) {
            QVariantMap extras { { QStringLiteral("titleId"), QStringLiteral("t7") } };
            PlayerRoute::addShown(extras, name, episode, std::nullopt);
            return extras;
        };
        QTest::newRow("film") << QVariant(QVariantList { false, file, shown(QStringLiteral("باغ انار"), {}) })
                              << QStringLiteral("باغ انار");
        QTest::newRow("episode") << QVariant(
            QVariantList { false, file, shown(QStringLiteral("سریال"), QStringLiteral("فصل یک، قسمت دو")) })
                                 << QStringLiteral("سریال - فصل یک، قسمت دو");
        QTest::newRow("downloaded episode") << QVariant(QVariantList { true, QStringLiteral("/d/a.mp4"),
            shown(QStringLiteral("سریال"), QStringLiteral("فصل یک, قسمت دو")) })
                                            << QStringLiteral("سریال - فصل یک, قسمت دو");
        QTest::newRow("no name: the file's title")
            << QVariant(QVariantList { false, file }) << QStringLiteral("نسخه اصلی");
        QTest::newRow("empty name is none")
            << QVariant(QVariantList { false, file, shown(QString(), QStringLiteral("x")) })
            << QStringLiteral("نسخه اصلی");
        QTest::newRow("stream without title: its file name") << QVariant(QVariantList { false,
            QVariantMap {
                { QStringLiteral("downloadUrl"), QStringLiteral("http://127.0.0.1:9/v/a.mp4?sig=1") } } })
                                                             << QStringLiteral("a.mp4");
        QTest::newRow("local file: its file name")
            << QVariant(QVariantList { true, QStringLiteral("/d/x y.mkv") }) << QStringLiteral("x y.mkv");
    }
    void displayTitle()
    {
        QFETCH(QVariant, arguments);
        QFETCH(QString, title);
        QCOMPARE(VideoPlayerState::displayTitleFor(PlayerRoute::parse(arguments)), title);
    }

    void hardwareDecoding_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("drivers"); // files in the driver folder; "-": libvdpau not loaded
        QTest::addColumn<QString>("engine");

        const QString safe = QStringLiteral("auto-safe");
        QTest::newRow("no VDPAU driver") << safe << QStringList {} << QStringLiteral("vaapi-copy");
        QTest::newRow("only the tracer")
            << safe << QStringList { QStringLiteral("libvdpau_trace.so.1") } << QStringLiteral("vaapi-copy");
        QTest::newRow("NVIDIA's driver")
            << safe << QStringList { QStringLiteral("libvdpau_nvidia.so.1") } << safe;
        QTest::newRow("a Mesa driver")
            << safe << QStringList { QStringLiteral("libvdpau_radeonsi.so.1.0.0") } << safe;
        QTest::newRow("libvdpau absent") << safe << QStringList { QStringLiteral("-") } << safe;
        QTest::newRow("copy-safe too")
            << QStringLiteral("auto-copy-safe") << QStringList {} << QStringLiteral("vaapi-copy");
        QTest::newRow("software stays") << QStringLiteral("no") << QStringList {} << QStringLiteral("no");
        QTest::newRow("a named decoder stays")
            << QStringLiteral("vdpau-copy") << QStringList {} << QStringLiteral("vdpau-copy");
    }
    void hardwareDecoding()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, drivers);
        QFETCH(QString, engine);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList dirs { dir.path() };
        if (drivers == QStringList { QStringLiteral("-") }) {
            dirs.clear();
        } else {
            for (const QString &name : drivers)
                QVERIFY(QFile(dir.filePath(name)).open(QIODevice::WriteOnly));
        }
        QCOMPARE(MpvController::hardwareDecodingFor(setting, dirs), engine);
    }
};

QTEST_GUILESS_MAIN(PlayerRulesTest)
#include "test_player_rules.moc"
