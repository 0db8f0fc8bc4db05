// The yardstick for bench_startup and bench_launch: the smallest Qt Quick
// window, drawn by OpenGL where the platform has it, or with --software by
// the software scene graph (as the app draws where OpenGL runs on the CPU),
// printing the wall-clock time of its first frame and its resident set,
// and quitting.
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QUrl>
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
    const QStringList args = QCoreApplication::arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--slide")); at >= 0) {
        // The idle yardstick: the home page's slide and nothing else, one
        // 800 ms turn every 4 s, until it is ended; with a picture after
        // --slide, each slide draws it at its own size (as the home page's
        // slides draw theirs, cut to the slide's whole pixels). --strip
        // X,Y,WIDTH puts the slides where the app's home page has them.
        engine.rootContext()->setContextProperty(QStringLiteral("slidePicture"),
            at + 1 < args.size() && !args[at + 1].startsWith(QLatin1String("--"))
                ? QUrl::fromLocalFile(args[at + 1])
                : QUrl());
        QList<int> strip { 24, 24, 1312 - 48 };
        if (const qsizetype s = args.indexOf(QStringLiteral("--strip")); s >= 0 && s + 1 < args.size()) {
            const QStringList parts = args[s + 1].split(QLatin1Char(','));
            for (qsizetype i = 0; i < parts.size() && i < strip.size(); ++i)
                strip[i] = parts[i].toInt();
        }
        engine.rootContext()->setContextProperty(QStringLiteral("stripX"), strip[0]);
        engine.rootContext()->setContextProperty(QStringLiteral("stripY"), strip[1]);
        engine.rootContext()->setContextProperty(QStringLiteral("stripWidth"), strip[2]);
        engine.loadData(QByteArrayLiteral(
            "import QtQuick\n"
            "Window { id: w; width: 1312; height: 880; visible: true; color: \"#060606\"\n"
            "  Item { id: strip; x: stripX; y: stripY; width: stripWidth; height: width / 3.2; clip: true\n"
            "    property real offset: 0\n"
            "    Repeater { model: 3\n"
            "      Item { id: slide; required property int index\n"
            "        width: strip.width * 0.9 - 12; height: strip.height\n"
            "        x: strip.width * 0.05 + 6 + (index - 1 + strip.offset % 3) * strip.width * 0.9\n"
            "        Rectangle { anchors.fill: parent; radius: 12; visible: slidePicture == \"\"\n"
            "          color: Qt.hsla(slide.index / 3, 0.5, 0.4, 1) }\n"
            "        Image { width: Math.ceil(parent.width); height: Math.ceil(parent.height)\n"
            "          source: slidePicture; smooth: false } } }\n"
            "    NumberAnimation { id: turn; target: strip; property: \"offset\"; duration: 800\n"
            "      easing.type: Easing.BezierSpline; easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0] }\n"
            "    Timer { interval: 4000; repeat: true; running: true\n"
            "      onTriggered: { turn.from = strip.offset; turn.to = Math.round(strip.offset) + 1; "
            "turn.restart() } "
            "} } }\n"));
        return engine.rootObjects().isEmpty() ? 1 : app.exec();
    }
    engine.loadData(
        QByteArrayLiteral("import QtQuick\n"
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
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    return app.exec();
}
