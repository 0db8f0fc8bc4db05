// Measures the stand-in service: small JSON requests a second with the service held to one core,
// and file transfer speed next to curl fetching the same file from a plain static server.
#include "bench_support.h"

#include <QCoreApplication>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Runs the service pinned to CPU 0 on a temporary media folder, loads it over loopback and prints
// request rates and download speeds. The media folder is filled before the service starts on it;
// the small-request loads run next, and only then are the two file servers compared. The address
// of the file to download comes from the service's own JSON replies, while a second server inside
// this process offers large.mp4 from the same folder. The load helpers give each thread its own
// client and share just an atomic failure count and one result slot per thread. Goals are printed
// beside the figures and do not affect the exit code.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // An even count yields the upper of the two middle values: {1, 2, 3, 4} gives v[2], which is
    // 3, where bench::median would give 2.5.
    return v.empty() ? 0 : v[v.size() / 2];
}

// Requests a second over keep-alive connections, `clients` of them in parallel.
double requestsPerSecond(int port, const std::string &path, int clients, int perClient)
{
    std::atomic<int> failures { 0 };
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    threads.reserve(size_t(clients));
    for (int c = 0; c < clients; ++c) {
        // Capturing by reference is sound because the threads are joined before these locals go
        // away. Connecting falls inside the timed span.
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            for (int i = 0; i < perClient; ++i) {
                const auto r = client.Get(path.c_str());
                // A result without a response tests false, so the status is read only when there
                // is one.
                if (!r || r->status != 200)
                    ++failures;
            }
        });
    }
    for (auto &t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (failures > 0)
        std::printf("  (%d failed requests)\n", failures.load());
    // Failed requests count too: 4 clients of 2000 in 2 s give 4000 a second, whatever the replies
    // were.
    return clients * perClient / seconds;
}

// `clients` kept-alive connections asking for `path` as fast as they can for
// `seconds`, after `idle` connections that asked once and stay open: prints how
// many requests each client got and how many failed or timed out (5 s).
void keptAliveClients(int port, const std::string &path, int clients, int idle, int seconds)
{
    std::vector<std::unique_ptr<httplib::Client>> sleepers;
    for (int i = 0; i < idle; ++i) {
        sleepers.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
        sleepers.back()->set_keep_alive(true);
        // Creating a client does not connect; this request opens the connection, and the vector
        // keeps it until the function returns.
        sleepers.back()->Get(path.c_str());
    }
    // Sized before the threads start and never resized, so each thread can update its own element
    // without a lock.
    std::vector<double> answered(size_t(clients), 0);
    std::atomic<int> failures { 0 };
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    threads.reserve(size_t(clients));
    for (int c = 0; c < clients; ++c) {
        // The index is copied because the loop goes on changing `c` while the threads run.
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_read_timeout(5, 0);
            client.set_connection_timeout(5, 0);
            // The deadline is checked only between requests, so one begun just before it still
            // finishes and is counted.
            while (Clock::now() < until) {
                const auto r = client.Get(path.c_str());
                if (r && r->status == 200)
                    ++answered[size_t(c)];
                else
                    ++failures;
            }
        });
    }
    for (auto &t : threads)
        t.join();
    // Sorting puts the minimum first and the maximum last, which the report reads directly; at
    // least one client is needed.
    std::sort(answered.begin(), answered.end());
    std::printf(
        "%d kept-alive clients on /home for %d s beside %d idle connections:\n", clients, seconds, idle);
    std::printf("  requests per client: min %.0f, median %.0f, max %.0f; failed or timed out: %d\n",
        answered.front(), median(answered), answered.back(), failures.load());
}

