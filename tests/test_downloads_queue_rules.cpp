// The queue's rules on their own: the allowed hours, the waits between
// attempts, which failures are tried again, the side file and the row texts.
#include "core/utils/download_queue.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The rules are checked without a network or a wait: each test passes in the times, failure counts
// and byte counts itself, so results do not depend on the clock. Only the queue file test touches
// the disk.
class TestDownloadsQueueRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a window in whole hours, a moment, whether the window is open then, and when
    // that next changes. The start hour belongs to the window and the end hour does not.
    void window_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("at");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("next"); // "" when unrestricted

        QTest::newRow("any hour") << -1 << -1 << "2027-01-02T12:00" << true << "";
        // Equal hours would otherwise describe an empty window in which nothing could ever be
        // downloaded.
        QTest::newRow("same hour is any hour") << 3 << 3 << "2027-01-02T12:00" << true << "";
        // Hours run from 0 to 23, so an end of 24 makes the whole window count as unrestricted.
        QTest::newRow("out of range is any hour") << 2 << 24 << "2027-01-02T12:00" << true << "";
        QTest::newRow("day window, before") << 9 << 17 << "2027-01-02T08:59" << false << "2027-01-02T09:00";
        QTest::newRow("day window, start hour")
            << 9 << 17 << "2027-01-02T09:00" << true << "2027-01-02T17:00";
        QTest::newRow("day window, end hour is out")
            << 9 << 17 << "2027-01-02T17:00" << false << "2027-01-03T09:00";
        // At 23:30 today's window has passed, so the next opening falls on the following day.
        QTest::newRow("night, evening before") << 2 << 7 << "2027-01-02T23:30" << false << "2027-01-03T02:00";
        QTest::newRow("night, inside") << 2 << 7 << "2027-01-02T03:10" << true << "2027-01-02T07:00";
        // A start later than the end wraps past midnight. At 23:00 the closing hour is on the next
        // day, while at 05:59 it is one minute away on the same day.
        QTest::newRow("across midnight, late") << 22 << 6 << "2027-01-02T23:00" << true << "2027-01-03T06:00";
        QTest::newRow("across midnight, early")
            << 22 << 6 << "2027-01-02T05:59" << true << "2027-01-02T06:00";
        QTest::newRow("across midnight, day") << 22 << 6 << "2027-01-02T12:00" << false << "2027-01-02T22:00";
    }

    void window()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, at);
        QFETCH(bool, open);
        QFETCH(QString, next);
        const DownloadWindow window { start, end };
        // The text has no zone, so it is read as local time, both here and for the expected
        // change.
        const QDateTime when = QDateTime::fromString(at, Qt::ISODate);
        QCOMPARE(window.contains(when), open);
        const auto change = window.nextChange(when);
        // An unrestricted window has no next change, which the table writes as an empty string.
        QCOMPARE(change.has_value(), !next.isEmpty());
        if (change) {
            QCOMPARE(*change, QDateTime::fromString(next, Qt::ISODate));
            // Just past the change the window is the other way round.
            QCOMPARE(window.contains(change->addSecs(1)), !open);
        }
    }

    void retryRules()
    {
        QList<int> delays;
        // The count includes the failure that has just happened, so it starts at 1. The wait grows
        // up to the fifth failure and then stays at 900 seconds.
        for (int failures = 1; failures <= 7; ++failures)
            delays << DownloadRetry::delaySeconds(failures);
        QCOMPARE(delays, (QList<int> { 5, 15, 60, 300, 900, 900, 900 }));

        // Status 0 stands for no HTTP answer. It is tried again only when the connection was the
        // cause, which is why it appears twice in the table with opposite results.
        struct Case {
            int status;
            bool noConnection;
            bool retry;
        };
        // Server errors, 408 and 429 may pass with time and are tried again. 403, 404 and 410
        // would give the same answer, so they end the attempt.
        const Case cases[] = { { 0, true, true }, { 500, false, true }, { 503, false, true },
            { 408, false, true }, { 429, false, true }, { 404, false, false }, { 403, false, false },
            { 410, false, false }, { 0, false, false } };
        for (const Case &c : cases)
            QVERIFY2(DownloadRetry::isRetryable(c.status, c.noConnection) == c.retry,
                qPrintable(QString::number(c.status)));
    }

    void queueFileKeepsOrderAndState()
    {
        QTemporaryDir dir;
        const QString path = DownloadQueueFile::pathIn(dir.path());
        // No file has been written yet, and that loads as an empty queue, not as an error.
        QVERIFY(DownloadQueueFile::load(path).isEmpty());
        // The three entries differ in what they leave unset: one is full, one has no state, one
        // has no address. The space in the first address must survive the round trip too.
        QList<SavedQueueEntry> entries(3);
        entries[0].id = QStringLiteral("7");
        entries[0].downloadUrl = QStringLiteral("http://127.0.0.1/files/7/a b.mp4");
        entries[0].state = QStringLiteral("retrying");
        entries[0].retryAt = QDateTime::fromString(QStringLiteral("2027-01-02T03:15:00"), Qt::ISODate);
        entries[0].failures = 2;
        entries[1].id = QStringLiteral("12");
        entries[1].downloadUrl = QStringLiteral("http://127.0.0.1/files/12/b.mp4");
        entries[2].id = QStringLiteral("3");
        entries[2].state = QStringLiteral("waitingForWindow");
        QVERIFY(DownloadQueueFile::save(path, entries));
        QCOMPARE(DownloadQueueFile::load(path), entries);
        QVERIFY(DownloadQueueFile::save(path, {}));
        QVERIFY(DownloadQueueFile::load(path).isEmpty());

        // A damaged file is set aside: the queue starts empty and the next save works.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // JSON that breaks off inside the list, as after an interrupted write. The close that
        // follows flushes it to disk before the load.
        file.write("{\"queue\": [");
        file.close();
        QVERIFY(DownloadQueueFile::load(path).isEmpty());
        QVERIFY(QFile::exists(path + QStringLiteral(".damaged")));
        QVERIFY(DownloadQueueFile::save(path, entries));
        QCOMPARE(DownloadQueueFile::load(path).size(), 3);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rate in KB") << DownloadText::rate(500 * 1024) << QStringLiteral("۵۰۰ کیلوبایت/ثانیه");
        // Units are steps of 1024, and megabytes get one decimal with the Persian decimal sign.
        QTest::newRow("rate in MB") << DownloadText::rate(1.3 * 1024 * 1024)
                                    << QStringLiteral("۱٫۳ مگابایت/ثانیه");
        QTest::newRow("seconds left") << DownloadText::timeLeft(42) << QStringLiteral("۴۲ ثانیه مانده");
        // 125 seconds are 2 minutes and 5 seconds, and the odd seconds are dropped. The next row's
        // 3900 seconds are exactly 1 hour and 5 minutes.
        QTest::newRow("minutes left") << DownloadText::timeLeft(125) << QStringLiteral("۲ دقیقه مانده");
        QTest::newRow("hours left") << DownloadText::timeLeft(3900)
                                    << QStringLiteral("۱ ساعت و ۵ دقیقه مانده");
        QTest::newRow("retrying") << DownloadText::retrying(
            QDateTime::fromString(QStringLiteral("2027-01-02T03:05:00"), Qt::ISODate))
                                  << QStringLiteral("قطع شد، تلاش دوباره تا ۰۳:۰۵");
        constexpr qint64 kKiB = 1024;
        // 3 MiB and 300 KiB are about 3.29 MiB, shown as 3.3. The free 512 KiB stay in kilobytes,
        // so each amount picks its own unit.
        QTest::newRow("no space") << DownloadText::noSpace(3 * kKiB * kKiB + 300 * kKiB,
            512 * kKiB) << QStringLiteral("فضای کافی روی دیسک نیست (لازم: ۳٫۳ مگابایت، آزاد: ۵۱۲ کیلوبایت)");
    }

    void texts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void rateLimiterBudget()
    {
        RateLimiter limiter(100); // 102400 bytes a second
        // The first call only sets the starting time, so nothing may be sent yet.
        QCOMPARE(limiter.available(0), 0);
        // 100 ms at 102,400 bytes a second give 10,240 bytes.
        QCOMPARE(limiter.available(100), 10240);
        limiter.consume(10240);
        // A long pause saves up a quarter of a second, no more.
        QCOMPARE(limiter.available(10'000), 25600);
        limiter.consume(25600);
        // The budget was used up at 10,000 ms, so only the 50 ms since then count: 5,120 bytes.
        // They are left unspent for the next step.
        QCOMPARE(limiter.available(10'050), 5120);
        // A lower cap does not spend what the higher one saved.
        limiter.setRateLimitKBps(10);
        // No time has passed since the last call, so 0 shows that the 5,120 saved bytes were
        // dropped with the old cap. 100 ms at the new 10,240 bytes a second then give 1,024.
        QCOMPARE(limiter.available(10'050), 0);
        QCOMPARE(limiter.available(10'150), 1024);
        limiter.setRateLimitKBps(0);
        // A cap of 0 means no limit. The shift binds tighter than the comparison, so the budget is
        // compared with 2 to the power of 40.
        QVERIFY(limiter.available(10'200) > qint64(1) << 40);
    }
};

QTEST_GUILESS_MAIN(TestDownloadsQueueRules)
#include "test_downloads_queue_rules.moc"
