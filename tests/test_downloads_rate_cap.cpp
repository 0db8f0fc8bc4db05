// The speed cap, measured as the bytes that reach the disk from a server on
// 127.0.0.1 that sends as fast as it can: 500 KB/s held over ten seconds, a
// new cap followed within two, and the command line's --limit-rate.
#include "core/utils/download_manager.h"
#include "core/utils/download_queue.h"
#include "downloads_test_server.h"
#include "test_paths.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// One progress report: the time since the test's clock started and the total received so far, not
// the size of a single chunk.
struct Sample {
    qint64 ms;
    qint64 bytes;
};

// Bytes a second between two moments of the transfer.
double rateBetween(const QList<Sample> &samples, qint64 fromMs, qint64 toMs)
{
    // Takes the last report at or before the moment, or 0 when there is none. It relies on the
    // samples being in time order, as the progress callback appends them.
    const auto at = [&](qint64 ms) {
        qint64 bytes = 0;
        for (const Sample &s : samples)
            if (s.ms <= ms)
                bytes = s.bytes;
        return bytes;
    };
    return double(at(toMs) - at(fromMs)) * 1000.0 / double(toMs - fromMs);
}
} // namespace

// These tests measure real time, so the bounds leave room for scheduling.
class TestDownloadsRateCap : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void capHoldsAndFollowsAChange()
    {
        DownloadsTestServer server;
        QTemporaryDir dir;
        DownloadManager manager(dir.path());
        RateLimiter limiter(500);
        CancelToken token;
        QList<Sample> samples;
        QElapsedTimer clock;
        clock.start();
        // At 512,000 bytes a second the file would take 125 seconds, so the transfer is still
        // running at both measurements. The callback, token and limiter are all used by reference
        // and must outlive the task.
        auto task = manager.transfer(
            server.fileUrl(QStringLiteral("capped.bin"), 64'000'000),
            [&](qint64 received, qint64) {
                samples.append({ clock.elapsed(), received });
            },
            &token, &limiter);

        QTest::qWait(11'000);
        // The first second is left out, since start-up and saved budget would distort the average.
        // The bounds allow 5 percent either way.
        const double capped = rateBetween(samples, 1000, 11'000) / 1024.0;
        qInfo("capped at 500 KB/s: %.1f KB/s over 10 s", capped);
        QVERIFY2(capped >= 475 && capped <= 525, qPrintable(QStringLiteral("%1 KB/s").arg(capped)));

        limiter.setRateLimitKBps(200);
        const qint64 changedAt = clock.elapsed();
        QTest::qWait(5'000);
        // Skips the two seconds the limiter is given to adapt, then averages over the next three.
        const double lowered = rateBetween(samples, changedAt + 2000, changedAt + 5000) / 1024.0;
        qInfo("lowered to 200 KB/s: %.1f KB/s from 2 s after the change", lowered);
        QVERIFY2(lowered >= 190 && lowered <= 210, qPrintable(QStringLiteral("%1 KB/s").arg(lowered)));

        token.cancel();
        // Runs the event loop until the cancelled task has ended, so nothing still refers to the
        // local objects when they are destroyed.
        const DownloadOutcome outcome = QCoro::waitFor(std::move(task));
        QVERIFY(outcome.cancelled);
    }

    void commandLineLimit()
    {
        DownloadsTestServer server;
        QTemporaryDir dir;
        const qint64 size = 1'000'000;
        QProcess cli;
        QElapsedTimer clock;
        clock.start();
        cli.start(QString::fromUtf8(kCliBin),
            { QStringLiteral("download"), server.fileUrl(QStringLiteral("cli.bin"), size),
                QStringLiteral("--dir"), dir.path(), QStringLiteral("--limit-rate"), QStringLiteral("400") });
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        // 1,000,000 bytes at 400 KB/s take 2.4 s; a quarter second may be saved up at the start.
        QVERIFY2(clock.elapsed() >= 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("cli.bin"))).size(), size);

        QProcess bad;
        bad.start(QString::fromUtf8(kCliBin),
            { QStringLiteral("download"), server.fileUrl(QStringLiteral("cli.bin"), size),
                QStringLiteral("--limit-rate"), QStringLiteral("fast") });
        // A rate that is not a number must end the program with code 64, not run the download
        // without a cap.
        QVERIFY(bad.waitForFinished(10000));
        QCOMPARE(bad.exitCode(), 64);
    }
};

QTEST_GUILESS_MAIN(TestDownloadsRateCap)
#include "test_downloads_rate_cap.moc"