double curlMegabytesPerSecond(const std::string &url)
{
    // curl writes the body to /dev/null and only its average speed, in bytes a second, to the
    // pipe. The quotes keep an & in the URL from the shell.
    const std::string command = "curl -s -o /dev/null -w '%{speed_download}' '" + url + "'";
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return 0;
    char buf[64] = {};
    const size_t n = fread(buf, 1, sizeof buf - 1, p);
    pclose(p);
    buf[n] = 0;
    // Output that is empty or not a number becomes 0; 104857600 becomes 100.
    return std::atof(buf) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The process id keeps runs going on at the same time in separate folders.
    const fs::path work = fs::temp_directory_path() / ("orlavo-bench-" + std::to_string(getpid()));
    fs::create_directories(work / "media");
    const fs::path binMedia = fs::path(bench::kServiceBin).parent_path() / "media";

    // A larger file than the samples, so the transfer figure is not lost in start-up noise.
    const size_t bigSize = 256u << 20;
    {
        // The enclosing block closes the stream, so the file is completely written before the
        // service starts.
        std::ofstream big(work / "media" / "large.mp4", std::ios::binary);
        std::vector<char> block(1 << 20);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((i * 2654435761u) >> 13);
        // 256 blocks of 1 MiB make up the size exactly.
        for (size_t written = 0; written < bigSize; written += block.size())
            big.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    for (const char *name : { "small.mp4", "medium.mp4", "subtitled.mkv", "subtitles.srt" })
        fs::copy_file(binMedia / name, work / "media" / name, fs::copy_options::overwrite_existing);

    // The figure is for one core.
    auto service = std::make_unique<bench::Service>(
        QStringList { QStringLiteral("--quiet"), QStringLiteral("--media-dir"),
            QString::fromStdString((work / "media").string()) },
        0);
    if (service->baseUrl().isEmpty()) {
        std::fprintf(stderr, "bench_service: the service did not start\n");
        return 1;
    }
    // The service was started on port 0, so the real port is known only from the address it
    // printed.
    const int port = QUrl(service->baseUrl()).port();
    std::printf("orlavo-service on port %d, held to one core\n", port);

    const std::string key = "key=orlavo2024";
    // The argument is evaluated before this line prints, so any failure count appears above its
    // figure.
    std::printf("small JSON (init), 1 client:   %8.0f requests/s (goal >= 2000)\n",
        requestsPerSecond(port, "/init?api=true&" + key, 1, 4000));
    std::printf("small JSON (init), 4 clients:  %8.0f requests/s\n",
        requestsPerSecond(port, "/init?api=true&" + key, 4, 2000));
    std::printf("home page of 20 titles, 4 clients: %8.0f requests/s\n",
        requestsPerSecond(port, "/home?api=true&scrollIndex=1&" + key, 4, 500));
    keptAliveClients(port, "/home?api=true&scrollIndex=1&" + key, 50, 32, 30);

    // A 1080p movie file is served from large.mp4.
    std::string fileUrl;
    {
        httplib::Client client("127.0.0.1", port);
        const auto search = client.Get(("/movies?scrollIndex=1&api=1&" + key).c_str());
        const auto items = nlohmann::json::parse(search->body)["items"];
        for (const auto &m : items) {
            const auto details
                = client.Get(("/movie/" + m["imdb_id"].get<std::string>() + "?api=files&" + key).c_str());
            const auto reply = nlohmann::json::parse(details->body);
            // The empty check keeps the first match; later titles are still asked for but cannot
            // replace it.
            for (const auto &d : reply["downloads"])
                if (fileUrl.empty() && d["resolution"] == "1920x1080")
                    fileUrl = d["downloadUrl"].get<std::string>();
        }
    }

    if (fileUrl.empty()) {
        std::fprintf(stderr, "bench_service: no 1080p file in the first page of movies\n");
        service.reset();
        return 1;
    }
    std::printf("file: %s\n", fileUrl.c_str());

    // The plain static server: the same library serving the folder as it stands.
    httplib::Server plain;
    plain.set_mount_point("/", (work / "media").string());
    // Binding first makes the port known for the URL below; listening blocks, so it gets its own
    // thread.
    const int plainPort = plain.bind_to_any_port("127.0.0.1");
    std::thread plainThread([&] { plain.listen_after_bind(); });
    const std::string plainUrl = "http://127.0.0.1:" + std::to_string(plainPort) + "/large.mp4";

    std::vector<double> ours, theirs;
    // Alternating the two downloads spreads any drift in machine load over both.
    for (int i = 0; i < 5; ++i) {
        ours.push_back(curlMegabytesPerSecond(fileUrl));
        theirs.push_back(curlMegabytesPerSecond(plainUrl));
    }
    const double a = median(ours), b = median(theirs);
    std::printf("file transfer, %zu MB, curl, median of 5:\n", bigSize >> 20);
    std::printf("  orlavo-service (streamed, one core): %8.0f MB/s\n", a);
    std::printf("  plain static server:                 %8.0f MB/s\n", b);
    // With no speed from the static server the ratio prints as 0 instead of dividing by zero.
    std::printf("  ratio: %.2f (goal >= 0.90: within 10 %% of the static server)\n", b > 0 ? a / b : 0.0);

    // Stopping makes the listening call return, without which the join would wait forever.
    plain.stop();
    plainThread.join();
    // Ends the service before the folder it serves from is deleted.
    service.reset();
    fs::remove_all(work);
    return 0;
}
