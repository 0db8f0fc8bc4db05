#include "config/settings.h"

#include <QCommandLineParser>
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
                    *e = QStringLiteral("hardware decoding: \"%1\" is not a decoder name (auto-safe, no, ...)")
                             .arg(v);
                    return false;
                }
                s.hardwareDecoding = v.trimmed();
                return true;
            } },
        { "autoplayNextEpisode", "ORLAVO_AUTOPLAY_NEXT_EPISODE", "autoplay-next-episode",
            [](AppSettings &s, const QString &v, QString *e) {
                const QString t = v.trimmed().toLower();
                if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("on")) {
                    s.autoplayNextEpisode = true;
                } else if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("off")) {
                    s.autoplayNextEpisode = false;
                } else {
                    *e = QStringLiteral("autoplay next episode: \"%1\" is not true or false").arg(v);
                    return false;
                }
                return true;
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

void readConfigFile(const QString &path, AppSettings &out)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        out.configUnreadable = true;
        out.problems << QStringLiteral("%1: cannot read this settings file").arg(path);
        return;
    }
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError || !looksLikeText(path)) {
        // What still reads as a setting is used; the rest is ignored.
        out.configUnreadable = true;
        out.problems << QStringLiteral("%1: not a readable settings file").arg(path);
    }
    for (const Source &source : sources()) {
        const QString key = QString::fromLatin1(source.fileKey);
        if (!file.contains(key))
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
    out.configFile = path;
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
    s.storeFile = defaultConfigFile();
    return s;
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

std::unique_ptr<QSettings> AppSettings::openStore()
{
    return std::make_unique<QSettings>(current().storeFile, QSettings::IniFormat);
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
            QStringLiteral("Play the next episode at the end of one (true or false)."), QStringLiteral("on") },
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
    result.storeFile = configPath;
    if (QFileInfo::exists(configPath)) {
        readConfigFile(configPath, result);
    } else if (namedFile) {
        result.configUnreadable = true;
        result.problems << QStringLiteral("%1: no such settings file").arg(configPath);
    }

    for (const Source &source : sources()) {
        const QString value = fromEnvironment(source.envName);
        if (value.isEmpty())
            continue;
        QString problem;
        if (!source.apply(result, value, &problem))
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
    }
    out = result;
    return true;
}
