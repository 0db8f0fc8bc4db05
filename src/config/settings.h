#pragma once
// The program's settings. Defaults point at the bundled stand-in service on
// loopback; the user's config file overrides them, then the state file, then
// the environment, then the command line (see README). Every setting is one
// row of the table in settings.cpp: its names, type, default and whether the
// program saves it; the loader, the saver and the options all read that row.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QCommandLineParser;
class QSettings;

struct AppSettings {
    // The field initialisers are a bare AppSettings (tests fill in what they
    // need); defaults() holds the table's defaults, service address included.
    QString serviceUrl; // ends with "/"
    QString mediaUrl; // ends with "/"
    QString clientKey;
    QString crashReporterDsn; // empty: reports stay on disk
    QString probeHost;
    // The phone-shaped screen set ("layout = mobile") instead of the desktop one.
    bool mobileLayout = false;
    int requestTimeoutMs = 45000;
    // A service reply (or `decode` input) larger than this is refused as it
    // streams in.
    qint64 maxReplyBytes = 32LL * 1024 * 1024;
    // The engine's "hwdec": "auto-safe" tries a hardware decoder and falls
    // back to software; "no" always decodes in software.
    QString hardwareDecoding = QStringLiteral("auto-safe");
    // At the end of an episode the next one of its season plays after a countdown.
    bool autoplayNextEpisode = true;
    // Chosen on the preferences page; saved to the program's state file.
    bool rememberPosition = true;
    double playbackSpeed = 1.0;
    bool subtitlesByDefault = true;
    QStringList subtitleLanguages { QStringLiteral("fa") };
    int subtitleSize = 1; // 0 small, 1 the player's usual size, 2 large
    QString subtitleColour = QStringLiteral("white"); // "white" or "yellow"
    bool subtitleBox = true; // translucent box behind the text
    bool audioOriginalFirst = false; // false: a Persian dub is picked first
    QString downloadFolder; // empty: the application support folder
    int downloadRateLimitKBps = 0; // 0: no cap
    int downloadWindowStartHour = -1; // -1: any hour
    int downloadWindowEndHour = -1;
    QString proxyMode = QStringLiteral("system"); // "system", "none" or "manual"
    QString proxyHost;
    int proxyPort = 0;
    QString configFile; // the file actually read, if any
    // The program's own file for what it saves itself (the player's volume,
    // the viewer's choices): defaultStateFile(). The user's config file is
    // only ever read.
    QString stateFile;
    // The keys (as in the config file) whose value this run came from the
    // environment or the command line: the preferences page says so.
    QStringList fromEnvironment;
    QStringList fromCommandLine;
    // What load() set aside and started without: each bad value of the
    // config file or the environment (by its key in the file, e.g.
    // "serviceUrl"), replaced by the value before it, and a config file that
    // could not be read as a whole. `problems` says each in English.
    QStringList setAside;
    bool configUnreadable = false;
    QStringList problems;

    // The one Persian notice the app shows for the above; empty when nothing
    // was set aside.
    QString notice() const;

    // The settings of this process, as loaded by load() (defaults until then).
    static const AppSettings &current();
    static void setCurrent(const AppSettings &settings);

    // Where the value of `key` came from this run when not from a file:
    // "environment", "commandLine" or "" (a file or the default).
    QString overriddenBy(const QString &key) const;

    // One setting's names, as the table holds them.
    struct Key {
        QString key; // in the config file and the state file
        QString environment; // ORLAVO_...
        QString option; // the command-line option without "--"
        QString defaultText; // the default in the config file's text form
        bool savedByApp = false; // a choice of choiceKeys()
    };
    static QList<Key> keys();
    // The setting `key` in the config file's text form; empty for an unknown key.
    QString text(const QString &key) const;

    // Adds one option per setting of keys() and --config to a parser.
    static void addOptions(QCommandLineParser &parser);
    // Defaults < config file < state file < environment < parsed options. A bad value of
    // the file or the environment, or a file that cannot be read, is set
    // aside (see setAside); only a malformed option fills an error text and
    // returns false.
    static bool load(const QCommandLineParser &parser, AppSettings &out, QString *error);
    // The same with a given environment instead of the process's.
    static bool load(const QCommandLineParser &parser, const QProcessEnvironment &environment,
        AppSettings &out, QString *error);
    // The config file read when neither --config nor ORLAVO_CONFIG names one.
    static QString defaultConfigFile();
    // $XDG_STATE_HOME/orlavo/state.conf.
    static QString defaultStateFile();
    static AppSettings defaults();

    // The current settings' stateFile opened for saved values. Never use a bare
    // QSettings: without an organisation name it writes to "Unknown Organization/".
    static std::unique_ptr<QSettings> openStore();
    // A value the program saved: from the state file, else from the config
    // file (where an earlier version saved it), else `fallback`.
    static QVariant savedValue(const QString &key, const QVariant &fallback);
    // The keys the viewer may choose (the preferences page): they are read
    // from the state file too.
    static const QStringList &choiceKeys();
    // The viewer chose `value` (in the config file's text form) for the
    // choice `key`: checked as a config file's value would be, stored in the
    // state file and made current, unless the environment or the command
    // line set it for this run (then only stored). False with a reason when
    // the value is not one the key takes (nothing changes then).
    static bool saveChoice(const QString &key, const QString &value, QString *error = nullptr);
};
