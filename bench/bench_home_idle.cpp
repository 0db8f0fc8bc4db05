// Idle on the home page: the app signed in against the stand-in service and
// left alone on home under Xvfb. Once it has settled, its CPU time and its
// wake-ups (voluntary context switches) per thread over the measured span,
// beside a bare window that runs the same slide (800 ms every 4 s, pictures
// of the same size with their corners cut) drawing the way the app draws, in
// alternating rounds.
//
//   bench_home_idle [--seconds N] [--rounds N] [--app OTHER_APP]
#include "bench_support.h"
#include "core/local_storage/app_data.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {
using bench::kClientKey;
constexpr int kSettleMs = 10000;

struct ThreadSample {
    QString name;
    qint64 wakeUps = 0;
    double cpuSeconds = 0;
};

// Every thread of `pid` by its id.
QMap<QString, ThreadSample> sampleThreads(qint64 pid)
{
    QMap<QString, ThreadSample> threads;
    const QString base = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &tid : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ThreadSample t;
        QFile comm(base + QLatin1Char('/') + tid + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            t.name = QString::fromUtf8(comm.readAll().trimmed());
        QFile status(base + QLatin1Char('/') + tid + QStringLiteral("/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("voluntary_ctxt_switches:"))
                    t.wakeUps = line.mid(24).trimmed().toLongLong();
            }
        }
        QFile stat(base + QLatin1Char('/') + tid + QStringLiteral("/stat"));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray text = stat.readAll();
            const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (f.size() > 13)
                t.cpuSeconds = double(f[11].toLongLong() + f[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
        }
        threads.insert(tid, t);
    }
    return threads;
}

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
    const auto before = sampleThreads(process.processId());
    QThread::msleep(static_cast<unsigned long>(seconds) * 1000);
    const auto after = sampleThreads(process.processId());
    if (process.state() == QProcess::Running && !after.isEmpty()) {
        double cpu = 0;
        qint64 wakeUps = 0;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            const ThreadSample then = before.value(it.key());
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
    QString appBin = QStringLiteral(ORLAVO_APP_BIN);
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--seconds") && i + 1 < args.size()) {
            seconds = std::max(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--rounds") && i + 1 < args.size()) {
            rounds = std::max(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--app") && i + 1 < args.size()) {
            appBin = args[++i]; // another build of the app, say one from before a change
        } else {
            std::fprintf(stderr, "usage: bench_home_idle [--seconds N] [--rounds N] [--app OTHER_APP]\n");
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
    httplib::Client http("127.0.0.1", QUrl(service.baseUrl()).port());
    const bench::Tokens tokens = bench::signIn(http);
    if (tokens.access.empty()) {
        std::fprintf(stderr, "bench_home_idle: the service refused the sign-in\n");
        return 1;
    }
    QTemporaryDir dataHome, home;
    QCoreApplication::setApplicationName(QStringLiteral("orlavo"));
    AppData::useFileStoreIn(QDir(dataHome.path()).filePath(QStringLiteral("orlavo")));
    QCoro::waitFor(AppData::saveAccessToken(QString::fromStdString(tokens.access)));
    QCoro::waitFor(AppData::saveRefreshToken(QString::fromStdString(tokens.refresh)));

    QProcessEnvironment env = bench::xvfbEnvironment(xvfb.display());
    for (const char *name : { "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "HOME" })
        env.insert(QString::fromLatin1(name), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
    env.insert(QStringLiteral("ORLAVO_TOKEN_STORE"), QStringLiteral("file"));
    env.insert(QStringLiteral("ORLAVO_SERVICE_URL"), service.baseUrl());
    env.insert(QStringLiteral("ORLAVO_MEDIA_URL"), service.baseUrl());
    env.insert(QStringLiteral("ORLAVO_CLIENT_KEY"), QString::fromStdString(kClientKey));
    const QStringList appArgs { QStringLiteral("--window-size"), QStringLiteral("1600x1000") };
    const QString bare = QStringLiteral(ORLAVO_BARE_WINDOW_BIN);
    // The slides' pictures as the home page draws them: decoded at the
    // slide's size with the corners cut (transparent), one texture each.
    const QString picture = home.filePath(QStringLiteral("slide.png"));
    {
        QImage image(1138, 395, QImage::Format_ARGB32_Premultiplied);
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
    const QStringList slideArgs { QStringLiteral("--software"), QStringLiteral("--slide"), picture };

    std::vector<double> appCpu, appWake, bareCpu, bareWake;
    QMap<QString, std::vector<double>> appThreadsWake, appThreadsCpu, bareThreadsWake, bareThreadsCpu;
    for (int r = 0; r < rounds; ++r) {
        const auto runApp = [&] {
            const IdleRun run = measureIdle(appBin, appArgs, env, seconds);
            if (run.cpuSeconds < 0)
                return;
            appCpu.push_back(run.cpuSeconds);
            appWake.push_back(run.wakeUpsPerSecond);
            for (auto it = run.byName.cbegin(); it != run.byName.cend(); ++it) {
                appThreadsWake[it.key()].push_back(it->first);
                appThreadsCpu[it.key()].push_back(it->second);
            }
        };
        const auto runBare = [&] {
            const IdleRun run = measureIdle(bare, slideArgs, env, seconds);
            if (run.cpuSeconds < 0)
                return;
            bareCpu.push_back(run.cpuSeconds);
            bareWake.push_back(run.wakeUpsPerSecond);
            for (auto it = run.byName.cbegin(); it != run.byName.cend(); ++it) {
                bareThreadsWake[it.key()].push_back(it->first);
                bareThreadsCpu[it.key()].push_back(it->second);
            }
        };
        if (r % 2 == 0) {
            runApp();
            runBare();
        } else {
            runBare();
            runApp();
        }
    }
    const double a = bench::median(appCpu), b = bench::median(bareCpu);
    std::printf("idle on home under Xvfb, %d s after %d s to settle, median of %d rounds\n", seconds,
        kSettleMs / 1000, rounds);
    std::printf("  app            %6.2f CPU-s  %6.1f wake-ups/s\n", a, bench::median(appWake));
    std::printf("  bare slide     %6.2f CPU-s  %6.1f wake-ups/s (software scene graph, same slide)\n", b,
        bench::median(bareWake));
    std::printf("  ratio %.2fx (goal <= 1.2x)\n", b > 0 ? a / b : -1);
    const auto threads = [](const char *whose, const QMap<QString, std::vector<double>> &wake,
                             const QMap<QString, std::vector<double>> &cpu) {
        std::printf("  %s threads (wake-ups/s, CPU-s):\n", whose);
        for (auto it = wake.cbegin(); it != wake.cend(); ++it)
            std::printf("    %-20s %7.1f  %6.2f\n", qPrintable(it.key()), bench::median(*it),
                bench::median(cpu.value(it.key())));
    };
    threads("the app's", appThreadsWake, appThreadsCpu);
    threads("the bare window's", bareThreadsWake, bareThreadsCpu);
    return 0;
}
