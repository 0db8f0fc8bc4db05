// The downloads list and its queue: screen order, the disk check, one transfer
// at a time in queue order, cancel and remove, progress that never goes down.
#include "downloads_test_server.h"
#include "features/main/data/data_source/local/video_storage.h"
#include "features/main/presentation/provider/download_manager_provider.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The slowed server sends 16 KiB every 30 ms, so this size needs about 1,221 chunks, or some 37
// seconds.
constexpr qint64 kSlowSize = 20'000'000; // never finishes within a test when slowed down
}

// Queue tests drive a real provider, storage and download manager against a local server, each
// through a Fixture of its own, so queue, disk and request count start fresh. Transfers and
// signals advance only while a wait runs the event loop, so expectations about them are polled
// with the QTRY macros rather than read once.
class TestDownloadsQueue : public QObject {
    Q_OBJECT

    struct Fixture {
        QTemporaryDir home;
        QTemporaryDir downloads;
        DownloadsTestServer server;
        std::unique_ptr<VideoStorage> storage;
        // Declared after the storage, server and directories, so it is destroyed before them. It
        // was given a bare pointer to the storage and may still have a transfer running when a
        // test ends.
        std::unique_ptr<DownloadManagerProvider> provider;
        int notices = 0;

        // Records a, b, c, d (d already on disk) and e (no address).
        explicit Fixture(qint64 size, bool slow)
        {
            if (slow) {
                server.setChunkSize(16 * 1024);
                server.setChunkDelayMs(30);
            }
            // The box opens in the background, so box() cannot be used until the opened signal
            // arrives. The spy is attached before the wait runs the event loop.
            storage = std::make_unique<VideoStorage>(home.path());
            QSignalSpy opened(storage.get(), &VideoStorage::opened);
            // A failed QVERIFY would only return from the constructor, and the test would carry on
            // with a box that is not open. qFatal stops the run instead.
            if (!opened.wait(5000))
                qFatal("box did not open");
            for (const char *id : { "a", "b", "c", "d" }) {
                DownloadsModel r;
                r.id = QString::fromLatin1(id);
                r.title = QStringLiteral("title %1").arg(QLatin1String(id));
                r.downloadUrl = server.fileUrl(QStringLiteral("%1.mp4").arg(QLatin1String(id)), size);
                storage->box()->put(r.id, r);
            }
            // Only the id is set, so this record can be queued but has no address to fetch.
            DownloadsModel e;
            e.id = QStringLiteral("e");
            storage->box()->put(e.id, e);
            // Opening for writing creates an empty file and the temporary QFile closes it at once.
            // The tests that use d show that existence is enough, as zero bytes still count as
            // downloaded.
            QFile(downloads.filePath(QStringLiteral("d.mp4"))).open(QIODevice::WriteOnly);

            provider = std::make_unique<DownloadManagerProvider>(
                storage.get(), std::make_shared<DownloadManager>(downloads.path()));
            // The lambda keeps a pointer to this fixture, so the fixture must stay where it was
            // built for as long as the provider lives.
            provider->setFinishedNotifier([this](const QString &, const QString &) { ++notices; });
            // Comes after the puts and the creation of d.mp4, so that the first list holds all
            // five records and finds d on disk.
            provider->readVideoAtDatabase();
        }

