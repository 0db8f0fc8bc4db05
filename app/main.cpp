// Start-up: settings, the service locator, the window set-up, the video
// engine, the crash reporter, then the root view.
#include "config/app_colors.h"
#include "config/app_providers.h"
#include "config/app_styles.h"
#include "config/di.h"
#include "config/router/router.h"
#include "config/settings.h"
#include "core/network/http_client.h"
#include "core/utils/crash_reporter.h"
#include "core/utils/platform/desktop/quit_on_signal.h"
#include "core/utils/platform/desktop/single_instance.h"
#include "core/utils/platform/desktop/window_manager_helper.h"
#include "core/widgets/photo_widget/image_cache.h"
#include "core/widgets/scene_graph_backend.h"
#include "core/widgets/snack_bar_queue.h"
#include "features/main/data/data_source/local/video_storage.h"
#include "page_registry.h"
#include "root_window.h"
#include "start_options.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <memory>
#include <utility>

Q_IMPORT_QML_PLUGIN(Orlavo_CorePlugin)
Q_IMPORT_QML_PLUGIN(OrlavoPlugin)

int main(int argc, char **argv)
{
    // 1. The application object; a plain one where only text is asked for
    // or no display can be opened.
    const bool gui = !start_options::asksHelpOrVersion(argc, argv) && start_options::hasDisplay(argc, argv);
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

    StartOptions options;
    if (const std::optional<int> exitCode = start_options::parse(app, gui, options))
        return *exitCode;
    const AppSettings &settings = options.settings;

    // 2. The record box lives in the documents folder: VideoStorage opens it
    // there in the background when the locator creates it.

    // One running copy per data folder; a screenshot run is a one-off that
    // neither raises nor blocks the viewer's window.
    std::unique_ptr<SingleInstance> instance;
    if (options.screenshot.isEmpty()) {
        instance = std::make_unique<SingleInstance>(
            SingleInstance::keyFor({ QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                VideoStorage::defaultHome() }));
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
    PageRegistry::s_mobileLayout = options.mobile;
    Router &router = Router::instance();
    router.setMobileLayout(options.mobile);
    router.setInitialLocation(options.startRoute, options.routeArgs);
    if (options.mobile)
        AppProviders::instance().toolBarProvider()->setIsShow(false);

    ImageCacheFactory imageCache; // outlives the engine that uses it
    auto engine = std::make_unique<QQmlApplicationEngine>();
    QQuickWindow *window = root_window::load(*engine, &imageCache);
    if (!window)
        return 1;

    router.setRootWindow(window);
    if (instance)
        root_window::raiseOnSecondStart(window, *instance);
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
              // A queue left by the last run goes on by itself, downloads page open or not.
              AppProviders::instance().downloadManagerProvider();
          };
    QObject::connect(window, &QQuickWindow::frameSwapped, window, loadPages,
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(1000, window, loadPages);
    // A refused sign-in (401) anywhere sends the viewer to the sign-in page.
    QObject::connect(&locator().get<HttpClient>(), &HttpClient::unauthorized, &router, &Router::goToSignIn);
    root_window::place(window, options, windowManager);
    root_window::attachDeveloperHooks(window, options);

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
