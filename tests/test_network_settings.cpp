// Settings precedence: defaults < config file < environment < options.
#include "config/settings.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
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
    void savedValuesGoToTheSettingsFile_data();
    void savedValuesGoToTheSettingsFile();
    void layoutFromFileEnvironmentOrOption_data();
    void layoutFromFileEnvironmentOrOption();

private:
    bool load(const QStringList &args, const QStringList &env, AppSettings &out, QString *error);

    QTemporaryDir m_home;
};

void TestNetworkSettings::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
    QCOMPARE(AppSettings::defaultConfigFile(), m_home.path() + QStringLiteral("/orlavo/orlavo.conf"));
}

void TestNetworkSettings::init()
{
    QFile::remove(AppSettings::defaultConfigFile());
    QFile::remove(m_home.path() + QStringLiteral("/other.conf"));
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
    QTest::newRow("env over file") << "layout=mobile\n" << QStringList { "ORLAVO_LAYOUT=desktop" } << QStringList() << 0;
    QTest::newRow("option over env")
        << "" << QStringList { "ORLAVO_LAYOUT=desktop" } << QStringList { "--layout", "mobile" } << 1;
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
        << "" << QStringList() << QStringList { "--hardware-decoding", "vaapi copy" } << "--hardware-decoding";
}

void TestNetworkSettings::playbackSettings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("hwdec");
    QTest::addColumn<bool>("autoplay");
    QTest::newRow("defaults") << "" << QStringList() << "auto-safe" << true;
    QTest::newRow("file turns both off") << "hardwareDecoding=no\nautoplayNextEpisode=false\n" << QStringList()
                                         << "no" << false;
    QTest::newRow("option over file")
        << "hardwareDecoding=no\nautoplayNextEpisode=false\n"
        << QStringList { "--hardware-decoding", "auto-safe", "--autoplay-next-episode", "true" } << "auto-safe" << true;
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

void TestNetworkSettings::savedValuesGoToTheSettingsFile_data()
{
    QTest::addColumn<bool>("filesExist");
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("toOther"); // $XDG_CONFIG_HOME/other.conf, else the documented file

    QTest::newRow("documented file") << true << QStringList() << QStringList() << false;
    QTest::newRow("documented file made when missing") << false << QStringList() << QStringList() << false;
    QTest::newRow("ORLAVO_CONFIG") << true << QStringList { "ORLAVO_CONFIG=@other" } << QStringList() << true;
    QTest::newRow("--config over ORLAVO_CONFIG")
        << true << QStringList { "ORLAVO_CONFIG=/nonexistent.conf" } << QStringList { "--config", "@other" }
        << true;
}

// A value the program saves (the player's volume) lands in the one settings
// file that is read, and saving it leaves the other settings readable.
void TestNetworkSettings::savedValuesGoToTheSettingsFile()
{
    QFETCH(bool, filesExist);
    QFETCH(QStringList, env);
    QFETCH(QStringList, args);
    QFETCH(bool, toOther);

    const QString otherPath = m_home.path() + QStringLiteral("/other.conf");
    const QString text = QStringLiteral("serviceUrl=http://file.example/\nclientKey=k,1\n");
    if (filesExist) {
        writeFile(AppSettings::defaultConfigFile(), text);
        writeFile(otherPath, text);
    }
    env.replaceInStrings(QStringLiteral("@other"), otherPath);
    args.replaceInStrings(QStringLiteral("@other"), otherPath);

    AppSettings loaded;
    QString error;
    QVERIFY2(load(args, env, loaded, &error), qPrintable(error));
    const QString expected = toOther ? otherPath : AppSettings::defaultConfigFile();
    QCOMPARE(loaded.storeFile, expected);
    AppSettings::setCurrent(loaded);
    const auto restore = qScopeGuard([] { AppSettings::setCurrent(AppSettings::defaults()); });
    AppSettings::openStore()->setValue(QStringLiteral("player/volume"), 35);

    QCOMPARE(QSettings(expected, QSettings::IniFormat).value(QStringLiteral("player/volume")).toInt(), 35);
    const QString unused = toOther ? AppSettings::defaultConfigFile() : otherPath;
    QVERIFY(!QSettings(unused, QSettings::IniFormat).contains(QStringLiteral("player/volume")));
    QVERIFY(!QDir(m_home.path()).exists(QStringLiteral("Unknown Organization")));

    AppSettings again;
    QVERIFY2(load(args, env, again, &error), qPrintable(error));
    QCOMPARE(again.serviceUrl, loaded.serviceUrl);
    QCOMPARE(again.clientKey, loaded.clientKey);
    if (filesExist)
        QCOMPARE(again.clientKey, QStringLiteral("k,1"));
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

QTEST_GUILESS_MAIN(TestNetworkSettings)
#include "test_network_settings.moc"
