#pragma once
// Shared by the benchmarks: medians and percentiles, a private Xvfb server,
// the stand-in service on a free loopback port.
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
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

// The stand-in service on a free port with a fresh data folder.
class Service {
public:
    Service()
    {
        if (!m_dir.isValid())
            return;
        // Its log goes to a file: a pipe nobody drains would stall it once full.
        m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("service.log")));
        m_process.start(QStringLiteral(ORLAVO_SERVICE_BIN),
            { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"),
                m_dir.filePath(QStringLiteral("data")) });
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

} // namespace bench
