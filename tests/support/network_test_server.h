#pragma once
// A small HTTP server on 127.0.0.1 for request-layer tests. It answers on its
// own threads, so replies arrive asynchronously like a real service's. Each
// path gets a handler; every request is recorded.
#include <QString>
#include <condition_variable>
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

struct RecordedRequest {
    std::string method;
    std::string path; // without the query
    std::string target; // path and query exactly as sent
    std::vector<std::pair<std::string, std::string>> headers; // names lower-cased
    std::string body;

    bool hasHeader(const std::string &name) const;
    std::string header(const std::string &name) const; // "" when absent
};

struct TestResponse {
    int status = 200;
    std::string body = "{}";
    std::string contentType = "application/json";
    int delayMs = 0; // answer late (cut short when the server stops)
    std::vector<std::pair<std::string, std::string>> headers = {}; // more reply headers ("Location", ...)
    // When set, the body is made as it is sent instead: each call gives the
    // next piece, an empty one ends it. Sent chunked unless streamLength
    // announces a Content-Length.
    std::function<std::string()> stream = {};
    long long streamLength = -1;
};

class NetworkTestServer {
public:
    using Handler = std::function<TestResponse(const RecordedRequest &)>;

    NetworkTestServer(); // listening when constructed
    ~NetworkTestServer();
    NetworkTestServer(const NetworkTestServer &) = delete;
    NetworkTestServer &operator=(const NetworkTestServer &) = delete;

    int port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:<port>/"

    // Handler for an exact path ("/init"); unknown paths answer 404 {}.
    void on(const std::string &path, Handler handler);
    std::vector<RecordedRequest> requests() const;
    int count(const std::string &path) const;

private:
    TestResponse dispatch(const RecordedRequest &request);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopped = false;
    std::map<std::string, Handler> m_handlers;
    std::vector<RecordedRequest> m_requests;
};
