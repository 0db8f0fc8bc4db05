#pragma once
// The downloads list and its queue, shared by every screen: the records read
// from the box, the in-memory queue (one transfer at a time, in queue order)
// and the progress of the running transfer.
//
// QML reads `rows`, a list of maps with the record's fields plus `state`, one of
// "downloading", "waiting", "downloaded", "notDownloaded" (a plain list: the
// downloads list is short and changes as a whole); `percent` changes on its own.
#include "core/utils/download_manager.h"
#include "features/main/data/model/profile_model/downloads_model/downloads_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

class VideoStorage;

class DownloadManagerProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(int percent READ percent NOTIFY percentChanged)
    Q_PROPERTY(QString storageError READ storageError NOTIFY changed)

public:
    // Uses the VideoStorage of the locator and the application's data directory.
    explicit DownloadManagerProvider(QObject *parent = nullptr);
    DownloadManagerProvider(
        VideoStorage *storage, std::shared_ptr<DownloadManager> manager, QObject *parent = nullptr);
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

Q_SIGNALS:
    void changed();
    void percentChanged();
    void downloadFinished(const QString &id, const QString &path);
    void downloadFailed(const QString &id, const QString &error);

private:
    void startDownload();
    void startNextIfIdle();
    QCoro::Task<void> runTransfer(quint64 serial, QString id, QString address, QPointer<CancelToken> token);
    void onProgress(quint64 serial, int value);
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
};
