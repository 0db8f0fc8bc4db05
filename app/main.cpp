// Start-up: settings, the service locator, the window set-up, the video
// engine, the crash reporter, then the root view.
#include "config/app_colors.h"
#include "config/app_providers.h"
#include "config/app_styles.h"
#include "config/di.h"
#include "config/router/router.h"
#include "config/settings.h"
#include "core/network/http_client.h"
#include "core/network/network_proxy.h"
#include "core/utils/crash_reporter.h"
#include "core/utils/platform/desktop/quit_on_signal.h"
#include "core/utils/platform/desktop/single_instance.h"
#include "core/utils/platform/desktop/window_manager_helper.h"
#include "core/widgets/photo_widget/image_cache.h"
#include "core/widgets/scene_graph_backend.h"
#include "core/widgets/snack_bar_queue.h"
#include "features/main/data/data_source/local/video_storage.h"
#include "page_registry.h"
#include "posters_probe.h"
#include "tinted_image_provider.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <memory>
#include <utility>

Q_IMPORT_QML_PLUGIN(Orlavo_CorePlugin)
Q_IMPORT_QML_PLUGIN(OrlavoPlugin)

namespace {
struct DevOptions {
    bool mobile = false;
    QString startRoute;
    QVariant routeArgs;
    QString screenshot;
    int screenshotDelayMs = 1500;
    QSize windowSize;
};

int fail(const QString &message)
{
    std::fprintf(stderr, "orlavo: %s\n", qPrintable(message));
    return 2;
}

// Vazirmatn Regular, Medium and Bold when shipped; plain Text uses the
// application font, so set it there rather than on the window.
// --help and --version need no display.
bool asksHelpOrVersion(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView arg(argv[i]);
        if (arg == "--")
            break;
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v" || arg == "--version")
            return true;
    }
    return false;
}

// Without one of these Qt aborts when the window system cannot be opened.
bool hasDisplay(int argc, char **argv)
{
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    for (int i = 1; i < argc; ++i)
        if (QByteArrayView(argv[i]) == "-platform")
            return true;
    return false;
}

QSize parseSize(const QString &text)
{
    const QStringList parts = text.toLower().split(QLatin1Char('x'));
    if (parts.size() != 2)
        return {};
    bool okW = false, okH = false;
    const int w = parts[0].toInt(&okW), h = parts[1].toInt(&okH);
    return okW && okH && w >= 200 && h >= 200 && w <= 16384 && h <= 16384 ? QSize(w, h) : QSize();
}
} // namespace

