// orlavo-cli search, flash, discover.
#include "cli_client.h"

#include "config/di.h"
#include "features/main/repositories/search_repository.h"

#include <cstdio>

using namespace cliclient;

namespace {

SearchRepository &repository()
{
    return locator().get<SearchRepository>();
}

int search(const QStringList &args)
{
    if (!expectCount(args, 1, "search PARAM_JSON"))
        return ExitUsage;
    SearchParam param;
    try {
        param = SearchParam::fromJson(Json::parse(args[0].toStdString()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: PARAM_JSON: %s\n", e.what());
        return ExitUsage;
    }
    return run([param]() -> QCoro::Task<Json> { co_return jsonOf(co_await repository().search(param)); });
}

int flash(const QStringList &args)
{
    constexpr const char *synopsis = "flash TEXT [--start N]";
    QStringList words;
    qint64 start = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--start")) {
            if (i + 1 >= args.size() || !toInteger(args[i + 1], start))
                return usage(synopsis);
            ++i;
        } else {
            words << args[i];
        }
    }
    if (words.size() != 1)
        return usage(synopsis);
    const QString text = words[0];
    return run([text, start]() -> QCoro::Task<Json> { co_return jsonOf(co_await repository().flashSearch(text, start)); });
}

int discover(const QStringList &args)
{
    qint64 scrollIndex = 0;
    if (!expectCount(args, 1, "discover SCROLLINDEX") || !toInteger(args[0], scrollIndex))
        return ExitUsage;
    return run([scrollIndex]() -> QCoro::Task<Json> { co_return jsonOf(co_await repository().discover(scrollIndex)); });
}

const CliCommandRegistrar searchCommand(
    {"search", "search PARAM_JSON", "Run an advanced search given as a search parameter in JSON.", search});
const CliCommandRegistrar flashCommand(
    {"flash", "flash TEXT [--start N]", "Print the instant search for TEXT (20 per list from N).", flash});
const CliCommandRegistrar discoverCommand(
    {"discover", "discover SCROLLINDEX", "Print the discover page (newest titles, recent searches).", discover});

} // namespace
