// A secret store that is there but refuses every request (locked, its prompt
// dismissed): the sign-in goes to the private file, and the viewer is told
// so once a run. The store is a stand-in on a private session bus; skips
// without dbus-daemon.
#include "core/local_storage/app_data.h"
#include "core/widgets/snack_bar_notifier.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

namespace {
const QString kStoreConnection = QStringLiteral("refusing-secret-store");

// Answers every call on every path with the store's "locked" error.
class RefusingStore : public QDBusVirtualObject {
public:
    int calls = 0;
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        ++calls;
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.Secret.Error.IsLocked"),
            QStringLiteral("the collection is locked")));
        return true;
    }
};

QStringList g_tokenWarnings;
QtMessageHandler g_previousHandler = nullptr;

void keepTokenWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && qstrcmp(context.category, "orlavo.tokens") == 0)
        g_tokenWarnings << text;
    g_previousHandler(type, context, text);
}

mode_t modeOf(const QString &path)
{
    struct stat info { };
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

QJsonObject fileTokens()
{
    QFile file(AppData::tokenFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}
} // namespace

class TestNetworkSecretStore : public QObject {
    Q_OBJECT
    QProcess m_bus;
    RefusingStore m_store;
    std::unique_ptr<QDBusConnection> m_storeBus;

    void newRun(const QString &directory)
    {
        AppData::resetForTest(directory);
        SnackBarNotifier::instance().reset();
        g_tokenWarnings.clear();
    }

    int notices(const QString &text) const
    {
        return SnackBarNotifier::instance().lastText() == text ? SnackBarNotifier::instance().requestCount()
                                                               : 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
#ifndef ORLAVO_HAVE_KEYCHAIN
        QSKIP("built without secret-store support");
#endif
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        m_bus.start(daemon,
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                QStringLiteral("--print-address=1") });
        QVERIFY(m_bus.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine() || m_bus.waitForReadyRead(100), 5000);
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        // Before anything opens the session bus: the viewer's own store is never reached.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qunsetenv("ORLAVO_TOKEN_STORE");

        m_storeBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromLatin1(address), kStoreConnection));
        QVERIFY(m_storeBus->isConnected());
        QVERIFY(m_storeBus->registerVirtualObject(QStringLiteral("/"), &m_store, QDBusConnection::SubPath));
        // Whichever protocol the keychain library speaks, the store answering it refuses.
        for (const char *name : { "org.freedesktop.secrets", "org.kde.kwalletd5", "org.kde.kwalletd6" })
            QVERIFY(m_storeBus->registerService(QString::fromLatin1(name)));
        g_previousHandler = qInstallMessageHandler(keepTokenWarnings);
    }

    void cleanupTestCase()
    {
        if (g_previousHandler)
            qInstallMessageHandler(g_previousHandler);
        if (m_storeBus)
            QDBusConnection::disconnectFromBus(kStoreConnection);
        m_storeBus.reset();
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished(3000);
        }
    }

    // Signing in: the refused write is said once, the pair lands in a file
    // only the user can read, and later writes go there without a word.
    void refusedWriteIsSaidOnceAndTheFileIsPrivate()
    {
        QTemporaryDir dir;
        newRun(dir.path());
        QCOMPARE(AppData::backend(), AppData::Backend::Keychain);

        QVERIFY(QCoro::waitFor(AppData::savePair(QStringLiteral("a1"), QStringLiteral("r1"))));
        QVERIFY(m_store.calls > 0);
        QCOMPARE(AppData::backend(), AppData::Backend::File);
        QCOMPARE(notices(AppData::fileFallbackText()), 1);
        QCOMPARE(g_tokenWarnings.size(), 1);
        QVERIFY2(
            g_tokenWarnings.first().contains(AppData::tokenFilePath()), qPrintable(g_tokenWarnings.first()));
        QCOMPARE(modeOf(AppData::tokenFilePath()), mode_t(0600));
        QCOMPARE(fileTokens().value(QStringLiteral("access_token")).toString(), QStringLiteral("a1"));
        QCOMPARE(fileTokens().value(QStringLiteral("refresh_token")).toString(), QStringLiteral("r1"));
        QCOMPARE(AppData::saveFailures(), 0);

        QVERIFY(QCoro::waitFor(AppData::savePair(QStringLiteral("a2"), QStringLiteral("r2"))));
        QCoro::waitFor(AppData::saveAccessToken(QStringLiteral("a3")));
        QCOMPARE(SnackBarNotifier::instance().requestCount(), 1);
        QCOMPARE(g_tokenWarnings.size(), 1);
        QCOMPARE(fileTokens().value(QStringLiteral("access_token")).toString(), QStringLiteral("a3"));
        QCOMPARE(modeOf(AppData::tokenFilePath()), mode_t(0600));
    }

    // A start with the store locked: the sign-in kept in the file still
    // counts, the viewer hears once why, and a renewal is written to the file.
    void refusedReadAtStartUsesTheFileAndIsSaidOnce()
    {
        QTemporaryDir dir;
        newRun(dir.path());
        QVERIFY(QCoro::waitFor(AppData::savePair(QStringLiteral("a1"), QStringLiteral("r1"))));

        newRun(dir.path()); // the next run
        QCOMPARE(AppData::backend(), AppData::Backend::Keychain);
        QCOMPARE(QCoro::waitFor(AppData::getAccessToken()), QStringLiteral("a1"));
        QCOMPARE(QCoro::waitFor(AppData::getRefreshToken()), QStringLiteral("r1"));
        const AppData::StoredTokens stored = QCoro::waitFor(AppData::readStoredTokens());
        QCOMPARE(stored.access, QStringLiteral("a1"));
        QCOMPARE(notices(AppData::fileFallbackText()), 1);

        QVERIFY(QCoro::waitFor(AppData::savePair(QStringLiteral("a2"), QStringLiteral("r2"))));
        QCOMPARE(SnackBarNotifier::instance().requestCount(), 1);
        QCOMPARE(g_tokenWarnings.size(), 1);
        QCOMPARE(fileTokens().value(QStringLiteral("refresh_token")).toString(), QStringLiteral("r2"));
        QCOMPARE(modeOf(AppData::tokenFilePath()), mode_t(0600));
    }
};

QTEST_GUILESS_MAIN(TestNetworkSecretStore)
#include "test_network_secret_store.moc"
