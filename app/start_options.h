#pragma once
// The program's command line: the settings' options and the developer
// options (start route, screenshot, window size), read once at start.
#include "config/settings.h"

#include <QSize>
#include <QString>
#include <QVariant>
#include <optional>

class QCoreApplication;

struct StartOptions {
    AppSettings settings;
    bool mobile = false;
    QString startRoute;
    QVariant routeArgs;
    QString screenshot;
    int screenshotDelayMs = 1500;
    QSize windowSize;
};

namespace start_options {
// --help and --version need no display.
bool asksHelpOrVersion(int argc, char **argv);
// Without one of these Qt aborts when the window system cannot be opened.
bool hasDisplay(int argc, char **argv);
// Parses the command line into `options`, makes its settings current
// (saying which were set aside) and applies their network proxy. Returns the
// exit code when the program is to stop here (--help and --version exit
// inside; no display, a bad option), nothing when it goes on.
std::optional<int> parse(QCoreApplication &app, bool gui, StartOptions &options);
} // namespace start_options
