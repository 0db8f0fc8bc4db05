#include "core/local_storage/app_data.h"

#include "config/app_colors.h"
#include "config/settings.h"
#include "core/json/json.h"
#include "core/local_storage/app_paths.h"
#include "core/utils/debug_log.h"
#include "core/widgets/snack_bar_notifier.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

#ifdef ORLAVO_HAVE_KEYCHAIN
#include <QCoro/QCoroSignal>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <qt6keychain/keychain.h>
#endif

Q_LOGGING_CATEGORY(lcTokens, "orlavo.tokens")

namespace {

const QString kAccessKey = QStringLiteral("access_token");
const QString kRefreshKey = QStringLiteral("refresh_token");
const QString kFileName = QStringLiteral("tokens.json");

struct TokenState {
    std::optional<AppData::Backend> backend;
    QString directory; // file store; empty: the app's data directory
    QHash<QString, QString> cache; // keys read or written in this run
    bool fileRead = false;
    quint64 writes = 0; // tokens written in this run
    int saveFailures = 0;
    bool unsaved = false; // the last write failed: the store holds an older pair than memory
    bool fallbackSaid = false; // the secret store refused and the viewer was told
    int locksHeld = 0; // renewal locks this run holds
};

TokenState &state()
{
    static TokenState s;
    return s;
}

// ---- file store ------------------------------------------------------------

// The token file's keys, empty when absent or unreadable.
QHash<QString, QString> readFile()
{
    QHash<QString, QString> values;
    QFile file(AppData::tokenFilePath());
    if (!file.exists())
        return values;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcTokens) << "cannot read the token file:" << file.errorString();
        return values;
    }
    const QByteArray bytes = file.readAll();
    const Json stored = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (!stored.is_object()) {
        qCWarning(lcTokens) << "the token file is damaged; signed out";
        return values;
    }
    for (const QString &key : { kAccessKey, kRefreshKey }) {
        const auto it = stored.find(key.toStdString());
        if (it != stored.end() && it->is_string())
            values.insert(key, QString::fromStdString(it->get<std::string>()));
    }
    return values;
}

void readFileIntoCache()
{
    TokenState &s = state();
    if (s.fileRead)
        return;
    s.fileRead = true;
    const QHash<QString, QString> stored = readFile();
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        if (!s.cache.contains(it.key()))
            s.cache.insert(it.key(), it.value());
    }
}

bool writeCacheToFile()
{
    readFileIntoCache(); // keep the other key
    const TokenState &s = state();
    Json stored = Json::object();
    for (const QString &key : { kAccessKey, kRefreshKey }) {
        if (s.cache.contains(key))
            stored[key.toStdString()] = s.cache.value(key).toStdString();
    }
    const QString path = AppData::tokenFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qCWarning(lcTokens) << "cannot create" << QFileInfo(path).absolutePath();
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcTokens) << "cannot write the token file:" << file.errorString();
        return false;
    }
    // Owner-only before a byte of the secret is written (the temporary file
    // replaces the old one on commit, mode included).
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qCWarning(lcTokens) << "cannot restrict the token file; not written";
        file.cancelWriting();
        return false;
    }
    file.write(QByteArray::fromStdString(stored.dump()));
    if (!file.commit()) {
        qCWarning(lcTokens) << "cannot write the token file:" << file.errorString();
        return false;
    }
    return true;
}

// ---- secret store ------------------------------------------------------------

#ifdef ORLAVO_HAVE_KEYCHAIN
const QString kKeychainService = QStringLiteral("orlavo");

// Quick, local checks only: no call that can wait for a D-Bus time-out.
bool secretServiceReachable()
{
    const QString runtimeBus = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
        && (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") || !QFileInfo::exists(runtimeBus)))
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QStringList services { QStringLiteral("org.freedesktop.secrets"),
        QStringLiteral("org.kde.kwalletd6"), QStringLiteral("org.kde.kwalletd5") };
    for (const QString &name : services) {
        if (bus.interface()->isServiceRegistered(name))
            return true;
    }
    const QDBusMessage query = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("ListActivatableNames"));
    const QDBusMessage answer = bus.call(query, QDBus::Block, 500);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return false;
    const QStringList activatable = answer.arguments().constFirst().toStringList();
    for (const QString &name : services) {
        if (activatable.contains(name))
            return true;
    }
    return false;
}

struct DeleteLaterJob {
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};

