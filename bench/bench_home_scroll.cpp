// Frame times while the home grid (1,000 titles) scrolls at a fixed speed
// under Xvfb (offscreen when Xvfb is missing). The scroll position follows
// the clock, and each frame asks for the next as soon as it is on screen, so
// a slow frame shows as a long interval. Median and 95th percentile of the
// intervals between frameSwapped, and of each frame's own work (from
// beforeSynchronizing to frameSwapped on the render thread).
//
// `bench_home_scroll --screenshot FILE` saves the fed page as it looks under
// the same renderer instead, to compare the cards' look between versions.
#include "bench_home_page.h"
#include "bench_support.h"

#include <QProcess>

#include <clocale>
#include <cstdio>

namespace {
constexpr int kRuns = 5;
constexpr double kSpeedPxPerS = 2000;
constexpr double kSeconds = 6;

// One pass in this process; prints "median p95 work-median work-p95 frames".
int child(const QString &mediaUrl)
{
    bench::HomePageHarness home(mediaUrl);
    if (!home.error().isEmpty()) {
        std::fprintf(stderr, "bench_home_scroll: %s\n", qPrintable(home.error()));
        return 1;
    }
    home.feed(bench::generatedTitles(1000));
    bench::HomePageHarness::spin(2000);
    if (const QString shot = qEnvironmentVariable("ORLAVO_BENCH_SCREENSHOT"); !shot.isEmpty()) {
        home.setContentY(300);
        bench::HomePageHarness::spin(1500); // the posters arrive and fade in
        return home.window()->grabWindow().save(shot) ? 0 : 1;
    }
    const double end = std::min(kSpeedPxPerS * kSeconds, home.contentHeight() - home.viewHeight() - 400);
    const bench::FrameTimes times =
        bench::scrollAtSpeed(home.window(), [&home](double y) { home.setContentY(y); }, end, kSpeedPxPerS);
    std::printf("%.2f %.2f %.2f %.2f %zu\n", bench::median(times.intervals), bench::percentile(times.intervals, 95),
                bench::median(times.work), bench::percentile(times.work, 95), times.intervals.size());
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
        std::fprintf(stderr, "bench_home_scroll: the stand-in service did not start\n");
        return 1;
    }
    bench::Xvfb xvfb;
    const bool haveXvfb = !xvfb.display().isEmpty();
    const char *where = haveXvfb ? "xvfb" : "offscreen (Xvfb not installed)";
    QProcessEnvironment env = haveXvfb ? bench::xvfbEnvironment(xvfb.display()) : bench::offscreenEnvironment();
    if (argc == 3 && QByteArray(argv[1]) == "--screenshot") {
        env.insert(QStringLiteral("ORLAVO_BENCH_SCREENSHOT"), QFile::decodeName(argv[2]));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), service.baseUrl()});
        const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        std::printf("%s %s (%s)\n", ok ? "saved" : "could not save", argv[2], where);
        return ok ? 0 : 1;
    }

    const auto columns = bench::childColumns(env, service.baseUrl(), kRuns, 5, 120000);
    const std::vector<double> &med = columns[0], &p95 = columns[1], &workMed = columns[2], &workP95 = columns[3],
                              &frames = columns[4];
    if (med.empty()) {
        std::printf("bench_home_scroll: no frames (the page did not load)\n");
        return 1;
    }
    std::printf("home grid scrolling at %.0f px/s for %.0f s, %s, median of %zu runs\n", kSpeedPxPerS, kSeconds,
                where, med.size());
    std::printf("  frame interval  median %6.2f ms   p95 %6.2f ms   (goal p95 <= 8.3 ms, 120 Hz)\n", bench::median(med),
                bench::median(p95));
    std::printf("  frame work      median %6.2f ms   p95 %6.2f ms   (%.0f frames a run)\n", bench::median(workMed),
                bench::median(workP95), bench::median(frames));
    return 0;
}
