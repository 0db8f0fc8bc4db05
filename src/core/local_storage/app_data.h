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
    // the program (the CLI, a second window) may have renewed them. The
    // memory copy takes them, unless this run wrote a token meanwhile.
    static QCoro::Task<StoredTokens> readStoredTokens();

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