// The secret store was chosen but refused (locked, prompt dismissed, any
// error): the rest of the run uses the file, and the viewer hears it once,
// before the file is written.
void fallBackToFile(const QString &why)
{
    TokenState &s = state();
    s.backend = AppData::Backend::File;
    if (std::exchange(s.fallbackSaid, true))
        return;
    qCWarning(lcTokens).noquote() << "secret store unavailable (" + why + "); tokens go to"
                                  << AppData::tokenFilePath();
    SnackBarNotifier::instance().show(AppData::fileFallbackText(), QColor::fromRgba(AppColors::red40));
}

QCoro::Task<QString> keychainRead(QString key)
{
    std::unique_ptr<QKeychain::ReadPasswordJob, DeleteLaterJob> job(
        new QKeychain::ReadPasswordJob(kKeychainService));
    job->setAutoDelete(false);
    job->setKey(key);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() == QKeychain::NoError)
        co_return job->textData();
    if (job->error() == QKeychain::EntryNotFound) {
        // Never stored in the secret store: a token file from a run without
        // one still counts (sign-out writes "" here, so nothing comes back).
        co_return readFile().value(key);
    }
    fallBackToFile(job->errorString());
    readFileIntoCache();
    co_return state().cache.value(key);
}

QCoro::Task<bool> keychainWrite(QString key, QString value)
{
    std::unique_ptr<QKeychain::WritePasswordJob, DeleteLaterJob> job(
        new QKeychain::WritePasswordJob(kKeychainService));
    job->setAutoDelete(false);
    job->setKey(key);
    job->setTextData(value);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() != QKeychain::NoError) {
        fallBackToFile(job->errorString());
        co_return writeCacheToFile();
    }
    co_return true;
}
#endif

AppData::Backend decideBackend()
{
    const QString forced = qEnvironmentVariable("ORLAVO_TOKEN_STORE").trimmed().toLower();
    AppData::Backend chosen = AppData::Backend::File;
#ifdef ORLAVO_HAVE_KEYCHAIN
    if (forced == QLatin1String("keychain"))
        chosen = AppData::Backend::Keychain;
    else if (forced != QLatin1String("file"))
        chosen = secretServiceReachable() ? AppData::Backend::Keychain : AppData::Backend::File;
#else
    if (forced == QLatin1String("keychain"))
        qCWarning(lcTokens) << "built without secret-store support; using the token file";
#endif
    if (chosen == AppData::Backend::File)
        qCDebug(lcDebug) << "tokens are kept in" << AppData::tokenFilePath();
    return chosen;
}

QCoro::Task<QString> readToken(QString key)
{
    TokenState &s = state();
    if (s.cache.contains(key))
        co_return s.cache.value(key);
    QString value;
#ifdef ORLAVO_HAVE_KEYCHAIN
    if (AppData::backend() == AppData::Backend::Keychain) {
        value = co_await keychainRead(key);
    } else
#endif
    {
        readFileIntoCache();
        value = s.cache.value(key);
    }
    // A write that happened while we waited is newer than what we read.
    if (!s.cache.contains(key))
        s.cache.insert(key, value);
    co_return s.cache.value(key);
}

// Writes the keys of `values` together (one file write for the file store).
QCoro::Task<bool> writeTokens(QList<std::pair<QString, QString>> values)
{
    TokenState &s = state();
    ++s.writes;
    if (AppData::backend() == AppData::Backend::File)
        readFileIntoCache(); // the file's other keys stay
    for (const auto &[key, value] : values)
        s.cache.insert(key, value);
    bool ok = true;
#ifdef ORLAVO_HAVE_KEYCHAIN
    if (AppData::backend() == AppData::Backend::Keychain) {
        for (const auto &[key, value] : values) {
            ok = co_await keychainWrite(key, value) && ok;
            // A failed write fell back to the file, which then holds them all.
            if (AppData::backend() != AppData::Backend::Keychain)
                break;
        }
    } else
#endif
    {
        ok = writeCacheToFile();
    }
    if (!ok)
        ++s.saveFailures;
    s.unsaved = !ok;
    co_return ok;
}

QCoro::Task<> writeToken(QString key, QString value)
{
    QList<std::pair<QString, QString>> values;
    values.append({ std::move(key), std::move(value) });
    co_await writeTokens(std::move(values));
}

} // namespace

QCoro::Task<QString> AppData::getAccessToken()
{
    return readToken(kAccessKey);
}
QCoro::Task<QString> AppData::getRefreshToken()
{
    return readToken(kRefreshKey);
}
QCoro::Task<> AppData::saveAccessToken(QString token)
{
    return writeToken(kAccessKey, std::move(token));
}
QCoro::Task<> AppData::saveRefreshToken(QString token)
{
    return writeToken(kRefreshKey, std::move(token));
}

