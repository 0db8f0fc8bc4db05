#pragma once
// A tiny HTTP server on 127.0.0.1 that records every request and answers from
// a table (path -> reply), for checking exact addresses, headers and bodies.
// It answers on its own threads, so replies arrive asynchronously.
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

struct ClientRecordedRequest {
    std::string method;
    std::string path; // without the query
    std::string target; // path and query exactly as sent
    std::vector<std::pair<std::string, std::string>> headers; // names lower-cased, in order
    std::string body;

    bool hasHeader(const std::string &name) const;
    std::string header(const std::string &name) const; // "" when absent
    // The target with the client key pair ("&key=..." or "?key=...") removed.
    std::string targetWithoutKey() const;
};

struct ClientCannedReply {
    int status = 200;
    std::string body = "{}";
    int delayMs = 0;
    bool dropHalfWay = false; // announce the whole body, send half, hang up
};

class ClientRecordingServer {
public:
    ClientRecordingServer(); // listening when constructed
    ~ClientRecordingServer();
    ClientRecordingServer(const ClientRecordingServer &) = delete;
    ClientRecordingServer &operator=(const ClientRecordingServer &) = delete;

    QString baseUrl() const; // "http://127.0.0.1:<port>/"

    // The reply for an exact path ("/init"); other paths get the fallback.
    void reply(const std::string &path, ClientCannedReply canned);
    void fallback(ClientCannedReply canned);
    // The reply for an exact path, made from the request (on a server thread).
    void respond(
        const std::string &path, std::function<ClientCannedReply(const ClientRecordedRequest &)> make);
    void clear(); // forget recorded requests and replies

    std::vector<ClientRecordedRequest> requests() const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::map<std::string, ClientCannedReply> m_replies;
    std::map<std::string, std::function<ClientCannedReply(const ClientRecordedRequest &)>> m_responders;
    ClientCannedReply m_fallback;
    std::vector<ClientRecordedRequest> m_requests;
};
