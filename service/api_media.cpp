/*
 * Serves generated pictures, video files and subtitles. A picture's request path is its cache key
 * and the source of its ETag, so a client that already holds it gets a 304 before anything is
 * drawn. Videos and subtitles are looked up by id in the catalogue and go through serveFile, which
 * settles status and headers and then hands the body to a content provider. The provider runs
 * after the route handler has returned, so the open file lives in a shared Transfer, and ctx must
 * outlive the server.
 */
#include "png_image.h"
#include "service_context.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

struct PictureSize {
    int width;
    int height;
};

// Picture sizes by folder; the folder is the first segment after "upload/".
PictureSize sizeFor(const std::string &folder)
{
    static const std::map<std::string, PictureSize> sizes = {
        { "posters", { 240, 360 } },
        { "backdrops", { 640, 360 } },
        { "slides", { 960, 400 } },
        { "notifications", { 360, 640 } },
        { "people", { 160, 160 } },
        { "avatars", { 112, 112 } },
    };
    // Unlisted folders get 256 by 256, as does the empty name passed by the route for pictures
    // directly under /upload/.
    const auto it = sizes.find(folder);
    return it == sizes.end() ? PictureSize { 256, 256 } : it->second;
}

// Keeps finished PNGs by request path, with m_mutex guarding m_items. Size is not part of the key,
// so a key must always come with the same size; this holds because the folder follows from the
// path.
class PictureCache {
public:
    std::string get(const std::string &key, PictureSize size)
    {
        {
            std::lock_guard lock(m_mutex);
            if (const auto it = m_items.find(key); it != m_items.end())
                return it->second;
        }
        // Drawing happens outside the lock, so one picture doesn't hold up requests for others.
        // Two threads may draw the same key at once; emplace then keeps the entry that got in
        // first.
        std::string png = generatedPng(key, size.width, size.height);
        std::lock_guard lock(m_mutex);
        // Checked before the insert, so the map can reach 2001 entries before it is emptied.
        if (m_items.size() > 2000)
            m_items.clear(); // a crude bound; pictures are cheap to redraw
        m_items.emplace(key, png);
        return png;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, std::string> m_items;
};

// A picture is drawn from its path alone, so the path names its version.
std::string pictureTag(const std::string &key)
{
    uint64_t hash = 1469598103934665603ULL; // FNV-1a
    for (const unsigned char c : key)
        hash = (hash ^ c) * 1099511628211ULL;
    // Two quotes, 16 hex digits and the terminator take 19 bytes. The quotes belong to the ETag
    // itself.
    char text[24];
    std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(hash));
    return text;
}

// The header may hold several tags or weak ones with a W/ prefix, and a substring search finds
// ours among them. Since the tag includes its quotes, it can't match inside a longer one.
bool tagMatches(const std::string &ifNoneMatch, const std::string &tag)
{
    if (ifNoneMatch.empty())
        return false;
    if (ifNoneMatch.find('*') != std::string::npos)
        return true;
    return ifNoneMatch.find(tag) != std::string::npos;
}

void servePicture(
    PictureCache &cache, const httplib::Request &req, const std::string &folder, httplib::Response &res)
{
    const std::string &key = req.path;
    const std::string tag = pictureTag(key);
    // Both headers are set before the tag is compared, so a 304 carries them too.
    res.set_header("Cache-Control", "public, max-age=86400");
    res.set_header("ETag", tag);
    if (tagMatches(req.get_header_value("If-None-Match"), tag)) {
        res.status = 304;
        return;
    }
    const auto png = cache.get(key, sizeFor(folder));
    res.set_content(png, "image/png");
}

struct ByteRange {
    int64_t first = 0;
    int64_t length = 0;
};

