#include "config/settings.h"

#include <QCommandLineParser>

namespace {
AppSettings &currentSettings()
{
    static AppSettings s = AppSettings::defaults();
    return s;
}
} // namespace

const AppSettings &AppSettings::current() { return currentSettings(); }
void AppSettings::setCurrent(const AppSettings &settings) { currentSettings() = settings; }

AppSettings AppSettings::defaults()
{
    AppSettings s;
    s.serviceUrl = QStringLiteral("http://127.0.0.1:8750/");
    s.mediaUrl = QStringLiteral("http://127.0.0.1:8750/");
    s.clientKey = QStringLiteral("orlavo2024");
    s.probeHost = QStringLiteral("localhost");
    return s;
}

void AppSettings::addOptions(QCommandLineParser &) {}

bool AppSettings::load(const QCommandLineParser &, AppSettings &out, QString *)
{
    out = defaults();
    return true;
}
