#pragma once
// Where downloaded files live, whether one is on disk, and the transfer of one
// file to disk with progress and cancellation.
//
// A transfer writes to "<name>.part" and renames it to its name only once the
// whole body arrived, so a file under its real name is always complete. A part
// left by a dropped connection or a crash is resumed with a Range request.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// Cancels the transfer it was handed to; one token per transfer.
class CancelToken : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void cancel();
    bool isCancelled() const { return m_cancelled; }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

struct DownloadOutcome {
    std::optional<QString> path; // set on success
    QString error; // why not, in words for logs and the command line
    bool cancelled = false;
    bool resumed = false; // continued a part already on disk
    bool alreadyOnDisk = false; // no request was made
};

class DownloadManager {
public:
    static constexpr const char *kPartSuffix = ".part";

    // downloadDir empty: the application's data directory. network null: one of
    // its own (transfers never go through the service client).
    explicit DownloadManager(const QString &downloadDir = {}, QNetworkAccessManager *network = nullptr);
    ~DownloadManager();
    DownloadManager(const DownloadManager &) = delete;
    DownloadManager &operator=(const DownloadManager &) = delete;

    QString downloadDirectory() const { return m_dir; }
    static QString defaultDirectory();

    // The last path segment, percent-decoded, made safe to use as one file name
    // (no separators, never "." or ".."); nothing when the address has none.
    static std::optional<QString> localFileName(const QString &address);
    // Download directory + "/" + local file name.
    std::optional<QString> localPath(const QString &address) const;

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
    QCoro::Task<DownloadOutcome> transfer(
        QString address, std::function<void(qint64, qint64)> onBytes, QPointer<CancelToken> cancelToken = {});

private:
    QString m_dir;
    QNetworkAccessManager *m_network = nullptr;
    bool m_ownsNetwork = false;
};