int main(int argc, char **argv)
{
    // 1. The application object; a plain one where only text is asked for
    // or no display can be opened.
    const bool gui = !asksHelpOrVersion(argc, argv) && hasDisplay(argc, argv);
    std::unique_ptr<QCoreApplication> appObject = gui ? std::make_unique<QGuiApplication>(argc, argv)
                                                      : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *appObject;
    // Setting up the font database and parsing the shipped fonts takes
    // longer than the window's first frame, which has no text: a worker
    // thread does it meanwhile, and the pages wait for it.
    std::future<bool> fonts;
    if (gui)
        fonts = AppStyles::startLoadingShippedFonts();
    QCoreApplication::setApplicationName(QStringLiteral("orlavo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORLAVO_VERSION));
    if (gui) {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Orlavo"));
        QGuiApplication::setDesktopFileName(QStringLiteral("app.orlavo.Orlavo"));
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Orlavo desktop client"));
    parser.addHelpOption();
    parser.addVersionOption();
    AppSettings::addOptions(parser);
    const QCommandLineOption startOpt(
        QStringLiteral("start-route"), QStringLiteral("First route to show."), QStringLiteral("PATH"));
    const QCommandLineOption argsOpt(QStringLiteral("route-args"),
        QStringLiteral("Extra value of the start route (JSON value)."), QStringLiteral("JSON"));
    const QCommandLineOption shotOpt(QStringLiteral("screenshot"),
        QStringLiteral("Save the window as PNG after the delay, then quit."), QStringLiteral("FILE"));
    const QCommandLineOption delayOpt(QStringLiteral("screenshot-delay"),
        QStringLiteral("Milliseconds before the screenshot (default 1500)."), QStringLiteral("MS"));
    const QCommandLineOption sizeOpt(QStringLiteral("window-size"),
        QStringLiteral("Size the window is first created with (the shown window "
                       "takes 82 % x 88 % of it)."),
        QStringLiteral("WxH"));
    parser.addOptions({ startOpt, argsOpt, shotOpt, delayOpt, sizeOpt });
    parser.process(app);
    if (!gui) {
        std::fprintf(stderr, "orlavo: no display found: set DISPLAY or WAYLAND_DISPLAY (or QT_QPA_PLATFORM=offscreen)\n");
        return 1;
    }

    AppSettings settings;
    QString error;
    if (!AppSettings::load(parser, settings, &error))
        return fail(error);
    AppSettings::setCurrent(settings);
    NetworkProxy::apply(settings.proxyMode, settings.proxyHost, settings.proxyPort);
    for (const QString &problem : std::as_const(settings.problems))
        std::fprintf(stderr, "orlavo: %s; started without it\n", qPrintable(problem));

    DevOptions dev;
    dev.mobile = settings.mobileLayout;
    dev.startRoute = parser.value(startOpt);
    if (parser.isSet(argsOpt)) {
        dev.routeArgs = Router::parseExtra(parser.value(argsOpt), &error);
        if (!error.isEmpty())
            return fail(QStringLiteral("--route-args: ") + error);
    }
    dev.screenshot = parser.value(shotOpt);
    if (parser.isSet(delayOpt)) {
        bool ok = false;
        dev.screenshotDelayMs = parser.value(delayOpt).toInt(&ok);
        if (!ok || dev.screenshotDelayMs < 0)
            return fail(QStringLiteral("--screenshot-delay must be a number of milliseconds"));
    }
    if (parser.isSet(sizeOpt)) {
        dev.windowSize = parseSize(parser.value(sizeOpt));
        if (!dev.windowSize.isValid())
            return fail(QStringLiteral("--window-size must look like 1600x1000"));
    }

    // 2. The record box lives in the documents folder: VideoStorage opens it
    // there in the background when the locator creates it.

    // One running copy per data folder; a screenshot run is a one-off that
    // neither raises nor blocks the viewer's window.
    std::unique_ptr<SingleInstance> instance;
    if (dev.screenshot.isEmpty()) {
        instance = std::make_unique<SingleInstance>(SingleInstance::keyFor(
            { QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), VideoStorage::defaultHome() }));
        if (instance->start() == SingleInstance::Start::HandedOff) {
            std::fprintf(stderr, "orlavo: already running; its window was raised\n");
            return 0;
        }
    }

    quit_on_signal::install();

    // 3. One instance of every long-lived service.
    setupLocator();
    // Notices asked for before the views exist (a refusing secret store at
    // the first token read) wait in the queue for the window.
    SnackBarQueue::instance();

    // 4. The window set-up runs alongside the rest of start-up.
    auto &windowManager = locator().get<WindowManagerHelper>();
    [[maybe_unused]] auto windowSetUp = windowManager.init();

    // 5. The video engine reads numbers with the C locale.
    std::setlocale(LC_NUMERIC, "C");

    // 6. The crash reporter, before anything can go wrong in the views.
    CrashReporter &crashReporter = CrashReporter::instance();
    crashReporter.init({ settings.crashReporterDsn, true, {}, 15000 });
#if !defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers their own report of a crash is the better one.
    crashReporter.installFatalHandlers();
#endif
    crashReporter.installTerminateHandler();
    [[maybe_unused]] auto sendPending = crashReporter.sendPending();

    // 7. The root view. OpenGL on a GPU (the video view draws through it);
    // the software scene graph offscreen and where OpenGL runs on the CPU.
    scene_graph::choose();
    PageRegistry::s_mobileLayout = dev.mobile;
    Router &router = Router::instance();
    router.setMobileLayout(dev.mobile);
    router.setInitialLocation(dev.startRoute, dev.routeArgs);
    if (dev.mobile)
        AppProviders::instance().toolBarProvider()->setIsShow(false);

    ImageCacheFactory imageCache; // outlives the engine that uses it
    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine->addImageProvider(QStringLiteral("tinted"), new TintedImageProvider);
    engine->setNetworkAccessManagerFactory(&imageCache);
    QObject::connect(engine.get(), &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Orlavo/MyApp.qml")));
    auto *window = engine->rootObjects().isEmpty()
        ? nullptr
        : qobject_cast<QQuickWindow *>(engine->rootObjects().first());
    if (!window)
        return 1;

    router.setRootWindow(window);
    if (instance) {
        QObject::connect(instance.get(), &SingleInstance::raiseRequested, window, [window] {
            std::fprintf(stderr, "orlavo: raised by a second start\n");
            window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
            window->show();
            window->raise();
            window->requestActivate();
        });
    }
    // The first frame has no text. Once it is out (or after a second, for a
    // window that is never drawn): the shipped fonts, then the page stacks
    // (Qt Quick Controls) and the title bar's contents, whose texts take the
    // font when created.
    const auto loadPages
        = [window, &fonts, notice = settings.notice(), done = std::make_shared<bool>(false)] {
              if (std::exchange(*done, true))
                  return;
              AppStyles::finishUsingShippedFonts(fonts);
              QMetaObject::invokeMethod(window, "loadStacks");
              // A setting set aside at start: said once, in the window, where a
              // viewer started from a launcher sees it.
              if (!notice.isEmpty())
                  SnackBarQueue::instance().showSnackBar(notice, AppColors::color(AppColors::red40));
              // The icon's SVG engine is a plugin to load: not before the first frame.
              QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/image/svg/logo.svg")));
          };
    QObject::connect(window, &QQuickWindow::frameSwapped, window, loadPages,
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(1000, window, loadPages);
    // A refused sign-in (401) anywhere sends the viewer to the sign-in page.
    QObject::connect(&locator().get<HttpClient>(), &HttpClient::unauthorized, &router, &Router::goToSignIn);
    if (dev.mobile) {
        // A phone held upright; narrower than 360 the cards and bars break.
        window->setMinimumWidth(360);
        window->resize(dev.windowSize.isValid() ? dev.windowSize : QSize(412, 915));
        window->setTitle(QStringLiteral("Orlavo"));
        window->show();
    } else {
        QSize first = dev.windowSize;
        if (!first.isValid()) {
            const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
            first = WindowManagerHelper::firstBounds(screen ? screen->availableGeometry().size() : QSize());
        }
        window->resize(first);
        windowManager.attachWindow(window);
    }

    // For the start-up benchmark: the wall-clock time of the first frame on
    // screen, then quit. frameSwapped may come from the render thread.
    if (qEnvironmentVariableIsSet("ORLAVO_EXIT_AFTER_FIRST_FRAME")) {
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [] { posters_probe::printTimeAndQuit("first-frame-realtime-ns"); }, Qt::DirectConnection);
    }

    // For the launch benchmark: the first frame with the home grid's posters.
    if (qEnvironmentVariableIsSet("ORLAVO_EXIT_AFTER_POSTERS"))
        posters_probe::install(window);

    if (!dev.screenshot.isEmpty()) {
        QTimer::singleShot(dev.screenshotDelayMs, window, [window, file = dev.screenshot] {
            const QImage image = window->grabWindow();
            if (image.isNull() || !image.save(file, "PNG")) {
                std::fprintf(stderr, "orlavo: cannot save the screenshot to %s\n", qPrintable(file));
                QCoreApplication::exit(1);
                return;
            }
            QCoreApplication::exit(0);
        });
    }
    const int code = app.exec();
    // The views hand their textures back with deleteLater: let that happen
    // before the process ends.
    engine.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Requests of the closed pages still in flight are ended here, not left waiting.
    if (locator().isRegistered<HttpClient>())
        locator().get<HttpClient>().shutdown();
    return code;
}
