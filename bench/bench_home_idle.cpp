// Idle on the home page: the app signed in against the stand-in service and
// left alone on home under Xvfb. Once it has settled, its CPU time and its
// wake-ups (voluntary context switches) per thread over the measured span,
// beside a bare window that runs the same slide (800 ms every 4 s, pictures
// of the same size with their corners cut) drawing the way the app draws, in
// alternating rounds.
//
//   bench_home_idle [--seconds N] [--rounds N] [--app OTHER_APP]
#include "bench_support.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr int kSettleMs = 10000;
// Where the home page has its slides in the window the app shows on a
// 1600x1000 screen (1312x880: the side menu takes a fifth, the title bar
// 36 px, the page's margins 24): the strip's start and width, as the
// software renderer's repainted region during a turn reads.
constexpr int kStripX = 24, kStripY = 60, kStripWidth = 1001;

struct IdleRun {
    double cpuSeconds = -1;
    double wakeUpsPerSecond = -1;
    QMap<QString, QPair<double, double>> byName; // wake-ups/s, CPU-s
};

IdleRun measureIdle(
    const QString &program, const QStringList &args, const QProcessEnvironment &env, int seconds)
{
    IdleRun run;
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, args);
    if (!process.waitForStarted(10000))
        return run;
    QThread::msleep(kSettleMs);
    const auto before = bench::sampleThreads(process.processId());
    QThread::msleep(static_cast<unsigned long>(seconds) * 1000);
    const auto after = bench::sampleThreads(process.processId());
    if (process.state() == QProcess::Running && !after.isEmpty()) {
        double cpu = 0;
        qint64 wakeUps = 0;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            const bench::ThreadSample then = before.value(it.key());
            const double c = it->cpuSeconds - then.cpuSeconds;
            const qint64 w = it->wakeUps - then.wakeUps;
            cpu += c;
            wakeUps += w;
            auto &slot = run.byName[it->name];
            slot.first += double(w) / seconds;
            slot.second += c;
        }
        run.cpuSeconds = cpu;
        run.wakeUpsPerSecond = double(wakeUps) / seconds;
    }
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(2000);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    // This process only draws the slide picture: no display needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int seconds = 30, rounds = 3;
    QString appBin = QString::fromUtf8(bench::kAppBin), compareBin;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--seconds") && i + 1 < args.size()) {
            seconds = std::max(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--rounds") && i + 1 < args.size()) {
            rounds = std::max(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--app") && i + 1 < args.size()) {
            appBin = args[++i]; // another build of the app, say one from before a change
        } else if (args[i] == QLatin1String("--compare") && i + 1 < args.size()) {
            compareBin = args[++i]; // and another one in the same rounds
        } else {
            std::fprintf(stderr,
                "usage: bench_home_idle [--seconds N] [--rounds N] [--app OTHER_APP] [--compare OTHER_APP]\n");
            return 64;
        }
    }
    bench::Xvfb xvfb;
    if (xvfb.display().isEmpty()) {
        std::fprintf(stderr, "bench_home_idle: needs Xvfb\n");
        return 1;
    }
    bench::Service service;
    if (service.baseUrl().isEmpty()) {
        std::fprintf(stderr, "bench_home_idle: the stand-in service did not start\n");
        return 1;
    }
    bench::SignedInData dataHome(service.baseUrl());
    if (!dataHome.isValid()) {
        std::fprintf(stderr, "bench_home_idle: the service refused the sign-in\n");
        return 1;
    }
    QTemporaryDir home;
    const QProcessEnvironment env = bench::appEnvironment(
        bench::xvfbEnvironment(xvfb.display()), home.path(), service.baseUrl(), dataHome.path());
    const QStringList appArgs { QStringLiteral("--window-size"), QStringLiteral("1600x1000") };
    const QString bare = QString::fromUtf8(bench::kBareWindowBin);
    // The slides' pictures as the home page draws them: decoded at the
    // slide's whole-pixel size with the corners cut (transparent), one
    // texture each.
    const QString picture = home.filePath(QStringLiteral("slide.png"));
    {
        QImage image(int(std::ceil(kStripWidth * 0.9 - 12)), int(std::ceil(kStripWidth / 3.2)),
            QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, image.width(), image.height());
        gradient.setColorAt(0, QColor(40, 70, 120));
        gradient.setColorAt(1, QColor(160, 90, 40));
        painter.setBrush(gradient);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(image.rect()), 12, 12);
        painter.end();
        image.save(picture);
    }
    const QStringList slideArgs { QStringLiteral("--software"), QStringLiteral("--slide"), picture,
        QStringLiteral("--strip"), QStringLiteral("%1,%2,%3").arg(kStripX).arg(kStripY).arg(kStripWidth) };

    // Each program's runs: CPU-s, wake-ups/s, and both by thread name.
    struct Runs {
        QString label, program;
        QStringList args;
        std::vector<double> cpu, wake;
        QMap<QString, std::vector<double>> threadWake, threadCpu;
    };
    std::vector<Runs> runs { { QStringLiteral("app"), appBin, appArgs, {}, {}, {}, {} },
        { QStringLiteral("bare slide"), bare, slideArgs, {}, {}, {}, {} } };
    if (!compareBin.isEmpty())
        runs.push_back({ QStringLiteral("compared app"), compareBin, appArgs, {}, {}, {}, {} });
    for (int r = 0; r < rounds; ++r) {
        // Each round in another order, so no program always follows the same one.
        for (size_t k = 0; k < runs.size(); ++k) {
            Runs &who = runs[(k + size_t(r)) % runs.size()];
            const IdleRun run = measureIdle(who.program, who.args, env, seconds);
            if (run.cpuSeconds < 0)
                continue;
            who.cpu.push_back(run.cpuSeconds);
            who.wake.push_back(run.wakeUpsPerSecond);
            for (auto it = run.byName.cbegin(); it != run.byName.cend(); ++it) {
                who.threadWake[it.key()].push_back(it->first);
                who.threadCpu[it.key()].push_back(it->second);
            }
        }
    }
    const double b = bench::median(runs[1].cpu);
    std::printf("idle on home under Xvfb, %d s after %d s to settle, median of %d rounds\n", seconds,
        kSettleMs / 1000, rounds);
    for (const Runs &who : runs) {
        const double a = bench::median(who.cpu);
        const auto [low, high] = std::minmax_element(who.cpu.cbegin(), who.cpu.cend());
        std::printf("  %-14s %6.2f CPU-s (%.2f-%.2f)  %6.1f wake-ups/s", qPrintable(who.label), a,
            who.cpu.empty() ? 0.0 : *low, who.cpu.empty() ? 0.0 : *high, bench::median(who.wake));
        if (&who == &runs[1])
            std::printf(" (software scene graph, the home page's slide)\n");
        else
            std::printf("  ratio %.2fx (goal <= 1.2x)\n", b > 0 ? a / b : -1);
    }
    for (const Runs &who : runs) {
        std::printf("  the %s's threads (wake-ups/s, CPU-s):\n", qPrintable(who.label));
        for (auto it = who.threadWake.cbegin(); it != who.threadWake.cend(); ++it)
            std::printf("    %-20s %7.1f  %6.2f\n", qPrintable(it.key()), bench::median(*it),
                bench::median(who.threadCpu.value(it.key())));
    }
    return 0;
}
