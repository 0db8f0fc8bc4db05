#include "options.h"
#include "service_context.h"
#include "worker_pool.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <thread>

namespace {

// The request's path and query as sent, without the "key=" pair.
std::string targetWithoutKey(const std::string &target)
{
    const auto mark = target.find('?');
    if (mark == std::string::npos)
        return target;
    std::string kept;
    size_t from = mark + 1;
    while (from <= target.size()) {
        const auto end = std::min(target.find('&', from), target.size());
        const std::string pair = target.substr(from, end - from);
        if (pair.rfind("key=", 0) != 0)
            kept += (kept.empty() ? "" : "&") + pair;
        from = end + 1;
    }
    return target.substr(0, mark) + (kept.empty() ? "" : "?" + kept);
}

// Set when --drop-rate cuts the reply being written on this worker; the
// logger runs on the same thread right after, so the log says so.
thread_local bool t_replyDropped = false;

std::filesystem::path binaryDir()
{
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path();
}

// Beside the binary in a build tree; under share/orlavo when installed.
std::filesystem::path defaultMediaDir()
{
    const auto beside = binaryDir() / "media";
    const auto installed = binaryDir().parent_path() / "share" / "orlavo" / "media";
    std::error_code ec;
    return std::filesystem::exists(beside, ec) || !std::filesystem::exists(installed, ec) ? beside
                                                                                          : installed;
}

bool hasValidKey(const ServiceContext &ctx, const httplib::Request &req)
{
    // A retried request carries the key twice: every copy must be right.
    const size_t count = req.get_param_value_count("key");
    if (count == 0)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (req.get_param_value("key", i) != ctx.options.clientKey)
            return false;
    return true;
}

void installFaultsAndChecks(httplib::Server &server, ServiceContext &ctx)
{
    server.set_pre_routing_handler([&ctx](const httplib::Request &req, httplib::Response &res) {
        if (ctx.options.latencyMs > 0
            && !ctx.waitUntil(
                std::chrono::steady_clock::now() + std::chrono::milliseconds(ctx.options.latencyMs))) {
            sendMessage(res, 503, messages::kServerError);
            res.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (isMediaPath(req.path))
            return httplib::Server::HandlerResponse::Unhandled;
        if (!hasValidKey(ctx, req)) {
            sendMessage(res, 400, messages::kBadKey);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (ctx.draw(ctx.options.failRate)) {
            sendMessage(res, 500, messages::kServerError);
            return httplib::Server::HandlerResponse::Handled;
        }
        for (const auto &path : ctx.options.malformedPaths) {
            if (req.path == path) {
                res.status = 200;
                res.set_content(
                    R"({"message": "truncated", "items": [{"id": 1, "name": )", "application/json");
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    server.set_post_routing_handler([&ctx](const httplib::Request &req, httplib::Response &res) {
        t_replyDropped = false;
        if (isMediaPath(req.path) || res.body.size() < 2 || !ctx.draw(ctx.options.dropRate))
            return;
        t_replyDropped = true;
        // Announce the whole body, send half of it, then hang up.
        auto body = std::make_shared<std::string>(std::move(res.body));
        res.body.clear();
        const std::string type = res.get_header_value("Content-Type");
        res.set_content_provider(body->size(), type.empty() ? "application/json" : type.c_str(),
            [body](size_t offset, size_t, httplib::DataSink &sink) {
                const size_t half = body->size() / 2;
                if (offset < half)
                    sink.write(body->data() + offset, half - offset);
                return false;
            });
    });

    server.set_error_handler([](const httplib::Request &, httplib::Response &res) {
        if (!res.body.empty() || res.content_length_ > 0 || res.status < 400)
            return;
        sendMessage(res, res.status, res.status == 404 ? messages::kNotFound : messages::kBadRequest);
    });

    server.set_exception_handler(
        [](const httplib::Request &req, httplib::Response &res, const std::exception_ptr &ep) {
            try {
                if (ep)
                    std::rethrow_exception(ep);
            } catch (const std::exception &e) {
                std::fprintf(stderr, "error in %s %s: %s\n", req.method.c_str(), req.path.c_str(), e.what());
            } catch (...) {
                std::fprintf(stderr, "error in %s %s\n", req.method.c_str(), req.path.c_str());
            }
            sendMessage(res, 500, messages::kServerError);
        });

    if (!ctx.options.quiet) {
        // The query is left out unless asked for: it holds the client key.
        const bool withQuery = ctx.options.logQueries;
        server.set_logger([withQuery](const httplib::Request &req, const httplib::Response &res) {
            const std::string shown = withQuery ? targetWithoutKey(req.target) : req.path;
            std::fprintf(stderr, "%s %s %d%s\n", req.method.c_str(), shown.c_str(), res.status,
                t_replyDropped ? " dropped" : "");
            t_replyDropped = false;
        });
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::string error, help;
    const auto parsed = parseOptions(argc, argv, error, help);
    if (!parsed) {
        if (!help.empty()) {
            std::fputs(help.c_str(), stdout);
            return 0;
        }
        std::fprintf(stderr, "orlavo-service: %s\n", error.c_str());
        return 2;
    }

    // Signals are taken by one thread with sigwait, so stopping never runs inside a handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    ServiceContext ctx;
    ctx.options = *parsed;
    const std::string dataDir = ctx.options.dataDir.empty() ? "orlavo-service-data" : ctx.options.dataDir;
    ctx.mediaDir
        = ctx.options.mediaDir.empty() ? defaultMediaDir() : std::filesystem::path(ctx.options.mediaDir);
    try {
        ctx.store = std::make_unique<Store>(
            dataDir, ctx.options.seed, ctx.options.tokenTtlSeconds, ctx.options.refreshGraceSeconds);
    } catch (const std::exception &e) {
        std::fprintf(
            stderr, "orlavo-service: cannot open the data folder %s: %s\n", dataDir.c_str(), e.what());
        return 1;
    }
    if (!std::filesystem::exists(ctx.mediaDir / "small.mp4"))
        std::fprintf(stderr, "orlavo-service: warning: no sample videos in %s\n", ctx.mediaDir.c_str());

    httplib::Server server;
    const int threads = ctx.options.threads;
    server.new_task_queue = [threads] { return new WorkerPool(static_cast<size_t>(threads)); };
    // A connection holds its worker while kept alive: past the workers' maximum,
    // new clients wait until one goes idle for this long or has had this many requests.
    server.set_keep_alive_max_count(100);
    server.set_keep_alive_timeout(2);
    server.set_tcp_nodelay(true);
    server.set_payload_max_length(1 << 20);
    // The library listens with room for 5 connections not yet accepted; past
    // that, clients connecting together wait seconds for the handshake to be
    // retried. The listening socket is kept to give it more room once bound.
    socket_t listening = INVALID_SOCKET;
    server.set_socket_options([&listening](socket_t sock) {
        httplib::default_socket_options(sock);
        listening = sock;
    });
    installFaultsAndChecks(server, ctx);
    registerAuthRoutes(server, ctx);
    registerCatalogueRoutes(server, ctx);
    registerLibraryRoutes(server, ctx);
    registerSearchRoutes(server, ctx);
    registerMediaRoutes(server, ctx);

    int port = ctx.options.port;
    if (port == 0) {
        port = server.bind_to_any_port(ctx.options.bind);
        if (port <= 0) {
            std::fprintf(stderr, "orlavo-service: cannot listen on %s\n", ctx.options.bind.c_str());
            return 1;
        }
    } else if (!server.bind_to_port(ctx.options.bind, port)) {
        std::fprintf(stderr, "orlavo-service: cannot listen on %s:%d\n", ctx.options.bind.c_str(), port);
        return 1;
    }

    if (listening != INVALID_SOCKET)
        ::listen(listening, SOMAXCONN);

    std::thread stopper([&server, &ctx, signals] {
        int sig = 0;
        sigwait(&signals, &sig);
        ctx.beginStop();
        server.stop();
    });

    const std::string host
        = ctx.options.bind.find(':') != std::string::npos ? "[" + ctx.options.bind + "]" : ctx.options.bind;
    std::printf("listening on http://%s:%d/\n", host.c_str(), port);
    std::fflush(stdout);

    server.listen_after_bind();
    // listen ended by a signal: the stopper thread has returned. Ended otherwise: wake it.
    if (stopper.joinable()) {
        // SIGTERM is blocked in every thread and the stopper waits for it
        // in sigwait(): this wakes that thread, it ends nothing.
        pthread_kill(stopper.native_handle(), SIGTERM); // NOLINT(bugprone-bad-signal-to-kill-thread)
        stopper.join();
    }
    std::fprintf(stderr, "orlavo-service: stopped\n");
    return 0;
}
