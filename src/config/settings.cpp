#include "config/settings.h"

#include "core/local_storage/app_paths.h"

#include <QCommandLineParser>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUrl>
#include <functional>
#include <limits>

namespace {
AppSettings &currentSettings()
{
    static AppSettings s = AppSettings::defaults();
    return s;
}

// How one setting reads its text form into AppSettings and writes it back.
struct Type {
    std::function<bool(AppSettings &, const QString &, QString *)> parse;
    std::function<QString(const AppSettings &)> format;
};

// Whether the program itself saves the setting (the preferences page) in its
// state file; the others come from the config file, the environment or the
// command line only.
enum class Saved { No, InStateFile };

// One setting under all its names. Adding a setting is one row of table().
struct Entry {
    const char *key; // in the config file (and the state file)
    const char *envName;
    const char *option; // without "--"
    const char *valueName; // the option's value in --help
    const char *help;
    const char *defaultText; // read as a config file's value would be
    Saved saved;
    Type type;
};

bool setUrl(QString &field, const QString &value, const QString &name, QString *error)
{
    const QUrl url(value.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || url.host().isEmpty() || url.hasQuery() || url.hasFragment()) {
        *error = QStringLiteral("%1: \"%2\" is not an http(s) address").arg(name, value);
        return false;
    }
    field = url.toString();
    if (!field.endsWith(QLatin1Char('/')))
        field += QLatin1Char('/');
    return true;
}

bool setText(QString &field, const QString &value, const QString &name, bool mayBeEmpty, QString *error)
{
    if (!mayBeEmpty && value.trimmed().isEmpty()) {
        *error = QStringLiteral("%1 must not be empty").arg(name);
        return false;
    }
    field = value.trimmed();
    return true;
}

bool setBool(bool &field, const QString &value, const QString &name, QString *error)
{
    const QString t = value.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("on")) {
        field = true;
    } else if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("off")) {
        field = false;
    } else {
        *error = QStringLiteral("%1: \"%2\" is not true or false").arg(name, value);
        return false;
    }
    return true;
}

bool setInt(int &field, const QString &value, int low, int high, const QString &name, QString *error)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    if (!ok || n < low || n > high) {
        *error = QStringLiteral("%1: \"%2\" is not a whole number from %3 to %4")
                     .arg(name, value)
                     .arg(low)
                     .arg(high);
        return false;
    }
    field = n;
    return true;
}

bool setOneOf(
    QString &field, const QString &value, const QStringList &allowed, const QString &name, QString *error)
{
    const QString t = value.trimmed().toLower();
    if (!allowed.contains(t)) {
        *error = QStringLiteral("%1: \"%2\" is not one of %3")
                     .arg(name, value, allowed.join(QStringLiteral(", ")));
        return false;
    }
    field = t;
    return true;
}

// The types of the table, each bound to its field.
Type url(QString AppSettings::*field, const char *name)
{
    return { [field, name](AppSettings &s, const QString &v, QString *e) {
                return setUrl(s.*field, v, QString::fromLatin1(name), e);
            },
        [field](const AppSettings &s) { return s.*field; } };
}

Type text(QString AppSettings::*field, const char *name, bool mayBeEmpty)
{
    return { [field, name, mayBeEmpty](AppSettings &s, const QString &v, QString *e) {
                return setText(s.*field, v, QString::fromLatin1(name), mayBeEmpty, e);
            },
        [field](const AppSettings &s) { return s.*field; } };
}

// Text the engine or the URL around it takes only when it matches `pattern`.
Type pattern(QString AppSettings::*field, const char *pattern, const char *problem)
{
    return { [field, valid = QRegularExpression(QString::fromLatin1(pattern)), problem](
                 AppSettings &s, const QString &v, QString *e) {
                if (!valid.match(v.trimmed()).hasMatch()) {
                    *e = QString::fromLatin1(problem).arg(v);
                    return false;
                }
                s.*field = v.trimmed();
                return true;
            },
        [field](const AppSettings &s) { return s.*field; } };
}

