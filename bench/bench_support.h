#pragma once
// Shared by the benchmarks: medians and percentiles, a private Xvfb server,
// the stand-in service on a free loopback port, a signed-in viewer's token
// file, the app's environment with home folders of its own, the app (or
// any program) run to a marker line or for a measured stretch, and a
// process's resident set and CPU time (and each of its threads' CPU time and
// wake-ups).
#include "core/local_storage/app_data.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<size_t>(std::ceil(p / 100.0 * double(v.size()))) - 1;
    return v[std::min(v.size() - 1, i)];
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline qint64 realtimeNs()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Milliseconds from the fork of `program` to the wall-clock time it prints on
// a line `marker <realtime-ns>` before it exits, or -1. `output`, when given,
// receives what it printed.
inline double msToMarker(const QString &program, const QStringList &args, const QProcessEnvironment &env,
    const QByteArray &marker, QByteArray *output = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardErrorFile(QProcess::nullDevice());
    const qint64 start = realtimeNs();
    process.start(program, args);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(2000);
        return -1;
    }
    const QByteArray printed = process.readAllStandardOutput();
    if (output)
        *output = printed;
    for (const QByteArray &line : printed.split('\n')) {
        if (line.startsWith(marker + ' '))
            return double(line.mid(marker.size() + 1).trimmed().toLongLong() - start) / 1e6;
    }
    return -1;
}

// The word after `key` on its line of `output` (e.g. "scene-graph software").
inline QByteArray valueAfter(const QByteArray &output, const QByteArray &key)
{
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith(key + ' '))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

// An Xvfb server of our own on a free display, stopped with the object.
// Environments for a measured child process: Qt's offscreen platform, or
// the X server `display` (an Xvfb) without any Wayland session.
inline QProcessEnvironment offscreenEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

inline QProcessEnvironment xvfbEnvironment(const QString &display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

class Xvfb {
public:
    Xvfb()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return;
        // -displayfd 1: the server picks a free display and prints its number.
        m_process.start(program,
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1600x1000x24") });
        if (!m_process.waitForStarted(5000))
            return;
        QElapsedTimer wait;
        wait.start();
        while (!m_process.canReadLine() && wait.elapsed() < 10000)
            m_process.waitForReadyRead(200);
        bool ok = false;
        const int number = m_process.readLine().trimmed().toInt(&ok);
        if (ok)
            m_display = QStringLiteral(":%1").arg(number);
    }
    ~Xvfb()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
    Xvfb(const Xvfb &) = delete;
    Xvfb &operator=(const Xvfb &) = delete;

    // ":N", or empty when Xvfb is missing or did not start.
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// The stand-in service on a free port with a fresh data folder, `extra`
// arguments after those, held to one processor core when `core` >= 0.
class Service {
public:
    explicit Service(const QStringList &extra = {}, int core = -1)
    {
        if (!m_dir.isValid())
            return;
        // Its log goes to a file: a pipe nobody drains would stall it once full.
        m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("service.log")));
        if (core >= 0) {
            m_process.setChildProcessModifier([core] {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(core, &one);
                sched_setaffinity(0, sizeof one, &one);
            });
        }
        m_process.start(QStringLiteral(ORLAVO_SERVICE_BIN),
            QStringList { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"),
                m_dir.filePath(QStringLiteral("data")) }
                + extra);
        if (!m_process.waitForStarted(5000))
            return;
        static const QRegularExpression listening(
            QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+/)"));
        QByteArray seen;
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 60000 && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(200);
            seen += m_process.readAll();
            const auto match = listening.match(QString::fromUtf8(seen));
            if (match.hasMatch()) {
                m_baseUrl = match.captured(1);
                break;
            }
        }
    }
    ~Service()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
    Service(const Service &) = delete;
    Service &operator=(const Service &) = delete;

    // "http://127.0.0.1:PORT/", or empty when it did not start.
    QString baseUrl() const { return m_baseUrl; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_baseUrl;
};

// The user+system time and resident set of a running process ("self" for
// this one), from /proc; -1 where it could not be read.
struct ProcessSample {
    double cpuSeconds = -1;
    double residentMb = -1;
    double peakResidentMb = -1; // VmHWM: since the start, or since resetPeakResident()
};

inline ProcessSample sampleProcess(const QString &pid)
{
    ProcessSample sample;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        // Fields after the command's closing parenthesis: state is field 3.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 13)
            sample.cpuSeconds
                = double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            const auto mb = [&line] { return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0; };
            if (line.startsWith("VmRSS:"))
                sample.residentMb = mb();
            else if (line.startsWith("VmHWM:"))
                sample.peakResidentMb = mb();
        }
    }
    return sample;
}

inline ProcessSample sampleProcess(qint64 pid)
{
    return sampleProcess(QString::number(pid));
}

// A program run for a measured stretch: its CPU time over `measureMs` after
// `warmMs` from its start, its resident set at the end of that stretch, and
// what it printed. With `waitExit` it is left to finish by itself (up to a
// minute), otherwise ended right after the stretch; -1 where it was not
// running throughout.
struct MeasuredRun {
    double cpuSeconds = -1;
    double residentMb = -1;
    QByteArray output;
};

