// The app's own files (tokens, player memory) live apart from the downloads:
// no download is taken for one of them or replaces one, and the files an
// earlier version kept among the downloads move out on first use.
#include "core/local_storage/app_data.h"
#include "core/local_storage/app_paths.h"
#include "core/player/resume_store.h"
#include "core/utils/download_manager.h"
#include "downloads_test_server.h"
#include "network_await.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const QByteArray kTokens = R"({"access_token":"a0","refresh_token":"r0"})";
const QByteArray kMemory
    = R"({"positions":[{"key":"http://files.example/v/1.mp4","position":600,"duration":3600,"watched":false}]})";
} // namespace

class TestAppOwnFiles : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

    // A fresh user's folders; the downloads' folder is the app's data folder.
    QString useHome(const QString &name)
    {
        const QString root = m_home.filePath(name);
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
        qputenv("XDG_STATE_HOME", QFile::encodeName(root + QStringLiteral("/state")));
        AppData::resetForTest(QString());
        qputenv("ORLAVO_TOKEN_STORE", "file");
        return DownloadManager::defaultDirectory();
    }

private Q_SLOTS:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("orlavo")); }

    void filesOfAnEarlierVersionMoveOut()
    {
        const QString downloads = useHome(QStringLiteral("move"));
        writeFile(downloads + QStringLiteral("/tokens.json"), kTokens);
        QVERIFY(QFile::setPermissions(
            downloads + QStringLiteral("/tokens.json"), QFile::ReadOwner | QFile::WriteOwner));
        writeFile(downloads + QStringLiteral("/player-memory.json"), kMemory);
        writeFile(downloads + QStringLiteral("/film.mp4"), "video");

        const QString state = AppPaths::stateDirectory();
        QCOMPARE(AppData::tokenFilePath(), state + QStringLiteral("/tokens.json"));
        QCOMPARE(await(AppData::getAccessToken()).value, std::optional<QString>(QStringLiteral("a0")));
        QCOMPARE(readFile(state + QStringLiteral("/tokens.json")), kTokens);
        struct stat info { };
        QCOMPARE(::stat(QFile::encodeName(state + QStringLiteral("/tokens.json")).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));

        ResumeStore memory;
        QCOMPARE(memory.path(), state + QStringLiteral("/player-memory.json"));
        const auto moved = memory.position(QStringLiteral("http://files.example/v/1.mp4"));
        QVERIFY(moved);
        QCOMPARE(moved->seconds, 600.0);

        // Only the app's own files left; downloads stay where they were.
        QCOMPARE(QDir(downloads).entryList(QDir::Files), QStringList { QStringLiteral("film.mp4") });
    }

    // One already in its new place wins: the old name among the downloads
    // may then be a download, and stays.
    void aFileAlreadyMovedIsKept()
    {
        const QString downloads = useHome(QStringLiteral("kept"));
        writeFile(AppPaths::stateDirectory() + QStringLiteral("/tokens.json"), kTokens);
        writeFile(downloads + QStringLiteral("/tokens.json"), "a download");
        QCOMPARE(await(AppData::getRefreshToken()).value, std::optional<QString>(QStringLiteral("r0")));
        QCOMPARE(readFile(downloads + QStringLiteral("/tokens.json")), QByteArray("a download"));
    }

    // Addresses named like the app's files are ordinary downloads: not "on
    // disk" before they are fetched, fetched into the downloads' folder, and
    // the sign-in and the player memory are as they were.
    void downloadsNamedLikeTheAppsFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("tokens") << QStringLiteral("tokens.json");
        QTest::newRow("player memory") << QStringLiteral("player-memory.json");
    }

    void downloadsNamedLikeTheAppsFiles()
    {
        QFETCH(QString, name);
        const QString downloads = useHome(QStringLiteral("download-") + name);
        const QString state = AppPaths::stateDirectory();
        writeFile(state + QStringLiteral("/tokens.json"), kTokens);
        writeFile(state + QStringLiteral("/player-memory.json"), kMemory);

        DownloadsTestServer server;
        const QString address = server.fileUrl(name, 4096);
        DownloadManager manager;
        QCOMPARE(manager.downloadDirectory(), downloads);
        QVERIFY(!manager.isOnDisk(address));
        const auto outcome = await(manager.transfer(address, {}));
        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->path, std::optional<QString>(downloads + QLatin1Char('/') + name));
        QVERIFY(!outcome.value->alreadyOnDisk);
        QCOMPARE(readFile(downloads + QLatin1Char('/') + name), DownloadsTestServer::bytes(4096));
        QCOMPARE(readFile(state + QStringLiteral("/tokens.json")), kTokens);
        QCOMPARE(readFile(state + QStringLiteral("/player-memory.json")), kMemory);
    }

    // Downloads sent into the app's own folder (a setting pointing there)
    // are refused rather than written over the app's files.
    void downloadsIntoTheAppsFolderAreRefused()
    {
        useHome(QStringLiteral("same-folder"));
        const QString state = AppPaths::stateDirectory();
        writeFile(state + QStringLiteral("/tokens.json"), kTokens);

        DownloadsTestServer server;
        const QString address = server.fileUrl(QStringLiteral("tokens.json"), 4096);
        DownloadManager manager(state);
        QVERIFY(!manager.isOnDisk(address));
        QVERIFY(!manager.localPath(address));
        const auto outcome = await(manager.transfer(address, {}));
        QVERIFY(outcome.value);
        QVERIFY(!outcome.value->path);
        QVERIFY(outcome.value->diskError);
        QCOMPARE(server.fileRequests(), 0);
        QCOMPARE(readFile(state + QStringLiteral("/tokens.json")), kTokens);
    }
};

QTEST_GUILESS_MAIN(TestAppOwnFiles)
#include "test_app_own_files.moc"