        // Gives the queue as one line, such as "a:downloading b:inQueue". Every state other than
        // downloading is written as inQueue, an entry without an id shows as "?", and an empty
        // queue gives an empty string.
        QString queueText() const
        {
            QStringList parts;
            for (const auto &e : provider->downloadQueue())
                parts << QStringLiteral("%1:%2").arg(e.id.value_or(QStringLiteral("?")),
                    e.state == DownloadStateEnum::downloading ? "downloading" : "inQueue");
            return parts.join(QLatin1Char(' '));
        }
    };

private Q_SLOTS:
    void listIsInScreenOrderWithDiskState()
    {
        // Built by hand instead of with a Fixture, because the fixture waits for the box and this
        // test needs the provider before it has opened.
        QTemporaryDir home, downloads;
        VideoStorage storage(home.path());
        DownloadManagerProvider provider(&storage, std::make_shared<DownloadManager>(downloads.path()));
        QSignalSpy changed(&provider, &DownloadManagerProvider::changed);
        // Asked while the box is still opening: read as soon as it opens.
        QVERIFY(!provider.readVideoAtDatabase());
        QSignalSpy opened(&storage, &VideoStorage::opened);
        QVERIFY(opened.wait(5000));
        QCOMPARE(provider.videoList().size(), size_t(0));

        // Stored out of order on purpose. As text the ids sort as 1000, 120, 9, while the list is
        // expected in number order: 9, 120, 1000.
        for (const char *id : { "120", "9", "1000" }) {
            DownloadsModel r;
            r.id = QString::fromLatin1(id);
            r.downloadUrl = QStringLiteral("https://cdn.example/v/%1.mp4").arg(QLatin1String(id));
            storage.box()->put(r.id, r);
        }
        QFile(downloads.filePath(QStringLiteral("120.mp4"))).open(QIODevice::WriteOnly);
        // A leftover with the .part ending must not count as the finished file, so 1000 stays
        // notDownloaded.
        QFile(downloads.filePath(QStringLiteral("1000.mp4.part"))).open(QIODevice::WriteOnly);
        // Drops the signals from the read made at opening, so that the count below covers one read
        // only.
        changed.clear();
        QVERIFY(provider.readVideoAtDatabase());
        QStringList order, states;
        for (const QVariant &row : provider.rows()) {
            order << row.toMap().value(QStringLiteral("id")).toString();
            states << row.toMap().value(QStringLiteral("state")).toString();
        }
        QCOMPARE(order, (QStringList { "9", "120", "1000" }));
        QCOMPARE(states, (QStringList { "notDownloaded", "downloaded", "notDownloaded" }));
        QCOMPARE(changed.size(), 2); // the list, then the disk check

        // A file that disappears is seen at the next check.
        QFile::remove(downloads.filePath(QStringLiteral("120.mp4")));
        // The recheck returns the new disk state and also updates the record in the list. Index 1
        // is record 120 in screen order.
        QVERIFY(!provider.recheck(QStringLiteral("120")));
        QVERIFY(!provider.videoList()[1].isDownloaded);
    }

    void queueActions_data()
    {
        QTest::addColumn<QStringList>("actions"); // +id enqueue, xid cancel, -id remove
        QTest::addColumn<QString>("accepted"); // one letter per action: y applied, n refused
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("transfers"); // requests the server saw

        QTest::newRow("only the first of three starts") << QStringList { "+a", "+b", "+c" } << "yyy"
                                                        << "a:downloading b:inQueue c:inQueue" << 1;
        QTest::newRow("a record is queued once") << QStringList { "+a", "+a" } << "yn"
                                                 << "a:downloading" << 1;
        QTest::newRow("remove a waiting entry leaves the transfer")
            << QStringList { "+a", "+b", "+c", "-b" } << "yyyy"
            << "a:downloading c:inQueue" << 1;
        QTest::newRow("the running entry is cancelled, not removed") << QStringList { "+a", "-a" } << "yn"
                                                                     << "a:downloading" << 1;
        QTest::newRow("a waiting entry is removed, not cancelled")
            << QStringList { "+a", "+b", "xb" } << "yyn"
            << "a:downloading b:inQueue" << 1;
        // Two requests: one for a before it is cancelled, one for b, which takes its place. c
        // keeps waiting.
        QTest::newRow("cancel starts the next") << QStringList { "+a", "+b", "+c", "xa" } << "yyyy"
                                                << "b:downloading c:inQueue" << 2;
        // The same record is fetched twice, so the server counts two requests although only one
        // entry is left in the queue.
        QTest::newRow("cancel then queue again: one transfer at a time")
            << QStringList { "+a", "xa", "+a" } << "yyy"
            << "a:downloading" << 2;
        QTest::newRow("cancel then queue another") << QStringList { "+a", "+b", "xa", "+c" } << "yyyy"
                                                   << "b:downloading c:inQueue" << 2;
        QTest::newRow("a file on disk is not queued") << QStringList { "+d" } << "n"
                                                      << "" << 0;
        QTest::newRow("unknown record") << QStringList { "+z", "xz", "-z" } << "nnn"
                                        << "" << 0;
    }