inline MeasuredRun runMeasured(const QString &program, const QStringList &args,
    const QProcessEnvironment &env, int warmMs, int measureMs, bool waitExit = false)
{
    MeasuredRun run;
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, args);
    if (!process.waitForStarted(10000))
        return run;
    usleep(useconds_t(warmMs) * 1000);
    const ProcessSample before = sampleProcess(process.processId());
    usleep(useconds_t(measureMs) * 1000);
    const ProcessSample after = sampleProcess(process.processId());
    if (before.cpuSeconds >= 0 && after.cpuSeconds >= 0 && process.state() == QProcess::Running) {
        run.cpuSeconds = after.cpuSeconds - before.cpuSeconds;
        run.residentMb = after.residentMb;
    }
    if (!waitExit || !process.waitForFinished(60000)) {
        process.terminate();
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(2000);
    }
    run.output = process.readAllStandardOutput();
    return run;
}

// The numbers after `marker` on its lines of `output` ("space-ms 1.2 3.4").
inline std::vector<double> numbersAfter(const QByteArray &output, const QByteArray &marker)
{
    std::vector<double> values;
    for (const QByteArray &line : output.split('\n')) {
        if (!line.startsWith(marker + ' '))
            continue;
        for (const QByteArray &word : line.mid(marker.size() + 1).split(' ')) {
            bool ok = false;
            const double v = word.toDouble(&ok);
            if (ok)
                values.push_back(v);
        }
    }
    return values;
}

// Writing 5 to clear_refs restarts this process's peak at its current resident size.
inline void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// One thread of a process, from /proc: its name, its wake-ups (voluntary
// context switches) and its user+system time so far.
struct ThreadSample {
    QString name;
    qint64 wakeUps = 0;
    double cpuSeconds = 0;
};

// Every thread of `pid`, by its thread id; empty once the process is gone.
inline QMap<QString, ThreadSample> sampleThreads(qint64 pid)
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
        const ProcessSample cpu = sampleProcess(QString::number(pid) + QStringLiteral("/task/") + tid);
        t.cpuSeconds = std::max(0.0, cpu.cpuSeconds);
        threads.insert(tid, t);
    }
    return threads;
}

inline const std::string kClientKey = "orlavo2024";

struct Tokens {
    std::string access, refresh;
};

// Signs the stand-in service's test viewer in; empty tokens when refused.
inline Tokens signIn(httplib::Client &http)
{
    const nlohmann::json body { { "phone", "09120000000" }, { "otp", "1234" } };
    const auto r
        = http.Post(("/auth/validate-otp?key=" + kClientKey).c_str(), body.dump(), "application/json");
    if (!r || r->status != 200)
        return {};
    const auto j = nlohmann::json::parse(r->body, nullptr, false);
    if (!j.is_object() || !j.contains("at") || !j.contains("rt"))
        return {};
    return { j["at"].get<std::string>(), j["rt"].get<std::string>() };
}

// A data folder (the app's XDG_DATA_HOME) holding the token file of a
// viewer signed in to `service`, where the app looks for it. Call once, from
// a benchmark's main(): it names this program as the app to find the folder.
class SignedInData {
public:
    explicit SignedInData(const QString &serviceUrl)
        : m_http("127.0.0.1", QUrl(serviceUrl).port())
    {
        m_http.set_connection_timeout(5);
        m_http.set_read_timeout(20);
        m_tokens = signIn(m_http);
        if (m_tokens.access.empty() || !m_dir.isValid())
            return;
        QCoreApplication::setApplicationName(QStringLiteral("orlavo"));
        AppData::useFileStoreIn(QDir(m_dir.path()).filePath(QStringLiteral("orlavo")));
        QCoro::waitFor(AppData::saveAccessToken(QString::fromStdString(m_tokens.access)));
        QCoro::waitFor(AppData::saveRefreshToken(QString::fromStdString(m_tokens.refresh)));
    }

    // False when the service refused the sign-in.
    bool isValid() const { return !m_tokens.access.empty(); }
    QString path() const { return m_dir.path(); }
    const Tokens &tokens() const { return m_tokens; }
    // A client of the service, as the sign-in used.
    httplib::Client &http() { return m_http; }

private:
    httplib::Client m_http;
    Tokens m_tokens;
    QTemporaryDir m_dir;
};

// `base` for the app: its state, settings, cache and home in `home` (and
// its data there too unless `dataHome` is given), tokens in a file, asking
// `serviceUrl`. The media host and client key are the service's when
// `withService`.
inline QProcessEnvironment appEnvironment(const QProcessEnvironment &base, const QString &home,
    const QString &serviceUrl, const QString &dataHome = {}, bool withService = true)
{
    QProcessEnvironment env = base;
    for (const char *name : { "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "HOME" })
        env.insert(QString::fromLatin1(name), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.isEmpty() ? home : dataHome);
    env.insert(QStringLiteral("ORLAVO_TOKEN_STORE"), QStringLiteral("file"));
    env.insert(QStringLiteral("ORLAVO_SERVICE_URL"), serviceUrl);
    if (withService) {
        env.insert(QStringLiteral("ORLAVO_MEDIA_URL"), serviceUrl);
        env.insert(QStringLiteral("ORLAVO_CLIENT_KEY"), QString::fromStdString(kClientKey));
    }
    return env;
}

} // namespace bench
