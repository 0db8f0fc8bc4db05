#include "options.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

namespace {

struct OptionSpec {
    const char *name;
    const char *valueName; // nullptr: a flag
    const char *help;
    std::function<bool(ServiceOptions &, const std::string &)> apply;
};

template <typename T> bool parseNumber(const std::string &text, T &out)
{
    const char *first = text.data();
    const char *last = first + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

bool parseRate(const std::string &text, double &out)
{
    char *end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !(v >= 0.0 && v <= 1.0))
        return false;
    out = v;
    return true;
}

const std::vector<OptionSpec> &specs()
{
    static const std::vector<OptionSpec> list = {
        { "--port", "N",
            "port to listen on; 0 picks a free port (default 8750, where the app looks by default)",
            [](ServiceOptions &o, const std::string &v) {
                return parseNumber(v, o.port) && o.port >= 0 && o.port < 65536;
            } },
        { "--bind", "ADDR", "address to listen on (default 127.0.0.1)",
            [](ServiceOptions &o, const std::string &v) {
                o.bind = v;
                return !v.empty();
            } },
        { "--data-dir", "DIR", "folder of the database (default ./orlavo-service-data)",
            [](ServiceOptions &o, const std::string &v) {
                o.dataDir = v;
                return !v.empty();
            } },
        { "--media-dir", "DIR",
            "folder of the sample video files (default: 'media' beside the binary, else ../share/orlavo/media)",
            [](ServiceOptions &o, const std::string &v) {
                o.mediaDir = v;
                return !v.empty();
            } },
        { "--client-key", "KEY", "value every request must carry as its 'key' parameter (default orlavo2024)",
            [](ServiceOptions &o, const std::string &v) {
                o.clientKey = v;
                return !v.empty();
            } },
        { "--otp-code", "CODE", "the one-time code accepted at sign-in (default 1234)",
            [](ServiceOptions &o, const std::string &v) {
                o.otpCode = v;
                return !v.empty();
            } },
        { "--token-ttl", "SECONDS", "lifetime of an access token (default 900)",
            [](ServiceOptions &o, const std::string &v) {
                return parseNumber(v, o.tokenTtlSeconds) && o.tokenTtlSeconds >= 0;
            } },
        { "--seed", "N", "seed of the generated catalogue, used on first start (default 1)",
            [](ServiceOptions &o, const std::string &v) { return parseNumber(v, o.seed); } },
        { "--refresh-grace", "SECONDS",
            "a used refresh token still works this long, for refreshes racing each other (default 10)",
            [](ServiceOptions &o, const std::string &v) {
                return parseNumber(v, o.refreshGraceSeconds) && o.refreshGraceSeconds >= 0;
            } },
        { "--threads", "N",
            "most worker threads, started as connections come; each open connection holds one (default 256)",
            [](ServiceOptions &o, const std::string &v) {
                return parseNumber(v, o.threads) && o.threads > 0 && o.threads <= 1024;
            } },
        { "--latency-ms", "MS", "delay every request by MS milliseconds",
            [](ServiceOptions &o, const std::string &v) {
                return parseNumber(v, o.latencyMs) && o.latencyMs >= 0;
            } },
        { "--fail-rate", "R", "answer this share (0..1) of service requests with 500",
            [](ServiceOptions &o, const std::string &v) { return parseRate(v, o.failRate); } },
        { "--drop-rate", "R", "close the connection half-way through this share (0..1) of service replies",
            [](ServiceOptions &o, const std::string &v) { return parseRate(v, o.dropRate); } },
        { "--malformed", "PATH", "serve a malformed JSON body on this path (e.g. /init); may repeat",
            [](ServiceOptions &o, const std::string &v) {
                o.malformedPaths.push_back(v.empty() || v[0] == '/' ? v : "/" + v);
                return !v.empty();
            } },
        { "--throttle-kbps", "KBPS", "limit each file transfer to KBPS kilobytes a second",
            [](ServiceOptions &o, const std::string &v) {
                return parseNumber(v, o.throttleKbps) && o.throttleKbps >= 0;
            } },
        { "--cut-after", "N", "close every file transfer after N bytes of body",
            [](ServiceOptions &o, const std::string &v) {
                return parseNumber(v, o.cutAfter) && o.cutAfter >= 0;
            } },
        { "--log-queries", nullptr, "log each request's query too (without the client key)",
            [](ServiceOptions &o, const std::string &) {
                o.logQueries = true;
                return true;
            } },
        { "--quiet", nullptr, "do not log requests",
            [](ServiceOptions &o, const std::string &) {
                o.quiet = true;
                return true;
            } },
    };
    return list;
}

std::string makeHelp()
{
    std::ostringstream out;
    out << "Usage: orlavo-service [options]\n\nA stand-in for the Orlavo streaming service.\n\nOptions:\n";
    for (const auto &s : specs()) {
        std::string left = std::string("  ") + s.name + (s.valueName ? std::string(" ") + s.valueName : "");
        if (left.size() < 26)
            left.resize(26, ' ');
        else
            left += "  ";
        out << left << s.help << "\n";
    }
    out << "  --help                  show this text\n";
    return out.str();
}

} // namespace

std::optional<ServiceOptions> parseOptions(int argc, char **argv, std::string &error, std::string &helpText)
{
    ServiceOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            helpText = makeHelp();
            return std::nullopt;
        }
        std::string value;
        bool inlineValue = false;
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const OptionSpec *spec = nullptr;
        for (const auto &s : specs())
            if (arg == s.name)
                spec = &s;
        if (!spec) {
            error = "unknown option: " + arg + " (see --help)";
            return std::nullopt;
        }
        if (spec->valueName && !inlineValue) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            value = argv[++i];
        }
        if (!spec->apply(options, value)) {
            error = "bad value for " + arg;
            error += ": '" + value + "'";
            return std::nullopt;
        }
    }
    return options;
}
