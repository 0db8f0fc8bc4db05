// orlavo-cli decode RECORD: reads one JSON value on stdin, builds the record and
// writes its JSON form back, one compact line. Shows exactly what the client
// keeps of a service reply.
#include "cli_command.h"
#include "config/settings.h"
#include "core/json/json.h"
#include "core/json/json_read.h"
#include "features/main/data/model/record_decoders.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

namespace {

const std::map<std::string, RecordDecoder> &decoders()
{
    return recordDecoders();
}

std::string recordNames()
{
    std::string names;
    for (const auto &[name, decoder] : decoders())
        names += (names.empty() ? "" : ", ") + name;
    return names;
}

// Reads stdin up to limit bytes; false when there is more.
bool readBounded(std::string &out, qint64 limit)
{
    char chunk[64 * 1024];
    while (std::cin.read(chunk, sizeof chunk) || std::cin.gcount() > 0) {
        out.append(chunk, size_t(std::cin.gcount()));
        if (qint64(out.size()) > limit)
            return false;
    }
    return true;
}

int run(const QStringList &args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "error: usage: orlavo-cli decode RECORD (one of %s)\n", recordNames().c_str());
        return ExitUsage;
    }
    const std::string name = args.first().toStdString();
    const auto it = decoders().find(name);
    if (it == decoders().end()) {
        std::fprintf(stderr, "error: unknown record '%s' (one of %s)\n", name.c_str(), recordNames().c_str());
        return ExitUsage;
    }

    // The same bounds as a service reply: size, depth, the whole text.
    const qint64 limit = AppSettings::current().maxReplyBytes;
    std::string input;
    if (!readBounded(input, limit)) {
        std::fprintf(stderr, "error: input larger than %lld bytes\n", static_cast<long long>(limit));
        return ExitData;
    }
    Json value;
    std::string why;
    switch (jsonread::parseWhole(input, value, &why)) {
    case jsonread::Parsed::Value:
        break;
    case jsonread::Parsed::TooDeep:
        std::fprintf(stderr, "error: input nested deeper than %d levels\n", jsonread::kMaxDepth);
        return ExitData;
    case jsonread::Parsed::NotJson:
        std::fprintf(stderr, "error: not JSON: %s\n", why.c_str());
        return ExitData;
    }
    std::string output;
    try {
        output = it->second(value).dump();
    } catch (const FormatError &e) {
        std::fprintf(stderr, "error: %s: %s\n", name.c_str(), e.what());
        return ExitData;
    }
    output += '\n';
    std::fwrite(output.data(), 1, output.size(), stdout);
    return ExitOk;
}

const CliCommandRegistrar registrar({
    "decode",
    "decode RECORD",
    "Read one JSON value on stdin, build RECORD from it and print what the client keeps, as one line of "
    "JSON.",
    run,
});

} // namespace
