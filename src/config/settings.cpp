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

namespace {
AppSettings &currentSettings()
{
    static AppSettings s = AppSettings::defaults();
    return s;
}

// One setting under its three names.
struct Source {
    const char *fileKey;
    const char *envName;
    const char *option;
    std::function<bool(AppSettings &, const QString &, QString *)> apply;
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

const QList<Source> &sources()
{
    static const QList<Source> list {
        { "serviceUrl", "ORLAVO_SERVICE_URL", "service-url",
            [](AppSettings &s, const QString &v, QString *e) {
                return setUrl(s.serviceUrl, v, "service URL", e);
            } },
        { "mediaUrl", "ORLAVO_MEDIA_URL", "media-url",
            [](AppSettings &s, const QString &v, QString *e) {
                return setUrl(s.mediaUrl, v, "media URL", e);
            } },
        { "clientKey", "ORLAVO_CLIENT_KEY", "client-key",
            [](AppSettings &s, const QString &v, QString *e) {
                return setText(s.clientKey, v, "client key", false, e);
            } },
        { "crashReporterDsn", "ORLAVO_CRASH_DSN", "crash-dsn",
            [](AppSettings &s, const QString &v, QString *e) {
                return setText(s.crashReporterDsn, v, "crash-reporter DSN", true, e);
            } },
        { "probeHost", "ORLAVO_PROBE_HOST", "probe-host",
            [](AppSettings &s, const QString &v, QString *e) {
                return setText(s.probeHost, v, "probe host", false, e);
            } },
        { "layout", "ORLAVO_LAYOUT", "layout",
            [](AppSettings &s, const QString &v, QString *e) {
                const QString layout = v.trimmed().toLower();
                if (layout != QLatin1String("desktop") && layout != QLatin1String("mobile")) {
                    *e = QStringLiteral("layout: \"%1\" is neither desktop nor mobile").arg(v);
                    return false;
                }
                s.mobileLayout = layout == QLatin1String("mobile");
                return true;
            } },
        { "requestTimeoutMs", "ORLAVO_REQUEST_TIMEOUT", "request-timeout",
            [](AppSettings &s, const QString &v, QString *e) {
                bool ok = false;
                const int ms = v.trimmed().toInt(&ok);
                if (!ok || ms <= 0) {
                    *e = QStringLiteral("request time-out: \"%1\" is not a positive number of milliseconds")
                             .arg(v);
                    return false;
                }
                s.requestTimeoutMs = ms;
                return true;
            } },
        { "maxReplyBytes", "ORLAVO_MAX_REPLY_BYTES", "max-reply-bytes",
            [](AppSettings &s, const QString &v, QString *e) {
                bool ok = false;
                const qint64 bytes = v.trimmed().toLongLong(&ok);
                if (!ok || bytes <= 0) {
                    *e = QStringLiteral("largest reply: \"%1\" is not a positive number of bytes").arg(v);
                    return false;
                }
                s.maxReplyBytes = bytes;
                return true;
            } },
        { "hardwareDecoding", "ORLAVO_HARDWARE_DECODING", "hardware-decoding",
            [](AppSettings &s, const QString &v, QString *e) {
                // The engine's own names: letters, digits, "-" and "," only.
                static const QRegularExpression valid(QStringLiteral("^[a-z0-9,-]+$"));
                if (!valid.match(v.trimmed()).hasMatch()) {
                    *e = QStringLiteral(
                        "hardware decoding: \"%1\" is not a decoder name (auto-safe, no, ...)")
                             .arg(v);
                    return false;
                }
                s.hardwareDecoding = v.trimmed();
                return true;
            } },
        { "autoplayNextEpisode", "ORLAVO_AUTOPLAY_NEXT_EPISODE", "autoplay-next-episode",
            [](AppSettings &s, const QString &v, QString *e) {
                return setBool(s.autoplayNextEpisode, v, "autoplay next episode", e);
            } },
        { "rememberPosition", "ORLAVO_REMEMBER_POSITION", "remember-position",
            [](AppSettings &s, const QString &v, QString *e) {
                return setBool(s.rememberPosition, v, "remember position", e);
            } },
        { "playbackSpeed", "ORLAVO_PLAYBACK_SPEED", "playback-speed",
            [](AppSettings &s, const QString &v, QString *e) {
                bool ok = false;
                const double speed = v.trimmed().toDouble(&ok);
                if (!ok || !(speed >= 0.25 && speed <= 4.0)) {
                    *e = QStringLiteral("playback speed: \"%1\" is not a speed from 0.25 to 4").arg(v);
                    return false;
                }
                s.playbackSpeed = speed;
                return true;
            } },
        { "subtitlesByDefault", "ORLAVO_SUBTITLES_BY_DEFAULT", "subtitles-by-default",
            [](AppSettings &s, const QString &v, QString *e) {
                return setBool(s.subtitlesByDefault, v, "subtitles by default", e);
            } },
        { "subtitleLanguages", "ORLAVO_SUBTITLE_LANGUAGES", "subtitle-languages",
            [](AppSettings &s, const QString &v, QString *e) {
                // Language codes as the engine's "slang" takes them, first preferred.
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
            } },
        { "subtitleSize", "ORLAVO_SUBTITLE_SIZE", "subtitle-size",
            [](AppSettings &s, const QString &v, QString *e) {
                return setInt(s.subtitleSize, v, 0, 2, "subtitle size", e);
            } },
        { "subtitleColour", "ORLAVO_SUBTITLE_COLOUR", "subtitle-colour",
            [](AppSettings &s, const QString &v, QString *e) {
                return setOneOf(s.subtitleColour, v, { QStringLiteral("white"), QStringLiteral("yellow") },
                    "subtitle colour", e);
            } },
        { "subtitleBox", "ORLAVO_SUBTITLE_BOX", "subtitle-box",
            [](AppSettings &s, const QString &v, QString *e) {
                return setBool(s.subtitleBox, v, "subtitle box", e);
            } },
        { "audioOriginalFirst", "ORLAVO_AUDIO_ORIGINAL_FIRST", "audio-original-first",
            [](AppSettings &s, const QString &v, QString *e) {
                return setBool(s.audioOriginalFirst, v, "audio original first", e);
            } },
        { "downloadFolder", "ORLAVO_DOWNLOAD_FOLDER", "download-folder",
            [](AppSettings &s, const QString &v, QString *e) {
                const QString path = v.trimmed();
                if (!path.isEmpty() && !QDir::isAbsolutePath(path)) {
                    *e = QStringLiteral("download folder: \"%1\" is not an absolute path").arg(v);
                    return false;
                }
                s.downloadFolder = path.isEmpty() ? QString() : QDir::cleanPath(path);
                return true;
            } },
        { "downloadRateLimitKBps", "ORLAVO_DOWNLOAD_RATE_LIMIT", "download-rate-limit",
            [](AppSettings &s, const QString &v, QString *e) {
                return setInt(s.downloadRateLimitKBps, v, 0, 1000000, "download rate limit (KB/s)", e);
            } },
        { "downloadWindowStartHour", "ORLAVO_DOWNLOAD_WINDOW_START", "download-window-start",
            [](AppSettings &s, const QString &v, QString *e) {
                return setInt(s.downloadWindowStartHour, v, -1, 23, "download window start hour", e);
            } },
        { "downloadWindowEndHour", "ORLAVO_DOWNLOAD_WINDOW_END", "download-window-end",
            [](AppSettings &s, const QString &v, QString *e) {
                return setInt(s.downloadWindowEndHour, v, -1, 23, "download window end hour", e);
            } },
        { "proxyMode", "ORLAVO_PROXY_MODE", "proxy-mode",
            [](AppSettings &s, const QString &v, QString *e) {
                return setOneOf(s.proxyMode, v,
                    { QStringLiteral("system"), QStringLiteral("none"), QStringLiteral("manual") },
                    "proxy mode", e);
            } },
        { "proxyHost", "ORLAVO_PROXY_HOST", "proxy-host",
            [](AppSettings &s, const QString &v, QString *e) {
                const QString host = v.trimmed();
                // A host name or an address; nothing that would change the URL around it.
                static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9.:\\[\\]_-]*$"));
                if (!valid.match(host).hasMatch()) {
                    *e = QStringLiteral("proxy host: \"%1\" is not a host name").arg(v);
                    return false;
                }
                s.proxyHost = host;
                return true;
            } },
        { "proxyPort", "ORLAVO_PROXY_PORT", "proxy-port",
            [](AppSettings &s, const QString &v, QString *e) {
                return setInt(s.proxyPort, v, 0, 65535, "proxy port", e);
            } },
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
    for (const Source &source : sources()) {
        const QString key = QString::fromLatin1(source.fileKey);
        if (!file.contains(key) || (isStateFile && !AppSettings::choiceKeys().contains(key)))
            continue;
        const QVariant raw = file.value(key);
        // QSettings splits a value with commas into a list: put it back.
        const QString value = raw.typeId() == QMetaType::QStringList
            ? raw.toStringList().join(QLatin1Char(','))
            : raw.toString();
        QString why;
        if (!source.apply(out, value, &why))
            noteSetAside(out, source.fileKey, QStringLiteral("%1: %2 (%3)").arg(path, key, why));
    }
    if (!isStateFile)
        out.configFile = path;
}

const Source *sourceOf(const QString &key)
{
    for (const Source &source : sources()) {
        if (key == QLatin1String(source.fileKey))
            return &source;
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
    s.serviceUrl = QStringLiteral("http://127.0.0.1:8750/");
    s.mediaUrl = QStringLiteral("http://127.0.0.1:8750/");
    s.clientKey = QStringLiteral("orlavo2024");
    s.probeHost = QStringLiteral("localhost");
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
    static const QStringList keys {
        QStringLiteral("hardwareDecoding"),
        QStringLiteral("autoplayNextEpisode"),
        QStringLiteral("rememberPosition"),
        QStringLiteral("playbackSpeed"),
        QStringLiteral("subtitlesByDefault"),
        QStringLiteral("subtitleLanguages"),
        QStringLiteral("subtitleSize"),
        QStringLiteral("subtitleColour"),
        QStringLiteral("subtitleBox"),
        QStringLiteral("audioOriginalFirst"),
        QStringLiteral("downloadFolder"),
        QStringLiteral("downloadRateLimitKBps"),
        QStringLiteral("downloadWindowStartHour"),
        QStringLiteral("downloadWindowEndHour"),
        QStringLiteral("proxyMode"),
        QStringLiteral("proxyHost"),
        QStringLiteral("proxyPort"),
        QStringLiteral("requestTimeoutMs"),
    };
    return keys;
}

bool AppSettings::saveChoice(const QString &key, const QString &value, QString *error)
{
    QString ignored;
    QString &why = error ? *error : ignored;
    const Source *source = choiceKeys().contains(key) ? sourceOf(key) : nullptr;
    if (!source) {
        why = QStringLiteral("%1 is not a choice the viewer makes").arg(key);
        return false;
    }
    AppSettings next = current();
    if (!source->apply(next, value, &why))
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
    parser.addOptions({
        { QStringLiteral("service-url"), QStringLiteral("Service base URL."), QStringLiteral("url") },
        { QStringLiteral("media-url"), QStringLiteral("Media base URL."), QStringLiteral("url") },
        { QStringLiteral("client-key"), QStringLiteral("Client key sent with every request."),
            QStringLiteral("key") },
        { QStringLiteral("crash-dsn"), QStringLiteral("Crash-reporter DSN (empty: reports stay on disk)."),
            QStringLiteral("dsn") },
        { QStringLiteral("probe-host"), QStringLiteral("Host name looked up to test connectivity."),
            QStringLiteral("host") },
        { QStringLiteral("layout"), QStringLiteral("Screen set: desktop or mobile."),
            QStringLiteral("desktop|mobile") },
        { QStringLiteral("request-timeout"), QStringLiteral("Request time-out in milliseconds."),
            QStringLiteral("ms") },
        { QStringLiteral("max-reply-bytes"),
            QStringLiteral("Largest service reply in bytes; a larger one is refused."),
            QStringLiteral("bytes") },
        { QStringLiteral("hardware-decoding"),
            QStringLiteral("Video decoding: auto-safe (hardware when it works) or no (software)."),
            QStringLiteral("mode") },
        { QStringLiteral("autoplay-next-episode"),
            QStringLiteral("Play the next episode at the end of one (true or false)."),
            QStringLiteral("on") },
        { QStringLiteral("remember-position"),
            QStringLiteral("Start a file where it was left (true or false)."), QStringLiteral("on") },
        { QStringLiteral("playback-speed"), QStringLiteral("Playback speed a video starts at (1 = normal)."),
            QStringLiteral("speed") },
        { QStringLiteral("subtitles-by-default"),
            QStringLiteral("Show subtitles unless turned off for a title (true or false)."),
            QStringLiteral("on") },
        { QStringLiteral("subtitle-languages"),
            QStringLiteral("Subtitle languages in order of preference (e.g. fa,en)."),
            QStringLiteral("codes") },
        { QStringLiteral("subtitle-size"), QStringLiteral("Subtitle size: 0 small, 1 normal, 2 large."),
            QStringLiteral("size") },
        { QStringLiteral("subtitle-colour"), QStringLiteral("Subtitle colour: white or yellow."),
            QStringLiteral("colour") },
        { QStringLiteral("subtitle-box"),
            QStringLiteral("A translucent box behind subtitles (true or false)."), QStringLiteral("on") },
        { QStringLiteral("audio-original-first"),
            QStringLiteral("Pick a file's original audio before a Persian dub (true or false)."),
            QStringLiteral("on") },
        { QStringLiteral("download-folder"),
            QStringLiteral("Folder new downloads go to (empty: the application's data folder)."),
            QStringLiteral("dir") },
        { QStringLiteral("download-rate-limit"), QStringLiteral("Download speed cap in KB/s (0: none)."),
            QStringLiteral("kbps") },
        { QStringLiteral("download-window-start"),
            QStringLiteral("Hour downloads may start (0-23; -1: any hour)."), QStringLiteral("hour") },
        { QStringLiteral("download-window-end"), QStringLiteral("Hour downloads stop (0-23; -1: any hour)."),
            QStringLiteral("hour") },
        { QStringLiteral("proxy-mode"), QStringLiteral("Proxy: system, none or manual."),
            QStringLiteral("mode") },
        { QStringLiteral("proxy-host"), QStringLiteral("Host of the manual HTTP proxy."),
            QStringLiteral("host") },
        { QStringLiteral("proxy-port"), QStringLiteral("Port of the manual HTTP proxy."),
            QStringLiteral("port") },
        { QStringLiteral("config"), QStringLiteral("Settings file to read."), QStringLiteral("file") },
    });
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

    for (const Source &source : sources()) {
        const QString value = fromEnvironment(source.envName);
        if (value.isEmpty())
            continue;
        QString problem;
        if (source.apply(result, value, &problem))
            result.fromEnvironment << QString::fromLatin1(source.fileKey);
        else
            noteSetAside(result, source.fileKey,
                QStringLiteral("%1: %2").arg(QString::fromLatin1(source.envName), problem));
    }
    for (const Source &source : sources()) {
        if (!optionSet(source.option))
            continue;
        QString problem;
        if (!source.apply(result, parser.value(QString::fromLatin1(source.option)), &problem)) {
            why = QStringLiteral("--%1: %2").arg(QString::fromLatin1(source.option), problem);
            return false;
        }
        result.fromCommandLine << QString::fromLatin1(source.fileKey);
    }
    out = result;
    return true;
}
