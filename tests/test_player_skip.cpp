// The 15-second skips against the real engine, read from the window: the
// picture lands on the exact frame of the target whether playing or paused,
// the position never shows the keyframe the engine passes through, and of
// several presses in a row the last one wins.
#include "core/player/mpv_player.h"
#include "core/player/mpv_software_view.h"
#include "core/player/resume_store.h"
#include "features/main/presentation/video_player/video_player_state.h"
#include "player_media.h"
#include "player_stage.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>

namespace {
constexpr int kFps = 25;
constexpr int kKeyframeSeconds = 10;

// The frame number after the last jump: where the last seek landed. Steps
// of a few frames are playback (a frame may be skipped under load).
int landedOn(const QList<int> &frames)
{
    int landed = frames.isEmpty() ? -1 : frames.first();
    for (qsizetype i = 1; i < frames.size(); ++i) {
        const int step = frames[i] - frames[i - 1];
        if (step < 0 || step > 5)
            landed = frames[i];
    }
    return landed;
}

double enginePosition(MpvPlayer *player)
{
    return player->engineProperty(QStringLiteral("time-pos")).toString().toDouble();
}
} // namespace

class PlayerSkipTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_clip;

    // What the viewer got from the presses on: each picture's frame number
    // and each position the player reported.
    struct Seen {
        QList<int> frames;
        QList<double> positions;
    };
    static void watch(PlayerStage &stage, Seen *seen)
    {
        MpvPlayer *player = stage.state->player();
        QObject::connect(stage.view, &MpvSoftwareView::frameRendered, stage.view, [seen, &stage] {
            if (const int n = PlayerMedia::numberShown(stage.view->lastFrame()); n >= 0)
                seen->frames << n;
        });
        QObject::connect(player, &MpvPlayer::positionChanged, stage.view,
            [seen, player] { seen->positions << player->position(); });
    }

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        m_clip = PlayerMedia::makeNumberedClip(
            m_dir.path(), QStringLiteral("numbered.mkv"), 60, kKeyframeSeconds);
        QVERIFY(!m_clip.isEmpty());
    }

    // Each case starts at the beginning, not where the last one left the clip.
    void init() { QFile::remove(ResumeStore::defaultPath()); }

    void skipsLandOnTheExactFrame_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("presses");
        QTest::addColumn<int>("offset");
        for (const bool paused : { true, false }) {
            const char *how = paused ? "paused" : "playing";
            QTest::addRow("forward, %s", how) << paused << QStringLiteral("F") << 15;
            QTest::addRow("three forward in a row, %s", how) << paused << QStringLiteral("FFF") << 45;
            QTest::addRow("forward twice then back, %s", how) << paused << QStringLiteral("FFB") << 15;
        }
    }
    void skipsLandOnTheExactFrame()
    {
        QFETCH(bool, paused);
        QFETCH(QString, presses);
        QFETCH(int, offset);
        PlayerStage stage;
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        QVERIFY(stage.startAndWaitLoaded(m_clip));
        MpvPlayer *player = stage.state->player();
        QTRY_VERIFY(player->duration() > 59);
        if (paused) {
            player->setPaused(true);
            QTRY_VERIFY(player->paused());
        }
        QTRY_VERIFY_WITH_TIMEOUT(PlayerMedia::numberShown(stage.window.grabWindow()) >= 0, 20000);

        Seen seen;
        watch(stage, &seen);
        const int s = int(player->position());
        QList<double> targets;
        for (const QChar press : presses) {
            if (press == QLatin1Char('F'))
                stage.state->skipForward();
            else
                stage.state->skipBack();
            // Each press counts from the last target, not from where the engine is on its way.
            targets << player->position();
        }
        const int target = s + offset;
        QCOMPARE(targets.last(), double(target));
        const int exactFrame = target * kFps;

        if (paused) {
            QTRY_COMPARE_WITH_TIMEOUT(PlayerMedia::numberShown(stage.window.grabWindow()), exactFrame, 20000);
            // A keyframe's picture came first (the one the engine shows at once).
            const qsizetype first = seen.frames.indexOf(exactFrame);
            QVERIFY2(first > 0, qPrintable(QStringLiteral("frames %1").arg(seen.frames.size())));
            QCOMPARE(seen.frames[first - 1] % (kKeyframeSeconds * kFps), 0);
            // Nothing older follows, and it stays paused.
            QTest::qWait(500);
            QCOMPARE(PlayerMedia::numberShown(stage.window.grabWindow()), exactFrame);
            QCOMPARE(seen.frames.last(), exactFrame);
            QVERIFY(player->paused());
            const double at = enginePosition(player);
            QVERIFY2(at >= target - 0.005 && at < target + 1.0 / kFps, qPrintable(QString::number(at)));
            QVERIFY(std::abs(player->position() - target) < 1.0 / kFps);
        } else {
            // Played on from the exact frame, after the last jump.
            QTRY_VERIFY_WITH_TIMEOUT(!seen.frames.isEmpty() && seen.frames.last() >= exactFrame + 10, 20000);
            QCOMPARE(landedOn(seen.frames), exactFrame);
            QVERIFY(!player->paused());
            QVERIFY(enginePosition(player) >= target);
        }
        // The position: the targets of the presses, then the engine's from
        // the landing on; never the time of a keyframe on the way.
        for (const double p : std::as_const(seen.positions)) {
            const bool aTarget = targets.contains(p);
            const bool fromLanding = p >= target - 0.005 && p < target + 10;
            QVERIFY2(aTarget || fromLanding, qPrintable(QString::number(p)));
        }
        QCOMPARE(seen.positions.first(), targets.first());
    }

    // From the end (the engine holds the last frame, paused) a skip back
    // lands exactly and plays on.
    void skipBackFromTheEnd()
    {
        PlayerStage stage;
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        QVERIFY(stage.startAndWaitLoaded(m_clip));
        MpvPlayer *player = stage.state->player();
        QTRY_VERIFY(player->duration() > 59);
        stage.state->seek(58);
        QTRY_VERIFY_WITH_TIMEOUT(player->atEnd() && player->paused(), 20000);
        Seen seen;
        watch(stage, &seen);
        const int target = int(player->position()) - 15;
        stage.state->skipBack();
        QCOMPARE(player->position(), double(target));
        QTRY_VERIFY_WITH_TIMEOUT(!seen.frames.isEmpty() && seen.frames.last() >= target * kFps + 10, 20000);
        QCOMPARE(landedOn(seen.frames), target * kFps);
        QVERIFY(!player->paused());
        QVERIFY(!player->atEnd());
        for (const double p : std::as_const(seen.positions))
            QVERIFY2(p >= target - 0.005 && p < target + 10, qPrintable(QString::number(p)));
    }
};

QTEST_MAIN(PlayerSkipTest)
#include "test_player_skip.moc"
