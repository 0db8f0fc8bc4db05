#include "posters_probe.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

namespace {
constexpr int kImageReady = 1; // QQuickImageBase::Ready

QQuickItem *findItem(QQuickItem *item, QLatin1String name)
{
    if (item->objectName() == name)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// True when every card of the grid's top row shows its picture (ready and
// fading in, so this frame draws it over the placeholder).
bool firstRowDrawn(QQuickWindow *window)
{
    QQuickItem *grid = findItem(window->contentItem(), QLatin1String("homeGrid"));
    if (!grid || !grid->isVisible())
        return false;
    const int wanted = std::min(3, grid->property("count").toInt());
    auto *content = grid->property("contentItem").value<QQuickItem *>();
    if (wanted <= 0 || !content)
        return false;
    const double rowHeight = grid->property("cellHeight").toDouble();
    const double top = grid->property("contentY").toDouble();
    int drawn = 0;
    const QList<QQuickItem *> cards = content->childItems();
    for (QQuickItem *card : cards) {
        if (!card->isVisible() || card->y() - top >= rowHeight / 2)
            continue;
        QQuickItem *picture = findItem(card, QLatin1String("networkPicture"));
        if (picture && picture->property("status").toInt() == kImageReady && picture->opacity() > 0)
            ++drawn;
    }
    return drawn >= wanted;
}
} // namespace

void posters_probe::install(QQuickWindow *window)
{
    // Checked while the scene is synchronised (the UI thread waits then), so
    // the frame that follows is the one that draws what was seen.
    static std::atomic_bool pending { false };
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window,
        [window] {
            if (!pending && firstRowDrawn(window))
                pending = true;
        },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            if (pending)
                printTimeAndQuit("posters-realtime-ns");
        },
        Qt::DirectConnection);
}

void posters_probe::printTimeAndQuit(const char *marker)
{
    static std::atomic_bool done { false };
    if (done.exchange(true))
        return;
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    // What drew the frame and what the process holds then, beside the time.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                std::printf("resident-kb %s\n", line.mid(6).trimmed().split(' ').value(0).constData());
        }
    }
    const bool software = QQuickWindow::sceneGraphBackend() == QLatin1String("software")
        || QGuiApplication::platformName() == QLatin1String("offscreen");
    std::printf("scene-graph %s\n", software ? "software" : "opengl");
    std::printf("%s %lld\n", marker, now.tv_sec * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}