QCoro::Task<bool> AppData::savePair(QString access, QString refresh)
{
    const int failuresBefore = state().saveFailures;
    QList<std::pair<QString, QString>> values;
    values.append({ kAccessKey, std::move(access) });
    values.append({ kRefreshKey, std::move(refresh) });
    const bool ok = co_await writeTokens(std::move(values));
    if (!ok) {
        qCWarning(lcTokens) << "the new sign-in could not be saved; it lasts for this run only";
        if (failuresBefore == 0)
            SnackBarNotifier::instance().show(saveFailureText(), QColor::fromRgba(AppColors::red40));
    }
    co_return ok;
}

int AppData::saveFailures()
{
    return state().saveFailures;
}

QString AppData::saveFailureText()
{
    return QStringLiteral("ذخیرهٔ ورود ممکن نشد؛ دفعهٔ بعد باید دوباره وارد شوید.");
}

QString AppData::fileFallbackText()
{
    return QStringLiteral("ذخیره امن در دسترس نبود؛ ورود در فایلی محافظت شده ذخیره شد.");
}

TokenStoreLock::TokenStoreLock(int fd)
    : m_fd(fd)
{
    if (m_fd >= 0)
        ++state().locksHeld;
}

TokenStoreLock::TokenStoreLock(TokenStoreLock &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

TokenStoreLock &TokenStoreLock::operator=(TokenStoreLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void TokenStoreLock::release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd); // closing drops the lock
    m_fd = -1;
    --state().locksHeld;
}

QCoro::Task<TokenStoreLock> AppData::lockForRenewal()
{
    // Beside the token file, for the secret store too: it is the one place
    // every program of this user's data folder agrees on.
    const QString dir = QFileInfo(tokenFilePath()).absolutePath();
    const QString path = dir + QStringLiteral("/tokens.lock");
    QDir().mkpath(dir);
    int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) // a read-only folder: a lock file made before still locks
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        qCWarning(lcTokens).noquote() << "cannot open" << path << "; going on without the lock";
        co_return TokenStoreLock();
    }
    QElapsedTimer waited;
    waited.start();
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR)
            || waited.hasExpired(AppSettings::current().requestTimeoutMs)) {
            // Past the request time-out the holder is stuck rather than busy.
            qCWarning(lcTokens).noquote() << "cannot lock" << path << "; going on without the lock";
            ::close(fd);
            co_return TokenStoreLock();
        }
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    }
    co_return TokenStoreLock(fd);
}

QCoro::Task<AppData::StoredTokens> AppData::readStoredTokens()
{
    TokenState &s = state();
    // A renewal elsewhere may have used up the pair and not yet stored the new
    // one: wait for it. Inside this run's own renewal the lock is held already.
    TokenStoreLock lock;
    if (s.locksHeld == 0)
        lock = co_await lockForRenewal();
    const quint64 writesBefore = s.writes;
    QHash<QString, QString> stored;
#ifdef ORLAVO_HAVE_KEYCHAIN
    if (backend() == Backend::Keychain) {
        for (const QString &key : { kAccessKey, kRefreshKey })
            stored.insert(key, co_await keychainRead(key));
    }
#endif
    // Also when the secret store failed just now and the file took over.
    if (backend() == Backend::File)
        stored = readFile();
    if (s.writes == writesBefore && !s.unsaved) {
        for (const QString &key : { kAccessKey, kRefreshKey })
            s.cache.insert(key, stored.value(key));
        s.fileRead = true;
    }
    co_return StoredTokens { s.cache.value(kAccessKey), s.cache.value(kRefreshKey) };
}

AppData::Backend AppData::backend()
{
    TokenState &s = state();
    if (!s.backend)
        s.backend = decideBackend();
    return *s.backend;
}

QString AppData::tokenFilePath()
{
    const TokenState &s = state();
    return s.directory.isEmpty() ? AppPaths::ownFile(kFileName) : s.directory + QLatin1Char('/') + kFileName;
}

void AppData::useFileStoreIn(const QString &directory)
{
    TokenState &s = state();
    s.backend = Backend::File;
    s.directory = directory;
    s.cache.clear();
    s.fileRead = false;
    s.saveFailures = 0;
    s.unsaved = false;
    s.fallbackSaid = false;
}

void AppData::resetForTest(const QString &fileDirectory)
{
    useFileStoreIn(fileDirectory);
    state().backend.reset();
}
