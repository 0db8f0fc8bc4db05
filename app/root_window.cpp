/*
 * Brings the root view from QML to a placed window, in steps that share nothing but the window
 * pointer and the start options. load() comes first and may give null; the other functions use the
 * pointer unchecked, so the caller has to stop on null before them. The window is the context
 * object of the connections and the timer made on it, so these lapse when it is destroyed.
 */
#include "root_window.h"

#include "core/utils/platform/desktop/single_instance.h"
#include "core/utils/platform/desktop/window_manager_helper.h"
#include "core/utils/platform/desktop/window_place.h"
#include "posters_probe.h"
#include "start_options.h"
#include "tinted_image_provider.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <cstdio>

QQuickWindow *root_window::load(QQmlApplicationEngine &engine, QQmlNetworkAccessManagerFactory *imageCache)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine takes ownership of the provider but not of the factory below, which has to
    // outlive it.
    engine.addImageProvider(QStringLiteral("tinted"), new TintedImageProvider);
    engine.setNetworkAccessManagerFactory(imageCache);
    // The signal can come from inside load(), when no event loop runs and exit() would do nothing.
    // Queued, it is delivered once the loop has started.
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, QCoreApplication::instance(),
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Orlavo/MyApp.qml")));
    return engine.rootObjects().isEmpty() ? nullptr
                                          : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
}

void root_window::raiseOnSecondStart(QQuickWindow *window, SingleInstance &instance)
{
    QObject::connect(&instance, &SingleInstance::raiseRequested, window, [window] {
        std::fprintf(stderr, "orlavo: raised by a second start\n");
        // Clears only the minimized bit, so a window that was maximized and then minimized comes
        // back maximized.
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->requestActivate();
    });
}

void root_window::place(QQuickWindow *window, const StartOptions &options, WindowManagerHelper &windowManager)
{
    // The place of the last run, unless the command line names a size; a
    // screenshot is a one-off that neither takes nor leaves one.
    const QString layout = options.mobile ? QStringLiteral("mobile") : QStringLiteral("desktop");
    const bool keepsPlace = options.screenshot.isEmpty();
    // With --window-size 1600x1000 nothing is read back, yet keep() below is still called; with
    // --screenshot both are skipped.
    const std::optional<WindowPlace::Place> saved
        = keepsPlace && !options.windowSize.isValid() ? WindowPlace::saved(layout) : std::nullopt;
    if (keepsPlace)
        WindowPlace::keep(window, layout);
    if (options.mobile) {
        // A phone held upright; narrower than 360 the cards and bars break.
        window->setMinimumWidth(360);
        window->setTitle(QStringLiteral("Orlavo"));
        // The minimum width and title are set by now and hold on both paths; the default size and
        // show() are skipped here, which leaves both to restore().
        if (saved) {
            WindowPlace::restore(*window, *saved);
            return;
        }
        window->resize(options.windowSize.isValid() ? options.windowSize : QSize(412, 915));
        window->show();
        return;
    }
    QSize first = options.windowSize;
    if (!first.isValid()) {
        const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        first = WindowManagerHelper::firstBounds(screen ? screen->availableGeometry().size() : QSize());
    }
    window->resize(first);
    // Handed over before attachWindow(), so that the manager has the place, or none, when it takes
    // the window.
    windowManager.setSavedPlace(saved);
    windowManager.attachWindow(window);
}

void root_window::attachDeveloperHooks(QQuickWindow *window, const StartOptions &options)
{
    // For the start-up benchmark: the wall-clock time of the first frame on
    // screen, then quit. frameSwapped may come from the render thread.
    if (qEnvironmentVariableIsSet("ORLAVO_EXIT_AFTER_FIRST_FRAME")) {
        // A direct connection takes the time in the thread that swapped the frame, not when the UI
        // thread gets round to it. Later frames print nothing, as printTimeAndQuit() acts once.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [] { posters_probe::printTimeAndQuit("first-frame-realtime-ns"); }, Qt::DirectConnection);
    }

    // For the launch benchmark: the first frame with the home grid's posters.
    if (qEnvironmentVariableIsSet("ORLAVO_EXIT_AFTER_POSTERS"))
        posters_probe::install(window);

    if (!options.screenshot.isEmpty()) {
        // The delay counts from this call, not from the first frame. The file name is copied
        // because the lambda runs later, from the event loop.
        QTimer::singleShot(options.screenshotDelayMs, window, [window, file = options.screenshot] {
            const QImage image = window->grabWindow();
            if (image.isNull() || !image.save(file, "PNG")) {
                std::fprintf(stderr, "orlavo: cannot save the screenshot to %s\n", qPrintable(file));
                QCoreApplication::exit(1);
                return;
            }
            QCoreApplication::exit(0);
        });
    }
}
