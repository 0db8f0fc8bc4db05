#pragma once
// Where downloaded files live, whether one is on disk, and the transfer of one
// file to disk with progress and cancellation.
//
// A transfer writes to ".partial/<name>" inside the download directory and
// moves it to its name only once the whole body arrived, so a file under its
// real name is always complete, and no finished download (whatever its name)
// can be taken for a part. A part left by a dropped connection or a crash is
// resumed with a Range request.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class RateLimiter;

// Cancels the transfer it was handed to; one token per transfer.
class CancelToken : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void cancel();
    // Stops the transfer but keeps its bytes, to be resumed later.
    void pause();
    bool isCancelled() const { return m_cancelled; }
    bool keepsPart() const { return m_keepPart; }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
    bool m_keepPart = false;
};

struct DownloadOutcome {
    std::optional<QString> path; // set on success
    QString error; // why not, in words for logs and the command line
    int status = 0; // the server's status when it refused the file
    bool noConnection = false; // no reply, or the connection broke off
    bool diskError = false; // the file could not be written or moved
    bool cancelled = false;
    bool paused = false; // stopped by CancelToken::pause(), part kept
    // The download folder cannot take the rest of the file (also diskError);
    // the sizes are what was still to come and what was free.
    bool noSpace = false;
    qint64 bytesNeeded = 0;
    qint64 bytesFree = 0;
    bool resumed = false; // continued a part already on disk
    bool alreadyOnDisk = false; // no request was made
};

class DownloadManager {
public:
    // The hidden folder of the parts; no decoded name is ever this one.
    static constexpr const char *kPartialDir = ".partial";
    // The longest file name most file systems take, in bytes.
    static constexpr qsizetype kMaxNameBytes = 255;

    // downloadDir empty: the application's data directory. network null: one of
    // its own (transfers never go through the service client).
    explicit DownloadManager(const QString &downloadDir = {}, QNetworkAccessManager *network = nullptr);
    ~DownloadManager();
    DownloadManager(const DownloadManager &) = delete;
    DownloadManager &operator=(const DownloadManager &) = delete;

    QString downloadDirectory() const { return m_dir; }
    // For transfers started afterwards; empty: the default directory.
    void setDownloadDirectory(const QString &dir) { m_dir = dir.isEmpty() ? defaultDirectory() : dir; }
    // Free bytes for this program in the download directory (or the nearest
    // folder above it that exists); -1 when unknown.
    qint64 freeSpace() const;
    static QString defaultDirectory();

    // The last path segment, percent-decoded, made safe to use as one file name:
    // no separators, never "." or ".." or kPartialDir; control characters
    // (line breaks, escapes, direction overrides) become "_"; a name longer
    // than kMaxNameBytes is cut, keeping its extension, and tagged with a hash
    // of the whole name so that two long names stay apart. Nothing when the
    // address has no name.
    static std::optional<QString> localFileName(const QString &address);
    // The name of the finished file of an address within a listing of the
    // download directory: its name as above, or the name an earlier version
    // gave it (control characters kept), so files finished then are still found.
    static std::optional<QString> finishedName(const QString &address, const QSet<QString> &files);
    // Download directory + "/" + the finished file's name, or + local file name
    // when it is not on disk.
    std::optional<QString> localPath(const QString &address) const;
    // Where the transfer of an address keeps its bytes until they are complete.
    std::optional<QString> partPath(const QString &address) const;

    // How far the part of a cut-off transfer got, in whole percents below 100;
    // nothing without a part, or for a part whose whole size was never learnt.
    std::optional<int> partPercent(const QString &address) const;

    // True when a complete file with exactly this name is in the download directory.
    bool findFile(const QString &name) const;
    // The names of the complete files in the download directory, for checking many records at once.
    QSet<QString> filesOnDisk() const;
    // Whether the file of an address is on disk (false when it has no file name).
    bool isOnDisk(const QString &address) const;

    // The local path, or nothing when the transfer failed or was cancelled.
    // onProgress gets whole percents, or a negative value when the size is unknown.
    QCoro::Task<std::optional<QString>> download(
        QString address, std::function<void(int)> onProgress, QPointer<CancelToken> cancelToken = {});
    // The same with bytes (received so far, total or -1) and the details of the outcome.
    // With a limiter, the body is read no faster than its cap, also when the
    // cap changes mid-way. Before the first byte is written and as the
    // transfer runs, the free space of the download folder is compared with
    // the bytes still to come: a file that does not fit stops, part kept.
    QCoro::Task<DownloadOutcome> transfer(QString address, std::function<void(qint64, qint64)> onBytes,
        QPointer<CancelToken> cancelToken = {}, QPointer<RateLimiter> limiter = {});

private:
    QString m_dir;
    QNetworkAccessManager *m_network = nullptr;
    bool m_ownsNetwork = false;
};
