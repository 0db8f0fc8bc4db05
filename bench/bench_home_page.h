#pragma once
// The home page as the app shows it, for the home benchmarks: the app's
// fonts and C++ types, DesktopMainPage loaded from the source tree into a
// window, its feed filled with generated titles whose posters come from the
// stand-in service.
#include "bench_support.h"
#include "config/app_styles.h"
#include "config/settings.h"
#include "core/widgets/photo_widget/image_cache.h"
#include "core/widgets/scene_graph_backend.h"
#include "features/main/presentation/home/home_feed_model.h"
#include "features/main/presentation/home/home_page_state.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <clocale>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

Q_IMPORT_QML_PLUGIN(Orlavo_CorePlugin)
Q_IMPORT_QML_PLUGIN(OrlavoPlugin)

namespace bench {

// `bench_x --child MEDIA_URL` is the measured process: it renders the page
// here and runs `child`. Returns -1 when this process is not a child.
inline int runChildIfAsked(int argc, char **argv, int (*child)(const QString &mediaUrl))
{
    if (argc != 3 || QByteArray(argv[1]) != "--child")
        return -1;
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // As the app chooses; ORLAVO_SCENEGRAPH=opengl|software compares the two
    // on the same display.
    scene_graph::choose(QString::fromUtf8(kGlProbeBin));
    AppStyles::useShippedFonts();
    return child(QString::fromLocal8Bit(argv[2]));
}

inline QList<MovieContent> generatedTitles(int count)
{
    QList<MovieContent> titles;
    titles.reserve(count);
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i + 1);
        titles << MovieContent::fromJson(Json {
            { "imdbId", "tt" + n },
            { "type", i % 3 ? "movie" : "series" },
            { "name", "عنوان شماره " + n },
            { "year", std::to_string(1990 + i % 35) },
            { "image", "poster/bench-" + n + ".png" },
            { "orlavo_rate", "8." + std::to_string(i % 10) },
            { "meta_score", std::to_string(50 + i % 50) },
            { "imdb_rate", "7." + std::to_string(i % 10) },
            { "storyline",
                "داستانی بلند دربارهٔ سفری دور و دراز که در آن قهرمان با دشواری‌های بسیار روبه‌رو می‌شود و "
                "راه خانه را دوباره پیدا می‌کند." },
        });
    }
    return titles;
}

// How many titles a grid benchmark feeds: `--titles N` in the parent, handed
// to its children as ORLAVO_BENCH_TITLES. False on an unknown argument.
inline bool parseTitles(const QStringList &args, int &titles)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] != QLatin1String("--titles") || i + 1 >= args.size())
            return false;
        titles = std::max(1, args[++i].toInt());
    }
    return true;
}

inline int titlesAsked(int fallback = 10000)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("ORLAVO_BENCH_TITLES", &ok);
    return ok && n > 0 ? n : fallback;
}

