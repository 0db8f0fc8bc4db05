// Settings precedence: defaults < config file < state file < environment < options.
#include "config/settings.h"
#include "test_paths.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
// "NAME=value" pairs into an environment that holds nothing else.
QProcessEnvironment environmentOf(const QStringList &pairs)
{
    QProcessEnvironment env;
    for (const QString &pair : pairs)
        env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    return env;
}

// A choice of `s` in the config file's text form.
QString textOf(const AppSettings &s, const QString &key)
{
    if (key == QLatin1String("playbackSpeed"))
        return QString::number(s.playbackSpeed);
    if (key == QLatin1String("subtitleLanguages"))
        return s.subtitleLanguages.join(QLatin1Char(','));
    if (key == QLatin1String("subtitleColour"))
        return s.subtitleColour;
    if (key == QLatin1String("subtitleBox"))
        return s.subtitleBox ? QStringLiteral("true") : QStringLiteral("false");
    if (key == QLatin1String("hardwareDecoding"))
        return s.hardwareDecoding;
    if (key == QLatin1String("downloadFolder"))
        return s.downloadFolder;
    if (key == QLatin1String("downloadWindowStartHour"))
        return QString::number(s.downloadWindowStartHour);
    if (key == QLatin1String("downloadWindowEndHour"))
        return QString::number(s.downloadWindowEndHour);
    if (key == QLatin1String("proxyMode"))
        return s.proxyMode;
    if (key == QLatin1String("requestTimeoutMs"))
        return QString::number(s.requestTimeoutMs);
    if (key == QLatin1String("serviceUrl"))
        return s.serviceUrl;
    return QStringLiteral("?");
}

void writeFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}
} // namespace

class TestNetworkSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void precedence_data();
    void precedence();
    void malformedValues_data();
    void playbackSettings_data();
    void playbackSettings();
    void malformedValues();
    void badValuesAreSetAside_data();
    void badValuesAreSetAside();
    void savedValuesGoToTheStateFile_data();
    void savedValuesGoToTheStateFile();
    void choicesPrecedence_data();
    void choicesPrecedence();
    void stateFileHoldsOnlyChoices();
    void savedChoiceSurvivesARestart_data();
    void savedChoiceSurvivesARestart();
    void overriddenChoiceIsStoredForTheNextRun();
    void layoutFromFileEnvironmentOrOption_data();
    void layoutFromFileEnvironmentOrOption();
    void defaultsComeFromTheTable_data();
    void defaultsComeFromTheTable();
    void readmeAndManPageNameEverySetting_data();
    void readmeAndManPageNameEverySetting();

private:
    bool load(const QStringList &args, const QStringList &env, AppSettings &out, QString *error);

    QTemporaryDir m_home;
};

void TestNetworkSettings::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/state")));
    QCOMPARE(AppSettings::defaultConfigFile(), m_home.path() + QStringLiteral("/orlavo/orlavo.conf"));
}

void TestNetworkSettings::init()
{
    QFile::remove(AppSettings::defaultConfigFile());
    QFile::remove(m_home.path() + QStringLiteral("/other.conf"));
    QFile::remove(AppSettings::defaultStateFile());
}

bool TestNetworkSettings::load(
    const QStringList &args, const QStringList &env, AppSettings &out, QString *error)
{
    QCommandLineParser parser;
    AppSettings::addOptions(parser);
    if (!parser.parse(QStringList { QStringLiteral("orlavo") } + args)) {
        *error = parser.errorText();
        return false;
    }
    return AppSettings::load(parser, environmentOf(env), out, error);
}

