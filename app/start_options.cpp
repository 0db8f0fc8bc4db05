/*
 * Decides from the command line and the environment whether the program starts, and with which
 * options. The two checks read only raw arguments and variables, so they can run before an
 * application object exists. parse() needs that object; it fills the options in order and stops at
 * the first error, so they are complete only when it returns nothing. The settings become current
 * and the proxy is applied before the developer options are checked.
 */
#include "start_options.h"

#include "config/router/router.h"
#include "core/network/network_proxy.h"

#include <QByteArrayView>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace {
// Gives 2 for a bad value, so that a caller can print and return in one statement; a refused
// option or a missing display ends with 1.
int fail(const QString &message)
{
    std::fprintf(stderr, "orlavo: %s\n", qPrintable(message));
    return 2;
}

// "1600X1000" gives 1600 by 1000. "1600x" (no height), "1600x1000x2" (three parts) and "199x1000"
// (below 200) give the invalid QSize() that parse() tests for. Both limits, 200 and 16384, are
// themselves accepted.
QSize parseSize(const QString &text)
{
    const QStringList parts = text.toLower().split(QLatin1Char('x'));
    if (parts.size() != 2)
        return {};
    bool okW = false, okH = false;
    const int w = parts[0].toInt(&okW), h = parts[1].toInt(&okH);
    return okW && okH && w >= 200 && h >= 200 && w <= 16384 && h <= 16384 ? QSize(w, h) : QSize();
}
} // namespace

bool start_options::asksHelpOrVersion(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView arg(argv[i]);
        // What follows "--" is positional, so "-- --help" does not ask for help.
        if (arg == "--")
            break;
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v"
            || arg == "--version")
            return true;
    }
    return false;
}

// Looks only for a sign of a display and opens none, so a stale DISPLAY still counts. A variable
// that is set but empty does not.
bool start_options::hasDisplay(int argc, char **argv)
{
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    for (int i = 1; i < argc; ++i)
        if (QByteArrayView(argv[i]) == "-platform")
            return true;
    return false;
}

std::optional<int> start_options::parse(QCoreApplication &app, bool gui, StartOptions &options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Orlavo desktop client"));
    parser.addHelpOption();
    parser.addVersionOption();
    AppSettings::addOptions(parser);
    const QCommandLineOption startOpt(
        QStringLiteral("start-route"), QStringLiteral("First route to show."), QStringLiteral("PATH"));
    const QCommandLineOption argsOpt(QStringLiteral("route-args"),
        QStringLiteral("Extra value of the start route (JSON value)."), QStringLiteral("JSON"));
    const QCommandLineOption shotOpt(QStringLiteral("screenshot"),
        QStringLiteral("Save the window as PNG after the delay, then quit."), QStringLiteral("FILE"));
    const QCommandLineOption delayOpt(QStringLiteral("screenshot-delay"),
        QStringLiteral("Milliseconds before the screenshot (default 1500)."), QStringLiteral("MS"));
    const QCommandLineOption sizeOpt(QStringLiteral("window-size"),
        QStringLiteral("Size the window is first created with (the shown window "
                       "takes 82 % x 88 % of it)."),
        QStringLiteral("WxH"));
    parser.addOptions({ startOpt, argsOpt, shotOpt, delayOpt, sizeOpt });
    // With a display the shipped fonts are loading on a worker thread:
    // process() would exit() on a refused option under it, tearing down the
    // resources it reads. Return instead, so that main() waits for it.
    if (gui && !parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "orlavo: %s\n", qPrintable(parser.errorText()));
        return 1;
    }
    // With a display the same arguments have just been accepted, so no refused option is left to
    // exit on. Without one, this call reports such an option itself. It has to precede the display
    // check, or --help on a machine without a display would end in that error.
    parser.process(app);
    if (!gui) {
        std::fprintf(stderr,
            "orlavo: no display found: set DISPLAY or WAYLAND_DISPLAY (or QT_QPA_PLATFORM=offscreen)\n");
        return 1;
    }

    // Shared by load() and parseExtra(). A bad --route-args is recognised by this text alone, so
    // it has to be still empty after a successful load().
    QString error;
    if (!AppSettings::load(parser, options.settings, &error))
        return fail(error);
    // Every layer reads the settings from here on.
    AppSettings::setCurrent(options.settings);
    NetworkProxy::apply(options.settings.proxyMode, options.settings.proxyHost, options.settings.proxyPort);
    for (const QString &problem : std::as_const(options.settings.problems))
        std::fprintf(stderr, "orlavo: %s; started without it\n", qPrintable(problem));

    options.mobile = options.settings.mobileLayout;
    options.startRoute = parser.value(startOpt);
    if (parser.isSet(argsOpt)) {
        options.routeArgs = Router::parseExtra(parser.value(argsOpt), &error);
        if (!error.isEmpty())
            return fail(QStringLiteral("--route-args: ") + error);
    }
    // Empty when the option is absent, which root_window takes as no screenshot.
    options.screenshot = parser.value(shotOpt);
    // Without the option the default of 1500 stays. "0" is accepted, while "abc" fails the
    // conversion and "-5" the range test.
    if (parser.isSet(delayOpt)) {
        bool ok = false;
        options.screenshotDelayMs = parser.value(delayOpt).toInt(&ok);
        if (!ok || options.screenshotDelayMs < 0)
            return fail(QStringLiteral("--screenshot-delay must be a number of milliseconds"));
    }
    // An invalid size means "not given" to root_window::place(), so an unreadable one is refused
    // here rather than passed on as if absent.
    if (parser.isSet(sizeOpt)) {
        options.windowSize = parseSize(parser.value(sizeOpt));
        if (!options.windowSize.isValid())
            return fail(QStringLiteral("--window-size must look like 1600x1000"));
    }
    // Nothing, not 0, means go on: 0 would be an exit code.
    return std::nullopt;
}
