// The desktop search results grid with 2,000 titles, posters from the
// stand-in service: resident memory once fed and after scrolling through,
// and frame times while it scrolls at a fixed speed under Xvfb (offscreen
// when Xvfb is missing). Each figure is the median of separate runs.
#include "bench_home_page.h"
#include "bench_support.h"

#include "features/main/presentation/search_page/search_result_page_state.h"

#include <QProcess>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {
constexpr int kRuns = 3;
constexpr int kTitles = 2000;
constexpr double kSpeedPxPerS = 2000;
constexpr double kSeconds = 6;

double rssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// One pass; prints "fed-rss scrolled-rss median p95 frames".
int child(const QString &mediaUrl)
{
    AppSettings settings;
    // Nothing listens there: the page's own first request fails at once.
    settings.serviceUrl = QStringLiteral("http://127.0.0.1:9/");
    settings.mediaUrl = mediaUrl;
    AppSettings::setCurrent(settings);
    QTemporaryDir cacheDir;
    ImageCacheFactory cache(cacheDir.path());
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setNetworkAccessManagerFactory(&cache);
    QQuickWindow window;
    window.resize(1312, 880);
    QQmlComponent component(&engine, QUrl::fromLocalFile(QStringLiteral(ORLAVO_APP_QML_DIR "/DesktopSearchResultPage.qml")));
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({ { QStringLiteral("extra"), QVariantList{ QStringLiteral("movies") } } })));
    if (!page) {
        std::fprintf(stderr, "bench_search_results: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    window.show();
    auto *state = page->findChild<SearchResultPageState *>();
    QObject *scroll = page->findChild<QObject *>(QStringLiteral("resultScroll"));
    if (!state || !scroll)
        return 1;
    bench::HomePageHarness::spin(300);
    while (state->isLoading())
        bench::HomePageHarness::spin(20);
    state->results()->append(bench::generatedTitles(kTitles));
    bench::HomePageHarness::spin(2000);
    const double fed = rssMb();

    const double contentHeight = scroll->property("contentHeight").toDouble();
    const double viewHeight = scroll->property("height").toDouble();
    // Stops short of the end: no further page is asked for.
    const double end = std::min(kSpeedPxPerS * kSeconds, contentHeight - viewHeight - 400);
    std::mutex lock;
    std::vector<double> swaps;
    QElapsedTimer clock;
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&] {
            std::lock_guard guard(lock);
            swaps.push_back(clock.nsecsElapsed() / 1e6);
        },
        Qt::DirectConnection);
    clock.start();
    double y = 0;
    while (y < end) {
        y = std::min(end, kSpeedPxPerS * clock.nsecsElapsed() / 1e9);
        scroll->setProperty("contentY", y);
        window.update();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bench::HomePageHarness::spin(1000);
    const double scrolled = rssMb();

    std::lock_guard guard(lock);
    std::vector<double> intervals;
    for (size_t i = 1; i < swaps.size(); ++i)
        intervals.push_back(swaps[i] - swaps[i - 1]);
    std::printf("%.1f %.1f %.2f %.2f %zu\n", fed, scrolled, bench::median(intervals), bench::percentile(intervals, 95),
                intervals.size());
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    if (const int childResult = bench::runChildIfAsked(argc, argv, child); childResult >= 0)
        return childResult;

    QCoreApplication app(argc, argv);
    bench::Service service;
    if (service.baseUrl().isEmpty()) {
        std::fprintf(stderr, "bench_search_results: the stand-in service did not start\n");
        return 1;
    }
    bench::Xvfb xvfb;
    const bool haveXvfb = !xvfb.display().isEmpty();
    const QProcessEnvironment env = haveXvfb ? bench::xvfbEnvironment(xvfb.display()) : bench::offscreenEnvironment();
    std::vector<double> fed, scrolled, med, p95, frames;
    for (int i = 0; i < kRuns; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--child"), service.baseUrl() });
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished(2000);
            continue;
        }
        const QList<QByteArray> v = p.readAllStandardOutput().trimmed().split(' ');
        if (v.size() != 5)
            continue;
        fed.push_back(v[0].toDouble());
        scrolled.push_back(v[1].toDouble());
        med.push_back(v[2].toDouble());
        p95.push_back(v[3].toDouble());
        frames.push_back(v[4].toDouble());
    }
    if (fed.empty()) {
        std::printf("bench_search_results: no figures (the page did not load)\n");
        return 1;
    }
    std::printf("desktop search results, %d titles, %s, median of %zu runs\n", kTitles,
                haveXvfb ? "xvfb" : "offscreen (Xvfb not installed)", fed.size());
    std::printf("  resident memory  fed %6.1f MB   after scrolling %6.1f MB\n", bench::median(fed), bench::median(scrolled));
    std::printf("  scrolling at %.0f px/s: frame interval median %6.2f ms   p95 %6.2f ms   (%.0f frames a run)\n",
                kSpeedPxPerS, bench::median(med), bench::median(p95), bench::median(frames));
    return 0;
}
