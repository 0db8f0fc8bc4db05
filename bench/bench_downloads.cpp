// Transfer throughput, CPU time and peak memory of a 1 GB file over loopback,
// beside curl on the same file, and the time to open a box of 100,000 download
// records. The two halves run in processes of their own, so the transfer's
// peak memory does not carry the box's records.
//
// Ours and curl alternate within each round so a busy moment of the machine
// hits both; each round gives a ratio and the summary their median. The whole
// transfer is compared with curl writing the same directory and syncing (ours
// syncs before it reports success), with curl to /dev/null, and on tmpfs with
// curl writing tmpfs (the disk out of the picture); the reply path
// (read and drop) and the write path (writes + fsync from memory) are timed
// alone to show where the gap is.
//
// Knobs: BENCH_ROUNDS (5), BENCH_PART=reply|disk|tmpfs|write (all), and for
// the reply path BENCH_READ_BUFFER, BENCH_CHUNK, BENCH_READ_ALL, BENCH_TIMER_MS,
// BENCH_NO_H2.
//
// The file server runs in a child process (this program with --serve) so the
// CPU time measured here is the client's alone.
#include "bench_support.h"
#include "core/local_storage/record_box.h"
#include "core/utils/download_manager.h"
#include "features/main/data/data_source/local/downloads_box_adapter.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <httplib.h>
#include <memory>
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

// Peak resident memory since the last bench::resetPeakResident(), in kB (VmHWM).
long peakRssKb()
{
    return std::lround(bench::sampleProcess(QStringLiteral("self")).peakResidentMb * 1024);
}

long currentRssKb()
{
    return std::lround(bench::sampleProcess(QStringLiteral("self")).residentMb * 1024);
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

using bench::median;

constexpr double kMiB = double(kFileSize) / (1 << 20);

struct Figure {
    double seconds = 0;
    double cpu = 0;
    long peakKb = 0; // peak resident memory of this process during the run
    int progressCalls = 0;
    double mbs() const { return kMiB / seconds; }
};

// curl with its output in the same place as ours; with sync the file is
// flushed to disk before the clock stops, as ours is before it reports success.
Figure runCurl(const QString &url, const QString &output, bool sync = false)
{
    QElapsedTimer clock;
    const double before = cpuSeconds(RUSAGE_CHILDREN);
    clock.start();
    QProcess::execute(QStringLiteral("curl"), { QStringLiteral("-s"), QStringLiteral("-o"), output, url });
    if (sync)
        QProcess::execute(QStringLiteral("sync"), { output });
    return { double(clock.nsecsElapsed()) / 1e9, cpuSeconds(RUSAGE_CHILDREN) - before, 0 };
}

Figure runOurs(const QString &url, const QString &dir)
{
    QDir(dir).removeRecursively();
    DownloadManager manager(dir);
    int percent = 0;
    int lowered = 0;
    int calls = 0;
    QElapsedTimer clock;
    bench::resetPeakResident();
    const double before = cpuSeconds(RUSAGE_SELF);
    clock.start();
    const DownloadOutcome outcome = QCoro::waitFor(manager.transfer(url, [&](qint64 received, qint64 total) {
        const int p = total > 0 ? int(received * 100 / total) : -1;
        lowered += p < percent;
        ++calls;
        percent = p;
    }));
    const Figure figure { double(clock.nsecsElapsed()) / 1e9, cpuSeconds(RUSAGE_SELF) - before, peakRssKb(),
        calls };
    if (!outcome.path || percent != 100 || lowered)
        std::fprintf(stderr, "transfer failed: %s (last percent %d)\n", qPrintable(outcome.error), percent);
    QDir(dir).removeRecursively();
    return figure;
}

// The reply path alone: the manager's network stack, every byte read and dropped.
Figure runReplyOnly(const QString &url)
{
    // The manager's settings unless told otherwise (BENCH_READ_BUFFER=0: unbounded).
    const qint64 bufferSize = qEnvironmentVariableIsSet("BENCH_READ_BUFFER")
        ? qEnvironmentVariableIntValue("BENCH_READ_BUFFER")
        : 4 * 1024 * 1024;
    const qsizetype chunk
        = qEnvironmentVariableIsSet("BENCH_CHUNK") ? qEnvironmentVariableIntValue("BENCH_CHUNK") : 64 * 1024;
    QNetworkAccessManager network;
    QNetworkRequest request { QUrl(url) };
    request.setRawHeader("Accept-Encoding", "identity");
    if (qEnvironmentVariableIsSet("BENCH_NO_H2"))
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QElapsedTimer clock;
    bench::resetPeakResident();
    const double before = cpuSeconds(RUSAGE_SELF);
    clock.start();
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    reply->setReadBufferSize(bufferSize);
    QByteArray buffer(chunk, Qt::Uninitialized);
    qint64 received = 0;
    // BENCH_READ_ALL: take the reply's own chunks (no copy into a buffer of ours).
    const bool readAll = qEnvironmentVariableIsSet("BENCH_READ_ALL");
    const auto drain = [&] {
        if (readAll) {
            received += reply->readAll().size();
            return;
        }
        for (qint64 n; (n = reply->read(buffer.data(), buffer.size())) > 0;)
            received += n;
    };
    // BENCH_TIMER_MS: read on a timer instead of on every readyRead.
    QTimer timer;
    if (const int ms = qEnvironmentVariableIntValue("BENCH_TIMER_MS"); ms > 0) {
        QObject::connect(&timer, &QTimer::timeout, reply.get(), drain);
        timer.start(ms);
    } else {
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), drain);
    }
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    received += reply->readAll().size();
    const Figure figure { double(clock.nsecsElapsed()) / 1e9, cpuSeconds(RUSAGE_SELF) - before, peakRssKb() };
    if (received != kFileSize)
        std::fprintf(stderr, "reply path: %lld bytes\n", static_cast<long long>(received));
    return figure;
}

