#pragma once
// The two sign-in tokens. Signed in means: the access token is not empty.
// Keys are never deleted; signing out writes "" to both.
//
// Tokens are secrets: they live in the desktop's secret store when one is
// reachable, else in a file of the app's data directory readable by the user
// alone. ORLAVO_TOKEN_STORE=file|keychain forces the choice. Values are cached
// in memory after the first read; the store stays the truth across runs and
// between programs running at once (readStoredTokens).
#include <QCoro/QCoroTask>
#include <QString>

// Held while one program renews the sign-in, so that programs sharing the
// token store renew one at a time (an advisory lock on a file beside the
// tokens; the kernel drops it when the holder exits, however it exits).
class TokenStoreLock {
public:
    TokenStoreLock() = default;
    explicit TokenStoreLock(int fd);
    TokenStoreLock(TokenStoreLock &&other) noexcept;
    TokenStoreLock &operator=(TokenStoreLock &&other) noexcept;
    TokenStoreLock(const TokenStoreLock &) = delete;
    TokenStoreLock &operator=(const TokenStoreLock &) = delete;
    ~TokenStoreLock() { release(); }
    bool isHeld() const { return m_fd >= 0; }
    void release();

private:
    int m_fd = -1;
};

class AppData {
public:
    static QCoro::Task<QString> getAccessToken();
    static QCoro::Task<QString> getRefreshToken();
    static QCoro::Task<> saveAccessToken(QString token);
    static QCoro::Task<> saveRefreshToken(QString token);

    struct StoredTokens {
        QString access;
        QString refresh;
    };
    // Both tokens as the store holds them now, read from the file or the
    // secret store and not from this run's memory: another running copy of
    // the program (the CLI, a second window) may have renewed them. Read
    // once no other program is in the middle of a renewal. The
    // memory copy takes them, unless this run wrote a token meanwhile or
    // could not save its last one (the store is then the older of the two).
    static QCoro::Task<StoredTokens> readStoredTokens();

    // Both tokens of a new pair in one write. False when the store could not
    // keep them: they are then this run's alone, and the next run signs in
    // again. The first failure of a run asks for a notice (saveFailureText).
    static QCoro::Task<bool> savePair(QString access, QString refresh);
    // Token writes of this run that the store could not keep.
    static int saveFailures();
    static QString saveFailureText();
    // Said once a run when the secret store refuses and the file takes over.
    static QString fileFallbackText();

    // Waits (without blocking the event loop) until no other program renews
    // the sign-in. Without a lock file (a read-only folder) it holds nothing:
    // renewing goes on unserialised rather than not at all.
    static QCoro::Task<TokenStoreLock> lockForRenewal();

    enum class Backend { File, Keychain };
    // The store chosen for this run (decided on first use).
    static Backend backend();
    // The file used by the file store.
    static QString tokenFilePath();

    // Tests: use the file store in `directory` and forget the cache.
    static void useFileStoreIn(const QString &directory);
    // Tests: forget the cache and the choice of store (made again on next
    // use); a file store would live in `fileDirectory`.
    static void resetForTest(const QString &fileDirectory);
};
