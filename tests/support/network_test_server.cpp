#include "network_test_server.h"

#include <algorithm>
#include <cctype>
#include <httplib.h>
#include <stdexcept>

namespace {
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
} // namespace

bool RecordedRequest::hasHeader(const std::string &name) const
{
    const std::string key = lower(name);
    return std::any_of(headers.begin(), headers.end(), [&](const auto &h) { return h.first == key; });
}

std::string RecordedRequest::header(const std::string &name) const
{
    const std::string key = lower(name);
    for (const auto &[k, v] : headers) {
        if (k == key)
            return v;
    }
    return {};
}

NetworkTestServer::NetworkTestServer()
    : m_server(std::make_unique<httplib::Server>())
{
    const auto handle = [this](const httplib::Request &req, httplib::Response &res) {
        RecordedRequest recorded;
        recorded.method = req.method;
        recorded.path = req.path;
        recorded.target = req.target;
        for (const auto &[name, value] : req.headers)
            recorded.headers.emplace_back(lower(name), value);
        recorded.body = req.body;
        const TestResponse answer = dispatch(recorded);
        if (answer.delayMs > 0) {
            std::unique_lock lock(m_mutex);
            m_stopping.wait_for(
                lock, std::chrono::milliseconds(answer.delayMs), [this] { return m_stopped; });
        }
        res.status = answer.status;
        for (const auto &[name, value] : answer.headers)
            res.set_header(name, value);
        if (!answer.stream) {
            res.set_content(answer.body, answer.contentType.c_str());
            return;
        }
        // Stops when the client hangs up: a write then fails.
        const auto next = answer.stream;
        if (answer.streamLength < 0) {
            res.set_chunked_content_provider(answer.contentType, [next](size_t, httplib::DataSink &sink) {
                const std::string piece = next();
                if (piece.empty()) {
                    sink.done();
                    return true;
                }
                return sink.write(piece.data(), piece.size());
            });
        } else {
            res.set_content_provider(size_t(answer.streamLength), answer.contentType,
                [next](size_t, size_t, httplib::DataSink &sink) {
                    const std::string piece = next();
                    return !piece.empty() && sink.write(piece.data(), piece.size());
                });
        }
    };
    // Headers and body leave in separate writes: without this each reply
    // waits ~40 ms for a delayed ACK.
    m_server->set_tcp_nodelay(true);
    m_server->Get(".*", handle);
    m_server->Post(".*", handle);
    m_server->Put(".*", handle);
    m_server->Delete(".*", handle);
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("test server: cannot bind 127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    for (int waited = 0; !m_server->is_running(); ++waited) {
        if (waited > 5000)
            throw std::runtime_error("test server: did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

NetworkTestServer::~NetworkTestServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_stopping.notify_all();
    m_server->stop();
    m_thread.join();
}

QString NetworkTestServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

void NetworkTestServer::on(const std::string &path, Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_handlers[path] = std::move(handler);
}

std::vector<RecordedRequest> NetworkTestServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int NetworkTestServer::count(const std::string &path) const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(
        m_requests.begin(), m_requests.end(), [&](const RecordedRequest &r) { return r.path == path; }));
}

TestResponse NetworkTestServer::dispatch(const RecordedRequest &request)
{
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
        const auto it = m_handlers.find(request.path);
        if (it != m_handlers.end())
            handler = it->second;
    }
    if (!handler)
        return { 404, "{}" };
    return handler(request);
}
