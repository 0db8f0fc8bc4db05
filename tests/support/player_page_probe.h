#pragma once
// The player page (VideoPlayerPage.qml) in an offscreen window, for the tests
// that drive it as a viewer does, and what the engine itself says (not what
// the page last heard). Include from exactly one file of a test program: it
// also sets the leak checker's suppressions.
#include "core/player/mpv_player.h"
#include "features/main/presentation/video_player/video_player_state.h"
#include "ui_qml_loader.h"

#include <QQuickItem>
#include <QtTest>

// Under the sanitizer build: the software scene graph of Qt Quick 6.4 keeps
// the painted icons' images past the window's end (freed only at exit). Only
// Qt's own libraries are listed, so leaks in our code still fail the run.
extern "C" const char *__lsan_default_suppressions()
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
struct OpenPage
{
    UiQmlLoader loader;
    QQuickItem *page = nullptr;
    VideoPlayerState *state = nullptr;
    MpvPlayer *player = nullptr;

    QQuickWindow *window() { return loader.window(); }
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
        QTest::mouseClick(window(), Qt::LeftButton, {}, i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    }
};

} // namespace playerprobe
