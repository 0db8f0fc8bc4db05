// The desktop search results grid with 10,000 titles, posters from the
// stand-in service, offscreen and (when installed) under Xvfb: frame times
// while it scrolls at a fixed speed, and resident memory once fed, after that
// scroll, and after going through the whole grid and back. Each figure is
// the median of separate runs.
//
//   bench_search_results [--titles N]
#include "bench_home_page.h"
#include "bench_support.h"
#include "features/main/presentation/search_page/search_result_page_state.h"

#include <QProcess>
#include <cstdio>

namespace {
constexpr int kRuns = 3;
int g_titles = 10000; // the child reads it from ORLAVO_BENCH_TITLES
constexpr double kSpeedPxPerS = 2000;
constexpr double kSeconds = 6;

// One pass; prints "fed-rss scrolled-rss median p95 frames all-rss".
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
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Orlavo/DesktopSearchResultPage.qml")));
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        { { QStringLiteral("extra"), QVariantList { QStringLiteral("movies") } } })));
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
    state->results()->append(bench::generatedTitles(bench::titlesAsked()));
    bench::HomePageHarness::spin(2000);
    const double fed = bench::memoryMb().first;

    const double contentHeight = scroll->property("contentHeight").toDouble();
    const double viewHeight = scroll->property("height").toDouble();
    // Stops short of the end: no further page is asked for.
    const double end = std::min(kSpeedPxPerS * kSeconds, contentHeight - viewHeight - 400);
    const auto setY = [scroll](double at) { scroll->setProperty("contentY", at); };
    const bench::FrameTimes times = bench::scrollAtSpeed(&window, setY, end, kSpeedPxPerS);
    bench::HomePageHarness::spin(900);
    const double scrolled = bench::memoryMb().first;
    const std::vector<double> &intervals = times.intervals;

    // The rest of the grid a screen at a time (short of the paging zone),
    // then back to the top.
    bench::walkThroughAndBack(setY, end, contentHeight - viewHeight - 400, viewHeight);
    const double all = bench::memoryMb().first;
    std::printf("%.1f %.1f %.2f %.2f %zu %.1f\n", fed, scrolled, bench::median(intervals),
        bench::percentile(intervals, 95), intervals.size(), all);
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    if (const int childResult = bench::runChildIfAsked(argc, argv, child); childResult >= 0)
        return childResult;

    QCoreApplication app(argc, argv);
    if (!bench::parseTitles(QCoreApplication::arguments(), g_titles)) {
        std::fprintf(stderr, "usage: bench_search_results [--titles N]\n");
        return 64;
    }
    bench::Service service;
    if (service.baseUrl().isEmpty()) {
        std::fprintf(stderr, "bench_search_results: the stand-in service did not start\n");
        return 1;
    }
    // Memory and frames offscreen (where the memory goal is set) and under
    // Xvfb (where the frame goal is: a real X server, software scene graph).
    bench::Xvfb xvfb;
    std::vector<std::pair<const char *, QProcessEnvironment>> places { { "offscreen",
        bench::offscreenEnvironment() } };
    if (!xvfb.display().isEmpty())
        places.push_back({ "xvfb", bench::xvfbEnvironment(xvfb.display()) });
    std::printf("desktop search results, %d titles, median of %d runs\n", g_titles, kRuns);
    for (auto &[where, env] : places) {
        env.insert(QStringLiteral("ORLAVO_BENCH_TITLES"), QString::number(g_titles));
        const auto columns = bench::childColumns(env, service.baseUrl(), kRuns, 6, 600000);
        const std::vector<double> &fed = columns[0], &scrolled = columns[1], &med = columns[2],
                                  &p95 = columns[3], &frames = columns[4], &all = columns[5];
        if (fed.empty()) {
            std::printf("  %-10s no figures (the page did not load)\n", where);
            continue;
        }
        std::printf(
            "  %-10s resident memory  fed %6.1f MB   after scrolling %6.1f MB   after all and back %6.1f MB"
            "   (goal <= 200 offscreen)\n",
            where, bench::median(fed), bench::median(scrolled), bench::median(all));
        std::printf(
            "  %-10s scrolling at %.0f px/s: frame interval median %6.2f ms   p95 %6.2f ms   (goal p95 <= 8.3 ms "
            "under Xvfb; %.0f frames a run)\n",
            "", kSpeedPxPerS, bench::median(med), bench::median(p95), bench::median(frames));
    }
    if (xvfb.display().isEmpty())
        std::printf("  %-10s (Xvfb not installed)\n", "xvfb");
    return 0;
}
