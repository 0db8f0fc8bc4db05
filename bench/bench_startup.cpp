// Time from starting the process to the first frame of the splash on screen,
// and the resident set then, beside the same figures for a bare Qt Quick
// window, offscreen and (when Xvfb is installed) on a private X server.
// Under Xvfb the bare window runs in both forms (OpenGL on llvmpipe, and
// the software scene graph) and the app is read against the one that draws
// the way it does; the app forced to software gives the resident goal's
// yardstick. The programs print the wall-clock time of their first
// frameSwapped; the clock starts just before the fork.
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

struct Series {
    std::vector<double> ms, residentMb;
    QByteArray sceneGraph; // as the program said it drew

    void run(const QString &program, const QStringList &args, const QProcessEnvironment &env)
    {
        QByteArray output;
        const double ms0 = bench::msToMarker(program, args, env, "first-frame-realtime-ns", &output);
        if (ms0 < 0)
            return;
        ms.push_back(ms0);
        const QByteArray kb = bench::valueAfter(output, "resident-kb");
        if (!kb.isEmpty())
            residentMb.push_back(kb.toDouble() / 1024.0);
        if (sceneGraph.isEmpty())
            sceneGraph = bench::valueAfter(output, "scene-graph");
    }
    double medianMs() const { return ms.empty() ? -1 : bench::median(ms); }
    double medianMb() const { return residentMb.empty() ? -1 : bench::median(residentMb); }
};

struct Figures {
    Series app, appSoftware, bareGl, bareSoftware, other;
};

Figures measure(const QProcessEnvironment &base, bool withBothForms)
{
    QTemporaryDir home;
    // Nothing listens there: the splash's requests fail at once, as offline.
    QProcessEnvironment env
        = bench::appEnvironment(base, home.path(), QStringLiteral("http://127.0.0.1:9/"), {}, false);
    env.insert(QStringLiteral("ORLAVO_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    QProcessEnvironment softwareEnv = env;
    softwareEnv.insert(QStringLiteral("ORLAVO_SCENEGRAPH"), QStringLiteral("software"));
    const QString app = QString::fromUtf8(bench::kAppBin);
    const QString bare = QString::fromUtf8(bench::kBareWindowBin);
    const QStringList appArgs { QStringLiteral("--window-size"), QStringLiteral("1600x1000") };
    const QStringList bareSoftwareArgs { QStringLiteral("--software") };

    Figures f;
    // One warm-up each so all start from a warm file cache (and the app's
    // first start asks the display which OpenGL it has, once).
    Series warmUp;
    warmUp.run(app, appArgs, env);
    warmUp.run(bare, {}, env);
    if (withBothForms) {
        warmUp.run(app, appArgs, softwareEnv);
        warmUp.run(bare, bareSoftwareArgs, env);
    }
    if (!g_other.isEmpty())
        warmUp.run(g_other, appArgs, env);
    for (int i = 0; i < g_runs; ++i) {
        f.app.run(app, appArgs, env);
        f.bareGl.run(bare, {}, env);
        if (withBothForms) {
            f.appSoftware.run(app, appArgs, softwareEnv);
            f.bareSoftware.run(bare, bareSoftwareArgs, env);
        }
        if (!g_other.isEmpty())
            f.other.run(g_other, appArgs, env);
    }
    return f;
}

void print(const char *where, const Figures &f, bool withBothForms)
{
    if (f.app.ms.empty() || f.bareGl.ms.empty()) {
        std::printf(
            "  %-10s no first frame (app %zu, bare %zu runs)\n", where, f.app.ms.size(), f.bareGl.ms.size());
        return;
    }
    const bool appSoftware = f.app.sceneGraph == "software";
    // Offscreen there is one form only: the software scene graph.
    const Series &match = !withBothForms || !appSoftware ? f.bareGl : f.bareSoftware;
    std::printf("  %-10s splash %7.1f ms %6.1f MB (draws %s)\n", where, f.app.medianMs(), f.app.medianMb(),
        f.app.sceneGraph.constData());
    if (withBothForms) {
        std::printf("  %-10s bare window, OpenGL   %7.1f ms %6.1f MB\n", "", f.bareGl.medianMs(),
            f.bareGl.medianMb());
        std::printf("  %-10s bare window, software %7.1f ms %6.1f MB\n", "", f.bareSoftware.medianMs(),
            f.bareSoftware.medianMb());
    } else {
        std::printf("  %-10s bare window           %7.1f ms %6.1f MB\n", "", f.bareGl.medianMs(),
            f.bareGl.medianMb());
    }
    if (match.medianMs() > 0)
        std::printf("  %-10s ratio to the bare window drawing the same way %.2fx (goal <= 1.2x)\n", "",
            f.app.medianMs() / match.medianMs());
    if (withBothForms && f.appSoftware.medianMb() > 0)
        std::printf(
            "  %-10s ORLAVO_SCENEGRAPH=software %7.1f ms %6.1f MB; resident beyond it %+.1f MB (goal <= "
            "10 MB)\n",
            "", f.appSoftware.medianMs(), f.appSoftware.medianMb(),
            f.app.medianMb() - f.appSoftware.medianMb());
    if (!g_other.isEmpty() && match.medianMs() > 0)
        std::printf("  %-10s compared app %7.1f ms %6.1f MB   ratio %.2fx\n", "", f.other.medianMs(),
            f.other.medianMb(), f.other.medianMs() / match.medianMs());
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

    print("offscreen", measure(bench::offscreenEnvironment(), false), false);

    bench::Xvfb xvfb;
    if (xvfb.display().isEmpty()) {
        std::printf("  %-10s (Xvfb not installed)\n", "xvfb");
        return 0;
    }
    print("xvfb", measure(bench::xvfbEnvironment(xvfb.display()), true), true);
    return 0;
}
