#pragma once
// The downloads list and its queue, shared by every screen: the records read
// from the box, the in-memory queue (one transfer at a time, in queue order)
// and the progress of the running transfer.
//
// QML reads `rows`, a list of maps with the record's fields plus `state`, one of
// "downloading", "waiting", "downloaded", "notDownloaded" (a plain list: the
// downloads list is short and changes as a whole); `percent` changes on its own.
#include "core/utils/download_manager.h"
#include "core/utils/download_queue.h"
#include "features/main/data/model/profile_model/downloads_model/downloads_model.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class VideoStorage;

class DownloadManagerProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(int percent READ percent NOTIFY percentChanged)
    Q_PROPERTY(QString storageError READ storageError NOTIFY changed)
    // The running transfer's rate and time left, in Persian ("" before a rate is known).
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)

public:
    // What a queue entry is doing, beyond its DownloadStateEnum.
    enum class EntryStatus { none, queued, running, waitingForWindow, retrying };

    // Uses the VideoStorage of the locator, the download folder, speed cap and
    // hours of the settings, and keeps the queue in the side file next to the
    // box; a queue saved by the last run starts again by itself.
    explicit DownloadManagerProvider(QObject *parent = nullptr);
    // queueFile empty: the queue is not kept. The cap and the hours are those
    // of the settings; the setters below change them.
    DownloadManagerProvider(VideoStorage *storage, std::shared_ptr<DownloadManager> manager,
        QObject *parent = nullptr, QString queueFile = {}, DownloadClock clock = DownloadClock::system());
    ~DownloadManagerProvider() override;

    const std::vector<DownloadsModel> &videoList() const { return m_videoList; }
    const QList<DownloadQueueModel> &downloadQueue() const { return m_downloadQueue; }
    int percent() const { return m_percent; }
    QVariantList rows() const;
    QString storageError() const;
    DownloadManager &manager() { return *m_manager; }

    // Whether a transfer of this record runs, also one cancelled and not yet ended.
    bool isTransferring(const QString &id) const { return m_transferRunning && m_runningId == id; }

    // The queue entry of a record, or the not-found entry (null id).
    DownloadQueueModel queueEntryOf(const QString &id) const;

    // Reloads videoList from the box (greatest key first), then checks the disk.
    // False while the box is still opening: the list is read once it opens.
    Q_INVOKABLE bool readVideoAtDatabase();
    Q_INVOKABLE void checkDownloadedVideo();

    // Queue actions on the record with this id; false when the action does not
    // apply to the record's current state.
    Q_INVOKABLE bool enqueue(const QString &id);
    Q_INVOKABLE bool cancel(const QString &id);
    Q_INVOKABLE bool remove(const QString &id);

    // Re-checks one record on disk (a tap does this before deciding).
    Q_INVOKABLE bool recheck(const QString &id);
    Q_INVOKABLE QString localPath(const QString &id) const;

    // Called with (summary, body) when a download completes; a desktop notification by default.
    void setFinishedNotifier(std::function<void(const QString &, const QString &)> notifier);
    // Called with the running transfer's progress (0..1) and whether one runs;
    // the desktop's launcher entry by default.
    void setProgressReporter(std::function<void(double, bool)> reporter);

    // Applied at once, also to the running transfer.
    Q_INVOKABLE void setRateLimitKBps(int kilobytesPerSecond);
    int rateLimitKBps() const;
    // Outside the hours a started download waits; a running one pauses (its
    // bytes kept) when they end and goes on when they come again.
    Q_INVOKABLE void setDownloadWindow(int startHour, int endHour);
    DownloadWindow downloadWindow() const { return m_window; }
    // Where transfers started from now on write.
    Q_INVOKABLE void setDownloadFolder(const QString &folder);

    EntryStatus entryStatus(const QString &id) const;
    // When the next attempt of a retrying entry starts (invalid otherwise).
    QDateTime retryAt(const QString &id) const;
    // Why the last transfer of a record ended without its file ("" when it did
    // not): "دانلود ناموفق بود" or the space notice with the sizes.
    QString failureText(const QString &id) const { return m_failureText.value(id); }
    QString progressText() const { return m_progressText; }
    // Bytes of the running transfer so far and in all (-1 unknown), and its
    // rate over the last seconds in bytes per second (-1 before it is known).
    qint64 bytesReceived() const { return m_received; }
    qint64 bytesTotal() const { return m_total; }
    double rate() const { return m_rate; }

Q_SIGNALS:
    void changed();
    void percentChanged();
    void progressTextChanged();
    void downloadFinished(const QString &id, const QString &path);
    void downloadFailed(const QString &id, const QString &error);

private:
    struct Attempts {
        int failures = 0; // in a row
        QDateTime retryAt;
        std::function<void()> cancelWait;
    };

    void startDownload();
    void startNextIfIdle();
    QCoro::Task<void> runTransfer(quint64 serial, QString id, QString address, QPointer<CancelToken> token);
    void onProgress(quint64 serial, int value);
    void onBytes(quint64 serial, qint64 received, qint64 total);
    void resetProgress();
    void retryLater(quint64 serial);
    void dropAttempts(quint64 serial);
    void armWindowTimer();
    void onWindowChange();
    void restoreQueue();
    void saveQueue() const;
    DownloadsModel *record(const QString &id);

    QPointer<VideoStorage> m_storage;
    std::shared_ptr<DownloadManager> m_manager;
    std::vector<DownloadsModel> m_videoList;
    QList<DownloadQueueModel> m_downloadQueue;
    QPointer<CancelToken> m_cancelToken;
    int m_percent = 0;
    bool m_transferRunning = false;
    QString m_runningId;
    bool m_readWhenOpen = false;
    quint64 m_nextSerial = 1;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::function<void(const QString &, const QString &)> m_finishedNotifier;
    std::function<void(double, bool)> m_progressReporter;

    QString m_queueFile;
    DownloadClock m_clock;
    RateLimiter *m_limiter = nullptr;
    DownloadWindow m_window;
    std::function<void()> m_cancelWindowWait;
    QHash<quint64, Attempts> m_attempts; // by queue entry serial
    QHash<QString, QString> m_failureText; // by record id

    qint64 m_received = 0;
    qint64 m_total = -1;
    double m_rate = -1;
    QString m_progressText;
    QElapsedTimer m_transferClock;
    qint64 m_lastTextMs = -1;
    std::deque<std::pair<qint64, qint64>> m_samples; // (ms, bytes received)
};