// One "bytes=" range of a file of `size` bytes. nullopt: no usable Range (serve the whole file);
// a length of -1: not satisfiable.
std::optional<ByteRange> parseRange(const std::string &header, int64_t size)
{
    // For a file of 1000 bytes, bytes=200-299 gives first 200 and length 100, bytes=900- gives 900
    // and 100, bytes=-300 gives 700 and 300, and bytes=1000- is not satisfiable.
    if (header.rfind("bytes=", 0) != 0)
        return std::nullopt;
    const std::string spec = header.substr(6);
    if (spec.find(',') != std::string::npos)
        return std::nullopt; // several ranges: the whole file is a valid answer
    const auto dash = spec.find('-');
    if (dash == std::string::npos)
        return std::nullopt;
    const std::string a = spec.substr(0, dash), b = spec.substr(dash + 1);
    // Any 18 digits fit in int64_t, so stoll can't go out of range. Signs and spaces are refused
    // too.
    auto number = [](const std::string &s, int64_t &out) {
        if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::stoll(s);
        return true;
    };
    int64_t first = 0, last = 0;
    if (a.empty()) { // suffix: the last N bytes
        if (!number(b, last))
            return std::nullopt;
        if (last == 0 || size == 0)
            return ByteRange { 0, -1 };
        const int64_t n = std::min(last, size);
        return ByteRange { size - n, n };
    }
    if (!number(a, first))
        return std::nullopt;
    // For an empty file this makes last -1, but the first >= size check below returns before it is
    // used.
    if (b.empty())
        last = size - 1;
    else if (!number(b, last) || last < first)
        return std::nullopt;
    if (first >= size)
        return ByteRange { 0, -1 };
    // Both ends are inclusive, hence the + 1. An end past the file is cut back: bytes=900-5000 of
    // 1000 bytes gives length 100.
    last = std::min(last, size - 1);
    return ByteRange { first, last - first + 1 };
}

// State of one response body. The provider lambda shares ownership, so the file is closed when the
// last holder goes, whether the body was finished or dropped. sent counts bytes of this response,
// not a position in the file.
struct Transfer {
    int fd = -1;
    int64_t sent = 0;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    ~Transfer()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Streams a file from disk in pieces, honouring one Range, the throttle and the cut-off.
void serveFile(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res,
    const std::filesystem::path &path, const char *contentType)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st { };
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        // No Transfer owns fd yet, so it has to be closed by hand; after the next lines the
        // destructor does it on every return.
        if (fd >= 0)
            ::close(fd);
        return sendMessage(res, 404, messages::kNotFound);
    }
    auto transfer = std::make_shared<Transfer>();
    transfer->fd = fd;
    const int64_t size = st.st_size;

    // The library would apply the Range again on top of ours, without bounds checks: we own it.
    const_cast<httplib::Request &>(req).ranges.clear();
    res.set_header("Accept-Ranges", "bytes");
    int64_t first = 0, length = size;
    if (const auto range = parseRange(req.get_header_value("Range"), size)) {
        if (range->length < 0) {
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(size));
            return;
        }
        first = range->first;
        length = range->length;
        res.status = 206;
        res.set_header("Content-Range",
            "bytes " + std::to_string(first) + "-" + std::to_string(first + length - 1) + "/"
                + std::to_string(size));
    } else {
        res.status = 200;
    }
    // Only an empty file gets here, as a satisfiable range has at least one byte.
    if (length == 0) {
        res.set_content("", contentType);
        return;
    }

    const int64_t bytesPerSecond = ctx.options.throttleKbps * 1024;
    const int64_t cutAfter = ctx.options.cutAfter;
    // A throttled piece is about a twentieth of a second's worth, kept between 1 KiB and 256 KiB.
    // With throttleKbps at 1000 that is 1024000 / 20 = 51200 bytes.
    const size_t piece = bytesPerSecond > 0
        ? static_cast<size_t>(std::clamp<int64_t>(bytesPerSecond / 20, 1024, int64_t { 256 } * 1024))
        : size_t { 256 } * 1024;
    res.set_content_provider(static_cast<size_t>(length), contentType,
        [&ctx, transfer, first, bytesPerSecond, cutAfter, piece](
            size_t offset, size_t want, httplib::DataSink &sink) {
            if (cutAfter >= 0 && transfer->sent >= cutAfter)
                return false; // drops the connection mid-body
            std::vector<char> buffer(std::min(piece, want));
            size_t n = buffer.size();
            // Trimmed so that the cut falls on the exact byte. Unthrottled with cutAfter at
            // 300000, full reads send 262144 and then 37856 bytes, and the next call returns
            // false. A negative cutAfter turns this off.
            if (cutAfter >= 0)
                n = std::min<size_t>(n, static_cast<size_t>(cutAfter - transfer->sent));
            // offset counts from the start of the body, so first is added to reach the place in
            // the file. A short read is fine: the library asks again from the new offset.
            const ssize_t got
                = ::pread(transfer->fd, buffer.data(), n, static_cast<off_t>(first + int64_t(offset)));
            if (got <= 0)
                return false;
            if (!sink.write(buffer.data(), static_cast<size_t>(got)))
                return false;
            transfer->sent += got;
            if (bytesPerSecond > 0) {
                // The due time is reckoned from the start of the transfer, not from the last
                // piece, so small delays don't add up. At 1024000 bytes per second, 512000 bytes
                // sent are due after 500 ms.
                const auto due = transfer->started
                    + std::chrono::microseconds(transfer->sent * 1000000 / bytesPerSecond);
                if (!ctx.waitUntil(due))
                    return false; // the service is stopping
            }
            return true;
        });
}

} // namespace