void TestNetworkSettings::precedence_data()
{
    QTest::addColumn<QString>("defaultFile");
    QTest::addColumn<QString>("otherFile"); // at $XDG_CONFIG_HOME/other.conf
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("serviceUrl");
    QTest::addColumn<QString>("clientKey");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QString>("crashDsn");

    const QString file
        = QStringLiteral("serviceUrl=http://file.example:81/api\nclientKey=filekey\nrequestTimeoutMs=1000\n"
                         "crashReporterDsn=https://k@crash.example/1\n");
    const QString other = QStringLiteral("serviceUrl=http://other.example/\nrequestTimeoutMs=2000\n");

    QTest::newRow("defaults") << ""
                              << "" << QStringList() << QStringList() << "http://127.0.0.1:8750/"
                              << "orlavo2024" << 45000 << "";
    QTest::newRow("file over defaults, slash added")
        << file << "" << QStringList() << QStringList() << "http://file.example:81/api/"
        << "filekey" << 1000 << "https://k@crash.example/1";
    QTest::newRow("env over file") << file << ""
                                   << QStringList { "ORLAVO_SERVICE_URL=https://env.example",
                                          "ORLAVO_REQUEST_TIMEOUT=1500" }
                                   << QStringList() << "https://env.example/"
                                   << "filekey" << 1500 << "https://k@crash.example/1";
    QTest::newRow("options over env")
        << file << "" << QStringList { "ORLAVO_SERVICE_URL=https://env.example", "ORLAVO_CLIENT_KEY=envkey" }
        << QStringList { "--service-url", "http://opt.example:9/", "--request-timeout", "300" }
        << "http://opt.example:9/"
        << "envkey" << 300 << "https://k@crash.example/1";
    QTest::newRow("empty env is unset") << file << "" << QStringList { "ORLAVO_CLIENT_KEY=" } << QStringList()
                                        << "http://file.example:81/api/"
                                        << "filekey" << 1000 << "https://k@crash.example/1";
    QTest::newRow("env names the file")
        << file << other << QStringList { "ORLAVO_CONFIG=@other" } << QStringList() << "http://other.example/"
        << "orlavo2024" << 2000 << "";
    QTest::newRow("option names the file over env")
        << "" << other << QStringList { "ORLAVO_CONFIG=/nonexistent.conf" }
        << QStringList { "--config", "@other" } << "http://other.example/"
        << "orlavo2024" << 2000 << "";
    QTest::newRow("empty dsn option")
        << file << "" << QStringList() << QStringList { "--crash-dsn", "" } << "http://file.example:81/api/"
        << "filekey" << 1000 << "";
}

void TestNetworkSettings::precedence()
{
    QFETCH(QString, defaultFile);
    QFETCH(QString, otherFile);
    QFETCH(QStringList, env);
    QFETCH(QStringList, args);
    QFETCH(QString, serviceUrl);
    QFETCH(QString, clientKey);
    QFETCH(int, timeoutMs);
    QFETCH(QString, crashDsn);

    const QString otherPath = m_home.path() + QStringLiteral("/other.conf");
    if (!defaultFile.isEmpty())
        writeFile(AppSettings::defaultConfigFile(), defaultFile);
    if (!otherFile.isEmpty())
        writeFile(otherPath, otherFile);
    env.replaceInStrings(QStringLiteral("@other"), otherPath);
    args.replaceInStrings(QStringLiteral("@other"), otherPath);

    AppSettings s;
    QString error;
    QVERIFY2(load(args, env, s, &error), qPrintable(error));
    QCOMPARE(s.serviceUrl, serviceUrl);
    QCOMPARE(s.clientKey, clientKey);
    QCOMPARE(s.requestTimeoutMs, timeoutMs);
    QCOMPARE(s.crashReporterDsn, crashDsn);
    QCOMPARE(s.mediaUrl, QStringLiteral("http://127.0.0.1:8750/"));
}

void TestNetworkSettings::layoutFromFileEnvironmentOrOption_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("mobile"); // 1 mobile, 0 desktop, -1 refused

    QTest::newRow("default desktop") << "" << QStringList() << QStringList() << 0;
    QTest::newRow("file") << "layout=mobile\n" << QStringList() << QStringList() << 1;
    QTest::newRow("env over file") << "layout=mobile\n"
                                   << QStringList { "ORLAVO_LAYOUT=desktop" } << QStringList() << 0;
    QTest::newRow("option over env") << "" << QStringList { "ORLAVO_LAYOUT=desktop" }
                                     << QStringList { "--layout", "mobile" } << 1;
    QTest::newRow("case and blanks") << "" << QStringList { "ORLAVO_LAYOUT= Mobile " } << QStringList() << 1;
    QTest::newRow("unknown value") << "" << QStringList() << QStringList { "--layout", "tablet" } << -1;
}

void TestNetworkSettings::layoutFromFileEnvironmentOrOption()
{
    QFETCH(QString, file);
    QFETCH(QStringList, env);
    QFETCH(QStringList, args);
    QFETCH(int, mobile);
    if (!file.isEmpty())
        writeFile(AppSettings::defaultConfigFile(), file);
    AppSettings s;
    QString error;
    const bool loaded = load(args, env, s, &error);
    QCOMPARE(loaded, mobile >= 0);
    if (loaded)
        QCOMPARE(s.mobileLayout, mobile == 1);
    else
        QVERIFY2(error.contains(QStringLiteral("--layout")), qPrintable(error));
}