Type boolean(bool AppSettings::*field, const char *name)
{
    return { [field, name](AppSettings &s, const QString &v, QString *e) {
                return setBool(s.*field, v, QString::fromLatin1(name), e);
            },
        [field](
            const AppSettings &s) { return s.*field ? QStringLiteral("true") : QStringLiteral("false"); } };
}

Type whole(int AppSettings::*field, int low, int high, const char *name)
{
    return { [field, low, high, name](AppSettings &s, const QString &v, QString *e) {
                return setInt(s.*field, v, low, high, QString::fromLatin1(name), e);
            },
        [field](const AppSettings &s) { return QString::number(s.*field); } };
}

Type oneOf(QString AppSettings::*field, const QStringList &allowed, const char *name)
{
    return { [field, allowed, name](AppSettings &s, const QString &v, QString *e) {
                return setOneOf(s.*field, v, allowed, QString::fromLatin1(name), e);
            },
        [field](const AppSettings &s) { return s.*field; } };
}

// A count above zero (milliseconds, bytes).
template <typename Number> Type positive(Number AppSettings::*field, const char *problem)
{
    return { [field, problem](AppSettings &s, const QString &v, QString *e) {
                bool ok = false;
                const qint64 n = v.trimmed().toLongLong(&ok);
                if (!ok || n <= 0 || n > qint64(std::numeric_limits<Number>::max())) {
                    *e = QString::fromLatin1(problem).arg(v);
                    return false;
                }
                s.*field = Number(n);
                return true;
            },
        [field](const AppSettings &s) { return QString::number(s.*field); } };
}

Type layout()
{
    return { [](AppSettings &s, const QString &v, QString *e) {
                const QString layout = v.trimmed().toLower();
                if (layout != QLatin1String("desktop") && layout != QLatin1String("mobile")) {
                    *e = QStringLiteral("layout: \"%1\" is neither desktop nor mobile").arg(v);
                    return false;
                }
                s.mobileLayout = layout == QLatin1String("mobile");
                return true;
            },
        [](const AppSettings &s) {
            return s.mobileLayout ? QStringLiteral("mobile") : QStringLiteral("desktop");
        } };
}

Type speed()
{
    return { [](AppSettings &s, const QString &v, QString *e) {
                bool ok = false;
                const double speed = v.trimmed().toDouble(&ok);
                if (!ok || !(speed >= 0.25 && speed <= 4.0)) {
                    *e = QStringLiteral("playback speed: \"%1\" is not a speed from 0.25 to 4").arg(v);
                    return false;
                }
                s.playbackSpeed = speed;
                return true;
            },
        [](const AppSettings &s) { return QString::number(s.playbackSpeed); } };
}

// Language codes as the engine's "slang" takes them, first preferred.
Type languages()
{
    return { [](AppSettings &s, const QString &v, QString *e) {
                static const QRegularExpression code(QStringLiteral("^[a-z]{2,3}$"));
                QStringList codes;
                for (const QString &part : v.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    const QString c = part.trimmed().toLower();
                    if (!code.match(c).hasMatch()) {
                        *e = QStringLiteral(
                            "subtitle languages: \"%1\" is not a list of language codes (fa,en)")
                                 .arg(v);
                        return false;
                    }
                    if (!codes.contains(c))
                        codes << c;
                }
                if (codes.isEmpty()) {
                    *e = QStringLiteral("subtitle languages must name at least one language");
                    return false;
                }
                s.subtitleLanguages = codes;
                return true;
            },
        [](const AppSettings &s) { return s.subtitleLanguages.join(QLatin1Char(',')); } };
}

