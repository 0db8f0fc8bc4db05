// Downloads into a small file system (a tmpfs of a few MB, mounted for the
// test; skipped where mounting is not allowed): a file that does not fit is
// never started, one that fills the disk mid-way stops with its bytes kept,
// and neither leaves a file under its final name. The app's queue and
// `orlavo-cli download` both.
#include "downloads_test_server.h"
#include "features/main/data/data_source/local/video_storage.h"
#include "features/main/presentation/downloads/downloads_page_state.h"
#include "features/main/presentation/provider/download_manager_provider.h"
#include "test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {
// A size-limited file system that lives as long as the object. If it can't be mounted the object
// still exists, so a test has to ask isMounted() before using the path.
class Tmpfs {
public:
    explicit Tmpfs(int kilobytes)
    {
        // Mounting needs root, and an invalid temporary directory would give no mount point.
        if (::geteuid() != 0 || !m_dir.isValid())
            return;
        // execute() returns a negative value when the program can't start or crashes, so only 0
        // counts as mounted.
        m_mounted
            = QProcess::execute(QStringLiteral("mount"),
                  { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                      QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("tmpfs"), m_dir.path() })
            == 0;
    }
    // This body runs before m_dir is destroyed, so the file system is detached before its mount
    // point is removed. The tests declare the disk ahead of the queue and the files, so those are
    // gone by then.
    ~Tmpfs()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), { m_dir.path() });
    }
    bool isMounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// The app's download stack around one record. The provider holds a raw pointer to the storage and
// the page one to the provider, so the member order matters: destruction runs backwards, from page
// to provider to storage to home.
struct Queue {
    QTemporaryDir home;
    std::unique_ptr<VideoStorage> storage;
    std::unique_ptr<DownloadManagerProvider> provider;
    std::unique_ptr<DownloadsPageState> page;

    Queue(const QString &downloads, const QString &address)
    {
        storage = std::make_unique<VideoStorage>(home.path());
        // The box opens through the event loop that wait() runs. A signal sent before the spy
        // existed would be missed.
        QSignalSpy opened(storage.get(), &VideoStorage::opened);
        // Ends the whole process, since going on would leave provider and page null.
        if (!opened.wait(5000))
            qFatal("box did not open");
        DownloadsModel r;
        r.id = QStringLiteral("big");
        r.title = QStringLiteral("big");
        r.downloadUrl = address;
        // Stored before the provider and the page are built. It is the only record, so the tests
        // find it at row 0.
        storage->box()->put(r.id, r);
        provider = std::make_unique<DownloadManagerProvider>(
            storage.get(), std::make_shared<DownloadManager>(downloads));
        // Both outlets are cleared, so these tests send no notice or progress to the desktop.
        provider->setFinishedNotifier({});
        provider->setProgressReporter({});
        DownloadsPageState::Backend backend;
        backend.provider = provider.get();
        backend.accessToken = []() -> QCoro::Task<QString> { co_return QStringLiteral("token"); };
        backend.isLoggedIn = [](const QString &) { return true; };
        backend.push = [](const QString &, const QVariant &) {};
        page = std::make_unique<DownloadsPageState>(backend);
    }
};
} // namespace

