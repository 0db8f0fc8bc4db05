// orlavo-cli decode RECORD: reads one JSON value on stdin, builds the record and
// writes its JSON form back, one compact line. Shows exactly what the client
// keeps of a service reply.
#include "cli_command.h"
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

// Nesting beyond this is no service reply; refusing it keeps the copy and
// dump of "any" values (recursive in the JSON library) off a deep stack.
constexpr int kMaxDepth = 256;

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

    const std::string input { std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>() };
    if (jsonread::nestedDeeperThan(input, kMaxDepth)) {
        std::fprintf(stderr, "error: input nested deeper than %d levels\n", kMaxDepth);
        return ExitData;
    }
    Json value;
    try {
        value = Json::parse(input);
    } catch (const Json::exception &e) { // a syntax error, or a number beyond a double (1e400)
        std::fprintf(stderr, "error: not JSON: %s\n", e.what());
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
