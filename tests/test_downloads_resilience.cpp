// A queue left running through the night: a cut-off transfer tried again
// after the waits it asks the clock for, refusals that end it for good, the
// allowed hours, and a queue that comes back after a restart. The clock is a
// fake whose waits the test fires; the servers are real, on 127.0.0.1.
#include "config/settings.h"
#include "downloads_test_server.h"
#include "features/main/data/data_source/local/video_storage.h"
#include "features/main/presentation/downloads/downloads_page_state.h"
#include "features/main/presentation/provider/download_manager_provider.h"
#include "service_http.h"
#include "test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {
// Waits the queue asks for are kept here; the test moves the time on and runs them.
struct FakeClock {
    // Shared by the waits list, the auto-fire timer and the cancel function handed to the queue.
    // done is set both when a wait runs and when it is cancelled, so whichever comes first wins
    // and the other does nothing.
    struct Wait {
        qint64 ms = 0;
        std::function<void()> callback;
        bool done = false;
    };
    // Noon on a fixed day. The times expected in the tests are worked out from it, such as 14
    // hours until 02:00.
    QDateTime now = QDateTime(QDate(2027, 1, 2), QTime(12, 0));
    // In the order asked, and nothing is taken out. Pointers are kept because a callback may ask
    // for another wait and make the vector reallocate while its own Wait is still in use.
    std::vector<std::shared_ptr<Wait>> waits;
    // When set, every wait runs by itself after a few real milliseconds.
    bool autoFire = false;
    // Real time only; the fake time still moves on by the full wait.
    int autoFireMs = 5;
    // The length of each wait asked for, cancelled ones included, so a test can compare the whole
    // schedule or show that no wait was requested.
    QList<qint64> asked;

    // The returned functions hold this, so the FakeClock must stay in place and outlive the
    // provider. The tests declare it first for that reason.
    DownloadClock clock()
    {
        DownloadClock c;
        c.now = [this] { return now; };
        c.after = [this](qint64 ms, std::function<void()> callback) -> std::function<void()> {
            auto wait = std::make_shared<Wait>(Wait { ms, std::move(callback), false });
            waits.push_back(wait);
            asked << ms;
            if (autoFire)
                QTimer::singleShot(autoFireMs, [this, wait] { fire(wait); });
            // Cancelling only marks the wait; it stays in the list, and pending() and fireNext()
            // pass over it.
            return [wait] { wait->done = true; };
        };
        return c;
    }

    // The wait is marked done and the time moved on before the callback runs, because the callback
    // may read now or ask for the next wait. A 5000 ms wait fired at 12:00:00 makes its callback
    // see 12:00:05.
    void fire(const std::shared_ptr<Wait> &wait)
    {
        if (wait->done)
            return;
        wait->done = true;
        now = now.addMSecs(wait->ms);
        wait->callback();
    }

    // The waits not yet run or cancelled.
    QList<qint64> pending() const
    {
        QList<qint64> out;
        for (const auto &w : waits)
            if (!w->done)
                out << w->ms;
        return out;
    }
    // Fires the wait asked for first, which need not be the shortest. It returns straight after
    // firing, since the callback may append to waits and invalidate the loop's iterators.
    void fireNext()
    {
        for (const auto &w : waits) {
            if (!w->done) {
                fire(w);
                return;
            }
        }
        qFatal("no wait pending");
    }
};

// The disk side of one test: records and the queue file in home, transferred files in downloads.
// storage is declared last so that it is destroyed before the folders are removed. Providers hold
// a raw pointer to storage and must go before the Box.
struct Box {
    QTemporaryDir home;
    QTemporaryDir downloads;
    std::unique_ptr<VideoStorage> storage;