    void queueActions()
    {
        QFETCH(QStringList, actions);
        QFETCH(QString, accepted);
        QFETCH(QString, queue);
        QFETCH(int, transfers);
        Fixture f(kSlowSize, true);
        QString got;
        for (const QString &action : actions) {
            // The first character selects the call and the rest is the record id, so "xa" cancels
            // a.
            const QString id = action.mid(1);
            bool ok = false;
            if (action.startsWith(QLatin1Char('+')))
                ok = f.provider->enqueue(id);
            else if (action.startsWith(QLatin1Char('x'))) {
                // The viewer cancels a transfer that is under way.
                if (f.provider->queueEntryOf(id).state == DownloadStateEnum::downloading)
                    QTRY_VERIFY(f.provider->percent() > 0);
                ok = f.provider->cancel(id);
            } else
                ok = f.provider->remove(id);
            got += ok ? QLatin1Char('y') : QLatin1Char('n');
        }
        QCOMPARE(got, accepted);
        // Polled because the next entry may start only after the cancelled transfer has wound
        // down. The plain comparisons after the pause then catch an extra start that polling would
        // have missed.
        QTRY_COMPARE(f.queueText(), queue);
        QTRY_COMPARE(f.server.fileRequests(), transfers);
        QTest::qWait(100); // nothing else starts afterwards
        QCOMPARE(f.server.fileRequests(), transfers);
        QCOMPARE(f.queueText(), queue);
        // A cancelled file is not left on disk under any name.
        QVERIFY(!QFile::exists(f.downloads.filePath(QStringLiteral("a.mp4"))));
        // Skipped when a was queued again after the cancel, because the new transfer may rightly
        // be writing its partial file. Otherwise it is polled, as the removal can follow the
        // cancel a little later.
        if (actions.contains(QStringLiteral("xa")) && !queue.contains(QLatin1String("a:")))
            QTRY_VERIFY(!QFile::exists(f.downloads.filePath(QStringLiteral(".partial/a.mp4"))));
    }

    void queueRunsToTheEndInOrder()
    {
        const qint64 size = 3'000'000;
        Fixture f(size, false);
        QStringList finished, failed;
        connect(f.provider.get(), &DownloadManagerProvider::downloadFinished, this,
            [&](const QString &id, const QString &) { finished << id; });
        connect(f.provider.get(), &DownloadManagerProvider::downloadFailed, this,
            [&](const QString &id, const QString &) { failed << id; });
        QList<int> percents;
        connect(f.provider.get(), &DownloadManagerProvider::percentChanged, this,
            [&] { percents << f.provider->percent(); });

        // The order is neither that of the records nor alphabetical, so the finished list can
        // match only if the queue order was followed. Record e is accepted here and fails when its
        // turn comes.
        for (const char *id : { "c", "e", "a" })
            QVERIFY(f.provider->enqueue(QString::fromLatin1(id)));
        QTRY_COMPARE_WITH_TIMEOUT(f.provider->downloadQueue().size(), 0, 20000);
        QCOMPARE(finished, (QStringList { "c", "a" }));
        QCOMPARE(failed, QStringList { "e" }); // no address: fails at once, the queue moves on
        // One notice each for c and a, and none for the failed e.
        QCOMPARE(f.notices, 2);

        // Each transfer starts at 0 and only goes up.
        QCOMPARE(percents.first(), 0);
        // A value may be 0, for a new start, or greater than the one before. A repeated value
        // fails as well as a falling one.
        for (qsizetype i = 1; i < percents.size(); ++i)
            QVERIFY2(percents[i] == 0 || percents[i] > percents[i - 1], qPrintable(QString::number(i)));
        // Three entries were queued and three zeros are expected, so a start reported twice would
        // fail here.
        QCOMPARE(percents.count(0), 3);
        QVERIFY(percents.contains(100));

        QStringList states;
        for (const QVariant &row : f.provider->rows())
            states << row.toMap().value(QStringLiteral("state")).toString();
        // Records in screen order: e, d, c, b, a.
        QCOMPARE(states,
            (QStringList { "notDownloaded", "downloaded", "downloaded", "notDownloaded", "downloaded" }));
        QVERIFY(QFile(f.downloads.filePath(QStringLiteral("a.mp4"))).size() == size);
        QCOMPARE(f.provider->localPath(QStringLiteral("a")), f.downloads.filePath(QStringLiteral("a.mp4")));
    }

    void destroyedWhileDownloading()
    {
        Fixture f(kSlowSize, true);
        QVERIFY(f.provider->enqueue(QStringLiteral("a")));
        QTRY_VERIFY(f.provider->percent() > 0);
        // Destroys the provider in the middle of a transfer while storage and server live on. The
        // pause after it runs the event loop, so late events from the dropped transfer are
        // delivered before the disk is checked.
        f.provider.reset();
        QTest::qWait(50);
        QVERIFY(!QFile::exists(f.downloads.filePath(QStringLiteral("a.mp4"))));
    }
};

QTEST_GUILESS_MAIN(TestDownloadsQueue)
#include "test_downloads_queue.moc"
