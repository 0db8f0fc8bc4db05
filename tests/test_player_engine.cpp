// The player against the real engine, drawn by the software view in an
// offscreen window: pictures, subtitles, engine settings, full screen, and
// many open-play-close cycles.
#include "config/app_providers.h"
#include "config/settings.h"
#include "core/player/mpv_controller.h"
#include "core/player/mpv_software_view.h"
#include "features/main/presentation/video_player/video_player_state.h"
#include "player_media.h"
#include "player_stage.h"

#include <QDir>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>
#include <memory>

namespace {
// Counts pixels clearly brighter than black.
int litPixels(const QImage &image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (qGray(image.pixel(x, y)) > 40)
                ++lit;
    return lit;
}
// Light pixels of one row: the subtitles on a black picture.
bool rowHasInk(const QImage &image, int y)
{
    for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) > 100)
            return true;
    return false;
}

// The lower half of the engine's last picture, where the subtitles stand.
QImage subtitleBand(const MpvSoftwareView *view)
{
    const QImage frame = view->lastFrame();
    return frame.copy(0, frame.height() / 2, frame.width(), frame.height() - frame.height() / 2);
}

bool hasInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        if (rowHasInk(image, y))
            return true;
    return false;
}
} // namespace

class PlayerEngineTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_plain;
    QString m_subbed;

    // The band of the picture the window shows once a paused seek to
    // `seconds` is done: the engine is there and the picture has stopped
    // changing (frames handed over during the seek arrive too).
    static QImage bandAfterSeek(PlayerStage &stage, double seconds)
    {
        MpvPlayer *player = stage.state->player();
        const int framesBefore = stage.view->framesRendered();
        player->seek(seconds);
        if (!QTest::qWaitFor(
                [&] {
                    return qAbs(player->position() - seconds) < 0.05
                        && stage.view->framesRendered() > framesBefore;
                },
                20000))
            return {};
        QImage last = subtitleBand(stage.view);
        for (int i = 0, same = 0; i < 100 && same < 3; ++i) {
            QTest::qWait(100);
            const QImage now = subtitleBand(stage.view);
            same = now == last ? same + 1 : 0;
            last = now;
        }
        return last;
    }

    // Shows the cue at `seconds` (paused), once the picture holds it.
    void showCue(PlayerStage &stage, double seconds, QImage *band)
    {
        // Through a moment without a line first, so the picture surely changes.
        const QImage between = bandAfterSeek(stage, 1.75);
        QVERIFY(!between.isNull());
        QVERIFY(!hasInk(between));
        *band = bandAfterSeek(stage, seconds);
        QVERIFY(!band->isNull());
        QVERIFY(hasInk(*band));
    }

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        m_plain = PlayerMedia::makeClip(m_dir.path(), QStringLiteral("plain.mkv"), false);
        m_subbed = PlayerMedia::makeClip(m_dir.path(), QStringLiteral("subbed.mkv"), true);
        QVERIFY(!m_plain.isEmpty());
        QVERIFY(!m_subbed.isEmpty());
    }

    void init() { AppProviders::instance().toolBarProvider()->setIsShow(true); }

    // Whatever the decoding setting, a picture appears: where no hardware
    // decoder works (no GPU here) the engine decodes in software.
    void rendersAPicture_data()
    {
        QTest::addColumn<QString>("hwdec");
        QTest::newRow("hardware when it works") << QStringLiteral("auto-safe");
        QTest::newRow("software") << QStringLiteral("no");
    }
    void rendersAPicture()
    {
        QFETCH(QString, hwdec);
        const AppSettings before = AppSettings::current();
        AppSettings settings = before;
        settings.hardwareDecoding = hwdec;
        AppSettings::setCurrent(settings);
        PlayerStage stage;
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        QVERIFY(stage.startAndWaitLoaded(m_plain));
        AppSettings::setCurrent(before);
        // The setting reaches the engine, VA-API alone where no VDPAU driver is installed.
        QCOMPARE(stage.state->player()->engineProperty(QStringLiteral("hwdec")).toString(),
            MpvController::hardwareDecodingFor(hwdec, MpvController::vdpauDriverDirs()));
        QTRY_VERIFY_WITH_TIMEOUT(litPixels(stage.view->lastFrame()) > 100, 10000);
        const QImage frame = stage.view->lastFrame();
        QCOMPARE(frame.size(), QSize(320, 180));
        QCOMPARE(frame.format(), QImage::Format_RGB32);
    }

    // While paused, every seek and every new size brings its own picture to
    // the window: the view never leaves a frame the engine handed over
    // undrawn (the engine takes a frame back when it is not drawn in time).
    void pausedSeeksAndResizesReachTheWindow()
    {
        PlayerStage stage;
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        QVERIFY(stage.startAndWaitLoaded(m_plain));
        MpvPlayer *player = stage.state->player();
        player->setPaused(true);
        QTRY_VERIFY(player->paused());
        QTRY_VERIFY_WITH_TIMEOUT(litPixels(stage.view->lastFrame()) > 100, 20000);
        // The picture as the window shows it, once it stops changing.
        const auto settled = [&stage](QImage *shown) {
            QImage last = stage.window.grabWindow();
            for (int i = 0, same = 0; i < 100 && same < 3; ++i) {
                QTest::qWait(50);
                const QImage now = stage.window.grabWindow();
                same = now == last ? same + 1 : 0;
                last = now;
            }
            *shown = last;
        };
        QImage before;
        settled(&before);
        // Each time shows a different moment of the clip, seeks in a row
        // with no pause between them among them.
        for (const double at : { 2.0, 0.4, 1.2, 2.6, 0.8, 1.6 }) {
            player->seek(at);
            QTRY_VERIFY_WITH_TIMEOUT(stage.window.grabWindow() != before, 20000);
            settled(&before);
        }
        QVERIFY(litPixels(before) > 100);
        for (const QSize size : { QSize(480, 270), QSize(200, 300), QSize(320, 180) }) {
            stage.window.resize(size);
            stage.view->setSize(QSizeF(size));
            QTRY_VERIFY_WITH_TIMEOUT(stage.view->lastFrame().size() == size, 20000);
            settled(&before);
            QCOMPARE(before.size(), size);
            QVERIFY(litPixels(before) > 100);
        }
    }

    // The picture lands in the window where the view stands, cut where its
    // parent clips and at the window's edge, pixel for pixel as the engine
    // drew it; around it the window keeps its own colour.
    void pictureLandsWhereTheViewStands_data()
    {
        QTest::addColumn<QPoint>("viewAt"); // in the clipping parent
        QTest::addColumn<QRect>("parent"); // in the window
        QTest::newRow("in the window's corner") << QPoint(0, 0) << QRect(0, 0, 320, 180);
        QTest::newRow("offset, clipped by its parent") << QPoint(-23, 11) << QRect(41, 17, 150, 80);
        QTest::newRow("partly outside the window") << QPoint(200, 130) << QRect(0, 0, 320, 180);
    }
    void pictureLandsWhereTheViewStands()
    {
        QFETCH(QPoint, viewAt);
        QFETCH(QRect, parent);
        const QColor background(0, 200, 0);
        QQuickWindow window;
        window.resize(320, 180);
        window.setColor(background);
        auto *clipper = new QQuickItem(window.contentItem());
        clipper->setClip(true);
        clipper->setPosition(parent.topLeft());
        clipper->setSize(parent.size());
        MpvPlayer player;
        player.setAudioOutput(QStringLiteral("null"));
        auto *view = new MpvSoftwareView(clipper);
        view->setPosition(viewAt);
        view->setSize(QSizeF(160, 90));
        view->setPlayer(&player);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy loaded(&player, &MpvPlayer::fileLoaded);
        player.open(m_plain);
        QVERIFY(loaded.wait(20000) || !loaded.isEmpty());
        player.setPaused(true);
        QTRY_VERIFY_WITH_TIMEOUT(litPixels(view->lastFrame()) > 100, 20000);
        // The window as it shows the paused picture, once that stops changing.
        QImage shown = window.grabWindow();
        for (int i = 0, same = 0; i < 100 && same < 3; ++i) {
            QTest::qWait(50);
            const QImage now = window.grabWindow();
            same = now == shown ? same + 1 : 0;
            shown = now;
        }
        shown = shown.convertToFormat(QImage::Format_RGB32);
        const QImage frame = view->lastFrame();
        QCOMPARE(frame.size(), QSize(160, 90));
        const QPoint origin = parent.topLeft() + viewAt;

        const QRect visible = QRect(origin, frame.size()) & parent & shown.rect();
        int wrong = 0;
        QString first;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb want
                    = visible.contains(x, y) ? frame.pixel(QPoint(x, y) - origin) : background.rgb();
                if ((shown.pixel(x, y) & 0xffffff) == (want & 0xffffff))
                    continue;
                if (wrong++ == 0)
                    first = QStringLiteral("(%1, %2): %3 instead of %4")
                                .arg(x)
                                .arg(y)
                                .arg(shown.pixel(x, y) & 0xffffff, 6, 16)
                                .arg(want & 0xffffff, 6, 16);
            }
        }
        QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 pixels wrong, first %2").arg(wrong).arg(first)));
        player.dispose();
        delete view;
    }

    void subtitleSwitch_data()
    {
        QTest::addColumn<bool>("withSubtitles");
        QTest::newRow("file with a subtitle track") << true;
        QTest::newRow("file without one") << false;
    }
    void subtitleSwitch()
    {
        QFETCH(bool, withSubtitles);
        PlayerStage stage;
        QVERIFY(stage.startAndWaitLoaded(withSubtitles ? m_subbed : m_plain));
        MpvPlayer *player = stage.state->player();
        QCOMPARE(stage.state->hasSubtitleTrack(), withSubtitles);
        QCOMPARE(stage.state->subtitleOn(), withSubtitles);
        QCOMPARE(stage.state->videoFile()->subtitleOn, withSubtitles);
        // The track is really on: not flagged default, yet picked.
        QCOMPARE(
            player->engineProperty(QStringLiteral("sid")).toString() != QLatin1String("no"), withSubtitles);
        if (!withSubtitles)
            return;
        stage.state->toggleSubtitle();
        QVERIFY(!stage.state->subtitleOn());
        QCOMPARE(player->engineProperty(QStringLiteral("sid")).toString(), QStringLiteral("no"));
        player->setPaused(true);
        stage.state->toggleSubtitle();
        QVERIFY(stage.state->subtitleOn());
        QVERIFY(player->engineProperty(QStringLiteral("sid")).toString() != QLatin1String("no"));
    }

    // A line is laid out in the direction of its first strong letter: it is
    // drawn exactly as the same line inside an explicit embedding of that
    // direction (a Persian line ends with its full stop on the left).
    void subtitleLinesTakeTheDirectionOfTheirText_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("embedding");
        QTest::newRow("Persian: right to left")
            << QStringLiteral("سلام، به اورلاوو خوش آمدید.") << QStringLiteral("\u202B");
        QTest::newRow("Latin: left to right")
            << QStringLiteral("Hello, Orlavo (test).") << QStringLiteral("\u202A");
    }
    void subtitleLinesTakeTheDirectionOfTheirText()
    {
        QFETCH(QString, line);
        QFETCH(QString, embedding);
        const QString srt = QStringLiteral("1\n00:00:00,000 --> 00:00:01,500\n") + line
            + QStringLiteral("\n\n2\n00:00:02,000 --> 00:00:03,500\n") + embedding + line
            + QStringLiteral("\u202C\n\n");
        const QString clip = PlayerMedia::makeClipWithCues(m_dir.path(),
            QStringLiteral("cues-%1.mkv").arg(QTest::currentDataTag()[0] == 'P' ? 1 : 2), srt.toUtf8(), 4);
        QVERIFY(!clip.isEmpty());
        PlayerStage stage;
        stage.window.resize(960, 540);
        stage.view->setSize(QSizeF(960, 540));
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        QVERIFY(stage.startAndWaitLoaded(clip));
        QTRY_VERIFY(stage.state->subtitleOn());
        stage.state->player()->setPaused(true);
        QTRY_VERIFY(stage.state->player()->paused());

        QImage plain, embedded;
        showCue(stage, 0.5, &plain);
        if (QTest::currentTestFailed())
            return;
        showCue(stage, 2.5, &embedded);
        if (QTest::currentTestFailed())
            return;
        if (const QString shots = qEnvironmentVariable("ORLAVO_SHOTS_DIR"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            plain.save(
                shots + QStringLiteral("/subtitle-%1.png").arg(QTest::currentDataTag()[0] == 'P' ? 1 : 2));
        }
        QVERIFY(plain == embedded);
    }

    void engineSettingsReadBack()
    {
        PlayerStage stage;
        QVERIFY(stage.startAndWaitLoaded(m_plain));
        MpvPlayer *player = stage.state->player();
        for (const auto &[name, value] : VideoPlayerState::engineProperties()) {
            const QString actual = player->engineProperty(name).toString();
            bool numeric = false;
            const double number = value.toDouble(&numeric);
            if (numeric)
                QCOMPARE(actual.toDouble(), number);
            else
                QCOMPARE(actual, value);
        }
    }

    void fullScreenTogglesTheTitleBar()
    {
        ToolBarProvider *toolBar = AppProviders::instance().toolBarProvider();
        PlayerStage stage;
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        stage.state->setFullScreen(true);
        QVERIFY(!toolBar->isShow());
        QVERIFY(stage.state->fullScreen());
        stage.state->setFullScreen(false);
        QVERIFY(toolBar->isShow());
        QVERIFY(stage.window.visibility() != QWindow::FullScreen);

        // Closing while in full screen shows the bar again and restores the window.
        stage.state->toggleFullScreen();
        QVERIFY(!toolBar->isShow());
        stage.state->close();
        QVERIFY(toolBar->isShow());
        QVERIFY(stage.window.visibility() != QWindow::FullScreen);
        QVERIFY(stage.state->player()->disposed());
        // Nothing after the teardown brings the bar back down.
        stage.state->setFullScreen(true);
        QVERIFY(toolBar->isShow());
    }

    void minimisingPausesWithoutResuming()
    {
        PlayerStage stage;
        QVERIFY(stage.startAndWaitLoaded(m_plain));
        MpvPlayer *player = stage.state->player();
        QVERIFY(!player->paused());
        stage.state->windowVisibilityChanged(QWindow::Windowed); // focus changes alone: nothing
        QVERIFY(!player->paused());
        stage.state->windowVisibilityChanged(QWindow::Minimized);
        QTRY_VERIFY(player->paused());
        QTRY_COMPARE(player->engineProperty(QStringLiteral("pause")).toString(), QStringLiteral("yes"));
        stage.state->windowVisibilityChanged(QWindow::Windowed);
        QVERIFY(player->paused());
    }

    void skipButtonsSeek()
    {
        PlayerStage stage;
        const QString longer = PlayerMedia::makeClip(m_dir.path(), QStringLiteral("long.mkv"), false, 40);
        QVERIFY(!longer.isEmpty());
        QVERIFY(stage.startAndWaitLoaded(longer));
        MpvPlayer *player = stage.state->player();
        player->setPaused(true);
        QTRY_VERIFY(player->duration() > 39);
        stage.state->skipForward();
        QTRY_COMPARE(int(player->position()), 15);
        stage.state->skipForward();
        QTRY_COMPARE(int(player->position()), 30);
        stage.state->skipForward(); // 45 would pass the end
        QTest::qWait(200);
        QCOMPARE(int(player->position()), 30);
        stage.state->skipBack();
        QTRY_COMPARE(int(player->position()), 15);
        stage.state->skipBack(); // 0 is not a target
        QTest::qWait(200);
        QCOMPARE(int(player->position()), 15);
    }

    // Whether the engine holds the last frame or lets go of the file, the end
    // pauses, and playing or seeking goes on from there.
    void playingAfterTheEnd_data()
    {
        QTest::addColumn<bool>("keepOpen");
        QTest::newRow("last frame held") << true;
        QTest::newRow("file closed by the engine") << false;
    }
    void playingAfterTheEnd()
    {
        QFETCH(bool, keepOpen);
        PlayerStage stage;
        QVERIFY(stage.startAndWaitLoaded(m_plain));
        MpvPlayer *player = stage.state->player();
        if (!keepOpen)
            player->setEngineProperty(QStringLiteral("keep-open"), QStringLiteral("no"));
        const auto enginePosition
            = [player] { return player->engineProperty(QStringLiteral("time-pos")).toString().toDouble(); };
        const auto enginePaused = [player] {
            return player->engineProperty(QStringLiteral("pause")).toString() == QLatin1String("yes");
        };
        QTRY_VERIFY_WITH_TIMEOUT(player->atEnd(), 10000);
        QTRY_VERIFY(player->paused());
        QVERIFY(enginePaused());
        QVERIFY(!stage.state->keepingAwake());

        // Play: from the start.
        QSignalSpy loadedAgain(player, &MpvPlayer::fileLoaded);
        player->togglePause();
        QTRY_VERIFY(!player->paused());
        QTRY_VERIFY(player->loaded());
        QVERIFY(!player->atEnd());
        QVERIFY(enginePosition() < 1.5);
        QVERIFY(!enginePaused());
        QCOMPARE(loadedAgain.isEmpty(), keepOpen);
        QTRY_VERIFY(stage.state->keepingAwake());

        // A seek from the end plays on from the new place.
        QTRY_VERIFY_WITH_TIMEOUT(player->atEnd() && player->paused(), 10000);
        stage.state->seek(1);
        QTRY_VERIFY(!player->paused());
        QTRY_VERIFY(player->loaded());
        const double at = enginePosition();
        QVERIFY2(at >= 0.9 && at < 2.5, qPrintable(QString::number(at)));
        QVERIFY(!player->atEnd());
    }

    void manyOpenPlayCloseCycles()
    {
        for (int i = 0; i < 50; ++i) {
            auto stage = std::make_unique<PlayerStage>();
            QVERIFY(stage->startAndWaitLoaded(m_plain));
            QTRY_VERIFY_WITH_TIMEOUT(stage->view->framesRendered() > 1, 10000);
            const std::weak_ptr<MpvHandle> core = stage->state->player()->handle();
            QVERIFY(!core.expired());
            switch (i % 3) {
            case 0: // the back control: teardown first, then the page goes
                stage->state->close();
                QVERIFY(!stage->state->player()->handle());
                break;
            case 1: // the page goes while playing
                break;
            case 2: // the player is disposed under a live view
                stage->state->player()->dispose();
                QVERIFY(!stage->state->player()->handle());
                QTest::qWait(20);
                break;
            }
            stage.reset();
            // No sound after the page is gone: the core, and its audio
            // output with it, is destroyed rather than left playing.
            QVERIFY(core.expired());
        }
        // A page that never got its media opened closes cleanly too.
        PlayerStage unopened;
        unopened.state->close();
    }

    void volumeCarriesToTheNextVideo()
    {
        {
            PlayerStage first;
            first.state->player()->setVolume(55);
            first.state->changeVolume(-10);
            QCOMPARE(first.state->player()->volume(), 45);
        }
        PlayerStage second;
        QCOMPARE(second.state->player()->volume(), 45);
        QVERIFY(second.startAndWaitLoaded(m_plain));
        QTRY_COMPARE(second.state->player()->engineProperty(QStringLiteral("volume")).toDouble(), 45.0);
        second.state->changeVolume(500);
        QCOMPARE(second.state->player()->volume(), 100);
    }

    void emptyAddressPlaysNothing()
    {
        PlayerStage stage;
        QSignalSpy loaded(stage.state->player(), &MpvPlayer::fileLoaded);
        stage.state->start(QVariantList { false, QVariantMap {} });
        QTest::qWait(500);
        QVERIFY(loaded.isEmpty());
        QVERIFY(!stage.state->hasSubtitleTrack());
    }

    void missingFileFailsQuietly()
    {
        PlayerStage stage;
        QSignalSpy failed(stage.state->player(), &MpvPlayer::openFailed);
        stage.state->start(QVariantList { true, m_dir.path() + QStringLiteral("/absent.mp4") });
        QVERIFY(failed.wait(10000));
        QVERIFY(!stage.state->player()->loaded());
    }
};

QTEST_MAIN(PlayerEngineTest)
#include "test_player_engine.moc"
