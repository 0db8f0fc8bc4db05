// The yardstick for bench_startup and bench_launch: the smallest Qt Quick
// window, drawn by OpenGL where the platform has it, or with --software by
// the software scene graph (as the app draws where OpenGL runs on the CPU),
// printing the wall-clock time of its first frame and its resident set,
// and quitting.
#include <QFile>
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
    const bool software = QCoreApplication::arguments().contains(QStringLiteral("--software"));
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        QQuickWindow::setGraphicsApi(
            software ? QSGRendererInterface::Software : QSGRendererInterface::OpenGL);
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
            QFile status(QStringLiteral("/proc/self/status"));
            if (status.open(QIODevice::ReadOnly)) {
                for (const QByteArray &line : status.readAll().split('\n')) {
                    if (line.startsWith("VmRSS:"))
                        std::printf(
                            "resident-kb %s\n", line.mid(6).trimmed().split(' ').value(0).constData());
                }
            }
            std::printf("first-frame-realtime-ns %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    return app.exec();
}
