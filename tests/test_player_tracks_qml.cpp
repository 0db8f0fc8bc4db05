// The player's track menus, speed and keys on the real page, against the
// stand-in service's soft-subtitled file (two audio tracks, two subtitle
// tracks of its own and two separate subtitle files): what the menus list,
// what the engine then plays (read back from it), the subtitle drawn, the
// choice on the next start, the speed and the keys overlay. Any QML
// warning fails.
#include "client_recording_server.h"
#include "config/router/navigation_keys.h"
#include "config/router/router.h"
#include "config/settings.h"
#include "core/player/player_tracks.h"
#include "core/player/resume_store.h"
#include "player_media.h"
#include "player_page_probe.h"
#include "qml_probe.h"
#include "service_http.h"
#include "service_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QtTest>
#include <memory>

namespace {
using playerprobe::enginePosition;
using playerprobe::menuLabels;
using playerprobe::menuRows;
using playerprobe::OpenPage;
using playerprobe::pickFromMenu;
using playerprobe::PlayerPageCase;

QString engine(MpvPlayer *player, const char *name)
{
    return player->engineProperty(QString::fromLatin1(name)).toString();
}

// The band of the picture where the subtitle stands, in window pixels.
QImage subtitleBand(OpenPage &p)
{
    // Keep the controls shown, so that both pictures have them.
    QTest::mouseMove(p.window(), QPoint(p.window()->width() / 2, p.window()->height() / 3));
    QTest::qWait(400);
    const QImage shot = p.window()->grabWindow();
    const int w = shot.width(), h = shot.height();
    return shot.copy(QRect(w / 5, h / 2, w * 3 / 5, h / 2 - h / 6));
}

int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor c = a.pixelColor(x, y), d = b.pixelColor(x, y);
            if (std::abs(c.red() - d.red()) + std::abs(c.green() - d.green()) + std::abs(c.blue() - d.blue())
                > 60)
                ++n;
        }
    }
    return n;
}
} // namespace

class TestPlayerTracksQml : public QObject {
    Q_OBJECT
    PlayerPageCase m_case;
    std::unique_ptr<ServiceProcess> m_service;
    QVariantMap m_softSubbed; // a movie file entry as the details reply gives it
    QString m_titleId;

    static void open(OpenPage &p, const QVariant &arguments) { p.open(arguments, QSize(960, 580)); }

    QVariant softSubbedArguments() const
    {
        return QVariantList { false, m_softSubbed, QVariantMap { { QStringLiteral("titleId"), m_titleId } } };
    }

private slots:
    void initTestCase()
    {
        m_case.start();
        m_service = std::make_unique<ServiceProcess>(QStringList { QStringLiteral("--quiet") });
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        ServiceHttp http(*m_service);
        for (int page = 1; page <= 3 && m_softSubbed.isEmpty(); ++page) {
            const Json movies
                = http.getJson("movies?scrollIndex=" + std::to_string(page) + "&api=1")["items"];
            for (const auto &m : movies) {
                const std::string id = m["imdb_id"].get<std::string>();
                const Json details = http.getJson("movie/" + id);
                for (const auto &d : details["downloads"]) {
                    if (d["subtitleUrlList"].size() == 2) {
                        m_softSubbed = QJsonDocument::fromJson(QByteArray::fromStdString(d.dump()))
                                           .toVariant()
                                           .toMap();
                        m_titleId = QString::fromStdString(id);
                        break;
                    }
                }
                if (!m_softSubbed.isEmpty())
                    break;
            }
        }
        QVERIFY(!m_softSubbed.isEmpty());
    }

    void init() { PlayerPageCase::beginTest(); }
    void cleanup() { PlayerPageCase::endTest(); }

