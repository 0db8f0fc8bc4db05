#include "cli_command.h"
#include "config/di.h"
#include "config/settings.h"
#include "core/network/http_client.h"
#include "core/network/network_proxy.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

std::vector<CliCommand> &cliCommands()
{
    static std::vector<CliCommand> commands;
    return commands;
}

namespace {
QString usageText()
{
    auto commands = cliCommands();
    std::sort(commands.begin(), commands.end(),
        [](const CliCommand &a, const CliCommand &b) { return qstrcmp(a.name, b.name) < 0; });
    QString text = QStringLiteral("Commands:\n");
    for (const auto &c : commands)
        text += QStringLiteral("  %1\n      %2\n")
                    .arg(QString::fromUtf8(c.synopsis), QString::fromUtf8(c.help));
    return text;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orlavo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORLAVO_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Orlavo command-line companion.\n\n") + usageText());
    parser.addHelpOption();
    parser.addVersionOption();
    AppSettings::addOptions(parser);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command to run."));
    // Options after the command name belong to the command.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.process(app);

    AppSettings settings;
    QString error;
    if (!AppSettings::load(parser, settings, &error)) {
        std::fprintf(stderr, "error: %s\n", qPrintable(error));
        return ExitUsage;
    }
    AppSettings::setCurrent(settings);
    NetworkProxy::apply(settings.proxyMode, settings.proxyHost, settings.proxyPort);
    for (const QString &problem : std::as_const(settings.problems))
        std::fprintf(stderr, "warning: %s; using the default\n", qPrintable(problem));

    QStringList words = parser.positionalArguments();
    if (words.isEmpty()) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return ExitUsage;
    }
    const QString name = words.takeFirst();
    for (const auto &c : cliCommands()) {
        if (name == QLatin1String(c.name)) {
            const int code = c.run(words);
            if (locator().isRegistered<HttpClient>())
                locator().get<HttpClient>().shutdown();
            return code;
        }
    }
    std::fprintf(stderr, "error: unknown command '%s'\n\n%s", qPrintable(name), qPrintable(usageText()));
    return ExitUsage;
}