// The write path alone: the same writes as a transfer, from memory, then fsync.
Figure runWriteOnly(const QString &path, qsizetype chunk)
{
    QByteArray buffer(chunk, '\0');
    QElapsedTimer clock;
    const double before = cpuSeconds(RUSAGE_SELF);
    clock.start();
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    for (qint64 done = 0; done < kFileSize; done += chunk)
        file.write(buffer.constData(), chunk);
    ::fsync(file.handle());
    file.close();
    const Figure figure { double(clock.nsecsElapsed()) / 1e9, cpuSeconds(RUSAGE_SELF) - before, 0 };
    QFile::remove(path);
    return figure;
}

void printPair(const char *label, int round, const Figure &ours, const Figure &theirs)
{
    std::printf("  %-28s %d: ours %5.0f MB/s cpu %.2f s | curl %5.0f MB/s cpu %.2f s | ratio %3.0f%%\n",
        label, round, ours.mbs(), ours.cpu, theirs.mbs(), theirs.cpu, 100 * theirs.seconds / ours.seconds);
}

void printSummary(const char *label, const std::vector<Figure> &ours, const std::vector<Figure> &theirs,
    const char *goal = "")
{
    std::vector<double> ratios, oursMbs, theirMbs, oursCpu, theirCpu;
    for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i) {
        ratios.push_back(theirs[i].seconds / ours[i].seconds);
        oursMbs.push_back(ours[i].mbs());
        theirMbs.push_back(theirs[i].mbs());
        oursCpu.push_back(ours[i].cpu);
        theirCpu.push_back(theirs[i].cpu);
    }
    std::printf("  %-28s median: ours %5.0f MB/s cpu %.2f s | curl %5.0f MB/s cpu %.2f s | ratio %3.0f%%%s\n",
        label, median(oursMbs), median(oursCpu), median(theirMbs), median(theirCpu), 100 * median(ratios),
        goal);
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

    // Odd rounds run ours first, even rounds curl first: whatever the machine
    // was doing before a round does not always land on the same side.
    const int rounds
        = qEnvironmentVariableIsSet("BENCH_ROUNDS") ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 5;
    // BENCH_PART=reply|write|disk|tmpfs runs one comparison only.
    const QByteArray part = qgetenv("BENCH_PART");
    const auto wanted = [&part](const char *name) { return part.isEmpty() || part == name; };
    const QString oursDir = work.filePath(QStringLiteral("ours"));
    const QString curlFile = work.filePath(QStringLiteral("curl.bin"));
    const bool haveShm = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
    const QString shmDir
        = QStringLiteral("/dev/shm/bench-downloads-%1").arg(QCoreApplication::applicationPid());
    const long rssBefore = currentRssKb();

    std::printf("transfer of 1 GiB over loopback, %d rounds, ours and curl alternating; "
                "ratio = curl time / our time\n",
        rounds);
    std::vector<Figure> oursDisk, curlDiskSync, curlNullDisk, oursShm, curlShm, reply, curlNullReply;
    for (int i = 1; i <= rounds; ++i) {
        const bool oursFirst = i % 2 == 1;
        // Runs ours and then theirs, or the other way round, and keeps both.
        const auto pair = [oursFirst](auto ours, auto theirs) {
            Figure a, b;
            if (oursFirst) {
                a = ours();
                b = theirs();
            } else {
                b = theirs();
                a = ours();
            }
            return std::make_pair(a, b);
        };
        if (wanted("reply")) {
            const auto [o, c] = pair(
                [&] { return runReplyOnly(url); }, [&] { return runCurl(url, QStringLiteral("/dev/null")); });
            reply.push_back(o);
            curlNullReply.push_back(c);
            printPair("reply only vs curl /dev/null", i, o, c);
        }
        if (wanted("disk")) {
            const auto [o, c] = pair([&] { return runOurs(url, oursDir); },
                [&] {
                    const Figure f = runCurl(url, curlFile, true);
                    QFile::remove(curlFile);
                    return f;
                });
            oursDisk.push_back(o);
            curlDiskSync.push_back(c);
            curlNullDisk.push_back(runCurl(url, QStringLiteral("/dev/null")));
            printPair("disk vs curl -o file; sync", i, o, c);
            printPair("disk vs curl /dev/null", i, o, curlNullDisk.back());
        }
        if (haveShm && wanted("tmpfs")) {
            // Both write the same memory-backed file system: the disk out of the picture.
            const auto [o, c] = pair([&] { return runOurs(url, shmDir); },
                [&] {
                    QDir().mkpath(shmDir);
                    const Figure f = runCurl(url, shmDir + QStringLiteral("/curl.bin"));
                    QDir(shmDir).removeRecursively();
                    return f;
                });
            oursShm.push_back(o);
            curlShm.push_back(c);
            printPair("tmpfs vs curl -o tmpfs file", i, o, c);
        }
        std::fflush(stdout);
    }
    std::printf("summary (medians of %d)\n", rounds);
    if (!reply.empty())
        printSummary("reply only vs curl /dev/null", reply, curlNullReply);
    if (!oursDisk.empty()) {
        printSummary("disk vs curl -o file; sync", oursDisk, curlDiskSync, " (goal >= 90%)");
        printSummary("disk vs curl /dev/null", oursDisk, curlNullDisk);
    }
    if (!oursShm.empty())
        printSummary("tmpfs vs curl -o tmpfs file", oursShm, curlShm);
    if (wanted("write")) {
        for (const qsizetype chunk : { qsizetype(16 * 1024), qsizetype(64 * 1024), qsizetype(1 << 20) }) {
            std::vector<double> mbs;
            for (int i = 0; i < std::min(rounds, 3); ++i)
                mbs.push_back(runWriteOnly(work.filePath(QStringLiteral("write.bin")), chunk).mbs());
            std::printf("  write path alone, %4lld KiB writes + fsync: %5.0f MB/s\n",
                static_cast<long long>(chunk / 1024), median(mbs));
        }
    }
    long peak = 0;
    int calls = 0;
    for (const auto *runs : { &oursDisk, &oursShm, &reply }) {
        for (const Figure &f : *runs) {
            peak = std::max(peak, f.peakKb);
            calls = std::max(calls, f.progressCalls);
        }
    }
    if (calls > 0)
        std::printf("  progress reports per transfer: up to %d\n", calls);
    std::printf(
        "  resident memory: %ld MB before, peak during a transfer %ld MB (goal: flat, a buffer's worth "
        "above it, not the file's size)\n",
        rssBefore / 1024, peak / 1024);
    server.kill();
    server.waitForFinished();
    QDir(shmDir).removeRecursively();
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
    if (only == "box") {
        benchBoxOpen();
        return 0;
    }
    if (only == "transfer") {
        benchTransfer();
        return 0;
    }
    // Each half in a process of its own: the transfer's peak memory then
    // holds no records left over from the box half.
    for (const char *half : { "transfer", "box" }) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BENCH_ONLY"), QString::fromLatin1(half));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            std::fprintf(stderr, "bench_downloads: the %s half failed\n", half);
    }
    return 0;
}
