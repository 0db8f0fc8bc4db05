// The yardstick for bench_startup: the smallest Qt Quick window, set up the
// way the app sets up its own (OpenGL where the platform has it), printing
// the wall-clock time of its first frame and quitting.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <atomic>
#include <cstdio>
#include <ctime>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                      "Window { width: 1312; height: 880; visible: true; color: \"#060606\"\n"
                                      "  Text { anchors.centerIn: parent; text: \"Orlavo\"; color: \"white\" } }\n"));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    static std::atomic_bool seen { false };
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            if (seen.exchange(true))
                return;
            timespec now {};
            clock_gettime(CLOCK_REALTIME, &now);
            std::printf("first-frame-realtime-ns %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    return app.exec();
}
