#pragma once
// The program's window: the root view loaded into its engine, then sized
// and shown for the layout, with the developer hooks asked for.
struct StartOptions;
class QQmlNetworkAccessManagerFactory;
class QQmlApplicationEngine;
class QQuickWindow;
class SingleInstance;
class WindowManagerHelper;

namespace root_window {
// Loads MyApp.qml with the tinted pictures and the picture cache; null when
// it cannot be created (the event loop then exits with 1).
QQuickWindow *load(QQmlApplicationEngine &engine, QQmlNetworkAccessManagerFactory *imageCache);
// A second start raises the window instead of opening another.
void raiseOnSecondStart(QQuickWindow *window, SingleInstance &instance);
// A phone held upright, or the desktop window in its first bounds, handed
// to the window manager.
void place(QQuickWindow *window, const StartOptions &options, WindowManagerHelper &windowManager);
// The benchmarks' first-frame and posters probes, and the screenshot.
void attachDeveloperHooks(QQuickWindow *window, const StartOptions &options);
} // namespace root_window
