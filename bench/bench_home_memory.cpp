// Resident memory of the home page with 10,000 titles in its grid, posters
// from the stand-in service, rendered offscreen and (when installed) under
// Xvfb. Each figure is the median of separate runs, each a fresh process.
//
//   bench_home_memory [--titles N]
#include "bench_home_page.h"
#include "bench_support.h"

#include <QProcess>
#include <clocale>
#include <cstdio>

namespace {
constexpr int kRuns = 3;
int g_titles = 10000; // the child reads it from ORLAVO_BENCH_TITLES

// One measurement in this process; prints "empty-rss fed-rss scrolled-rss hwm".
int child(const QString &mediaUrl)
{
    bench::HomePageHarness home(mediaUrl);
    if (!home.error().isEmpty()) {
        std::fprintf(stderr, "bench_home_memory: %s\n", qPrintable(home.error()));
        return 1;
    }
    home.feed({});
    bench::HomePageHarness::spin(1000);
    const double empty = bench::memoryMb().first;

    home.feed(bench::generatedTitles(bench::titlesAsked()));
    bench::HomePageHarness::spin(3000); // the visible posters arrive and fade in
    const double fed = bench::memoryMb().first;

    bench::walkThroughAndBack([&home](double y) { home.setContentY(y); }, 0,
        home.contentHeight() - home.viewHeight() - 400, home.viewHeight());
    const auto [scrolled, hwm] = bench::memoryMb();
    std::printf("%.1f %.1f %.1f %.1f\n", empty, fed, scrolled, hwm);
    return 0;
}

struct Figures {
    std::vector<double> empty, fed, scrolled, hwm;
};

Figures measure(QProcessEnvironment env, const QString &mediaUrl)
{
    env.insert(QStringLiteral("ORLAVO_BENCH_TITLES"), QString::number(g_titles));
    const auto columns = bench::childColumns(env, mediaUrl, kRuns, 4, 600000);
    return { columns[0], columns[1], columns[2], columns[3] };
}

void print(const char *where, const Figures &f)
{
    if (f.fed.empty()) {
        std::printf("  %-10s no figures (the page did not load)\n", where);
        return;
    }
    std::printf("  %-10s empty page %6.1f   %d titles %6.1f   after scrolling all %6.1f   peak (VmHWM) %6.1f"
                "   (goal <= 200)\n",
        where, bench::median(f.empty), g_titles, bench::median(f.fed), bench::median(f.scrolled),
        bench::median(f.hwm));
}
} // namespace

int main(int argc, char **argv)
{
    if (const int childResult = bench::runChildIfAsked(argc, argv, child); childResult >= 0)
        return childResult;

    QCoreApplication app(argc, argv);
    if (!bench::parseTitles(QCoreApplication::arguments(), g_titles)) {
        std::fprintf(stderr, "usage: bench_home_memory [--titles N]\n");
        return 64;
    }
    bench::Service service;
    if (service.baseUrl().isEmpty()) {
        std::fprintf(stderr, "bench_home_memory: the stand-in service did not start\n");
        return 1;
    }
    std::printf("home page resident memory (VmRSS, MB), median of %d runs\n", kRuns);
    print("offscreen", measure(bench::offscreenEnvironment(), service.baseUrl()));

    bench::Xvfb xvfb;
    if (xvfb.display().isEmpty()) {
        std::printf("  %-10s (Xvfb not installed)\n", "xvfb");
        return 0;
    }
    print("xvfb", measure(bench::xvfbEnvironment(xvfb.display()), service.baseUrl()));
    return 0;
}