// One home page in its own window.
class HomePageHarness {
public:
    // `mediaUrl`: where the posters come from.
    explicit HomePageHarness(const QString &mediaUrl)
    {
        AppSettings settings;
        // Nothing listens there: the page's own start-up requests fail at
        // once and leave the feed to us.
        settings.serviceUrl = QStringLiteral("http://127.0.0.1:9/");
        settings.mediaUrl = mediaUrl;
        AppSettings::setCurrent(settings);

        m_cache = std::make_unique<ImageCacheFactory>(m_cacheDir.path());
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine->setNetworkAccessManagerFactory(m_cache.get());
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(1312, 880);

        QQmlComponent component(
            m_engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Orlavo/DesktopMainPage.qml")));
        QObject *object = component.create();
        m_page = qobject_cast<QQuickItem *>(object);
        if (!m_page) {
            m_error = component.errorString();
            delete object;
            return;
        }
        m_page->setParentItem(m_window->contentItem());
        m_page->setSize(m_window->size());
        m_window->show();
        m_state = m_page->findChild<HomePageState *>();
        m_flickable = m_page->findChild<QObject *>(QStringLiteral("homeScroll"));
        if (!m_state || !m_flickable)
            m_error = QStringLiteral("the page has no HomePageState or no scroll view");
    }
    ~HomePageHarness()
    {
        delete m_page;
        m_window.reset();
        m_engine.reset();
    }

    QString error() const { return m_error; }
    QQuickWindow *window() const { return m_window.get(); }
    QQuickItem *page() const { return m_page; }
    QObject *flickable() const { return m_flickable; }
    HomePageState *state() const { return m_state; }

    // Runs the event loop for `ms`.
    // A real event loop: processEvents() alone never runs deleteLater(), so
    // the delegates the grid drops would pile up as if they leaked.
    static void spin(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Lets the page's own start-up requests fail, then feeds it.
    void feed(const QList<MovieContent> &titles)
    {
        QElapsedTimer t;
        t.start();
        spin(200);
        while (m_state->isLoading() && t.elapsed() < 10000)
            spin(20);
        m_state->feed()->setFeed(titles);
    }

    double contentHeight() const { return m_flickable->property("contentHeight").toDouble(); }
    double viewHeight() const { return m_flickable->property("height").toDouble(); }
    void setContentY(double y) { m_flickable->setProperty("contentY", y); }

private:
    QTemporaryDir m_cacheDir;
    std::unique_ptr<ImageCacheFactory> m_cache;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_page = nullptr;
    QObject *m_flickable = nullptr;
    HomePageState *m_state = nullptr;
    QString m_error;
};

// Scrolls by following the clock at `pxPerS` from 0 to `end`, each frame
// asking for the next as soon as it is on screen, so a slow frame shows as a
// long interval. Intervals between frameSwapped, and each frame's own work
// (beforeSynchronizing to frameSwapped, on the render thread), in ms.
struct FrameTimes {
    std::vector<double> intervals, work;
};
inline FrameTimes scrollAtSpeed(
    QQuickWindow *window, const std::function<void(double)> &setY, double end, double pxPerS)
{
    std::mutex lock;
    std::vector<double> swaps, work;
    QElapsedTimer clock;
    std::atomic<qint64> syncStart { -1 };
    const auto sync = QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window, [&] { syncStart = clock.nsecsElapsed(); },
        Qt::DirectConnection);
    const auto swap = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            const qint64 now = clock.nsecsElapsed();
            std::lock_guard guard(lock);
            swaps.push_back(static_cast<double>(now) / 1e6);
            if (syncStart >= 0)
                work.push_back(static_cast<double>(now - syncStart) / 1e6);
        },
        Qt::DirectConnection);
    clock.start();
    double y = 0;
    while (y < end) {
        y = std::min(end, pxPerS * static_cast<double>(clock.nsecsElapsed()) / 1e9);
        setY(y);
        window->update();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        // As an event loop would: the rows scrolled away really go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    HomePageHarness::spin(100);
    QObject::disconnect(sync);
    QObject::disconnect(swap);
    std::lock_guard guard(lock);
    FrameTimes times;
    times.work = work;
    for (size_t i = 1; i < swaps.size(); ++i)
        times.intervals.push_back(swaps[i] - swaps[i - 1]);
    return times;
}

// Down a whole grid a screen at a time from `from` (stopping short of `end`,
// the paging zone), then back to the top.
inline void walkThroughAndBack(
    const std::function<void(double)> &setY, double from, double end, double viewHeight)
{
    for (double y = from; y < end; y += std::max(300.0, viewHeight * 0.9)) {
        setY(y);
        HomePageHarness::spin(40);
    }
    setY(0);
    HomePageHarness::spin(1500);
}

// VmRSS and VmHWM of this process, in MB (-1 when unknown).
inline std::pair<double, double> memoryMb()
{
    const ProcessSample self = sampleProcess(QStringLiteral("self"));
    return { self.residentMb, self.peakResidentMb };
}

// Runs this benchmark's child `runs` times (`--child mediaUrl`), each printing
// `fields` numbers on a line; the runs that finished, as one column a field.
inline std::vector<std::vector<double>> childColumns(
    const QProcessEnvironment &env, const QString &mediaUrl, int runs, int fields, int timeoutMs)
{
    std::vector<std::vector<double>> columns(fields);
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--child"), mediaUrl });
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished(2000);
            continue;
        }
        const QList<QByteArray> v = p.readAllStandardOutput().trimmed().split(' ');
        if (v.size() != fields)
            continue;
        for (int f = 0; f < fields; ++f)
            columns[f].push_back(v[f].toDouble());
    }
    return columns;
}

} // namespace bench
