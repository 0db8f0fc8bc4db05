#include "downloads_test_server.h"

#include <chrono>
#include <httplib.h>
#include <regex>

QByteArray DownloadsTestServer::bytes(qint64 size, int version)
{
    QByteArray out(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        out[i] = byteAt(i, version);
    return out;
}

DownloadsTestServer::DownloadsTestServer()
    : m_server(std::make_unique<httplib::Server>())
{
    auto serveFile = [this](const httplib::Request &req, httplib::Response &res) {
        const qint64 size = req.has_param("size") ? std::stoll(req.get_param_value("size")) : 1024;
        {
            std::lock_guard lock(m_mutex);
            m_rangeHeaders.push_back(req.get_header_value("Range"));
        }
        qint64 start = 0;
        std::smatch match;
        const int version = m_version;
        const std::string etag = "\"v" + std::to_string(version) + "\"";
        res.set_header("ETag", etag);
        const std::string range = req.get_header_value("Range");
        const bool sameFile = !req.has_header("If-Range") || req.get_header_value("If-Range") == etag;
        if (m_ranges && sameFile && std::regex_match(range, match, std::regex(R"(bytes=(\d+)-)"))) {
            start = std::stoll(match[1]);
            if (start >= size) {
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + std::to_string(size));
                return;
            }
            res.status = 206;
            res.set_header("Content-Range",
                "bytes " + std::to_string(start) + "-" + std::to_string(size - 1) + "/"
                    + std::to_string(size));
        }
        // The server's own range handling would slice the body again.
        const_cast<httplib::Request &>(req).ranges.clear();
        const qint64 cut = m_cutAt.exchange(-1);
        const qint64 chunk = m_chunk;
        const int delay = m_delayMs;
        res.set_content_provider(size_t(size - start), "application/octet-stream",
            [start, cut, chunk, delay, version](size_t offset, size_t length, httplib::DataSink &sink) {
                const qint64 from = start + qint64(offset);
                qint64 n = std::min<qint64>(qint64(length), chunk);
                if (cut >= 0 && from + n > cut)
                    n = cut - from;
                if (n <= 0)
                    return false; // cut: the connection closes mid-body
                if (delay > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                std::string buf(size_t(n), '\0');
                for (qint64 i = 0; i < n; ++i)
                    buf[size_t(i)] = byteAt(from + i, version);
                return sink.write(buf.data(), buf.size());
            });
    };
    m_server->Get(R"(/files/[\s\S]+)", serveFile); // names may hold line breaks
    m_server->Get(R"(/redirect/([^/]+))", [](const httplib::Request &req, httplib::Response &res) {
        std::string target = "/files/" + req.matches[1].str();
        if (req.has_param("size"))
            target += "?size=" + req.get_param_value("size");
        res.set_redirect(target, 302);
    });
    m_server->Get(R"(/status/(\d+))", [](const httplib::Request &req, httplib::Response &res) {
        res.status = std::stoi(req.matches[1].str());
        res.set_content("no file here", "text/plain");
    });
    // One request per connection: an idle kept-alive connection would hold up stop().
    m_server->set_keep_alive_max_count(1);
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() only takes effect once the loop runs.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

DownloadsTestServer::~DownloadsTestServer()
{
    m_server->stop();
    m_thread.join();
}

QString DownloadsTestServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

QString DownloadsTestServer::fileUrl(const QString &name, qint64 size) const
{
    return url(QStringLiteral("/files/%1?size=%2").arg(name).arg(size));
}

std::vector<std::string> DownloadsTestServer::rangeHeaders() const
{
    std::lock_guard lock(m_mutex);
    return m_rangeHeaders;
}

int DownloadsTestServer::fileRequests() const
{
    std::lock_guard lock(m_mutex);
    return int(m_rangeHeaders.size());
}
