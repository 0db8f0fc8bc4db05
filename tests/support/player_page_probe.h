#pragma once
// The player page (VideoPlayerPage.qml) in an offscreen window, for the tests
// that drive it as a viewer does, and what the engine itself says (not what
// the page last heard). Include from exactly one file of a test program: it
// also sets the leak checker's suppressions.
#include "config/settings.h"
#include "core/player/mpv_player.h"
#include "core/player/resume_store.h"
#include "features/main/presentation/video_player/video_player_state.h"
#include "qml_probe.h"
#include "ui_qml_loader.h"

#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>
#include <memory>

// Under the sanitizer build: the software scene graph of Qt Quick 6.4 keeps
// the painted icons' images past the window's end (freed only at exit). Only
// Qt's own libraries are listed, so leaks in our code still fail the run.
// The leak checker looks this name up; it has to be reserved.
extern "C" const char *__lsan_default_suppressions() // NOLINT(bugprone-reserved-identifier)
{
    return "leak:QImageData::create\nleak:QRasterPaintEngine::QRasterPaintEngine\nleak:libQt6Gui.so\n"
           "leak:libQt6Quick.so\n";
}

namespace playerprobe {

inline double enginePosition(MpvPlayer *player)
{
    return player->engineProperty(QStringLiteral("time-pos")).toString().toDouble();
}

inline bool enginePaused(MpvPlayer *player)
{
    return player->engineProperty(QStringLiteral("pause")).toString() == QLatin1String("yes");
}

// The page once loaded; its parts are found by objectName.
struct OpenPage {
    UiQmlLoader loader;
    QQuickItem *page = nullptr;
    VideoPlayerState *state = nullptr;
    MpvPlayer *player = nullptr;

    QQuickWindow *window() { return loader.window(); }

    // Loads the page on `arguments` in a window of `size`, the sound going
    // nowhere, and waits until the file plays; check
    // QTest::currentTestFailed() after.
    void open(const QVariant &arguments, QSize size)
    {
        page = loader.load(
            QStringLiteral("VideoPlayerPage.qml"), { { QStringLiteral("extra"), arguments } }, size);
        QVERIFY2(page, qPrintable(loader.errorString()));
        state = page->findChild<VideoPlayerState *>();
        QVERIFY(state);
        player = state->player();
        player->setAudioOutput(QStringLiteral("null")); // before the page opens the file
        QSignalSpy loaded(player, &MpvPlayer::fileLoaded);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(loaded.wait(20000) || !loaded.isEmpty());
        QTRY_VERIFY(player->duration() > 1);
    }

    QQuickItem *item(const char *name) { return page->findChild<QQuickItem *>(QLatin1String(name)); }
    bool shown(const char *name)
    {
        QQuickItem *i = item(name);
        return i && i->isVisible();
    }
    QString text(const char *name) { return item(name)->property("text").toString(); }
    QString playIcon() { return item("playButton")->property("kind").toString(); }
    void click(const char *name)
    {
        QQuickItem *i = item(name);
        QTest::mouseClick(
            window(), Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    }
};

// The common ground of the tests that open the page: numbers read the C way
// (the engine needs it), the app's files in Qt's test folders, a folder for
// generated files, and no QML warning in any case; each case starts with no
// remembered place and the default settings.
class PlayerPageCase {
public:
    // From initTestCase().
    void start()
    {
        m_warnings = std::make_unique<qmlprobe::QmlWarnings>();
        std::setlocale(LC_NUMERIC, "C");
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }
    QString dir() const { return m_dir.path(); }

    // From init() and cleanup().
    static void beginTest()
    {
        qmlprobe::QmlWarnings::clear();
        QFile::remove(ResumeStore::defaultPath());
        AppSettings::setCurrent(AppSettings::defaults());
    }
    static void endTest()
    {
        QVERIFY2(qmlprobe::QmlWarnings::isEmpty(), qPrintable(qmlprobe::QmlWarnings::text()));
    }

private:
    std::unique_ptr<qmlprobe::QmlWarnings> m_warnings; // QML warnings fail the case that printed them
    QTemporaryDir m_dir;
};

// The rows of the player's open choice menu (subtitles, audio, speed), as drawn.
inline QList<QQuickItem *> menuRows(QQuickWindow *window)
{
    QList<QQuickItem *> rows;
    for (QQuickItem *item : qmlprobe::allNamed(window->contentItem(), u"choiceMenuEntry")) {
        bool shown = item->width() > 0;
        for (const QQuickItem *i = item; i && shown; i = i->parentItem())
            shown = i->isVisible() && i->opacity() > 0.01;
        if (shown)
            rows << item;
    }
    return rows;
}

inline QStringList menuLabels(QQuickWindow *window)
{
    QStringList out;
    for (QQuickItem *row : menuRows(window))
        out << row->property("label").toString();
    return out;
}

// Opens the menu of `button` and clicks its row `label`, as a viewer does.
inline void pickFromMenu(OpenPage &p, const char *button, const QString &label)
{
    p.click(button);
    QTRY_VERIFY(!menuRows(p.window()).isEmpty());
    QTest::qWait(300); // the popup takes its place above the button
    const QList<QQuickItem *> rows = menuRows(p.window());
    const qsizetype at = menuLabels(p.window()).indexOf(label);
    QVERIFY2(at >= 0, qPrintable(menuLabels(p.window()).join(QStringLiteral(" | "))));
    QQuickItem *row = rows.at(at);
    QTest::mouseClick(p.window(), Qt::LeftButton, {},
        row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    QTRY_VERIFY(menuRows(p.window()).isEmpty());
}

} // namespace playerprobe