    // Both menus list what the file has; picking the separate English file
    // draws its cue, picking the original audio switches the engine's track,
    // and the next start of the title comes back with both.
    void menusPickTracksAndTheTitleKeepsThem()
    {
        {
            OpenPage p;
            open(p, softSubbedArguments());
            if (QTest::currentTestFailed())
                return;
            QTRY_COMPARE_WITH_TIMEOUT(p.state->externalSubtitleFiles().size(), 2, 20000);
            // A new title starts with Persian subtitles and the Persian dub.
            QTRY_COMPARE(engine(p.player, "current-tracks/sub/lang"), QStringLiteral("per"));
            QTRY_COMPARE(engine(p.player, "current-tracks/audio/lang"), QStringLiteral("per"));

            p.player->setPaused(true);
            QTRY_VERIFY(p.player->paused());
            p.state->seek(3);
            QTRY_VERIFY(std::abs(enginePosition(p.player) - 3) < 0.5);

            p.click("subtitleButton");
            QTRY_VERIFY(!menuRows(p.window()).isEmpty());
            QCOMPARE(menuLabels(p.window()),
                (QStringList { QStringLiteral("خاموش"), QStringLiteral("فارسی"), QStringLiteral("انگلیسی"),
                    QStringLiteral("فارسی (فایل جدا)"), QStringLiteral("انگلیسی (فایل جدا)") }));
            if (const QString shots = qEnvironmentVariable("ORLAVO_SHOTS_DIR"); !shots.isEmpty()) {
                QTest::qWait(300);
                QDir().mkpath(shots);
                QVERIFY(p.window()->grabWindow().save(shots + QStringLiteral("/player-subtitle-menu.png")));
            }
            QTest::keyClick(p.window(), Qt::Key_Escape);
            QTRY_VERIFY(menuRows(p.window()).isEmpty());

            pickFromMenu(p, "subtitleButton", QStringLiteral("خاموش"));
            QTRY_COMPARE(engine(p.player, "sid"), QStringLiteral("no"));
            QVERIFY(!p.state->subtitleOn());
            p.state->seek(3);
            QTest::qWait(500);
            const QImage without = subtitleBand(p);

            pickFromMenu(p, "subtitleButton", QStringLiteral("انگلیسی (فایل جدا)"));
            QTRY_COMPARE(engine(p.player, "current-tracks/sub/lang"), QStringLiteral("en"));
            QCOMPARE(engine(p.player, "current-tracks/sub/external"), QStringLiteral("yes"));
            QVERIFY(p.state->subtitleOn());
            QTRY_VERIFY_WITH_TIMEOUT(differingPixels(without, subtitleBand(p)) > 150, 10000);

            QVERIFY(p.shown("audioButton"));
            p.click("audioButton");
            QTRY_VERIFY(!menuRows(p.window()).isEmpty());
            QCOMPARE(menuLabels(p.window()),
                (QStringList {
                    QStringLiteral("فارسی - دوبله فارسی"), QStringLiteral("انگلیسی - Original") }));
            QTest::keyClick(p.window(), Qt::Key_Escape);
            QTRY_VERIFY(menuRows(p.window()).isEmpty());
            pickFromMenu(p, "audioButton", QStringLiteral("انگلیسی - Original"));
            QTRY_COMPARE(engine(p.player, "current-tracks/audio/title"), QStringLiteral("Original"));
            p.state->close();
        }
        OpenPage p;
        open(p, softSubbedArguments());
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(p.state->externalSubtitleFiles().size(), 2, 20000);
        QTRY_COMPARE(engine(p.player, "current-tracks/audio/title"), QStringLiteral("Original"));
        QTRY_VERIFY(engine(p.player, "current-tracks/sub/lang").startsWith(QLatin1String("en")));
        QVERIFY(p.state->subtitleOn());
    }