void TestNetworkSettings::malformedValues_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("mentions"); // the error names the option

    QTest::newRow("option url without scheme")
        << "" << QStringList() << QStringList { "--service-url", "example.com" } << "--service-url";
    QTest::newRow("option url ftp") << "" << QStringList() << QStringList { "--media-url", "ftp://x/" }
                                    << "--media-url";
    QTest::newRow("empty client key option")
        << "" << QStringList() << QStringList { "--client-key", " " } << "--client-key";
    QTest::newRow("option decoder name with a blank")
        << "" << QStringList() << QStringList { "--hardware-decoding", "vaapi copy" }
        << "--hardware-decoding";
}

void TestNetworkSettings::playbackSettings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("hwdec");
    QTest::addColumn<bool>("autoplay");
    QTest::newRow("defaults") << "" << QStringList() << "auto-safe" << true;
    QTest::newRow("file turns both off") << "hardwareDecoding=no\nautoplayNextEpisode=false\n"
                                         << QStringList() << "no" << false;
    QTest::newRow("option over file")
        << "hardwareDecoding=no\nautoplayNextEpisode=false\n"
        << QStringList { "--hardware-decoding", "auto-safe", "--autoplay-next-episode", "true" }
        << "auto-safe" << true;
}

void TestNetworkSettings::playbackSettings()
{
    QFETCH(QString, file);
    QFETCH(QStringList, args);
    QFETCH(QString, hwdec);
    QFETCH(bool, autoplay);
    if (!file.isEmpty())
        writeFile(AppSettings::defaultConfigFile(), file);
    AppSettings s;
    QString error;
    QVERIFY2(load(args, QStringList(), s, &error), qPrintable(error));
    QCOMPARE(s.hardwareDecoding, hwdec);
    QCOMPARE(s.autoplayNextEpisode, autoplay);
}

void TestNetworkSettings::malformedValues()
{
    QFETCH(QString, file);
    QFETCH(QStringList, env);
    QFETCH(QStringList, args);
    QFETCH(QString, mentions);

    if (!file.isEmpty())
        writeFile(AppSettings::defaultConfigFile(), file);
    AppSettings s = AppSettings::defaults();
    s.clientKey = QStringLiteral("untouched");
    QString error;
    QVERIFY(!load(args, env, s, &error));
    QVERIFY2(error.contains(mentions), qPrintable(error));
    QCOMPARE(s.clientKey, QStringLiteral("untouched"));
}

void TestNetworkSettings::savedValuesGoToTheStateFile_data()
{
    QTest::addColumn<bool>("filesExist");
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("toOther"); // $XDG_CONFIG_HOME/other.conf is read, else the documented file

    QTest::newRow("documented file") << true << QStringList() << QStringList() << false;
    QTest::newRow("no config file at all") << false << QStringList() << QStringList() << false;
    QTest::newRow("ORLAVO_CONFIG") << true << QStringList { "ORLAVO_CONFIG=@other" } << QStringList() << true;
    QTest::newRow("--config over ORLAVO_CONFIG") << true << QStringList { "ORLAVO_CONFIG=/nonexistent.conf" }
                                                 << QStringList { "--config", "@other" } << true;
}

