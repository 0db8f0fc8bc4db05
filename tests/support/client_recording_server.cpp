/*
 * Runs an httplib server on a loopback port and sends GET, POST, PUT and DELETE requests through
 * one handler, which records the request, picks an answer and delivers it. The handler works on
 * server threads while the test configures replies and reads the record, so m_mutex guards the
 * reply tables, the fallback and the request list.
 */
#include "client_recording_server.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <httplib.h>
#include <regex>

namespace {
std::string lower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(
        text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}
} // namespace

bool ClientRecordedRequest::hasHeader(const std::string &name) const
{
    // Recorded names are already lower-cased, so only the name asked for needs folding here.
    const std::string key = lower(name);
    return std::any_of(headers.begin(), headers.end(), [&](const auto &h) { return h.first == key; });
}

std::string ClientRecordedRequest::header(const std::string &name) const
{
    const std::string key = lower(name);
    // When a header was sent more than once, the first recorded value wins.
    for (const auto &h : headers)
        if (h.first == key)
            return h.second;
    return {};
}

std::string ClientRecordedRequest::targetWithoutKey() const
{
    // The pattern is anchored at the end, so the pair is removed only in last place:
    // "/a?x=1&key=K" becomes "/a?x=1", but "/a?key=K&x=1" stays as it is.
    static const std::regex key(R"([?&]key=[^&]*$)");
    return std::regex_replace(target, key, "");
}

ClientRecordingServer::ClientRecordingServer()
    : m_server(std::make_unique<httplib::Server>())
{
    const auto handle = [this](const httplib::Request &req, httplib::Response &res) {
        ClientRecordedRequest recorded;
        recorded.method = req.method;
        recorded.path = req.path;
        recorded.target = req.target;
        recorded.body = req.body;
        for (const auto &[name, value] : req.headers) {
            const std::string key = lower(name);
            // httplib adds these on its own side; they are not what the client chose.
            if (key == "remote_addr" || key == "remote_port" || key == "local_addr" || key == "local_port")
                continue;
            recorded.headers.emplace_back(key, value);
        }
        ClientCannedReply canned;
        std::function<ClientCannedReply(const ClientRecordedRequest &)> make;
        {
            // The lock covers only the recording and the lookups. The reply and the responder are
            // copied out, so a responder may call back into reply() or requests() without a
            // deadlock, and a delayed answer does not hold up other requests.
            std::lock_guard lock(m_mutex);
            m_requests.push_back(recorded);
            const auto it = m_replies.find(req.path);
            canned = it != m_replies.end() ? it->second : m_fallback;
            // A responder takes precedence over a fixed reply for the same path. Both lookups use
            // the path without its query.
            if (const auto r = m_responders.find(req.path); r != m_responders.end())
                make = r->second;
        }
        if (make)
            canned = make(recorded);
        if (canned.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(canned.delayMs));
        res.status = canned.status;
        // The announced length is the full body, but the provider writes the first half and
        // returns false, which makes httplib give up the connection. For a 10-byte body the client
        // is promised 10 bytes and gets 5.
        if (canned.dropHalfWay) {
            res.set_content_provider(canned.body.size(), "application/json",
                [body = canned.body](size_t offset, size_t, httplib::DataSink &sink) {
                    if (offset < body.size() / 2)
                        sink.write(body.data() + offset, body.size() / 2 - offset);
                    return false;
                });
            return;
        }
        res.set_content(canned.body, "application/json");
    };
    m_server->Get(".*", handle);
    m_server->Post(".*", handle);
    m_server->Put(".*", handle);
    m_server->Delete(".*", handle);
    // Binding happens before the thread starts, so the port the system picked is known by the time
    // baseUrl() can be called.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Polls for the accept loop for at most 200 x 10 ms, about 2 seconds.
    for (int i = 0; i < 200 && !m_server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

ClientRecordingServer::~ClientRecordingServer()
{
    // stop() ends listen_after_bind(), which lets the join return. The thread must be finished
    // before the members go, because the handler uses them through this.
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QString ClientRecordingServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

void ClientRecordingServer::reply(const std::string &path, ClientCannedReply canned)
{
    std::lock_guard lock(m_mutex);
    m_replies[path] = std::move(canned);
}

void ClientRecordingServer::fallback(ClientCannedReply canned)
{
    std::lock_guard lock(m_mutex);
    m_fallback = std::move(canned);
}

void ClientRecordingServer::respond(
    const std::string &path, std::function<ClientCannedReply(const ClientRecordedRequest &)> make)
{
    std::lock_guard lock(m_mutex);
    m_responders[path] = std::move(make);
}

void ClientRecordingServer::clear()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    m_replies.clear();
    m_responders.clear();
    // Puts the fallback back to a default ClientCannedReply: status 200, body "{}", no delay.
    m_fallback = {};
}

std::vector<ClientRecordedRequest> ClientRecordingServer::requests() const
{
    // Returns a copy made under the lock, so a test can walk through it while further requests
    // arrive.
    std::lock_guard lock(m_mutex);
    return m_requests;
}