Type folder()
{
    return { [](AppSettings &s, const QString &v, QString *e) {
                const QString path = v.trimmed();
                if (!path.isEmpty() && !QDir::isAbsolutePath(path)) {
                    *e = QStringLiteral("download folder: \"%1\" is not an absolute path").arg(v);
                    return false;
                }
                s.downloadFolder = path.isEmpty() ? QString() : QDir::cleanPath(path);
                return true;
            },
        [](const AppSettings &s) { return s.downloadFolder; } };
}

const QList<Entry> &table()
{
    using S = AppSettings;
    constexpr Saved no = Saved::No;
    constexpr Saved saved = Saved::InStateFile;
    static const QList<Entry> list {
        { "serviceUrl", "ORLAVO_SERVICE_URL", "service-url", "url", "Service base URL.",
            "http://127.0.0.1:8750/", no, url(&S::serviceUrl, "service URL") },
        { "mediaUrl", "ORLAVO_MEDIA_URL", "media-url", "url", "Media base URL.", "http://127.0.0.1:8750/", no,
            url(&S::mediaUrl, "media URL") },
        { "clientKey", "ORLAVO_CLIENT_KEY", "client-key", "key", "Client key sent with every request.",
            "orlavo2024", no, text(&S::clientKey, "client key", false) },
        { "crashReporterDsn", "ORLAVO_CRASH_DSN", "crash-dsn", "dsn",
            "Crash-reporter DSN (empty: reports stay on disk).", "", no,
            text(&S::crashReporterDsn, "crash-reporter DSN", true) },
        { "probeHost", "ORLAVO_PROBE_HOST", "probe-host", "host", "Host name looked up to test connectivity.",
            "localhost", no, text(&S::probeHost, "probe host", false) },
        { "layout", "ORLAVO_LAYOUT", "layout", "desktop|mobile", "Screen set: desktop or mobile.", "desktop",
            no, layout() },
        { "requestTimeoutMs", "ORLAVO_REQUEST_TIMEOUT", "request-timeout", "ms",
            "Request time-out in milliseconds.", "45000", saved,
            positive(
                &S::requestTimeoutMs, "request time-out: \"%1\" is not a positive number of milliseconds") },
        { "maxReplyBytes", "ORLAVO_MAX_REPLY_BYTES", "max-reply-bytes", "bytes",
            "Largest service reply in bytes; a larger one is refused.", "33554432", no,
            positive(&S::maxReplyBytes, "largest reply: \"%1\" is not a positive number of bytes") },
        // The engine's own names: letters, digits, "-" and "," only.
        { "hardwareDecoding", "ORLAVO_HARDWARE_DECODING", "hardware-decoding", "mode",
            "Video decoding: auto-safe (hardware when it works) or no (software).", "auto-safe", saved,
            pattern(&S::hardwareDecoding, "^[a-z0-9,-]+$",
                "hardware decoding: \"%1\" is not a decoder name (auto-safe, no, ...)") },
        { "autoplayNextEpisode", "ORLAVO_AUTOPLAY_NEXT_EPISODE", "autoplay-next-episode", "on",
            "Play the next episode at the end of one (true or false).", "true", saved,
            boolean(&S::autoplayNextEpisode, "autoplay next episode") },
        { "rememberPosition", "ORLAVO_REMEMBER_POSITION", "remember-position", "on",
            "Start a file where it was left (true or false).", "true", saved,
            boolean(&S::rememberPosition, "remember position") },
        { "playbackSpeed", "ORLAVO_PLAYBACK_SPEED", "playback-speed", "speed",
            "Playback speed a video starts at (1 = normal).", "1", saved, speed() },
        { "subtitlesByDefault", "ORLAVO_SUBTITLES_BY_DEFAULT", "subtitles-by-default", "on",
            "Show subtitles unless turned off for a title (true or false).", "true", saved,
            boolean(&S::subtitlesByDefault, "subtitles by default") },
        { "subtitleLanguages", "ORLAVO_SUBTITLE_LANGUAGES", "subtitle-languages", "codes",
            "Subtitle languages in order of preference (e.g. fa,en).", "fa", saved, languages() },
        { "subtitleSize", "ORLAVO_SUBTITLE_SIZE", "subtitle-size", "size",
            "Subtitle size: 0 small, 1 normal, 2 large.", "1", saved,
            whole(&S::subtitleSize, 0, 2, "subtitle size") },
        { "subtitleColour", "ORLAVO_SUBTITLE_COLOUR", "subtitle-colour", "colour",
            "Subtitle colour: white or yellow.", "white", saved,
            oneOf(&S::subtitleColour, { QStringLiteral("white"), QStringLiteral("yellow") },
                "subtitle colour") },
        { "subtitleBox", "ORLAVO_SUBTITLE_BOX", "subtitle-box", "on",
            "A translucent box behind subtitles (true or false).", "true", saved,
            boolean(&S::subtitleBox, "subtitle box") },
        { "audioOriginalFirst", "ORLAVO_AUDIO_ORIGINAL_FIRST", "audio-original-first", "on",
            "Pick a file's original audio before a Persian dub (true or false).", "false", saved,
            boolean(&S::audioOriginalFirst, "audio original first") },
        { "downloadFolder", "ORLAVO_DOWNLOAD_FOLDER", "download-folder", "dir",
            "Folder new downloads go to (empty: the application's data folder).", "", saved, folder() },
        { "downloadRateLimitKBps", "ORLAVO_DOWNLOAD_RATE_LIMIT", "download-rate-limit", "kbps",
            "Download speed cap in KB/s (0: none).", "0", saved,
            whole(&S::downloadRateLimitKBps, 0, 1000000, "download rate limit (KB/s)") },
        { "downloadWindowStartHour", "ORLAVO_DOWNLOAD_WINDOW_START", "download-window-start", "hour",
            "Hour downloads may start (0-23; -1: any hour).", "-1", saved,
            whole(&S::downloadWindowStartHour, -1, 23, "download window start hour") },
        { "downloadWindowEndHour", "ORLAVO_DOWNLOAD_WINDOW_END", "download-window-end", "hour",
            "Hour downloads stop (0-23; -1: any hour).", "-1", saved,
            whole(&S::downloadWindowEndHour, -1, 23, "download window end hour") },
        { "proxyMode", "ORLAVO_PROXY_MODE", "proxy-mode", "mode", "Proxy: system, none or manual.", "system",
            saved,
            oneOf(&S::proxyMode,
                { QStringLiteral("system"), QStringLiteral("none"), QStringLiteral("manual") },
                "proxy mode") },
        // A host name or an address; nothing that would change the URL around it.
        { "proxyHost", "ORLAVO_PROXY_HOST", "proxy-host", "host", "Host of the manual HTTP proxy.", "", saved,
            pattern(&S::proxyHost, "^[A-Za-z0-9.:\\[\\]_-]*$", "proxy host: \"%1\" is not a host name") },
        { "proxyPort", "ORLAVO_PROXY_PORT", "proxy-port", "port", "Port of the manual HTTP proxy.", "0",
            saved, whole(&S::proxyPort, 0, 65535, "proxy port") },
    };
    return list;
}

