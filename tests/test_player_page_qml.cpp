// The player page as the viewer drives it: VideoPlayerPage.qml in an
// offscreen window with a generated 60 s file, worked from the keyboard and
// the mouse, with positions read back from the engine. Any QML warning fails.
#include "config/app_providers.h"
#include "core/player/mpv_software_view.h"
#include "features/main/presentation/video_player/video_player_state.h"
#include "player_media.h"
#include "player_page_probe.h"
#include "qml_probe.h"
#include "ui_qml_loader.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>
#include <cmath>
#include <memory>

namespace {
using playerprobe::enginePaused;
using playerprobe::enginePosition;
using playerprobe::OpenPage;

// "01:05 / 01:00" → 65.
int shownSeconds(const QString &label)
{
    const QStringList parts = label.section(QLatin1Char(' '), 0, 0).split(QLatin1Char(':'));
    int seconds = 0;
    for (const QString &part : parts)
        seconds = seconds * 60 + part.toInt();
    return seconds;
}
} // namespace

class TestPlayerPageQml : public QObject {
    Q_OBJECT
    qmlprobe::QmlWarnings m_warnings;
    QTemporaryDir m_dir;
    QString m_clip;

    // Opens the page on the 60 s file; check QTest::currentTestFailed() after.
    void open(OpenPage &p, QString clip = QString())
    {
        if (clip.isEmpty())
            clip = m_clip;
        AppProviders::instance().toolBarProvider()->setIsShow(true);
        p.open(QVariantList { true, clip }, QSize(640, 400));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(p.state->address(), clip);
        QTRY_VERIFY(p.page->hasActiveFocus());
        QTRY_VERIFY(p.player->duration() > (clip == m_clip ? 59 : 1));
    }

    // Plays the last seconds and waits for the engine to stop at the end.
    static void playToTheEnd(OpenPage &p)
    {
        p.state->seek(p.player->duration() - 1.5);
        QTRY_VERIFY_WITH_TIMEOUT(p.player->atEnd(), 15000);
        QTRY_VERIFY(p.player->paused());
        QVERIFY(enginePaused(p.player));
        QCOMPARE(p.playIcon(), QStringLiteral("play"));
    }

    // Shows the controls the way a viewer does: by moving the pointer.
    static void showControls(OpenPage &p)
    {
        QQuickItem *bar = p.item("seekBar");
        QTest::mouseMove(p.window(), QPoint(p.window()->width() / 2, p.window()->height() / 3));
        QTRY_COMPARE(bar->parentItem()->opacity(), 1.0);
    }

