// The preferences page's state: what the viewer chooses is saved at once and
// is there after a restart, typed values are checked, a value set by the
// environment or the command line stays for the run, and the proxy reaches
// requests at once.
#include "config/settings.h"
#include "core/network/network_proxy.h"
#include "features/main/presentation/settings/settings_page_state.h"

#include <QCommandLineParser>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The settings a start with these command-line options would have.
AppSettings started(const QStringList &args = {}, const QProcessEnvironment &env = {})
{
    // Called without arguments this acts as a restart: no options and no variables, so what
    // differs from the defaults can only come from saved files.
    QCommandLineParser parser;
    AppSettings::addOptions(parser);
    // The program name goes first because the parser does not read the first element as an option.
    if (!parser.parse(QStringList { QStringLiteral("orlavo") } + args))
        qFatal("bad test options");
    AppSettings s;
    QString error;
    if (!AppSettings::load(parser, env, s, &error))
        qFatal("load: %s", qPrintable(error));
    return s;
}

// A proxy that answers every request with "proxied" and keeps the request
// lines it was sent.
class RecordingProxy : public QObject {
public:
    RecordingProxy()
    {
        // Connected before listen is called, so no connection can arrive unnoticed.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so all of them are taken until
            // the server returns null.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request can arrive in pieces, so the bytes are gathered for each socket
                    // until the blank line that ends the headers.
                    m_buffer[socket] += socket->readAll();
                    if (!m_buffer[socket].contains("\r\n\r\n"))
                        return;
                    requestLines << QString::fromLatin1(
                        m_buffer[socket].left(m_buffer[socket].indexOf("\r\n")));
                    // The stated length of 7 must match the body "proxied", or the client would
                    // wait for more or cut it short.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\nproxied");
                    // Closes only after the pending reply has been written out.
                    socket->disconnectFromHost();
                });
                // The socket cannot be deleted directly inside its own signal, so that is left to
                // the event loop.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system choose a free port, so parallel runs do not collide. The chosen
        // one is read through port().
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }
    QStringList requestLines;

private:
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffer;
};

QByteArray fetch(QNetworkAccessManager &manager, const QString &url)
{
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
    // The reply finishes from the event loop and not inside get(), so a spy made right afterwards
    // does not miss the signal.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // Waiting runs the event loop, which also serves RecordingProxy in this same thread. A
    // blocking wait would keep the proxy from ever answering.
    if (!finished.wait(10000))
        reply->abort();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}
} // namespace