// A value the program saves (the player's volume) lands in its own state
// file, whichever config file is read; the user's file keeps every byte,
// its comments and its layout included, and stays readable.
void TestNetworkSettings::savedValuesGoToTheStateFile()
{
    QFETCH(bool, filesExist);
    QFETCH(QStringList, env);
    QFETCH(QStringList, args);
    QFETCH(bool, toOther);

    const QString otherPath = m_home.path() + QStringLiteral("/other.conf");
    const QString text = QStringLiteral("# my own notes: the test service\n"
                                        "serviceUrl=http://file.example/\nclientKey=k,1\n\n"
                                        "; kept as I wrote it\n[player]\nvolume=80\n");
    if (filesExist) {
        writeFile(AppSettings::defaultConfigFile(), text);
        writeFile(otherPath, text);
    }
    env.replaceInStrings(QStringLiteral("@other"), otherPath);
    args.replaceInStrings(QStringLiteral("@other"), otherPath);

    AppSettings loaded;
    QString error;
    QVERIFY2(load(args, env, loaded, &error), qPrintable(error));
    QCOMPARE(loaded.stateFile, m_home.path() + QStringLiteral("/state/orlavo/state.conf"));
    AppSettings::setCurrent(loaded);
    const auto restore = qScopeGuard([] { AppSettings::setCurrent(AppSettings::defaults()); });
    // Until the program saves one, the value an earlier version left in the
    // config file is the one used.
    QCOMPARE(AppSettings::savedValue(QStringLiteral("player/volume"), 100).toInt(), filesExist ? 80 : 100);
    AppSettings::openStore()->setValue(QStringLiteral("player/volume"), 35);
    QCOMPARE(AppSettings::savedValue(QStringLiteral("player/volume"), 100).toInt(), 35);

    QCOMPARE(
        QSettings(loaded.stateFile, QSettings::IniFormat).value(QStringLiteral("player/volume")).toInt(), 35);
    for (const QString &path : { AppSettings::defaultConfigFile(), otherPath }) {
        QFile file(path);
        if (!filesExist) {
            QVERIFY(!file.exists());
            continue;
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), text);
    }
    QVERIFY(!QDir(m_home.path()).exists(QStringLiteral("Unknown Organization")));

    AppSettings again;
    QVERIFY2(load(args, env, again, &error), qPrintable(error));
    QCOMPARE(again.serviceUrl, loaded.serviceUrl);
    QCOMPARE(again.clientKey, loaded.clientKey);
    QCOMPARE(
        again.configFile, filesExist ? (toOther ? otherPath : AppSettings::defaultConfigFile()) : QString());
    if (filesExist)
        QCOMPARE(again.clientKey, QStringLiteral("k,1"));
}

// The viewer's choices: the state file over the config file, the
// environment and the command line over both, and where an overriding value
// came from is known.
void TestNetworkSettings::choicesPrecedence_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<double>("speed");
    QTest::addColumn<QString>("overriddenBy");
    QTest::addColumn<QStringList>("setAside");

    QTest::newRow("default") << ""
                             << "" << QStringList() << QStringList() << 1.0 << "" << QStringList();
    QTest::newRow("config file") << "playbackSpeed=1.25\n"
                                 << "" << QStringList() << QStringList() << 1.25 << "" << QStringList();
    QTest::newRow("state file over config file")
        << "playbackSpeed=1.25\n"
        << "playbackSpeed=1.5\n"
        << QStringList() << QStringList() << 1.5 << "" << QStringList();
    QTest::newRow("environment over state file") << ""
                                                 << "playbackSpeed=1.5\n"
                                                 << QStringList { "ORLAVO_PLAYBACK_SPEED=2" } << QStringList()
                                                 << 2.0 << "environment" << QStringList();
    QTest::newRow("command line over everything")
        << "playbackSpeed=1.25\n"
        << "playbackSpeed=1.5\n"
        << QStringList { "ORLAVO_PLAYBACK_SPEED=2" } << QStringList { "--playback-speed", "0.75" } << 0.75
        << "commandLine" << QStringList();
    QTest::newRow("bad state value keeps the config file's")
        << "playbackSpeed=1.25\n"
        << "playbackSpeed=fast\n"
        << QStringList() << QStringList() << 1.25 << "" << QStringList { "playbackSpeed" };
    QTest::newRow("bad environment value keeps the state file's")
        << ""
        << "playbackSpeed=1.5\n"
        << QStringList { "ORLAVO_PLAYBACK_SPEED=0" } << QStringList() << 1.5 << ""
        << QStringList { "playbackSpeed" };
}

void TestNetworkSettings::choicesPrecedence()
{
    QFETCH(QString, config);
    QFETCH(QString, state);
    QFETCH(QStringList, env);
    QFETCH(QStringList, args);
    QFETCH(double, speed);
    QFETCH(QString, overriddenBy);
    QFETCH(QStringList, setAside);

    if (!config.isEmpty())
        writeFile(AppSettings::defaultConfigFile(), config);
    if (!state.isEmpty())
        writeFile(AppSettings::defaultStateFile(), state);
    AppSettings s;
    QString error;
    QVERIFY2(load(args, env, s, &error), qPrintable(error));
    QCOMPARE(s.playbackSpeed, speed);
    QCOMPARE(s.overriddenBy(QStringLiteral("playbackSpeed")), overriddenBy);
    QCOMPARE(s.overriddenBy(QStringLiteral("serviceUrl")), QString());
    QCOMPARE(s.setAside, setAside);
}