    // Where the thumb's centre is drawn for `seconds`, in window coordinates.
    static QPoint thumbAt(QQuickItem *bar, QQuickItem *handle, double seconds)
    {
        const double to = bar->property("to").toDouble();
        const double travel = bar->property("availableWidth").toDouble() - handle->width();
        const double x
            = bar->property("leftPadding").toDouble() + seconds / to * travel + handle->width() / 2;
        return bar->mapToScene(QPointF(x, handle->y() + handle->height() / 2)).toPoint();
    }

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        m_clip = PlayerMedia::makeClip(m_dir.path(), QStringLiteral("keys.mkv"), false, 60);
        QVERIFY(!m_clip.isEmpty());
    }

    void init() { qmlprobe::QmlWarnings::clear(); }
    void cleanup() { QVERIFY2(qmlprobe::QmlWarnings::isEmpty(), qPrintable(qmlprobe::QmlWarnings::text())); }

    void keysDriveThePlayer()
    {
        OpenPage p;
        open(p);
        if (QTest::currentTestFailed())
            return;
        MpvPlayer *player = p.player;
        VideoPlayerState *state = p.state;
        QQuickWindow *w = p.window();
        // With ORLAVO_SHOTS_DIR set, a picture of the controls is saved there.
        if (const QString shots = qEnvironmentVariable("ORLAVO_SHOTS_DIR"); !shots.isEmpty()) {
            showControls(p);
            QTest::qWait(300);
            QDir().mkpath(shots);
            QVERIFY(w->grabWindow().save(shots + QStringLiteral("/player-controls.png")));
        }
        // Space pauses and plays again; the icon follows.
        QVERIFY(!player->paused());
        QCOMPARE(p.playIcon(), QStringLiteral("pause"));
        QTest::keyClick(w, Qt::Key_Space);
        QTRY_VERIFY(player->paused());
        QCOMPARE(p.playIcon(), QStringLiteral("play"));
        QTest::keyClick(w, Qt::Key_Space);
        QTRY_VERIFY(!player->paused());
        QTest::keyClick(w, Qt::Key_Space);
        QTRY_VERIFY(player->paused());

        // → and ← skip 15 seconds (← does nothing within the first 15).
        const int start = int(player->position());
        QVERIFY(start < 5);
        QTest::keyClick(w, Qt::Key_Right);
        QTRY_COMPARE(int(player->position()), start + 15);
        QTest::keyClick(w, Qt::Key_Right);
        QTRY_COMPARE(int(player->position()), start + 30);
        QTest::keyClick(w, Qt::Key_Left);
        QTRY_COMPARE(int(player->position()), start + 15);
        QTest::keyClick(w, Qt::Key_Left);
        QTest::qWait(200);
        QCOMPARE(int(player->position()), start + 15);

        // m mutes and unmutes.
        const bool muted = player->muted();
        QTest::keyClick(w, Qt::Key_M);
        QTRY_COMPARE(player->muted(), !muted);
        QTest::keyClick(w, Qt::Key_M);
        QTRY_COMPARE(player->muted(), muted);

        // f enters full screen (no title bar); Esc leaves it; Esc again does nothing.
        ToolBarProvider *toolBar = AppProviders::instance().toolBarProvider();
        QTest::keyClick(w, Qt::Key_F);
        QVERIFY(state->fullScreen());
        QVERIFY(!toolBar->isShow());
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!state->fullScreen());
        QVERIFY(toolBar->isShow());
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!state->fullScreen());
        // f twice: in and out.
        QTest::keyClick(w, Qt::Key_F);
        QTest::keyClick(w, Qt::Key_F);
        QVERIFY(!state->fullScreen());
        QVERIFY(toolBar->isShow());

        // Closing while in full screen still brings the title bar back.
        QTest::keyClick(w, Qt::Key_F);
        QVERIFY(!toolBar->isShow());
        state->close();
        QVERIFY(toolBar->isShow());
        QVERIFY(player->disposed());
    }

    // Under a Persian keyboard layout a letter key carries a Persian
    // character; the player's keys still work by where they sit (the native
    // scan code: evdev code + 8), while a Latin layout's key keeps the
    // meaning of its character wherever it sits.
    void keysUnderAPersianLayout_data()
    {
        QTest::addColumn<int>("key"); // as Qt reports it: the character's code
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("evdev"); // the physical key
        QTest::addColumn<QString>("effect");
        QTest::newRow("پ on M mutes") << 0x067e << "پ" << 50 << "mute";
        QTest::newRow("ب on F goes full screen") << 0x0628 << "ب" << 33 << "fullScreen";
        QTest::newRow("چ on ] plays faster") << 0x0686 << "چ" << 27 << "faster";
        QTest::newRow("ج on [ plays slower") << 0x062c << "ج" << 26 << "slower";
        QTest::newRow("Latin m on another key mutes") << int(Qt::Key_M) << "m" << 39 << "mute";
        QTest::newRow("Latin comma on the M key does not mute") << int(Qt::Key_Comma) << "," << 50 << "none";
    }

    void keysUnderAPersianLayout()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, evdev);
        QFETCH(QString, effect);
        OpenPage p;
        open(p);
        if (QTest::currentTestFailed())
            return;
        const auto engine = [&p](const char *name) { return p.player->engineProperty(QLatin1String(name)); };
        QCOMPARE(engine("mute").toString(), QStringLiteral("no"));
        QCOMPARE(engine("speed").toDouble(), 1.0);

        const auto scanCode = quint32(evdev + 8);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, scanCode, 0, 0, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, scanCode, 0, 0, text);
        QCoreApplication::sendEvent(p.window(), &press);
        QCoreApplication::sendEvent(p.window(), &release);

        if (effect == QLatin1String("mute")) {
            QTRY_COMPARE(engine("mute").toString(), QStringLiteral("yes"));
            // The sound comes back (the choice is kept for the next file).
            QTest::keyClick(p.window(), Qt::Key_M);
            QTRY_COMPARE(engine("mute").toString(), QStringLiteral("no"));
        } else if (effect == QLatin1String("fullScreen")) {
            QVERIFY(p.state->fullScreen());
            QTest::keyClick(p.window(), Qt::Key_Escape);
            QVERIFY(!p.state->fullScreen());
        } else if (effect == QLatin1String("faster")) {
            QTRY_COMPARE(engine("speed").toDouble(), 1.25);
        } else if (effect == QLatin1String("slower")) {
            QTRY_COMPARE(engine("speed").toDouble(), 0.75);
        } else {
            QTest::qWait(300);
            QCOMPARE(engine("mute").toString(), QStringLiteral("no"));
            QCOMPARE(engine("speed").toDouble(), 1.0);
            QVERIFY(!p.state->fullScreen());
        }
    }

    // Nothing in the bottom row overlaps, and each thumb lies inside its bar,
    // where the pointer can grab it.
    void controlsDoNotOverlap()
    {
        OpenPage p;
        open(p);
        if (QTest::currentTestFailed())
            return;
        showControls(p);
        const auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        QQuickItem *icon = p.item("volumeIcon");
        for (const char *name : { "seekBar", "volumeSlider" }) {
            QQuickItem *bar = p.item(name);
            QQuickItem *handle = bar->property("handle").value<QQuickItem *>();
            QVERIFY(handle);
            QVERIFY2(sceneRect(bar).contains(sceneRect(handle)), name);
            QVERIFY2(!sceneRect(bar).intersects(sceneRect(icon)), name);
        }
        QVERIFY(sceneRect(p.item("volumeSlider")).left() >= sceneRect(icon).right());
    }

    // With the controls shown the subtitle line stands above the seek bar;
    // once they hide it goes back down to the bottom of the picture.
    void subtitlesStandAboveTheShownControls()
    {
        const QString clip = PlayerMedia::makeClipWithCues(m_dir.path(), QStringLiteral("line.mkv"),
            QByteArray("1\n00:00:00,000 --> 00:00:20,000\nسلام، به اورلاوو خوش آمدید.\n\n"), 20);
        QVERIFY(!clip.isEmpty());
        OpenPage p;
        open(p, clip);
        if (QTest::currentTestFailed())
            return;
        p.player->setPaused(true);
        QTRY_VERIFY(p.state->subtitleOn());
        auto *view = p.page->findChild<MpvSoftwareView *>();
        QVERIFY(view);
        QQuickItem *bar = p.item("seekBar");
        const auto seekTop = [&] { return bar->mapToItem(view, QPointF(0, 0)).y(); };
        // The lowest row of the line, in the view's own units.
        const auto lineBottom = [view]() -> double {
            const QImage frame = view->lastFrame();
            for (int y = frame.height() - 1; y >= 0; --y)
                for (int x = 0; x < frame.width(); ++x)
                    if (qGray(frame.pixel(x, y)) > 100)
                        return (y + 1) * view->height() / frame.height();
            return -1;
        };
        showControls(p);
        QTRY_VERIFY(lineBottom() > 0);
        QTRY_VERIFY2(
            lineBottom() < seekTop(), qPrintable(QStringLiteral("%1 %2").arg(lineBottom()).arg(seekTop())));
        p.page->setProperty("controlsShown", false); // as after 5 s without a movement
        QTRY_VERIFY2(
            lineBottom() > seekTop(), qPrintable(QStringLiteral("%1 %2").arg(lineBottom()).arg(seekTop())));
    }

    // The two skip buttons show one picture, the forward one mirrored.
    void forwardSkipIsTheBackSkipMirrored()
    {
        // On a black picture the buttons' pictures are their glyphs alone.
        const QString dark
            = PlayerMedia::makeClipWithCues(m_dir.path(), QStringLiteral("dark.mkv"), QByteArray(), 5);
        QVERIFY(!dark.isEmpty());
        OpenPage p;
        open(p, dark);
        if (QTest::currentTestFailed())
            return;
        showControls(p);
        QTest::qWait(300); // faded in
        const QImage shot = p.window()->grabWindow();
        const qreal scale = qreal(shot.width()) / p.window()->width();
        const auto picture = [&](const char *name) {
            QQuickItem *button = p.item(name);
            const QRectF r = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
            return shot.copy(QRectF(r.topLeft() * scale, r.size() * scale).toRect());
        };
        const QImage back = picture("skipBackButton");
        const QImage forward = picture("skipForwardButton");
        QCOMPARE(back.size(), forward.size());
        const auto differing = [](const QImage &a, const QImage &b) {
            int n = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    n += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 60;
            return n;
        };
        QImage black(back.size(), back.format());
        black.fill(Qt::black);
        const int ink = differing(back, black);
        const int asIs = differing(back, forward);
        const int mirrored = differing(back.mirrored(true, false), forward);
        const QString figures
            = QStringLiteral("ink %1, as is %2, mirrored %3").arg(ink).arg(asIs).arg(mirrored);
        // Mirrored, the picture is the other one; as it is, it reads the
        // other way: most of its lines lie elsewhere.
        QVERIFY2(mirrored * 4 < asIs, qPrintable(figures));
        QVERIFY2(asIs * 2 > ink, qPrintable(figures));
    }

    void playStartsAgainAfterTheEnd_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("space") << QStringLiteral("space");
        QTest::newRow("play button") << QStringLiteral("button");
    }
    void playStartsAgainAfterTheEnd()
    {
        QFETCH(QString, how);
        OpenPage p;
        open(p);
        if (QTest::currentTestFailed())
            return;
        playToTheEnd(p);
        if (QTest::currentTestFailed())
            return;
        if (how == QLatin1String("space")) {
            QTest::keyClick(p.window(), Qt::Key_Space);
        } else {
            showControls(p);
            QQuickItem *button = p.item("playButton");
            QTest::mouseClick(p.window(), Qt::LeftButton, {},
                button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        }
        QTRY_VERIFY(!enginePaused(p.player));
        QTRY_VERIFY(enginePosition(p.player) < 3);
        QTRY_VERIFY(!p.player->atEnd());
        QTRY_COMPARE(p.playIcon(), QStringLiteral("pause"));
        // And it plays on from there.
        const double from = enginePosition(p.player);
        QTRY_VERIFY(enginePosition(p.player) > from + 0.5);
    }

    void skipKeysWorkAfterTheEnd()
    {
        OpenPage p;
        open(p);
        if (QTest::currentTestFailed())
            return;
        playToTheEnd(p);
        if (QTest::currentTestFailed())
            return;
        // The engine is there and the page shows it, as the viewer waits to see.
        const auto arrivedAt = [&p](double seconds) {
            return std::abs(enginePosition(p.player) - seconds) <= 1
                && std::abs(p.player->position() - seconds) <= 1;
        };
        // s is 60 at the end: ← goes to 45 and plays on, as before the end.
        QTest::keyClick(p.window(), Qt::Key_Left);
        QTRY_VERIFY(arrivedAt(45));
        QTRY_VERIFY(!enginePaused(p.player));
        QTRY_COMPARE(p.playIcon(), QStringLiteral("pause"));
        QTest::keyClick(p.window(), Qt::Key_Left);
        QTRY_VERIFY(arrivedAt(30));
        // → from 30 goes to 45.
        QTest::keyClick(p.window(), Qt::Key_Right);
        QTRY_VERIFY(arrivedAt(45));
    }

    // What a screen reader is told: each slider's range and value, read back
    // as the engine moves; the subtitle button's on/off state. Tab reaches
    // both sliders, and there the arrows move them.
    void slidersAndSubtitleButtonReadTheirState()
    {
        const QString clip = PlayerMedia::makeClipWithCues(m_dir.path(), QStringLiteral("reader.mkv"),
            QByteArray("1\n00:00:00,000 --> 00:00:40,000\nسلام\n\n"), 40);
        QVERIFY(!clip.isEmpty());
        OpenPage p;
        open(p, clip);
        if (QTest::currentTestFailed())
            return;
        p.player->setPaused(true);
        QTRY_VERIFY(enginePaused(p.player));
        QTRY_VERIFY(p.state->subtitleOn());
        showControls(p);
        QQuickWindow *w = p.window();

        const auto face
            = [&](const char *name) { return QAccessible::queryAccessibleInterface(p.item(name)); };
        const auto value
            = [&](const char *name) { return face(name)->valueInterface()->currentValue().toDouble(); };
        for (const char *name : { "seekBar", "volumeSlider" }) {
            QAccessibleInterface *slider = face(name);
            QVERIFY2(slider && slider->role() == QAccessible::Slider, name);
            QVERIFY2(slider->valueInterface(), name);
            QVERIFY2(slider->state().focusable, name);
            QCOMPARE(slider->valueInterface()->minimumValue().toDouble(), 0.0);
        }
        QAccessibleValueInterface *seek = face("seekBar")->valueInterface();
        QVERIFY(std::abs(seek->maximumValue().toDouble() - p.player->duration()) < 0.5);
        QCOMPARE(face("volumeSlider")->valueInterface()->maximumValue().toDouble(), 100.0);
        QCOMPARE(value("volumeSlider"), double(p.player->volume()));

        p.state->seek(20);
        QTRY_VERIFY(std::abs(enginePosition(p.player) - 20) < 0.5);
        QTRY_VERIFY(std::abs(value("seekBar") - 20) < 0.5);

        // Tab from the page reaches the seek bar; → skips there as on the page.
        for (int i = 0; i < 12 && !p.item("seekBar")->hasActiveFocus(); ++i)
            QTest::keyClick(w, Qt::Key_Tab);
        QVERIFY(p.item("seekBar")->hasActiveFocus());
        QTest::keyClick(w, Qt::Key_Right);
        QTRY_VERIFY(std::abs(enginePosition(p.player) - 35) < 0.5);
        QTRY_VERIFY(std::abs(value("seekBar") - 35) < 0.5);
        QTest::keyClick(w, Qt::Key_Left);
        QTRY_VERIFY(std::abs(enginePosition(p.player) - 20) < 0.5);

        // On to the volume slider; the arrows turn the sound.
        for (int i = 0; i < 12 && !p.item("volumeSlider")->hasActiveFocus(); ++i)
            QTest::keyClick(w, Qt::Key_Tab);
        QVERIFY(p.item("volumeSlider")->hasActiveFocus());
        const int volume = p.player->volume();
        QVERIFY(volume >= 5);
        QTest::keyClick(w, Qt::Key_Left);
        QTRY_COMPARE(p.player->volume(), volume - 5);
        QTRY_COMPARE(value("volumeSlider"), double(volume - 5));
        QTest::keyClick(w, Qt::Key_Right);
        QTRY_COMPARE(p.player->volume(), volume);

        // The subtitle button says whether the subtitles show, and follows
        // what its menu picks.
        QAccessibleInterface *subtitles = face("subtitleButton");
        QVERIFY(subtitles);
        QCOMPARE(subtitles->text(QAccessible::Name), QStringLiteral("زیرنویس"));
        QVERIFY(subtitles->state().checkable);
        QVERIFY(subtitles->state().checked);
        playerprobe::pickFromMenu(p, "subtitleButton", QStringLiteral("خاموش"));
        QTRY_VERIFY(!p.state->subtitleOn());
        QTRY_VERIFY(!face("subtitleButton")->state().checked);
        playerprobe::pickFromMenu(p, "subtitleButton", QStringLiteral("فارسی"));
        QTRY_VERIFY(face("subtitleButton")->state().checked);
    }

    void dragOnTheSeekBar_data()
    {
        QTest::addColumn<bool>("fromTheEnd");
        QTest::addColumn<double>("target");
        QTest::newRow("paused, forward") << false << 42.0;
        QTest::newRow("after the end, back") << true << 20.0;
    }
    void dragOnTheSeekBar()
    {
        QFETCH(bool, fromTheEnd);
        QFETCH(double, target);
        OpenPage p;
        open(p);
        if (QTest::currentTestFailed())
            return;
        if (fromTheEnd) {
            playToTheEnd(p);
        } else {
            p.player->setPaused(true);
            QTRY_VERIFY(enginePaused(p.player));
            p.state->seek(5);
            QTRY_VERIFY(std::abs(p.player->position() - 5) < 0.5);
        }
        if (QTest::currentTestFailed())
            return;
        showControls(p);
        QQuickItem *bar = p.item("seekBar");
        QQuickItem *handle = bar->property("handle").value<QQuickItem *>();
        QVERIFY(handle);
        QQuickItem *label = p.item("positionText");
        QQuickWindow *w = p.window();

        // Grab the thumb where it is drawn and drag it in small steps.
        const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        const QPoint to = thumbAt(bar, handle, target);
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 12; ++i) {
            QTest::mouseMove(w, from + (to - from) * i / 12);
            QTest::qWait(15);
        }
        // While held, the time label follows the thumb, not the engine.
        QVERIFY(bar->property("pressed").toBool());
        QVERIFY2(std::abs(shownSeconds(label->property("text").toString()) - target) <= 1,
            qPrintable(label->property("text").toString()));
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);

        QTRY_VERIFY2(std::abs(enginePosition(p.player) - target) <= 1,
            qPrintable(QString::number(enginePosition(p.player))));
        // Paused stays paused; from the end it plays on, as before the end.
        QTRY_COMPARE(enginePaused(p.player), !fromTheEnd);
        QVERIFY(std::abs(shownSeconds(label->property("text").toString()) - target) <= 2);
        // The thumb stays where it was let go.
        QVERIFY(std::abs(bar->property("value").toDouble() - target) <= 2);
    }
};

QTEST_MAIN(TestPlayerPageQml)
#include "test_player_page_qml.moc"
