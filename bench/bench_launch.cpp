// Launch to posters: the app started signed in against the stand-in service
// on loopback, timed from the fork to the first frame that draws the home
// grid's first row of posters. Cold starts with an empty picture cache, warm
// is a second start on the same cache. In the same rounds, interleaved, a
// bare Qt Quick window to its first frame (under Xvfb in both forms, OpenGL
// and software; the ratio takes the one that draws as the app draws) and one
// loopback request of the home page, so the figures read as ratios.
// Offscreen, then under Xvfb.
//
//   bench_launch [--runs N]
#include "bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <httplib.h>

namespace {
int g_runs = 7;
using bench::kClientKey;

// The app's first feed request, as it sends it: milliseconds, or -1.
double homeRequestMs(httplib::Client &http, const std::string &token)
{
    const httplib::Headers headers { { "Accept", "application/json" },
        { "Authorization", "Bearer " + token } };
    const qint64 start = bench::realtimeNs();
    const auto r = http.Get(("/home?api=true&scrollIndex=1&key=" + kClientKey).c_str(), headers);
    const qint64 end = bench::realtimeNs();
    return r && r->status == 200 ? double(end - start) / 1e6 : -1;
}

struct Figures {
    std::vector<double> cold, warm, bare, bareSoftware, request;
    QByteArray sceneGraph; // as the app said it drew
};

Figures measure(const QProcessEnvironment &base, const QString &serviceUrl, bench::SignedInData &signedIn)
{
    QTemporaryDir home;
    // Signed in, in this run's own state folder; each start of the app gets a cache folder of its own.
    signedIn.keepTokensIn(home.path());
    const QProcessEnvironment env = bench::appEnvironment(base, home.path(), serviceUrl, signedIn.path());
    httplib::Client &http = signedIn.http();
    const std::string &token = signedIn.tokens().access;
    QProcessEnvironment appEnv = env;
    appEnv.insert(QStringLiteral("ORLAVO_EXIT_AFTER_POSTERS"), QStringLiteral("1"));
    const QProcessEnvironment &bareEnv = env;

    const QString app = QString::fromUtf8(bench::kAppBin);
    const QString bare = QString::fromUtf8(bench::kBareWindowBin);
    const QStringList appArgs { QStringLiteral("--window-size"), QStringLiteral("1600x1000") };
    Figures f;
    // The answer of the app's OpenGL probe, kept once per display: a cold
    // start empties the picture cache, not that.
    const QString sceneGraphFile = QStringLiteral("/orlavo/scene-graph");
    QByteArray sceneGraphAnswer;
    const auto start = [&](const QString &cacheHome) {
        QProcessEnvironment e = appEnv;
        e.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome);
        if (!sceneGraphAnswer.isEmpty() && !QFile::exists(cacheHome + sceneGraphFile)) {
            QDir().mkpath(cacheHome + QStringLiteral("/orlavo"));
            QFile out(cacheHome + sceneGraphFile);
            if (out.open(QIODevice::WriteOnly))
                out.write(sceneGraphAnswer);
        }
        QByteArray output;
        const double ms = bench::msToMarker(app, appArgs, e, "posters-realtime-ns", &output);
        if (f.sceneGraph.isEmpty())
            f.sceneGraph = bench::valueAfter(output, "scene-graph");
        return ms;
    };

    // One warm-up each so all start from a warm file cache.
    {
        QTemporaryDir cache;
        start(cache.path());
        QFile kept(cache.path() + sceneGraphFile);
        if (kept.open(QIODevice::ReadOnly))
            sceneGraphAnswer = kept.readAll();
    }
    const QStringList bareSoftwareArgs { QStringLiteral("--software") };
    bench::msToMarker(bare, {}, bareEnv, "first-frame-realtime-ns");
    bench::msToMarker(bare, bareSoftwareArgs, bareEnv, "first-frame-realtime-ns");
    homeRequestMs(http, token);

    const auto keep = [](std::vector<double> &runs, double ms) {
        if (ms >= 0)
            runs.push_back(ms);
    };
    for (int i = 0; i < g_runs; ++i) {
        QTemporaryDir cache; // an empty picture cache for the cold start
        keep(f.cold, start(cache.path()));
        keep(f.warm, start(cache.path()));
        keep(f.bare, bench::msToMarker(bare, {}, bareEnv, "first-frame-realtime-ns"));
        keep(f.bareSoftware, bench::msToMarker(bare, bareSoftwareArgs, bareEnv, "first-frame-realtime-ns"));
        keep(f.request, homeRequestMs(http, token));
    }
    return f;
}

void print(const char *where, const Figures &f, bool bothForms)
{
    if (f.cold.empty() || f.warm.empty() || f.bare.empty()) {
        std::printf("  %-10s no posters drawn (%zu cold, %zu warm, %zu bare runs finished)\n", where,
            f.cold.size(), f.warm.size(), f.bare.size());
        return;
    }
    const double cold = bench::median(f.cold), warm = bench::median(f.warm);
    const double bareGl = bench::median(f.bare), bareSoftware = bench::median(f.bareSoftware);
    const double request = bench::median(f.request);
    // Read against the bare window that draws the way the app draws.
    const double bare = bothForms && f.sceneGraph == "software" ? bareSoftware : bareGl;
    std::printf("  %-10s cold %7.1f ms (goal <= 1000)   warm %7.1f ms (goal <= 500)   app draws %s\n", where,
        cold, warm, f.sceneGraph.constData());
    if (bothForms)
        std::printf("  %-10s bare window OpenGL %7.1f ms   software %7.1f ms\n", "", bareGl, bareSoftware);
    std::printf("  %-10s bare window %7.1f ms   home request %6.2f ms   cold/bare %.2fx   warm/bare %.2fx\n",
        "", bare, request, cold / bare, warm / bare);
    std::printf("  %-10s cold runs p95 %7.1f ms   warm runs p95 %7.1f ms   (%zu rounds)\n", "",
        bench::percentile(f.cold, 95), bench::percentile(f.warm, 95), f.cold.size());
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) {
            g_runs = std::max(1, args[++i].toInt());
        } else {
            std::fprintf(stderr, "usage: bench_launch [--runs N]\n");
            return 64;
        }
    }

    bench::Service service;
    if (service.baseUrl().isEmpty()) {
        std::fprintf(stderr, "bench_launch: the stand-in service did not start\n");
        return 1;
    }
    bench::SignedInData dataHome(service.baseUrl());
    if (!dataHome.isValid()) {
        std::fprintf(stderr, "bench_launch: the service refused the sign-in\n");
        return 1;
    }

    std::printf("process start to the first frame with the home grid's first row of posters, median of %d "
                "rounds\n",
        g_runs);
    print("offscreen", measure(bench::offscreenEnvironment(), service.baseUrl(), dataHome), false);

    bench::Xvfb xvfb;
    if (xvfb.display().isEmpty()) {
        std::printf("  %-10s (Xvfb not installed)\n", "xvfb");
        return 0;
    }
    print("xvfb", measure(bench::xvfbEnvironment(xvfb.display()), service.baseUrl(), dataHome), true);
    return 0;
}