// The state file holds only what the program writes there: a service
// address found in it is not taken.
void TestNetworkSettings::stateFileHoldsOnlyChoices()
{
    writeFile(AppSettings::defaultStateFile(),
        QStringLiteral("serviceUrl=http://state.example/\nclientKey=fromstate\nsubtitleSize=2\n"));
    AppSettings s;
    QString error;
    QVERIFY2(load({}, {}, s, &error), qPrintable(error));
    QCOMPARE(s.serviceUrl, QStringLiteral("http://127.0.0.1:8750/"));
    QCOMPARE(s.clientKey, QStringLiteral("orlavo2024"));
    QCOMPARE(s.subtitleSize, 2);
}

// A choice saved in one run is the value of the next; the config file is
// never written; a refused value changes nothing.
void TestNetworkSettings::savedChoiceSurvivesARestart_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("readBack"); // the field after the restart, as text

    QTest::newRow("speed") << "playbackSpeed"
                           << "1.5" << true << "1.5";
    QTest::newRow("languages with a comma") << "subtitleLanguages"
                                            << "en, fa" << true << "en,fa";
    QTest::newRow("colour") << "subtitleColour"
                            << "Yellow" << true << "yellow";
    QTest::newRow("box off") << "subtitleBox"
                             << "false" << true << "false";
    QTest::newRow("hardware decoding off") << "hardwareDecoding"
                                           << "no" << true << "no";
    QTest::newRow("download folder") << "downloadFolder"
                                     << "/srv/films/" << true << "/srv/films";
    QTest::newRow("download folder back to default") << "downloadFolder"
                                                     << "" << true << "";
    QTest::newRow("window hour") << "downloadWindowStartHour"
                                 << "23" << true << "23";
    QTest::newRow("manual proxy") << "proxyMode"
                                  << "manual" << true << "manual";
    QTest::newRow("time-out") << "requestTimeoutMs"
                              << "20000" << true << "20000";
    QTest::newRow("hour out of range") << "downloadWindowEndHour"
                                       << "24" << false << "-1";
    QTest::newRow("relative folder") << "downloadFolder"
                                     << "films" << false << "";
    QTest::newRow("unknown proxy mode") << "proxyMode"
                                        << "socks" << false << "system";
    QTest::newRow("not a choice") << "serviceUrl"
                                  << "http://x.example/" << false << "http://127.0.0.1:8750/";
}

void TestNetworkSettings::savedChoiceSurvivesARestart()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    QFETCH(QString, readBack);

    const QByteArray config = "# the viewer's own comment\nclientKey=mine\n";
    writeFile(AppSettings::defaultConfigFile(), QString::fromUtf8(config));
    AppSettings first;
    QString error;
    QVERIFY2(load({}, {}, first, &error), qPrintable(error));
    AppSettings::setCurrent(first);
    const auto restore = qScopeGuard([] { AppSettings::setCurrent(AppSettings::defaults()); });

    QCOMPARE(AppSettings::saveChoice(key, value, &error), accepted);
    QCOMPARE(error.isEmpty(), accepted);
    QCOMPARE(textOf(AppSettings::current(), key), readBack);

    AppSettings next;
    QVERIFY2(load({}, {}, next, &error), qPrintable(error));
    QCOMPARE(textOf(next, key), readBack);
    QVERIFY(next.setAside.isEmpty());
    QFile file(AppSettings::defaultConfigFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), config);
}

// A choice overridden for this run is stored for the next one but the
// run keeps the override.
void TestNetworkSettings::overriddenChoiceIsStoredForTheNextRun()
{
    AppSettings first;
    QString error;
    QVERIFY2(load({ "--subtitle-size", "0" }, {}, first, &error), qPrintable(error));
    AppSettings::setCurrent(first);
    const auto restore = qScopeGuard([] { AppSettings::setCurrent(AppSettings::defaults()); });
    QVERIFY(AppSettings::saveChoice(QStringLiteral("subtitleSize"), QStringLiteral("2"), &error));
    QCOMPARE(AppSettings::current().subtitleSize, 0);

    AppSettings next;
    QVERIFY2(load({}, {}, next, &error), qPrintable(error));
    QCOMPARE(next.subtitleSize, 2);
}

