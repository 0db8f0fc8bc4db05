// The player page as the viewer drives it: VideoPlayerPage.qml in an
// offscreen window with a generated file, worked from the keyboard.
#include "config/app_providers.h"
#include "features/main/presentation/desktop/video_player/video_player_state.h"
#include "player_media.h"
#include "ui_qml_loader.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>

// Under the sanitizer build: the software scene graph of Qt Quick 6.4 keeps
// the painted icons' images past the window's end (freed only at exit). Only
// Qt's own libraries are listed, so leaks in our code still fail the run.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:QImageData::create\nleak:QRasterPaintEngine::QRasterPaintEngine\nleak:libQt6Gui.so\n"
           "leak:libQt6Quick.so\n";
}

class TestPlayerPageQml : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_clip;

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        m_clip = PlayerMedia::makeClip(m_dir.path(), QStringLiteral("keys.mkv"), false, 60);
        QVERIFY(!m_clip.isEmpty());
    }

    void keysDriveThePlayer()
    {
        AppProviders::instance().toolBarProvider()->setIsShow(true);
        UiQmlLoader loader;
        QQuickItem *page = loader.load(QStringLiteral("VideoPlayerPage.qml"),
                                       {{QStringLiteral("extra"), QVariantList{true, m_clip}}}, QSize(640, 400));
        QVERIFY2(page, qPrintable(loader.errorString()));
        auto *state = page->findChild<VideoPlayerState *>();
        QVERIFY(state);
        MpvPlayer *player = state->player();
        player->setAudioOutput(QStringLiteral("null")); // before the page opens the file
        QSignalSpy loaded(player, &MpvPlayer::fileLoaded);
        QVERIFY(QTest::qWaitForWindowExposed(loader.window()));
        QVERIFY(loaded.wait(20000) || !loaded.isEmpty());
        QCOMPARE(state->address(), m_clip);
        QTRY_VERIFY(page->hasActiveFocus());
        QTRY_VERIFY(player->duration() > 50);

        QQuickWindow *w = loader.window();
        // Space pauses and plays again.
        QVERIFY(!player->paused());
        QTest::keyClick(w, Qt::Key_Space);
        QTRY_VERIFY(player->paused());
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
};

QTEST_MAIN(TestPlayerPageQml)
#include "test_player_page_qml.moc"
