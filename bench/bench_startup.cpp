// Time from starting the process to the first frame of the splash on screen,
// beside the same figure for a bare Qt Quick window, offscreen and (when Xvfb
// is installed) on a private X server. Both programs print the wall-clock
// time of their first frameSwapped; the clock starts just before the fork.
//
//   bench_startup [--runs N] [--compare OTHER_APP]
//
// --compare times a second build of the app (say, one from before a change)
// in the same rounds, interleaved, so both see the same machine load.
#include "bench_support.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {
int g_runs = 9;
QString g_other; // a second app binary timed alongside, or empty

// Milliseconds from the fork to the first frame, or -1.
double firstFrameMs(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    return bench::msToMarker(program, args, env, "first-frame-realtime-ns");
}

struct Figures
{
    double app = -1;
    double bare = -1;
    double other = -1;
};

double medianOf(std::vector<double> &runs)
{
    return runs.empty() ? -1 : bench::median(runs);
}

Figures measure(const QProcessEnvironment &base)
{
    QTemporaryDir home;
    QProcessEnvironment env = base;
    for (const char *name : {"XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME"})
        env.insert(QString::fromLatin1(name), home.path());
    env.insert(QStringLiteral("ORLAVO_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    env.insert(QStringLiteral("ORLAVO_TOKEN_STORE"), QStringLiteral("file"));
    // Nothing listens there: the splash's requests fail at once, as offline.
    env.insert(QStringLiteral("ORLAVO_SERVICE_URL"), QStringLiteral("http://127.0.0.1:9/"));
    const QString app = QStringLiteral(ORLAVO_APP_BIN);
    const QString bare = QStringLiteral(ORLAVO_BARE_WINDOW_BIN);
    const QStringList appArgs {QStringLiteral("--window-size"), QStringLiteral("1600x1000")};

    // One warm-up each so both start from a warm file cache.
    firstFrameMs(app, appArgs, env);
    firstFrameMs(bare, {}, env);
    if (!g_other.isEmpty())
        firstFrameMs(g_other, appArgs, env);
    std::vector<double> appRuns, bareRuns, otherRuns;
    for (int i = 0; i < g_runs; ++i) {
        const double a = firstFrameMs(app, appArgs, env);
        const double b = firstFrameMs(bare, {}, env);
        const double o = g_other.isEmpty() ? -1 : firstFrameMs(g_other, appArgs, env);
        if (a >= 0)
            appRuns.push_back(a);
        if (b >= 0)
            bareRuns.push_back(b);
        if (o >= 0)
            otherRuns.push_back(o);
    }
    return {medianOf(appRuns), medianOf(bareRuns), medianOf(otherRuns)};
}

void print(const char *where, const Figures &f)
{
    if (f.app < 0 || f.bare < 0) {
        std::printf("  %-10s no first frame (app %.1f, bare %.1f)\n", where, f.app, f.bare);
        return;
    }
    std::printf("  %-10s splash %8.1f ms   bare window %8.1f ms   ratio %.2fx (goal <= 1.2x)\n", where, f.app,
                f.bare, f.app / f.bare);
    if (!g_other.isEmpty())
        std::printf("  %-10s compared app %8.1f ms   ratio %.2fx\n", "", f.other, f.other > 0 ? f.other / f.bare : -1);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            g_runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--compare") && i + 1 < args.size())
            g_other = args[++i];
        else {
            std::fprintf(stderr, "usage: bench_startup [--runs N] [--compare OTHER_APP]\n");
            return 64;
        }
    }
    std::printf("process start to first frame, median of %d runs\n", g_runs);
    if (!g_other.isEmpty())
        std::printf("compared with %s\n", qPrintable(g_other));

    print("offscreen", measure(bench::offscreenEnvironment()));

    bench::Xvfb xvfb;
    if (xvfb.display().isEmpty()) {
        std::printf("  %-10s (Xvfb not installed)\n", "xvfb");
        return 0;
    }
    print("xvfb", measure(bench::xvfbEnvironment(xvfb.display())));
    return 0;
}