// A bad value in the file or the environment, or a file that is not one,
// never stops the start: the value before it stays, and the notice names
// the setting (or the file).
void TestNetworkSettings::badValuesAreSetAside_data()
{
    QTest::addColumn<QByteArray>("file"); // written as bytes; "@dir": the path is a folder
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("setAside");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<QString>("serviceUrl");
    QTest::addColumn<int>("timeoutMs");

    const QString fallback = QStringLiteral("http://127.0.0.1:8750/");
    QTest::newRow("file url not a url")
        << QByteArray("serviceUrl=not a url\n") << QStringList() << QStringList()
        << QStringList { "serviceUrl" } << false << fallback << 45000;
    QTest::newRow("file time-out zero, the good value beside it kept")
        << QByteArray("requestTimeoutMs=0\nserviceUrl=http://file.example/\n") << QStringList()
        << QStringList() << QStringList { "requestTimeoutMs" } << false << "http://file.example/" << 45000;
    QTest::newRow("file negative time-out and bad autoplay")
        << QByteArray("requestTimeoutMs=-5\nautoplayNextEpisode=maybe\n") << QStringList() << QStringList()
        << QStringList { "requestTimeoutMs", "autoplayNextEpisode" } << false << fallback << 45000;
    QTest::newRow("env time-out text keeps the file's")
        << QByteArray("requestTimeoutMs=1000\n") << QStringList { "ORLAVO_REQUEST_TIMEOUT=soon" }
        << QStringList() << QStringList { "requestTimeoutMs" } << false << fallback << 1000;
    QTest::newRow("env url and a good option over it")
        << QByteArray() << QStringList { "ORLAVO_SERVICE_URL=ftp://x/" }
        << QStringList { "--request-timeout", "300" } << QStringList { "serviceUrl" } << false << fallback
        << 300;
    QTest::newRow("config path is a folder")
        << QByteArray("@dir") << QStringList() << QStringList() << QStringList() << true << fallback << 45000;
    QTest::newRow("named file missing")
        << QByteArray() << QStringList() << QStringList { "--config", "/nonexistent/x.conf" } << QStringList()
        << true << fallback << 45000;
    QTest::newRow("binary garbage") << QByteArray("\x7f"
                                                  "ELF\x02\x01\0\0\xff\xfe=\x80\x81\n\0\0[\xc3\n",
        19) << QStringList() << QStringList()
                                    << QStringList() << true << fallback << 45000;
    QTest::newRow("garbage after a good line")
        << QByteArray("requestTimeoutMs=2000\n\0\xff\xfe\x80garbage\n", 34) << QStringList() << QStringList()
        << QStringList() << true << fallback << 2000;
}

void TestNetworkSettings::badValuesAreSetAside()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, env);
    QFETCH(QStringList, args);
    QFETCH(QStringList, setAside);
    QFETCH(bool, unreadable);
    QFETCH(QString, serviceUrl);
    QFETCH(int, timeoutMs);

    const QString path = AppSettings::defaultConfigFile();
    auto cleanUp = qScopeGuard([&] { QDir(path).removeRecursively(); });
    if (file == "@dir") {
        QVERIFY(QDir().mkpath(path));
    } else if (!file.isEmpty()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(file);
    }
    AppSettings s;
    QString error;
    QVERIFY2(load(args, env, s, &error), qPrintable(error));
    QCOMPARE(s.setAside, setAside);
    QCOMPARE(s.configUnreadable, unreadable);
    QCOMPARE(s.serviceUrl, serviceUrl);
    QCOMPARE(s.requestTimeoutMs, timeoutMs);
    QCOMPARE(s.problems.isEmpty(), setAside.isEmpty() && !unreadable);
    const QString notice = s.notice();
    QVERIFY(!notice.isEmpty());
    for (const QString &key : setAside)
        QVERIFY2(notice.contains(key), qPrintable(notice));
    if (setAside.size() == 1 && !unreadable)
        QCOMPARE(
            notice, QStringLiteral("تنظیم %1 نامعتبر است؛ مقدار پیش فرض به کار رفت.").arg(setAside.first()));
    if (unreadable)
        QVERIFY2(notice.contains(QStringLiteral("فایل تنظیمات خوانده نشد")), qPrintable(notice));
}

void TestNetworkSettings::defaultsComeFromTheTable_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultText");
    for (const AppSettings::Key &key : AppSettings::keys())
        QTest::newRow(qPrintable(key.key)) << key.key << key.defaultText;
}

