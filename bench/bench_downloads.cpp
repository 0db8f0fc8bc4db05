// Transfer throughput and CPU time for a 1 GB file over loopback, beside curl on
// the same file, and the time to open a box of 100,000 download records.
//
// The file server runs in a child process (this program with --serve) so the
// CPU time measured here is the client's alone.
#include "core/local_storage/record_box.h"
#include "core/utils/download_manager.h"
#include "features/main/data/model/profile_model/downloads_model/downloads_model.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <httplib.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
constexpr qint64 kFileSize = qint64(1) << 30;
constexpr int kBoxRecords = 100'000;

double cpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long maxRssKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Streams the file in 1 MB reads: memory stays flat whatever its size.
int serve(const char *path)
{
    httplib::Server server;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    const qint64 size = ::lseek(fd, 0, SEEK_END);
    server.Get("/.*", [fd, size](const httplib::Request &, httplib::Response &res) {
        res.set_content_provider(size_t(size), "application/octet-stream",
            [fd](size_t offset, size_t length, httplib::DataSink &sink) {
                static thread_local std::vector<char> buf(1 << 20);
                const ssize_t n = ::pread(fd, buf.data(), std::min(length, buf.size()), off_t(offset));
                return n > 0 && sink.write(buf.data(), size_t(n));
            });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::printf("%d\n", port);
    std::fflush(stdout);
    server.listen_after_bind();
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figure {
    double seconds;
    double cpu;
};

Figure runCurl(const QString &url, const QString &output, bool sync = false)
{
    QElapsedTimer clock;
    const double before = cpuSeconds(RUSAGE_CHILDREN);
    clock.start();
    QProcess::execute(QStringLiteral("curl"), { QStringLiteral("-s"), QStringLiteral("-o"), output, url });
    if (sync)
        QProcess::execute(QStringLiteral("sync"), { output });
    return { double(clock.nsecsElapsed()) / 1e9, cpuSeconds(RUSAGE_CHILDREN) - before };
}

Figure runOurs(const QString &url, const QString &dir)
{
    QDir(dir).removeRecursively();
    DownloadManager manager(dir);
    int percent = 0;
    QElapsedTimer clock;
    const double before = cpuSeconds(RUSAGE_SELF);
    clock.start();
    const DownloadOutcome outcome
        = QCoro::waitFor(manager.transfer(url, [&percent](qint64 received, qint64 total) {
              percent = total > 0 ? int(received * 100 / total) : -1;
          }));
    const Figure figure { double(clock.nsecsElapsed()) / 1e9, cpuSeconds(RUSAGE_SELF) - before };
    if (!outcome.path || percent != 100)
        std::fprintf(stderr, "transfer failed: %s\n", qPrintable(outcome.error));
    QDir(dir).removeRecursively();
    return figure;
}

void benchTransfer()
{
    QTemporaryDir work(QStringLiteral("/tmp/bench-downloads-XXXXXX"));
    const QString source = work.filePath(QStringLiteral("source.bin"));
    {
        const int fd = ::open(QFile::encodeName(source).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::ftruncate(fd, kFileSize) != 0) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(source));
            return;
        }
        ::close(fd);
    }
    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--serve"), source });
    server.waitForReadyRead(5000);
    const int port = server.readLine().trimmed().toInt();
    const QString url = QStringLiteral("http://127.0.0.1:%1/movie.bin").arg(port);

    const long rssBefore = maxRssKb();
    std::vector<double> curlNull, curlFile, curlSync, ours, curlNullCpu, curlFileCpu, curlSyncCpu, oursCpu;
    std::vector<double> oursShm, oursShmCpu;
    // Memory-backed directory: the transfer path without the disk, nearest to curl -o /dev/null.
    const bool haveShm = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
    const QString shmDir
        = QStringLiteral("/dev/shm/bench-downloads-%1").arg(QCoreApplication::applicationPid());
    const bool oursOnly = qEnvironmentVariableIsSet("BENCH_OURS_ONLY");
    for (int i = 0; i < 3; ++i) {
        if (oursOnly) {
            const Figure f = runOurs(url, work.filePath(QStringLiteral("ours")));
            ours.push_back(f.seconds);
            oursCpu.push_back(f.cpu);
            std::printf("  DownloadManager %7.0f MB/s  cpu %.2f s\n",
                double(kFileSize) / (1 << 20) / f.seconds, f.cpu);
            continue;
        }
        Figure f = runCurl(url, QStringLiteral("/dev/null"));
        curlNull.push_back(f.seconds);
        curlNullCpu.push_back(f.cpu);
        f = runCurl(url, work.filePath(QStringLiteral("curl.bin")));
        QFile::remove(work.filePath(QStringLiteral("curl.bin")));
        curlFile.push_back(f.seconds);
        curlFileCpu.push_back(f.cpu);
        f = runCurl(url, work.filePath(QStringLiteral("curl.bin")), true);
        QFile::remove(work.filePath(QStringLiteral("curl.bin")));
        curlSync.push_back(f.seconds);
        curlSyncCpu.push_back(f.cpu);
        f = runOurs(url, work.filePath(QStringLiteral("ours")));
        ours.push_back(f.seconds);
        oursCpu.push_back(f.cpu);
        if (haveShm) {
            f = runOurs(url, shmDir);
            oursShm.push_back(f.seconds);
            oursShmCpu.push_back(f.cpu);
        }
    }
    server.kill();
    server.waitForFinished();
    if (oursOnly)
        return;

    const double mb = double(kFileSize) / (1024 * 1024);
    std::printf("transfer of 1 GiB over loopback (median of 3)\n");
    std::printf(
        "  curl -o /dev/null     %7.0f MB/s  cpu %.2f s\n", mb / median(curlNull), median(curlNullCpu));
    std::printf(
        "  curl -o file          %7.0f MB/s  cpu %.2f s\n", mb / median(curlFile), median(curlFileCpu));
    std::printf(
        "  curl -o file; sync    %7.0f MB/s  cpu %.2f s\n", mb / median(curlSync), median(curlSyncCpu));
    std::printf("  DownloadManager       %7.0f MB/s  cpu %.2f s  (file written and synced)\n",
        mb / median(ours), median(oursCpu));
    if (haveShm)
        std::printf("  DownloadManager, tmpfs %6.0f MB/s  cpu %.2f s  (%.0f%% of curl -o /dev/null)\n",
            mb / median(oursShm), median(oursShmCpu), 100 * median(curlNull) / median(oursShm));
    std::printf("  ratio to curl: %.0f%% of -o /dev/null, %.0f%% of -o file, %.0f%% of -o file; sync\n",
        100 * median(curlNull) / median(ours), 100 * median(curlFile) / median(ours),
        100 * median(curlSync) / median(ours));
    std::printf("  peak resident memory  %ld MB before, %ld MB after\n", rssBefore / 1024, maxRssKb() / 1024);
}

void benchBoxOpen()
{
    QTemporaryDir home;
    {
        QByteArray file;
        DownloadsModelAdapter adapter;
        for (int i = 0; i < kBoxRecords; ++i) {
            DownloadsModel r;
            r.id = QString::number(100000 + i);
            r.title = QStringLiteral("فیلم شمارهٔ %1").arg(i);
            r.fileSize = QStringLiteral("1.4G");
            r.downloadUrl = QStringLiteral("https://cdn.example/videos/%1/movie-1080p.mp4").arg(i);
            r.image = QStringLiteral("posters/%1.jpg").arg(i);
            QByteArray value;
            BinaryWriter writer(value);
            writer.writeU8(32);
            adapter.write(writer, r);
            file.append(BoxFile::encodeFrame(*r.id, &value));
        }
        QFile out(home.filePath(QStringLiteral("video-storage.box")));
        out.open(QIODevice::WriteOnly);
        out.write(file);
    }
    RecordBoxStore store(home.path());
    store.registerAdapter<DownloadsModel>(std::make_shared<DownloadsModelAdapter>());
    std::vector<double> open, readAll;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer clock;
        clock.start();
        auto box = store.openBox<DownloadsModel>(QStringLiteral("video-storage"));
        open.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        const auto values = box->values();
        readAll.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (values.size() != size_t(kBoxRecords))
            std::fprintf(stderr, "box lost records: %zu\n", values.size());
    }
    std::printf("box of %d records (%lld bytes), median of 7\n", kBoxRecords,
        static_cast<long long>(QFileInfo(home.filePath(QStringLiteral("video-storage.box"))).size()));
    std::printf("  open (replay, checksums, lock)  %6.1f ms\n", median(open));
    std::printf("  read all records                %6.1f ms\n", median(readAll));
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--serve")
        return serve(argv[2]);
    QCoreApplication app(argc, argv);
    // BENCH_ONLY=box or BENCH_ONLY=transfer runs one half (handy under a profiler).
    const QByteArray only = qgetenv("BENCH_ONLY");
    if (only.isEmpty() || only == "box")
        benchBoxOpen();
    if (only.isEmpty() || only == "transfer")
        benchTransfer();
    return 0;
}