// The tests drive SettingsPageState directly, without QML, and then call started() to see what a
// new start would read back. The current AppSettings and the applied NetworkProxy are process-wide
// and the state file lies under m_home, so init and cleanup restore them around every data row.
class TestSettingsPageState : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Redirected before the first settings are loaded, so the user's own files are neither
        // read nor written.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/config")));
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/state")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/data")));
    }
    void init()
    {
        // The file goes first and the settings are loaded second. The other way round, the choices
        // of the test before would still be in force.
        QFile::remove(AppSettings::defaultStateFile());
        AppSettings::setCurrent(started());
    }
    void cleanup()
    {
        AppSettings::setCurrent(AppSettings::defaults());
        // A proxy applied by one test would otherwise carry the requests of the next.
        NetworkProxy::apply(QStringLiteral("system"), {}, 0);
    }

    // Each entry changed on the page is read back by the next start.
    void choicesSurviveARestart_data()
    {
        // Each row names the page's property, a value that must differ from the default, and the
        // key it is stored under. The property and the key can have different names.
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("key");

        QTest::newRow("hardware decoding off")
            << QByteArray("hardwareDecoding") << QVariant(false) << "hardwareDecoding";
        QTest::newRow("no next episode")
            << QByteArray("autoplayNextEpisode") << QVariant(false) << "autoplayNextEpisode";
        QTest::newRow("forget positions")
            << QByteArray("rememberPosition") << QVariant(false) << "rememberPosition";
        // The page holds a position in its list of speeds, while the file holds the speed itself,
        // so position 4 is stored under playbackSpeed.
        QTest::newRow("speed 1.5") << QByteArray("speedIndex") << QVariant(4) << "playbackSpeed";
        QTest::newRow("subtitles off")
            << QByteArray("subtitlesByDefault") << QVariant(false) << "subtitlesByDefault";
        QTest::newRow("English first") << QByteArray("languageIndex") << QVariant(2) << "subtitleLanguages";
        QTest::newRow("large text") << QByteArray("subtitleSize") << QVariant(2) << "subtitleSize";
        QTest::newRow("yellow") << QByteArray("subtitleYellow") << QVariant(true) << "subtitleColour";
        QTest::newRow("no box") << QByteArray("subtitleBox") << QVariant(false) << "subtitleBox";
        QTest::newRow("original audio")
            << QByteArray("audioOriginalFirst") << QVariant(true) << "audioOriginalFirst";
        QTest::newRow("from 1 at night")
            << QByteArray("downloadWindowStartHour") << QVariant(1) << "downloadWindowStartHour";
        // Midnight as the end hour is 0, which must be kept as a real choice and not be taken for
        // a missing value.
        QTest::newRow("until midnight")
            << QByteArray("downloadWindowEndHour") << QVariant(0) << "downloadWindowEndHour";
        QTest::newRow("no proxy") << QByteArray("proxyMode") << QVariant(QStringLiteral("none"))
                                  << "proxyMode";
    }
    void choicesSurviveARestart()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(QString, key);

        SettingsPageState page;
        QSignalSpy stored(&page, &SettingsPageState::choiceChanged);
        const QVariant before = page.property(property);
        // Guards the row itself: a value equal to the default would store nothing and prove
        // nothing.
        QVERIFY(before != value);
        // setProperty returns true only for a declared property, so a misspelt name in a row fails
        // here instead of quietly making a dynamic one.
        QVERIFY(page.setProperty(property, value));
        QCOMPARE(page.property(property), value);
        // One change gives exactly one signal, and its first argument is the key that was stored.
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().first().toString(), key);
        // Setting what is already chosen stores nothing.
        QVERIFY(page.setProperty(property, value));
        QCOMPARE(stored.size(), 1);

        // Loads the settings afresh, so the next page object shows what reached the disk and not
        // what was left in memory.
        AppSettings::setCurrent(started());
        SettingsPageState restarted;
        QCOMPARE(restarted.property(property), value);
        QVERIFY(QSettings(AppSettings::defaultStateFile(), QSettings::IniFormat).contains(key));
        // The page writes to the state file alone. The configuration file must not come into being
        // through a choice made here.
        QVERIFY(!QFile::exists(AppSettings::defaultConfigFile()));
    }

    // Typed entries take Persian digits, refuse what is not a value with a
    // Persian reason, and keep the value before.
    void typedEntries_data()
    {
        // The entry picks the setter, and after is the value expected both at once and after a
        // restart. For a refused text that is the value from before, which is the default because
        // init starts afresh.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("after");

        QTest::newRow("rate in Persian digits")
            << "rate"
            << "۵۱۲" << true << QByteArray("downloadRateLimitKBps") << QVariant(512);
        // A text of blanks alone counts as empty and is accepted as 0.
        QTest::newRow("empty rate is no cap")
            << "rate"
            << " " << true << QByteArray("downloadRateLimitKBps") << QVariant(0);
        QTest::newRow("negative rate") << "rate"
                                       << "-4" << false << QByteArray("downloadRateLimitKBps") << QVariant(0);
        QTest::newRow("rate in words")
            << "rate"
            << "fast" << false << QByteArray("downloadRateLimitKBps") << QVariant(0);
        QTest::newRow("time-out in seconds")
            << "timeout"
            << "30" << true << QByteArray("requestTimeoutSeconds") << QVariant(30);
        // Zero is refused here although the rate accepts it, and the default of 45 seconds stays.
        QTest::newRow("time-out zero") << "timeout"
                                       << "0" << false << QByteArray("requestTimeoutSeconds") << QVariant(45);
        QTest::newRow("proxy port") << "proxy"
                                    << "127.0.0.1:۸۰۸۰" << true << QByteArray("proxyPort") << QVariant(8080);
        // Port numbers end at 65535, so 70000 is refused and the port stays 0.
        QTest::newRow("proxy port too large")
            << "proxy"
            << "127.0.0.1:70000" << false << QByteArray("proxyPort") << QVariant(0);
        // Splitting at the colon leaves an empty host, which is refused even though the port is
        // valid.
        QTest::newRow("proxy without host") << "proxy"
                                            << ":8080" << false << QByteArray("proxyPort") << QVariant(0);
        QTest::newRow("proxy host with a slash")
            << "proxy"
            << "a/b:8080" << false << QByteArray("proxyPort") << QVariant(0);
    }
    void typedEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, after);

        SettingsPageState page;
        bool result = false;
        if (entry == QLatin1String("rate"))
            result = page.setDownloadRateLimitText(text);
        else if (entry == QLatin1String("timeout"))
            result = page.setRequestTimeoutText(text);
        else
            result = page.setManualProxy(text.section(u':', 0, 0), text.section(u':', 1));
        QCOMPARE(result, accepted);
        // The message is empty exactly when the text was accepted, so the page can use it alone to
        // decide whether to show an error.
        QCOMPARE(page.inputError().isEmpty(), accepted);
        // Persian letters start at 0x0600, while Latin ones lie far below, so the first character
        // is enough to tell the languages apart.
        if (!accepted) {
            // Said in Persian, for the viewer.
            QVERIFY2(page.inputError().front().unicode() >= 0x0600, qPrintable(page.inputError()));
        }
        QCOMPARE(page.property(property), after);
        // A refused text must not have reached the file either, so the restart is checked for both
        // outcomes.
        AppSettings::setCurrent(started());
        QCOMPARE(SettingsPageState().property(property), after);
    }

    // An entry set from the environment or the command line says so and is
    // not changed by the page.
    void overriddenEntries_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<QString>("says");

        // Both rows fix the colour to white, once by option and once by variable. The note has to
        // name the right one of the two.
        QTest::newRow("command line")
            << QStringList { "--subtitle-colour", "white" } << QStringList() << "خط فرمان";
        QTest::newRow("environment") << QStringList() << QStringList { "ORLAVO_SUBTITLE_COLOUR=white" }
                                     << "متغیر محیطی";
    }
    void overriddenEntries()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, env);
        QFETCH(QString, says);

        QProcessEnvironment environment;
        // Each pair is split at its first equals sign, so "ORLAVO_SUBTITLE_COLOUR=white" becomes
        // that name with the value "white".
        for (const QString &pair : env)
            environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        AppSettings::setCurrent(started(args, environment));
        QStringList saved;
        SettingsPageState::Backend backend;
        // Stands in for the real saving and records each attempt, so the list shows what the page
        // tried to store. It returns true, so the page takes every save as done.
        backend.save = [&saved](const QString &key, const QString &value, QString *) {
            saved << key + u'=' + value;
            return true;
        };
        SettingsPageState page(backend);
        QVERIFY2(page.overrideNote(QStringLiteral("subtitleColour")).contains(says),
            qPrintable(page.overrideNote(QStringLiteral("subtitleColour"))));
        QVERIFY(page.overrideNote(QStringLiteral("subtitleSize")).isEmpty());
        // White is held from outside, so asking for yellow must change nothing that the page
        // reports.
        page.setSubtitleYellow(true);
        QVERIFY(!page.subtitleYellow());
        page.setSubtitleSize(0);
        // The size was saved and the colour was not even attempted, so an override blocks its own
        // entry and no other.
        QCOMPARE(saved, QStringList { QStringLiteral("subtitleSize=0") });
    }

    // The manual proxy carries the program's next request; "none" and
    // "system" take it off again; loopback never goes through it.
    void proxyReachesRequestsAtOnce()
    {
        RecordingProxy proxy;
        QVERIFY(proxy.port() != 0);
        // Made before the mode changes and kept, so the request below shows that an existing
        // manager picks up the new proxy.
        QNetworkAccessManager manager;
        SettingsPageState page;

        page.setProxyMode(QStringLiteral("manual"));
        // No host and port yet: still the system's.
        QVERIFY(NetworkProxy::forUrl(QStringLiteral("http://films.invalid/")).port() != proxy.port());
        // The mode is already manual, so giving a host and port is enough to bring the proxy into
        // effect.
        QVERIFY(page.setManualProxy(QStringLiteral("127.0.0.1"), QString::number(proxy.port())));
        // Names under .invalid are reserved and never resolve, so the body "proxied" can only have
        // come through the proxy.
        QCOMPARE(fetch(manager, QStringLiteral("http://films.invalid/probe")), QByteArray("proxied"));
        QCOMPARE(
            proxy.requestLines, QStringList { QStringLiteral("GET http://films.invalid/probe HTTP/1.1") });
        QCOMPARE(NetworkProxy::forUrl(QStringLiteral("http://127.0.0.1:9/")).type(), QNetworkProxy::NoProxy);

        page.setProxyMode(QStringLiteral("none"));
        QCOMPARE(
            NetworkProxy::forUrl(QStringLiteral("http://films.invalid/")).type(), QNetworkProxy::NoProxy);
        // Going back to manual without typing anything again finds the same port, so the "none"
        // mode does not erase the host and port.
        page.setProxyMode(QStringLiteral("manual"));
        QCOMPARE(NetworkProxy::forUrl(QStringLiteral("http://films.invalid/")).port(), proxy.port());
        page.setProxyMode(QStringLiteral("system"));
        QVERIFY(NetworkProxy::forUrl(QStringLiteral("http://films.invalid/")).port() != proxy.port());
        // The forUrl calls only ask which proxy would be used. The single recorded request is the
        // one from fetch.
        QCOMPARE(proxy.requestLines.size(), 1);
    }

    // The download folder: a chosen local folder, back to the default, and
    // nothing for an address that is not a folder on this machine.
    void downloadFolder()
    {
        SettingsPageState page;
        QVERIFY(page.downloadFolderIsDefault());
        QVERIFY(!page.downloadFolder().isEmpty());
        const QString chosen = m_home.path() + QStringLiteral("/films");
        // The address ends in a slash, but the folder is kept without it, so the same folder has
        // one spelling.
        page.chooseDownloadFolder(QUrl::fromLocalFile(chosen + u'/'));
        QCOMPARE(page.downloadFolder(), chosen);
        QCOMPARE(AppSettings::current().downloadFolder, chosen);
        // A web address and an empty one are both ignored, and the earlier choice stays in place.
        page.chooseDownloadFolder(QUrl(QStringLiteral("https://example.com/films")));
        page.chooseDownloadFolder(QUrl());
        QCOMPARE(page.downloadFolder(), chosen);
        AppSettings::setCurrent(started());
        QCOMPARE(SettingsPageState().downloadFolder(), chosen);
        page.resetDownloadFolder();
        QVERIFY(page.downloadFolderIsDefault());
        // The default is held as an empty setting, not as a path. The page works out the folder to
        // show, which is why downloadFolder() was not empty at the start.
        QCOMPARE(AppSettings::current().downloadFolder, QString());
    }

    // The about section opens the program's folders, made first when missing.
    void foldersOpen()
    {
        QList<QUrl> opened;
        SettingsPageState::Backend backend;
        // Records the address in place of opening a file manager on the machine that runs the
        // test.
        backend.openFolder = [&opened](const QUrl &url) { opened << url; };
        SettingsPageState page(backend);
        QStringList paths;
        for (const QVariant &row : page.folders())
            paths << row.toMap().value(QStringLiteral("path")).toString();
        // The state folder lies under the redirected XDG_STATE_HOME, so its full path is known
        // here.
        QVERIFY2(
            paths.contains(m_home.path() + QStringLiteral("/state/orlavo")), qPrintable(paths.join(u' ')));
        QVERIFY(paths.contains(page.downloadFolder()));
        page.openFolder(paths.at(1));
        // The path is handed on as a local file address, once, and exactly as the row lists it.
        QCOMPARE(opened, QList<QUrl> { QUrl::fromLocalFile(paths.at(1)) });
        // After the call the folder exists on disk, so the file manager is never sent to a missing
        // one.
        QVERIFY(QFileInfo(paths.at(1)).isDir());
        QVERIFY(!page.version().isEmpty());
        QStringList licences;
        for (const QVariant &row : page.licences())
            licences << row.toMap().value(QStringLiteral("text")).toString();
        // The texts are joined so that neither the order nor the number of licences matters, only
        // that both names appear.
        QVERIFY(licences.join(u' ').contains(QStringLiteral("SIL Open Font License 1.1")));
        QVERIFY(licences.join(u' ').contains(QStringLiteral("MIT")));
    }

private:
    QTemporaryDir m_home;
};

// The state object and its network requests need an event loop but no window, so no display is
// required.
QTEST_GUILESS_MAIN(TestSettingsPageState)
#include "test_settings_page_state.moc"
