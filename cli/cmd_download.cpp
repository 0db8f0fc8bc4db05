// orlavo-cli download URL [--dir DIR] [--limit-rate KBPS]: one transfer with a
// progress bar, through the same manager (and the same file-name, resume,
// speed-cap and free-space rules) as the app.
#include "cli_command.h"
#include "config/settings.h"
#include "core/utils/download_manager.h"
#include "core/utils/download_queue.h"

#include <QCommandLineParser>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <cstdio>
#include <unistd.h>

namespace {
QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

class ProgressBar {
public:
    ProgressBar()
        : m_tty(::isatty(STDERR_FILENO))
    {
        m_clock.start();
    }

    void update(qint64 received, qint64 total)
    {
        m_received = received;
        m_total = total;
        // Redraw at most ten times a second.
        if (!m_tty || (m_lastDraw >= 0 && m_clock.elapsed() - m_lastDraw < 100))
            return;
        draw();
    }

    void finish()
    {
        if (m_tty && m_lastDraw >= 0) {
            draw();
            std::fputc('\n', stderr);
        }
    }

private:
    void draw()
    {
        m_lastDraw = m_clock.elapsed();
        const double seconds = double(std::max<qint64>(m_clock.elapsed(), 1)) / 1000.0;
        const QString speed = megabytes(qint64(double(m_received) / seconds)) + QStringLiteral("/s");
        QString line;
        if (m_total > 0) {
            const int percent = int(m_received * 100 / m_total);
            const int filled = percent * 30 / 100;
            line = QStringLiteral("[%1%2] %3% %4 / %5  %6")
                       .arg(QString(filled, QLatin1Char('#')), QString(30 - filled, QLatin1Char(' ')))
                       .arg(percent, 3)
                       .arg(megabytes(m_received), megabytes(m_total), speed);
        } else {
            line = QStringLiteral("%1  %2").arg(megabytes(m_received), speed);
        }
        std::fprintf(stderr, "\r%s\033[K", qPrintable(line));
        std::fflush(stderr);
    }

    bool m_tty;
    QElapsedTimer m_clock;
    qint64 m_lastDraw = -1;
    qint64 m_received = 0;
    qint64 m_total = -1;
};

int runDownload(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption dirOption(
        QStringLiteral("dir"), QStringLiteral("Download directory."), QStringLiteral("DIR"));
    const QCommandLineOption rateOption(QStringLiteral("limit-rate"),
        QStringLiteral("Read no faster than KBPS kilobytes a second (0: no cap)."), QStringLiteral("KBPS"));
    parser.addOptions({ dirOption, rateOption });
    parser.addPositionalArgument(QStringLiteral("URL"), QStringLiteral("Address of the file."));
    const bool parsed = parser.parse(QStringList { QStringLiteral("download") } + args);
    bool rateOk = true;
    const int kbps = parsed && parser.isSet(rateOption) ? parser.value(rateOption).toInt(&rateOk)
                                                        : AppSettings::current().downloadRateLimitKBps;
    if (!parsed || parser.positionalArguments().size() != 1 || !rateOk || kbps < 0) {
        std::fprintf(stderr, "usage: orlavo-cli download URL [--dir DIR] [--limit-rate KBPS]\n%s",
            parser.errorText().isEmpty() ? "" : qPrintable(parser.errorText() + QLatin1Char('\n')));
        return ExitUsage;
    }
    const QString address = parser.positionalArguments().first();
    DownloadManager manager(
        parser.isSet(dirOption) ? parser.value(dirOption) : AppSettings::current().downloadFolder);
    RateLimiter limiter(kbps);
    if (!DownloadManager::localFileName(address)) {
        std::fprintf(stderr, "error: the address has no file name: %s\n", qPrintable(address));
        return ExitUsage;
    }

    ProgressBar bar;
    const DownloadOutcome outcome = QCoro::waitFor(manager.transfer(
        address, [&bar](qint64 received, qint64 total) { bar.update(received, total); }, {}, &limiter));
    bar.finish();
    if (!outcome.path) {
        if (outcome.noSpace) {
            std::fprintf(stderr, "error: not enough free space in %s: %s to come, %s free (partial kept)\n",
                qPrintable(manager.downloadDirectory()), qPrintable(megabytes(outcome.bytesNeeded)),
                qPrintable(megabytes(outcome.bytesFree)));
            return ExitCantCreate;
        }
        if (outcome.diskError) {
            std::fprintf(stderr, "error: %s\n", qPrintable(outcome.error));
            return ExitCantCreate;
        }
        std::fprintf(stderr, "error: %s%s\n", outcome.noConnection ? "no connection: " : "",
            qPrintable(outcome.error));
        return ExitUnavailable;
    }
    if (outcome.alreadyOnDisk)
        std::fprintf(stderr, "already downloaded\n");
    else if (outcome.resumed)
        std::fprintf(stderr, "resumed an earlier partial download\n");
    std::printf("%s\n", qPrintable(*outcome.path));
    return ExitOk;
}

const CliCommandRegistrar registrar({
    "download",
    "download URL [--dir DIR] [--limit-rate KBPS]",
    "Download one file with a progress bar into DIR (default: the app's download folder) and print its "
    "path. Nothing appears under the file's name until it is complete; an interrupted download continues "
    "from where it stopped when run again. --limit-rate caps the speed in KB/s (default: the setting "
    "downloadRateLimitKBps). A file larger than the free space is not started (exit 73).",
    runDownload,
});
} // namespace