    // The file has an English track of its own and a separate English file:
    // the one picked is the one the next start of the title shows.
    void englishPickComesBackAsItself_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("external"); // the engine's "external" of the track shown
        QTest::newRow("separate file") << QStringLiteral("انگلیسی (فایل جدا)") << QStringLiteral("yes");
        QTest::newRow("the file's own") << QStringLiteral("انگلیسی") << QStringLiteral("no");
    }

    void englishPickComesBackAsItself()
    {
        QFETCH(QString, label);
        QFETCH(QString, external);
        {
            OpenPage p;
            open(p, softSubbedArguments());
            if (QTest::currentTestFailed())
                return;
            QTRY_COMPARE_WITH_TIMEOUT(p.state->externalSubtitleFiles().size(), 2, 20000);
            pickFromMenu(p, "subtitleButton", label);
            QTRY_COMPARE(engine(p.player, "current-tracks/sub/external"), external);
            p.state->close();
        }
        OpenPage p;
        open(p, softSubbedArguments());
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(p.state->externalSubtitleFiles().size(), 2, 20000);
        QTRY_COMPARE(engine(p.player, "current-tracks/sub/external"), external);
        QVERIFY(
            PlayerTracks::normalLanguage(engine(p.player, "current-tracks/sub/lang")) == QLatin1String("en"));
        if (external == QLatin1String("yes")) {
            QTRY_COMPARE(engine(p.player, "current-tracks/sub/external-filename"),
                p.state->externalSubtitleFiles().last());
        }
        QVERIFY(p.state->subtitleOn());
    }

    // The preferences reach a new title: subtitles off by default, the
    // original audio first.
    void preferencesPickTheFirstTracks()
    {
        AppSettings settings = AppSettings::defaults();
        settings.subtitlesByDefault = false;
        settings.audioOriginalFirst = true;
        AppSettings::setCurrent(settings);
        OpenPage p;
        open(p, softSubbedArguments());
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(p.state->externalSubtitleFiles().size(), 2, 20000);
        QTRY_COMPARE(engine(p.player, "current-tracks/audio/title"), QStringLiteral("Original"));
        QCOMPARE(engine(p.player, "sid"), QStringLiteral("no"));
        QVERIFY(!p.state->subtitleOn());
        QVERIFY(p.shown("subtitleButton"));
        // c goes round the subtitle menu: off, then its first track.
        QTest::keyClick(p.window(), Qt::Key_C);
        QTRY_COMPARE(engine(p.player, "current-tracks/sub/lang"), QStringLiteral("per"));
        QTest::keyClick(p.window(), Qt::Key_A);
        QTRY_COMPARE(engine(p.player, "current-tracks/audio/lang"), QStringLiteral("per"));
    }

    // The separate files go the pictures' way: no client key, no token; one
    // that cannot be fetched is left out and the others still come.
    void separateFilesAreFetchedWithoutKeyOrToken()
    {
        ClientRecordingServer server;
        ClientCannedReply srt;
        srt.body = "1\n00:00:00,500 --> 00:00:03,000\nHello there.\n\n";
        srt.delayMs = 200;
        server.reply("/subs/7.en.srt", srt);
        server.fallback(ClientCannedReply { 404, "{}", 0, false });
        const QString clip = PlayerMedia::makeClip(m_case.dir(), QStringLiteral("plain.mkv"), false, 6);
        QVERIFY(!clip.isEmpty());
        const QVariantMap entry { { QStringLiteral("downloadUrl"), clip },
            { QStringLiteral("subtitleUrlList"),
                QStringList { server.baseUrl() + QStringLiteral("subs/7.de.srt"),
                    server.baseUrl() + QStringLiteral("subs/7.en.srt") } } };
        OpenPage p;
        open(p, QVariantList { false, entry });
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(p.state->externalSubtitleFiles().size(), 1, 10000);
        QTRY_VERIFY(p.shown("subtitleButton"));
        QCOMPARE(p.state->subtitleMenu().size(), 2);
        QCOMPARE(p.player->subtitleTracks().first().toMap().value(QStringLiteral("lang")).toString(),
            QStringLiteral("en"));
        const auto requests = server.requests();
        QCOMPARE(requests.size(), size_t(2));
        for (const ClientRecordedRequest &r : requests) {
            QCOMPARE(r.targetWithoutKey(), r.target);
            QVERIFY(!r.hasHeader("authorization"));
        }
    }

    // ] twice: 1.5×, shown in the controls, pitch kept; ten seconds of the
    // clock then move the engine about fifteen.
    void speedFromTheKeys()
    {
        OpenPage p;
        open(p, softSubbedArguments());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!p.shown("speedText"));
        QTest::keyClick(p.window(), Qt::Key_BracketRight);
        QTest::keyClick(p.window(), Qt::Key_BracketRight);
        QTRY_COMPARE(engine(p.player, "speed").toDouble(), 1.5);
        QCOMPARE(engine(p.player, "audio-pitch-correction"), QStringLiteral("yes"));
        QTRY_VERIFY(p.shown("speedText"));
        QCOMPARE(p.text("speedText"), QStringLiteral("۱٫۵×"));
        QTest::keyClick(p.window(), Qt::Key_BracketLeft);
        QTRY_COMPARE(engine(p.player, "speed").toDouble(), 1.25);
        QTest::keyClick(p.window(), Qt::Key_BracketRight);
        QTRY_COMPARE(engine(p.player, "speed").toDouble(), 1.5);

        QTRY_VERIFY(!p.player->paused() && !p.player->buffering());
        const double from = enginePosition(p.player);
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(10000);
        const double moved = enginePosition(p.player) - from;
        const double rate = moved / (static_cast<double>(clock.elapsed()) / 1000.0);
        QVERIFY2(rate > 1.3 && rate < 1.7,
            qPrintable(QStringLiteral("%1 s in %2 ms").arg(moved).arg(clock.elapsed())));
    }

    // The default speed starts a video, and the setter the preferences use
    // changes the one playing.
    void speedStartsAtTheSetting()
    {
        AppSettings settings = AppSettings::defaults();
        settings.playbackSpeed = 0.75;
        AppSettings::setCurrent(settings);
        OpenPage p;
        open(p, softSubbedArguments());
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(engine(p.player, "speed").toDouble(), 0.75);
        QTRY_COMPARE(p.text("speedText"), QStringLiteral("۰٫۷۵×"));
        p.state->setPlaybackSpeed(1.0);
        QTRY_COMPARE(engine(p.player, "speed").toDouble(), 1.0);
        QTRY_VERIFY(!p.shown("speedText"));
    }

    // The subtitle style of the settings reaches the engine, and the setter
    // the preferences use restyles the file playing.
    void subtitleStyleFromTheSettings()
    {
        AppSettings settings = AppSettings::defaults();
        settings.subtitleSize = 0;
        settings.subtitleColour = QStringLiteral("yellow");
        settings.subtitleBox = false;
        AppSettings::setCurrent(settings);
        OpenPage p;
        open(p, softSubbedArguments());
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(engine(p.player, "sub-font-size").toDouble(), 32.0);
        QCOMPARE(engine(p.player, "sub-color").toUpper(), QStringLiteral("#FFFFE600"));
        QVERIFY(engine(p.player, "sub-border-size").toDouble() > 0);
        p.state->setSubtitleStyle(2, QStringLiteral("white"), true);
        // The engine takes the properties one after another.
        QTRY_COMPARE(engine(p.player, "sub-font-size").toDouble(), 52.0);
        QTRY_COMPARE(engine(p.player, "sub-color").toUpper(), QStringLiteral("#FFFFFFFF"));
        QTRY_COMPARE(engine(p.player, "sub-back-color").toUpper(), QStringLiteral("#99000000"));
        QTRY_COMPARE(engine(p.player, "sub-border-size").toDouble(), 0.0);
    }

    // ? and F1 in the player reach the keys overlay (the page keeps its own
    // keys); Esc hides it and the player stays.
    void helpKeysInThePlayer()
    {
        OpenPage p;
        open(p, softSubbedArguments());
        if (QTest::currentTestFailed())
            return;
        NavigationKeys::attach(p.window());
        Router &router = Router::instance();
        router.setKeysHelpShown(false);
        QTest::keyClick(p.window(), Qt::Key_Question, Qt::ShiftModifier);
        QVERIFY(router.keysHelpShown());
        QTest::keyClick(p.window(), Qt::Key_Escape);
        QVERIFY(!router.keysHelpShown());
        QTest::keyClick(p.window(), Qt::Key_F1);
        QVERIFY(router.keysHelpShown());
        QTest::keyClick(p.window(), Qt::Key_F1);
        QVERIFY(!router.keysHelpShown());
        QVERIFY(!p.player->disposed());
    }
};

QTEST_MAIN(TestPlayerTracksQml)
#include "test_player_tracks_qml.moc"
