// Frame times while the home grid (1,000 titles) scrolls at a fixed speed
// under Xvfb (offscreen when Xvfb is missing). The scroll position follows
// the clock, and each frame asks for the next as soon as it is on screen, so
// a slow frame shows as a long interval. Median and 95th percentile of the
// intervals between frameSwapped, and of each frame's own work (from
// beforeSynchronizing to frameSwapped on the render thread).
//
// The same scroll of a grid of plain cards (a rounded box and two lines of
// text each, the home grid's geometry, one Flickable, no pictures) in the
// same window and harness gives the yardstick: the frame interval alone
// measures the harness, the frame work against the plain cards measures
// the home page.
//
// `bench_home_scroll --offscreen` runs on Qt's offscreen platform instead.
// `bench_home_scroll --screenshot FILE` saves the fed page as it looks under
// the same renderer instead, to compare the cards' look between versions.
#include "bench_home_page.h"
#include "bench_support.h"

#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <clocale>
#include <cstdio>
#include <memory>

namespace {
constexpr int kRuns = 5;
constexpr double kSpeedPxPerS = 2000;
constexpr double kSeconds = 6;

// The home grid's geometry in plain cards, 1,000 of them.
const char kPlainCards[] = R"(
import QtQuick
Flickable {
    id: scroll
    objectName: "homeScroll"
    contentHeight: column.height + 48
    Column {
        id: column
        x: 24; y: 24; width: scroll.width - 48; spacing: 24
        Item {
            id: grid
            readonly property real spacing: 16
            readonly property real cellWidth: (width - 2 * spacing) / 3
            readonly property real cellHeight: cellWidth / 0.75
            readonly property real visibleTop: Math.max(0, Math.min(height - cards.height, scroll.contentY - column.y - y))
            width: parent.width
            height: Math.ceil(1000 / 3) * (cellHeight + spacing) - spacing
            GridView {
                id: cards
                y: grid.visibleTop
                width: parent.width + grid.spacing
                height: Math.min(grid.height, scroll.height)
                interactive: false
                cellWidth: grid.cellWidth + grid.spacing
                cellHeight: grid.cellHeight + grid.spacing
                cacheBuffer: Math.max(0, Math.round(scroll.height))
                contentY: grid.visibleTop
                model: 1000
                delegate: Rectangle {
                    required property int index
                    width: grid.cellWidth; height: grid.cellHeight
                    radius: 12; color: "#1c1c1c"
                    Text { x: 12; y: parent.height - 56; color: "white"; text: "عنوان شماره " + (parent.index + 1) }
                    Text { x: 12; y: parent.height - 30; color: "#aaaaaa"; text: 1990 + parent.index % 35 }
                }
            }
        }
    }
}
)";

int plainCardsChild()
{
    QQmlEngine engine;
    QQuickWindow window;
    window.resize(1312, 880);
    QQmlComponent component(&engine);
    component.setData(QByteArray(kPlainCards), QUrl());
    auto *scroll = qobject_cast<QQuickItem *>(component.create());
    if (!scroll) {
        std::fprintf(stderr, "bench_home_scroll: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    scroll->setParentItem(window.contentItem());
    scroll->setSize(window.size());
    window.show();
    bench::HomePageHarness::spin(2000);
    const double end = std::min(
        kSpeedPxPerS * kSeconds, scroll->property("contentHeight").toDouble() - scroll->height() - 400);
    const bench::FrameTimes times = bench::scrollAtSpeed(
        &window, [scroll](double y) { scroll->setProperty("contentY", y); }, end, kSpeedPxPerS);
    std::printf("%.2f %.2f %.2f %.2f %zu\n", bench::median(times.intervals),
        bench::percentile(times.intervals, 95), bench::median(times.work), bench::percentile(times.work, 95),
        times.intervals.size());
    delete scroll;
    return 0;
}

// One pass in this process; prints "median p95 work-median work-p95 frames".
int child(const QString &mediaUrl)
{
    if (qEnvironmentVariableIsSet("ORLAVO_BENCH_PLAIN_CARDS"))
        return plainCardsChild();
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
    const bench::FrameTimes times = bench::scrollAtSpeed(
        home.window(), [&home](double y) { home.setContentY(y); }, end, kSpeedPxPerS);
    std::printf("%.2f %.2f %.2f %.2f %zu\n", bench::median(times.intervals),
        bench::percentile(times.intervals, 95), bench::median(times.work), bench::percentile(times.work, 95),
        times.intervals.size());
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
    // --offscreen: Qt's offscreen platform, as the view tests draw.
    const bool offscreen = argc == 2 && QByteArray(argv[1]) == "--offscreen";
    std::unique_ptr<bench::Xvfb> xvfb;
    if (!offscreen)
        xvfb = std::make_unique<bench::Xvfb>();
    const bool haveXvfb = xvfb && !xvfb->display().isEmpty();
    const char *where = haveXvfb ? "xvfb" : offscreen ? "offscreen" : "offscreen (Xvfb not installed)";
    QProcessEnvironment env
        = haveXvfb ? bench::xvfbEnvironment(xvfb->display()) : bench::offscreenEnvironment();
    if (argc == 3 && QByteArray(argv[1]) == "--screenshot") {
        env.insert(QStringLiteral("ORLAVO_BENCH_SCREENSHOT"), QFile::decodeName(argv[2]));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--child"), service.baseUrl() });
        const bool ok
            = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        std::printf("%s %s (%s)\n", ok ? "saved" : "could not save", argv[2], where);
        return ok ? 0 : 1;
    }

    // Rounds alternate between the home page and the plain cards.
    QProcessEnvironment plainEnv = env;
    plainEnv.insert(QStringLiteral("ORLAVO_BENCH_PLAIN_CARDS"), QStringLiteral("1"));
    std::vector<std::vector<double>> columns(5), plain(5);
    for (int r = 0; r < kRuns; ++r) {
        const auto one = bench::childColumns(env, service.baseUrl(), 1, 5, 120000);
        const auto other = bench::childColumns(plainEnv, service.baseUrl(), 1, 5, 120000);
        for (int f = 0; f < 5; ++f) {
            columns[f].insert(columns[f].end(), one[f].begin(), one[f].end());
            plain[f].insert(plain[f].end(), other[f].begin(), other[f].end());
        }
    }
    const std::vector<double> &med = columns[0], &p95 = columns[1], &workMed = columns[2],
                              &workP95 = columns[3], &frames = columns[4];
    if (med.empty()) {
        std::printf("bench_home_scroll: no frames (the page did not load)\n");
        return 1;
    }
    std::printf("home grid scrolling at %.0f px/s for %.0f s, %s, median of %zu runs\n", kSpeedPxPerS,
        kSeconds, where, med.size());
    std::printf("  frame interval  median %6.2f ms   p95 %6.2f ms   (goal p95 <= 8.3 ms, 120 Hz)\n",
        bench::median(med), bench::median(p95));
    std::printf("  frame work      median %6.2f ms   p95 %6.2f ms   (%.0f frames a run)\n",
        bench::median(workMed), bench::median(workP95), bench::median(frames));
    if (!plain[0].empty()) {
        std::printf(
            "  plain cards, same harness: interval median %6.2f ms p95 %6.2f ms; work median %6.2f ms p95 "
            "%6.2f ms\n",
            bench::median(plain[0]), bench::median(plain[1]), bench::median(plain[2]),
            bench::median(plain[3]));
        std::printf("  home work / plain cards' work: median %.2fx   p95 %.2fx\n",
            bench::median(workMed) / bench::median(plain[2]),
            bench::median(workP95) / bench::median(plain[3]));
    }
    return 0;
}