// A settings file is text: NUL bytes or broken UTF-8 mean something else
// was written over it.
bool looksLikeText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(1 << 20);
    if (bytes.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = utf8(bytes);
    return !utf8.hasError();
}

void noteSetAside(AppSettings &out, const char *fileKey, const QString &why)
{
    const QString key = QString::fromLatin1(fileKey);
    if (!out.setAside.contains(key))
        out.setAside << key;
    out.problems << why;
}

// The config file (every key) or the program's state file (the viewer's
// choices only: anything else there was not written by the program).
void readSettingsFile(const QString &path, AppSettings &out, bool isStateFile)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        if (!isStateFile)
            out.configUnreadable = true;
        out.problems << QStringLiteral("%1: cannot read this settings file").arg(path);
        return;
    }
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError || !looksLikeText(path)) {
        // What still reads as a setting is used; the rest is ignored.
        if (!isStateFile)
            out.configUnreadable = true;
        out.problems << QStringLiteral("%1: not a readable settings file").arg(path);
    }
    for (const Entry &entry : table()) {
        const QString key = QString::fromLatin1(entry.key);
        if (!file.contains(key) || (isStateFile && entry.saved != Saved::InStateFile))
            continue;
        const QVariant raw = file.value(key);
        // QSettings splits a value with commas into a list: put it back.
        const QString value = raw.typeId() == QMetaType::QStringList
            ? raw.toStringList().join(QLatin1Char(','))
            : raw.toString();
        QString why;
        if (!entry.type.parse(out, value, &why))
            noteSetAside(out, entry.key, QStringLiteral("%1: %2 (%3)").arg(path, key, why));
    }
    if (!isStateFile)
        out.configFile = path;
}