    Box()
    {
        storage = std::make_unique<VideoStorage>(home.path());
        // wait() sees only a signal emitted while it runs, so the spy is attached before control
        // returns to the event loop. Once the constructor is done, add() can use the box.
        QSignalSpy opened(storage.get(), &VideoStorage::opened);
        if (!opened.wait(5000))
            qFatal("box did not open");
    }
    // Writes to the store only. A test that adds a record after the provider was made calls
    // readVideoAtDatabase() again before enqueueing it.
    void add(const QString &id, const QString &address)
    {
        DownloadsModel r;
        r.id = id;
        r.title = QStringLiteral("title ") + id;
        r.downloadUrl = address;
        storage->box()->put(r.id, r);
    }
    QString queueFile() const { return DownloadQueueFile::pathIn(home.path()); }
    // With keepQueue the provider gets the queue file in home, so a later provider over the same
    // Box can pick up what this one left.
    std::unique_ptr<DownloadManagerProvider> provider(FakeClock &clock, bool keepQueue = false)
    {
        auto p = std::make_unique<DownloadManagerProvider>(storage.get(),
            std::make_shared<DownloadManager>(downloads.path()), nullptr, keepQueue ? queueFile() : QString(),
            clock.clock());
        // Both callbacks are emptied here, so a test that wants progress reports must install its
        // own reporter after this call.
        p->setFinishedNotifier({});
        p->setProgressReporter({});
        p->readVideoAtDatabase();
        return p;
    }
    // The page state over the provider, signed in.
    static std::unique_ptr<DownloadsPageState> page(DownloadManagerProvider *provider)
    {
        DownloadsPageState::Backend backend;
        backend.provider = provider;
        backend.accessToken = []() -> QCoro::Task<QString> { co_return QStringLiteral("token"); };
        // Any non-empty token counts as signed in, which lets taps reach the provider instead of
        // stopping at a login.
        backend.isLoggedIn = [](const QString &token) { return !token.isEmpty(); };
        backend.push = [](const QString &, const QVariant &) {};
        return std::make_unique<DownloadsPageState>(backend);
    }
};

// A file that cannot be opened reads as empty, so two missing files would compare equal. Callers
// need one side known to have content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Each test makes its own Box, clock and server, so no queue is carried over. The application
// settings are shared by the whole process, so a test that changes them puts the values back.
class TestDownloadsResilience : public QObject {
    Q_OBJECT