class TestDownloadsDiskSpace : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFileThatDoesNotFitNeverStarts()
    {
        // 1024 KB is 1,048,576 bytes, about a third of the 3,000,000 the file needs.
        Tmpfs disk(1024);
        if (!disk.isMounted())
            QSKIP("cannot mount a tmpfs here (needs root)");
        DownloadsTestServer server;
        const qint64 size = 3'000'000;
        const QString address = server.fileUrl(QStringLiteral("big.mp4"), size);
        Queue queue(disk.path(), address);
        QSignalSpy failed(queue.provider.get(), &DownloadManagerProvider::downloadFailed);
        QCOMPARE(queue.page->tapAction(0), DownloadsPageState::TapResult::enqueue);
        QVERIFY(failed.wait(10000));
        const DownloadRow *row = queue.page->rows()->rowAt(0);
        // 3,000,000 / 1,048,576 is 2.86, shown as ۲٫۹. The compared text stops before the free
        // amount, which depends on the file system's own overhead.
        QVERIFY2(row->note.startsWith(QStringLiteral("فضای کافی روی دیسک نیست (لازم: ۲٫۹ مگابایت، آزاد: ")),
            qPrintable(row->note));
        QVERIFY(row->failed);
        QCOMPARE(row->state, DownloadRowState::notDownloaded);
        QVERIFY(!QFile::exists(disk.filePath(QStringLiteral("big.mp4"))));
        QVERIFY(!QFile::exists(disk.filePath(QStringLiteral(".partial/big.mp4"))));
        // One request is enough to learn the size, and the refusal is not retried. This is counted
        // before the command line below makes its own request.
        QCOMPARE(server.fileRequests(), 1);

        // The command line refuses it the same way.
        QProcess cli;
        cli.start(QString::fromUtf8(kCliBin),
            { QStringLiteral("download"), address, QStringLiteral("--dir"), disk.path() });
        QVERIFY(cli.waitForFinished(20000));
        QCOMPARE(cli.exitCode(), 73);
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        QVERIFY2(err.contains(QLatin1String("not enough free space")), qPrintable(err));
        QVERIFY(cli.readAllStandardOutput().isEmpty());
        QVERIFY(!QFile::exists(disk.filePath(QStringLiteral("big.mp4"))));
        QVERIFY(!QFile::exists(disk.filePath(QStringLiteral(".partial/big.mp4"))));
    }

    void aDiskThatFillsUpMidWayKeepsThePart()
    {
        // 4096 KB is 4,194,304 bytes, so the file fits when the download starts and the space
        // check lets it through.
        Tmpfs disk(4096);
        if (!disk.isMounted())
            QSKIP("cannot mount a tmpfs here (needs root)");
        DownloadsTestServer server;
        // 3,000,000 bytes in 16 KB chunks make 184 chunks. With the delay below, the transfer
        // lasts long enough for the disk to be filled while it runs.
        server.setChunkSize(qint64(16) * 1024);
        server.setChunkDelayMs(20);
        const qint64 size = 3'000'000;
        Queue queue(disk.path(), server.fileUrl(QStringLiteral("big.mp4"), size));
        QSignalSpy failed(queue.provider.get(), &DownloadManagerProvider::downloadFailed);
        QVERIFY(queue.provider->enqueue(QStringLiteral("big")));
        // Waits until some bytes have arrived, so there is a part to keep when the space runs out.
        QTRY_VERIFY_WITH_TIMEOUT(queue.provider->percent() >= 10, 10000);

        // Something else takes the rest of the disk.
        QFile filler(disk.filePath(QStringLiteral("other.bin")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(qsizetype(64) * 1024, 'x');
        // On a full disk write() returns less than the block or -1, which ends the loop.
        while (filler.write(block) == block.size()) { }
        filler.close();

        QVERIFY(failed.wait(20000));
        const DownloadRow *row = queue.page->rows()->rowAt(0);
        QVERIFY2(
            row->note.startsWith(QStringLiteral("فضای کافی روی دیسک نیست (لازم: ")), qPrintable(row->note));
        QVERIFY(row->failed);
        const QString part = disk.filePath(QStringLiteral(".partial/big.mp4"));
        QVERIFY(QFileInfo(part).size() > 0);
        QVERIFY(QFileInfo(part).size() < size);
        QVERIFY(!QFile::exists(disk.filePath(QStringLiteral("big.mp4"))));
        // What arrived is the file's own start.
        QFile kept(part);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        const QByteArray bytes = kept.readAll();
        // Compares only as many bytes as were kept, so the check holds wherever the transfer
        // stopped.
        QCOMPARE(bytes, DownloadsTestServer::bytes(size).left(bytes.size()));
        kept.close();

        // With room again, the retry control resumes from the kept bytes.
        QFile::remove(disk.filePath(QStringLiteral("other.bin")));
        // The slow pace was only needed to catch the transfer mid-way.
        server.setChunkDelayMs(0);
        QSignalSpy finished(queue.provider.get(), &DownloadManagerProvider::downloadFinished);
        QCOMPARE(queue.page->tapAction(0), DownloadsPageState::TapResult::enqueue);
        QVERIFY(finished.wait(20000));
        // Byte positions count from 0, so the first missing byte has the number of bytes kept:
        // with 1,000,000 kept the header is "bytes=1000000-".
        QCOMPARE(server.rangeHeaders().back(), "bytes=" + std::to_string(bytes.size()) + "-");
        // The full size under the final name shows that the rest was added to the kept part.
        QCOMPARE(QFileInfo(disk.filePath(QStringLiteral("big.mp4"))).size(), size);
    }
};

QTEST_GUILESS_MAIN(TestDownloadsDiskSpace)
#include "test_downloads_disk_space.moc"