const Entry *entryOf(const QString &key)
{
    for (const Entry &entry : table()) {
        if (key == QLatin1String(entry.key))
            return &entry;
    }
    return nullptr;
}
} // namespace

const AppSettings &AppSettings::current()
{
    return currentSettings();
}
void AppSettings::setCurrent(const AppSettings &settings)
{
    currentSettings() = settings;
}

AppSettings AppSettings::defaults()
{
    AppSettings s;
    for (const Entry &entry : table()) {
        QString why;
        if (!entry.type.parse(s, QString::fromLatin1(entry.defaultText), &why))
            qFatal("settings: the default of %s is refused: %s", entry.key, qPrintable(why));
    }
    s.stateFile = defaultStateFile();
    return s;
}

QString AppSettings::overriddenBy(const QString &key) const
{
    if (fromCommandLine.contains(key))
        return QStringLiteral("commandLine");
    if (fromEnvironment.contains(key))
        return QStringLiteral("environment");
    return {};
}

const QStringList &AppSettings::choiceKeys()
{
    static const QStringList keys = [] {
        QStringList out;
        for (const Entry &entry : table()) {
            if (entry.saved == Saved::InStateFile)
                out << QString::fromLatin1(entry.key);
        }
        return out;
    }();
    return keys;
}

QList<AppSettings::Key> AppSettings::keys()
{
    QList<Key> out;
    for (const Entry &entry : table()) {
        out << Key { QString::fromLatin1(entry.key), QString::fromLatin1(entry.envName),
            QString::fromLatin1(entry.option), QString::fromLatin1(entry.defaultText),
            entry.saved == Saved::InStateFile };
    }
    return out;
}

QString AppSettings::text(const QString &key) const
{
    const Entry *entry = entryOf(key);
    return entry ? entry->type.format(*this) : QString();
}

bool AppSettings::saveChoice(const QString &key, const QString &value, QString *error)
{
    QString ignored;
    QString &why = error ? *error : ignored;
    const Entry *entry = entryOf(key);
    if (!entry || entry->saved != Saved::InStateFile) {
        why = QStringLiteral("%1 is not a choice the viewer makes").arg(key);
        return false;
    }
    AppSettings next = current();
    if (!entry->type.parse(next, value, &why))
        return false;
    const QString path = next.stateFile;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings store(path, QSettings::IniFormat);
    store.setValue(key, value.trimmed());
    store.sync();
    if (store.status() != QSettings::NoError)
        qWarning().noquote() << "cannot save" << key << "in" << path;
    // A value from the environment or the command line stays for this run.
    if (current().overriddenBy(key).isEmpty())
        setCurrent(next);
    return true;
}