// The table's default is what a start with nothing set has, and a bare
// AppSettings (as tests make one) agrees with it but for the service's
// addresses and key, which it leaves empty.
void TestNetworkSettings::defaultsComeFromTheTable()
{
    QFETCH(QString, key);
    QFETCH(QString, defaultText);
    AppSettings loaded;
    QString error;
    QVERIFY2(load({}, {}, loaded, &error), qPrintable(error));
    QCOMPARE(loaded.text(key), defaultText);
    QCOMPARE(AppSettings::defaults().text(key), defaultText);
    static const QStringList leftEmpty { QStringLiteral("serviceUrl"), QStringLiteral("mediaUrl"),
        QStringLiteral("clientKey"), QStringLiteral("probeHost") };
    QCOMPARE(AppSettings().text(key), leftEmpty.contains(key) ? QString() : defaultText);
}

namespace {
QString sourceFile(const QString &relative)
{
    QFile file(QString::fromUtf8(kTestDataDir) + QStringLiteral("/../../") + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The text of `document` from the first line starting with `start` to the
// first line after it starting with `end`.
QString section(const QString &document, const QString &start, const QString &end)
{
    const qsizetype from = document.indexOf(QLatin1Char('\n') + start);
    if (from < 0)
        return {};
    const qsizetype to = document.indexOf(QLatin1Char('\n') + end, from + 1);
    return document.mid(from, to < 0 ? -1 : to - from);
}
} // namespace

void TestNetworkSettings::readmeAndManPageNameEverySetting_data()
{
    QTest::addColumn<int>("index"); // in AppSettings::keys()
    for (int i = 0; i < AppSettings::keys().size(); ++i)
        QTest::newRow(qPrintable(AppSettings::keys().at(i).key)) << i;
}

// Each setting's names and default stand in the README's settings table,
// its key among the config file's and, when the app saves it, the state
// file's; the man page names its option, variable and key.
void TestNetworkSettings::readmeAndManPageNameEverySetting()
{
    QFETCH(int, index);
    const AppSettings::Key key = AppSettings::keys().at(index);
    const QString readme = sourceFile(QStringLiteral("README.md"));
    const QString settings = section(readme, QStringLiteral("## Settings"), QStringLiteral("## "));
    QVERIFY(!settings.isEmpty());
    const auto code = [](const QString &text) { return QLatin1Char('`') + text + QLatin1Char('`'); };

    QString row;
    for (const QString &line : settings.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('|')) && line.contains(code(QStringLiteral("--") + key.option)))
            row = line;
    }
    QVERIFY2(!row.isEmpty(), "no row of the README's settings table names the option");
    QVERIFY2(row.contains(code(key.environment)), qPrintable(row));
    if (!key.defaultText.isEmpty())
        QVERIFY2(row.contains(code(key.defaultText)), qPrintable(row));

    const QString configKeys = section(settings, QStringLiteral("The config file"), QStringLiteral("\n"));
    QVERIFY2(configKeys.contains(code(key.key)), qPrintable(configKeys));
    const qsizetype stateFrom = settings.indexOf(QStringLiteral("The state file holds only"));
    QVERIFY(stateFrom >= 0);
    const QString stateKeys
        = settings.mid(stateFrom, settings.indexOf(QStringLiteral(");"), stateFrom) - stateFrom);
    QCOMPARE(stateKeys.contains(code(key.key)), key.savedByApp);

    const QString man = sourceFile(QStringLiteral("packaging/man/orlavo.1"));
    const QString options = section(man, QStringLiteral(".SH OPTIONS"), QStringLiteral(".SH "));
    QVERIFY2(options.contains(QStringLiteral("\\-\\-")
                 + QString(key.option).replace(QLatin1Char('-'), QStringLiteral("\\-"))),
        "the man page's options leave it out");
    QVERIFY2(
        section(man, QStringLiteral(".SH ENVIRONMENT"), QStringLiteral(".SH ")).contains(key.environment),
        "the man page's environment leaves it out");
    const QString files
        = section(man, QStringLiteral(".I $XDG_CONFIG_HOME/orlavo/orlavo.conf"), QStringLiteral(".TP"));
    QVERIFY2(files.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(key.key))), qPrintable(files));
}

QTEST_GUILESS_MAIN(TestNetworkSettings)
#include "test_network_settings.moc"