void registerMediaRoutes(httplib::Server &server, ServiceContext &ctx)
{
    // Static, so the picture routes share one cache and their lambdas need no capture.
    static PictureCache cache;

    // Picture names are generated by the catalogue: accept only that shape, nothing that could climb out.
    server.Get(R"(/upload/([a-z]+)/([A-Za-z0-9_-]{1,64})\.png)",
        [](const httplib::Request &req, httplib::Response &res) {
            servePicture(cache, req, req.matches[1], res);
        });
    server.Get(R"(/upload/([A-Za-z0-9_-]{1,64})\.png)",
        [](const httplib::Request &req, httplib::Response &res) { servePicture(cache, req, "", res); });
    server.Get(R"(/user-upload/avatars/112/([A-Za-z0-9_-]{1,64})\.png)",
        [](const httplib::Request &req, httplib::Response &res) {
            servePicture(cache, req, "avatars", res);
        });

    server.Get(R"(/files/(\d{1,9})/([^/]+))", [&ctx](const httplib::Request &req, httplib::Response &res) {
        const Catalogue &c = ctx.store->catalogue();
        // Nine digits at most keep the id within int, so stoi can't overflow.
        const auto it = c.fileById.find(std::stoi(req.matches[1]));
        if (it == c.fileById.end() || it->second.fileName != req.matches[2])
            return sendMessage(res, 404, messages::kNotFound);
        // The content type follows the ending of the stored media, not the name in the URL.
        const bool mkv
            = it->second.media.size() > 4 && it->second.media.substr(it->second.media.size() - 4) == ".mkv";
        serveFile(ctx, req, res, ctx.mediaDir / it->second.media, mkv ? "video/x-matroska" : "video/mp4");
    });

    // "<id>.srt" is the Persian file under its first name, kept for old links.
    server.Get(R"(/subtitles/(\d{1,9})(\.fa|\.en)?\.srt)",
        [&ctx](const httplib::Request &req, httplib::Response &res) {
            const Catalogue &c = ctx.store->catalogue();
            const auto it = c.fileById.find(std::stoi(req.matches[1]));
            if (it == c.fileById.end() || it->second.media != "subtitled.mkv")
                return sendMessage(res, 404, messages::kNotFound);
            // The second group includes its dot and is empty for a plain id, so a plain id and .fa
            // both lead to subtitles.srt.
            const char *name = req.matches[2] == ".en" ? "subtitles.en.srt" : "subtitles.srt";
            serveFile(ctx, req, res, ctx.mediaDir / name, "application/x-subrip; charset=utf-8");
        });
}