QString AppSettings::notice() const
{
    QStringList parts;
    if (configUnreadable)
        parts << QStringLiteral("فایل تنظیمات خوانده نشد؛ مقدارهای پیش فرض به کار رفت.");
    if (setAside.size() == 1)
        parts << QStringLiteral("تنظیم %1 نامعتبر است؛ مقدار پیش فرض به کار رفت.").arg(setAside.first());
    else if (setAside.size() > 1)
        parts << QStringLiteral("تنظیم های %1 نامعتبر است؛ مقدار پیش فرض به کار رفت.")
                     .arg(setAside.join(QStringLiteral("، ")));
    return parts.join(QLatin1Char(' '));
}

QString AppSettings::defaultConfigFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/orlavo/orlavo.conf");
}

QString AppSettings::defaultStateFile()
{
    return AppPaths::stateDirectory() + QStringLiteral("/state.conf");
}

std::unique_ptr<QSettings> AppSettings::openStore()
{
    QDir().mkpath(QFileInfo(current().stateFile).absolutePath());
    return std::make_unique<QSettings>(current().stateFile, QSettings::IniFormat);
}

QVariant AppSettings::savedValue(const QString &key, const QVariant &fallback)
{
    const QSettings state(current().stateFile, QSettings::IniFormat);
    if (state.contains(key))
        return state.value(key);
    if (!current().configFile.isEmpty()) {
        const QSettings config(current().configFile, QSettings::IniFormat);
        if (config.contains(key))
            return config.value(key);
    }
    return fallback;
}

void AppSettings::addOptions(QCommandLineParser &parser)
{
    for (const Entry &entry : table()) {
        parser.addOption({ QString::fromLatin1(entry.option), QString::fromLatin1(entry.help),
            QString::fromLatin1(entry.valueName) });
    }
    parser.addOption(
        { QStringLiteral("config"), QStringLiteral("Settings file to read."), QStringLiteral("file") });
}

bool AppSettings::load(const QCommandLineParser &parser, AppSettings &out, QString *error)
{
    return load(parser, QProcessEnvironment::systemEnvironment(), out, error);
}

bool AppSettings::load(const QCommandLineParser &parser, const QProcessEnvironment &environment,
    AppSettings &out, QString *error)
{
    QString ignored;
    QString &why = error ? *error : ignored;
    AppSettings result = defaults();

    // An empty environment variable counts as unset.
    const auto fromEnvironment
        = [&environment](const char *name) { return environment.value(QString::fromLatin1(name)).trimmed(); };
    const auto optionSet
        = [&parser](const char *name) { return parser.optionNames().contains(QString::fromLatin1(name)); };

    QString configPath
        = optionSet("config") ? parser.value(QStringLiteral("config")) : fromEnvironment("ORLAVO_CONFIG");
    const bool namedFile = !configPath.isEmpty();
    if (!namedFile)
        configPath = defaultConfigFile();
    if (QFileInfo::exists(configPath)) {
        readSettingsFile(configPath, result, false);
    } else if (namedFile) {
        result.configUnreadable = true;
        result.problems << QStringLiteral("%1: no such settings file").arg(configPath);
    }
    // The viewer's latest choices, over what the config file says.
    if (QFileInfo::exists(result.stateFile))
        readSettingsFile(result.stateFile, result, true);

    for (const Entry &entry : table()) {
        const QString value = fromEnvironment(entry.envName);
        if (value.isEmpty())
            continue;
        QString problem;
        if (entry.type.parse(result, value, &problem))
            result.fromEnvironment << QString::fromLatin1(entry.key);
        else
            noteSetAside(
                result, entry.key, QStringLiteral("%1: %2").arg(QString::fromLatin1(entry.envName), problem));
    }
    for (const Entry &entry : table()) {
        if (!optionSet(entry.option))
            continue;
        QString problem;
        if (!entry.type.parse(result, parser.value(QString::fromLatin1(entry.option)), &problem)) {
            why = QStringLiteral("--%1: %2").arg(QString::fromLatin1(entry.option), problem);
            return false;
        }
        result.fromCommandLine << QString::fromLatin1(entry.key);
    }
    out = result;
    return true;
}