    // Address of the small sample file on a running service.
    static QString smallFileUrl(ServiceProcess &service)
    {
        // Walks the movie list and asks for each movie's files until one has the 854x480 size.
        // Without a match the address is empty, which the caller checks.
        ServiceHttp http(service);
        const Json movies = http.getJson("movies?scrollIndex=1&api=1")["items"];
        for (const auto &m : movies) {
            const Json details = http.getJson("movie/" + m["imdb_id"].get<std::string>() + "?api=files");
            for (const auto &d : details["downloads"])
                if (d["resolution"] == "854x480")
                    return QString::fromStdString(d["downloadUrl"].get<std::string>());
        }
        return {};
    }
    static QString samplePath()
    {
        return QFileInfo(QString::fromUtf8(kServiceBin)).dir().filePath(QStringLiteral("media/small.mp4"));
    }

private Q_SLOTS:
    void cutOffTransferCompletesByItself()
    {
        const qint64 size = QFileInfo(samplePath()).size();
        // Also makes the later byte comparison meaningful, since an unreadable sample would have
        // size 0.
        QVERIFY(size > 100'000);
        // Three cuts, the fourth request brings the rest.
        const qint64 cutAfter = size * 2 / 7;
        // With a 700,000 byte file each answer stops after 200,000. Three attempts bring 600,000,
        // and the last 100,000 fit under the limit, so the fourth is not cut.
        ServiceProcess service({ QStringLiteral("--cut-after"), QString::number(cutAfter) });
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        const QString address = smallFileUrl(service);
        QVERIFY(!address.isEmpty());

        Box box;
        box.add(QStringLiteral("m"), address);
        FakeClock clock;
        // The test sits in finished.wait() during the whole transfer and has no chance to fire the
        // waits by hand.
        clock.autoFire = true;
        auto provider = box.provider(clock);
        auto page = Box::page(provider.get());
        QStringList notes;
        // Keeps each different note once. The three waits end at 12:00:05, 12:00:20 and 12:01:20;
        // shown in hours and minutes the first two read the same, so two notes are expected.
        connect(provider.get(), &DownloadManagerProvider::changed, this, [&] {
            const DownloadRow *row = page->rows()->rowAt(0);
            if (row && !row->note.isEmpty() && !notes.contains(row->note))
                notes << row->note;
        });
        int attempts = 0;
        // A visible report at exactly 0 marks the start of an attempt; later reports of the same
        // attempt are above it.
        provider->setProgressReporter([&](double progress, bool visible) {
            if (visible && progress == 0)
                ++attempts;
        });
        QSignalSpy finished(provider.get(), &DownloadManagerProvider::downloadFinished);
        QVERIFY(provider->enqueue(QStringLiteral("m")));
        QVERIFY(finished.wait(30000));

        const QString name = QUrl(address).fileName();
        QCOMPARE(readAll(box.downloads.filePath(name)), readAll(samplePath()));
        // The waits of the schedule, one request per attempt.
        QCOMPARE(clock.asked, (QList<qint64> { 5000, 15000, 60000 }));
        // A request from the first byte is answered 200 and a resumed one 206, so both are
        // counted.
        const int requests
            = int(service.logText().count(QRegularExpression(QStringLiteral("GET /files/\\S+ 20[06]"))));
        // The queue's own attempts must match exactly. The request count below may run over by one
        // for each of the three cuts.
        QCOMPARE(attempts, 4);
        // Qt's HTTP layer itself sends a request once more when the server
        // closes the connection at some moments (seen on about one cut in
        // ten); the queue never adds one.
        QVERIFY2(requests >= 4 && requests <= 4 + 3, qPrintable(service.logText().right(1500)));
        // The row said when the next attempt comes (12:00 + 5 s, + 15 s, + 60 s).
        QCOMPARE(notes,
            (QStringList { QStringLiteral("قطع شد، تلاش دوباره تا ۱۲:۰۰"),
                QStringLiteral("قطع شد، تلاش دوباره تا ۱۲:۰۱") }));
        QVERIFY(provider->downloadQueue().isEmpty());
    }

    void refusalsEndOrWait_data()
    {
        // Qt Test runs refusalsEndOrWait() once per row. The column names and types must match its
        // QFETCH lines.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("retried");
        QTest::newRow("404 is final") << 404 << false;
        QTest::newRow("403 is final") << 403 << false;
        QTest::newRow("503 waits") << 503 << true;
        // 429 and 408 are 4xx codes like 404 but are retried, so the first digit alone cannot
        // decide.
        QTest::newRow("429 waits") << 429 << true;
        QTest::newRow("408 waits") << 408 << true;
    }

    void refusalsEndOrWait()
    {
        QFETCH(int, status);
        QFETCH(bool, retried);
        DownloadsTestServer server;
        Box box;
        box.add(QStringLiteral("r"), server.url(QStringLiteral("/status/%1").arg(status)));
        // Queued behind the refused file, it shows whether the queue holds its place or moves on.
        box.add(QStringLiteral("next"), server.fileUrl(QStringLiteral("next.mp4"), 1000));
        FakeClock clock;
        auto provider = box.provider(clock);
        auto page = Box::page(provider.get());
        QSignalSpy failed(provider.get(), &DownloadManagerProvider::downloadFailed);
        QSignalSpy changed(provider.get(), &DownloadManagerProvider::changed);
        QVERIFY(provider->enqueue(QStringLiteral("r")));
        QVERIFY(provider->enqueue(QStringLiteral("next")));
        // Looks the row up afresh on each call and returns a copy, since the model's rows change
        // as the queue moves. An unknown id gives a default row.
        const auto rowOf = [&](const QString &id) {
            for (const DownloadRow &row : page->rows()->rows())
                if (row.id == id)
                    return row;
            return DownloadRow();
        };
        if (retried) {
            QTRY_COMPARE(clock.pending(), QList<qint64> { 5000 });
            QCOMPARE(failed.size(), 0);
            // The refused file keeps its place; nothing else is asked meanwhile.
            QCOMPARE(
                provider->entryStatus(QStringLiteral("r")), DownloadManagerProvider::EntryStatus::retrying);
            QCOMPARE(rowOf(QStringLiteral("r")).note, QStringLiteral("قطع شد، تلاش دوباره تا ۱۲:۰۰"));
            QCOMPARE(server.fileRequests(), 0);
            // Cancelling a file that waits for its next attempt clears it and lets the next one go.
            QCOMPARE(page->tapAction(page->rows()->rows().indexOf(rowOf(QStringLiteral("r")))),
                DownloadsPageState::TapResult::cancel);
            // Checked without a retry loop: the tap must cancel the wait before it returns.
            QVERIFY(clock.pending().isEmpty());
            QTRY_VERIFY(rowOf(QStringLiteral("next")).state == DownloadRowState::downloaded);
        } else {
            QTRY_COMPARE(failed.size(), 1);
            // asked rather than pending(), so a wait that was requested and then cancelled would
            // also fail here.
            QVERIFY(clock.asked.isEmpty());
            const DownloadRow row = rowOf(QStringLiteral("r"));
            QCOMPARE(row.note, QStringLiteral("دانلود ناموفق بود"));
            QVERIFY(row.failed);
            QCOMPARE(row.actionName(), QStringLiteral("تلاش دوباره"));
            QTRY_VERIFY(rowOf(QStringLiteral("next")).state == DownloadRowState::downloaded);
            // No loop: nothing more is asked until the viewer taps the retry control.
            QTest::qWait(100);
            QCOMPARE(failed.size(), 1);
            QCOMPARE(page->tapAction(page->rows()->rows().indexOf(rowOf(QStringLiteral("r")))),
                DownloadsPageState::TapResult::enqueue);
            // The tap clears the failure note at once, before the server has refused again.
            QVERIFY(rowOf(QStringLiteral("r")).note.isEmpty());
            QTRY_COMPARE(failed.size(), 2);
        }
    }

    void waitsForTheAllowedHoursAndPausesAtTheirEnd()
    {
        DownloadsTestServer server;
        server.setChunkSize(qint64(16) * 1024);
        // 3,000,000 bytes in 16 KiB chunks make about 184 chunks, several seconds at 20 ms each,
        // which leaves time to stop the transfer midway.
        server.setChunkDelayMs(20);
        const qint64 size = 3'000'000;
        Box box;
        box.add(QStringLiteral("n"), server.fileUrl(QStringLiteral("night.mp4"), size));
        FakeClock clock; // 12:00
        AppSettings settings = AppSettings::current();
        settings.downloadWindowStartHour = 2;
        settings.downloadWindowEndHour = 7;
        // The provider takes the hours when it is built, so they are set just before and put back
        // to -1, no limit, just after. It goes on using 2 to 7.
        AppSettings::setCurrent(settings);
        auto provider = box.provider(clock);
        settings.downloadWindowStartHour = settings.downloadWindowEndHour = -1;
        AppSettings::setCurrent(settings);
        auto page = Box::page(provider.get());

        QVERIFY(provider->enqueue(QStringLiteral("n")));
        QCOMPARE(provider->entryStatus(QStringLiteral("n")),
            DownloadManagerProvider::EntryStatus::waitingForWindow);
        QCOMPARE(page->rows()->rowAt(0)->note, QStringLiteral("در انتظار ساعت مجاز"));
        QCOMPARE(clock.pending(), QList<qint64> { qint64(14) * 3600 * 1000 }); // until 02:00
        // Real time, so that a request sent too early would have the chance to reach the server.
        QTest::qWait(100);
        QCOMPARE(server.fileRequests(), 0);

        clock.fireNext(); // 02:00
        QCOMPARE(provider->entryStatus(QStringLiteral("n")), DownloadManagerProvider::EntryStatus::running);
        QTRY_VERIFY(provider->percent() >= 5);
        // Starting inside the window asks for a new wait, up to its end: 02:00 to 07:00 is 5
        // hours.
        QCOMPARE(clock.pending(), QList<qint64> { qint64(5) * 3600 * 1000 }); // until 07:00
        clock.fireNext(); // 07:00: paused, bytes kept
        QTRY_COMPARE(provider->entryStatus(QStringLiteral("n")),
            DownloadManagerProvider::EntryStatus::waitingForWindow);
        const QString part = box.downloads.filePath(QStringLiteral(".partial/night.mp4"));
        QTRY_VERIFY(QFileInfo(part).size() > 0);
        QVERIFY(!QFile::exists(box.downloads.filePath(QStringLiteral("night.mp4"))));
        // Read after the pause and before the next start, because the resumed transfer appends to
        // this file and the Range header is checked against this size.
        const qint64 kept = QFileInfo(part).size();
        QCOMPARE(page->rows()->rowAt(0)->note, QStringLiteral("در انتظار ساعت مجاز"));
        QCOMPARE(server.fileRequests(), 1);

        server.setChunkDelayMs(0);
        QSignalSpy finished(provider.get(), &DownloadManagerProvider::downloadFinished);
        // From 07:00 to the next 02:00 is 19 hours, which the fake clock jumps over.
        clock.fireNext(); // 02:00 the next night
        QVERIFY(finished.wait(20000));
        QCOMPARE(server.fileRequests(), 2);
        QCOMPARE(server.rangeHeaders().back(), "bytes=" + std::to_string(kept) + "-");
        // Comparing all the bytes also covers the seam where the second request joined the kept
        // part.
        QCOMPARE(
            readAll(box.downloads.filePath(QStringLiteral("night.mp4"))), DownloadsTestServer::bytes(size));

        // Hours set from the preferences apply at once.
        provider->setDownloadWindow(13, 14);
        QCOMPARE(provider->downloadWindow().startHour, 13);
        box.add(QStringLiteral("o"), server.fileUrl(QStringLiteral("other.mp4"), 1000));
        provider->readVideoAtDatabase();
        QVERIFY(provider->enqueue(QStringLiteral("o")));
        // The fake time is still 02:00, outside 13 to 14.
        QCOMPARE(provider->entryStatus(QStringLiteral("o")),
            DownloadManagerProvider::EntryStatus::waitingForWindow);
        // Lifting the limit must start the file by itself; no fake wait is fired here.
        provider->setDownloadWindow(-1, -1);
        QTRY_VERIFY(provider->downloadQueue().isEmpty());
    }

    void queueComesBackAfterARestart()
    {
        DownloadsTestServer server;
        server.setChunkSize(qint64(16) * 1024);
        server.setChunkDelayMs(20);
        const qint64 size = 2'000'000;
        Box box;
        for (const char *id : { "a", "b", "c" })
            box.add(QString::fromLatin1(id),
                server.fileUrl(QStringLiteral("%1.mp4").arg(QLatin1String(id)), size));
        FakeClock clock;
        {
            auto first = box.provider(clock, true);
            // Enqueued in another order than the records were added, so the checks below tell
            // queue order from record order.
            for (const char *id : { "c", "a", "b" })
                QVERIFY(first->enqueue(QString::fromLatin1(id)));
            // 3 % of 2,000,000 is 60,000 bytes, so c has something to resume from when the
            // provider is destroyed at the end of this block.
            QTRY_VERIFY(first->percent() >= 3);
            // Quit with one running and two waiting.
        }
        const QList<SavedQueueEntry> saved = DownloadQueueFile::load(box.queueFile());
        QStringList ids;
        for (const SavedQueueEntry &e : saved)
            ids << e.id;
        QCOMPARE(ids, (QStringList { "c", "a", "b" }));
        QTRY_VERIFY(QFileInfo(box.downloads.filePath(QStringLiteral(".partial/c.mp4"))).size() > 0);
        const qint64 kept = QFileInfo(box.downloads.filePath(QStringLiteral(".partial/c.mp4"))).size();

        server.setChunkDelayMs(0);
        // Built here rather than through Box::provider(), which would call readVideoAtDatabase():
        // the saved queue has to come back and start from construction alone.
        auto second = std::make_unique<DownloadManagerProvider>(box.storage.get(),
            std::make_shared<DownloadManager>(box.downloads.path()), nullptr, box.queueFile(), clock.clock());
        second->setFinishedNotifier({});
        QStringList finished;
        connect(second.get(), &DownloadManagerProvider::downloadFinished, this,
            [&](const QString &id, const QString &) { finished << id; });
        // Checked before the event loop runs again, so none of the three has had time to finish.
        QCOMPARE(second->downloadQueue().size(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 30000);
        QCOMPARE(finished, (QStringList { "c", "a", "b" }));
        for (const char *id : { "a", "b", "c" })
            QCOMPARE(readAll(box.downloads.filePath(QStringLiteral("%1.mp4").arg(QLatin1String(id)))),
                DownloadsTestServer::bytes(size));
        // Request 0 was c in the first run; request 1 is c again after the restart and must ask
        // from the kept size onward.
        QCOMPARE(server.rangeHeaders().at(1), "bytes=" + std::to_string(kept) + "-");
        QVERIFY(DownloadQueueFile::load(box.queueFile()).isEmpty());

        // Cancelling clears the saved entry.
        server.setChunkDelayMs(20);
        box.add(QStringLiteral("d"), server.fileUrl(QStringLiteral("d.mp4"), size));
        second->readVideoAtDatabase();
        QVERIFY(second->enqueue(QStringLiteral("d")));
        // The entry is on disk as soon as enqueue() returns, not only at exit.
        QCOMPARE(DownloadQueueFile::load(box.queueFile()).size(), 1);
        QVERIFY(second->cancel(QStringLiteral("d")));
        QVERIFY(DownloadQueueFile::load(box.queueFile()).isEmpty());
    }
};

// Runs on QCoreApplication, so no display is needed; the page state is tested without any QML.
QTEST_GUILESS_MAIN(TestDownloadsResilience)
#include "test_downloads_resilience.moc"
