#include "features/main/presentation/provider/download_manager_provider.h"

#include "config/di.h"
#include "config/router/router.h"
#include "core/utils/desktop_notifier.h"
#include "features/main/data/data_source/local/video_storage.h"

#include <QDebug>
#include <QVariantMap>
#include <algorithm>

namespace {
QVariant nullable(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}
} // namespace

DownloadManagerProvider::DownloadManagerProvider(QObject *parent)
    : DownloadManagerProvider(&locator().get<VideoStorage>(), std::make_shared<DownloadManager>(), parent)
{
}

DownloadManagerProvider::DownloadManagerProvider(
    VideoStorage *storage, std::shared_ptr<DownloadManager> manager, QObject *parent)
    : QObject(parent)
    , m_storage(storage)
    , m_manager(std::move(manager))
    , m_cancelToken(new CancelToken(this))
    , m_finishedNotifier([](const QString &summary, const QString &body) {
        // A click on the notice opens the list the file is now in.
        DesktopNotifier::notify(summary, body, [] { Router::instance().showDownloads(); });
    })
{
    if (m_storage) {
        connect(m_storage, &VideoStorage::opened, this, [this] {
            if (m_readWhenOpen)
                readVideoAtDatabase();
        });
        connect(m_storage, &VideoStorage::openFailed, this, &DownloadManagerProvider::changed);
    }
}

DownloadManagerProvider::~DownloadManagerProvider()
{
    // The running transfer may finish inside cancel(): it must not come back here.
    *m_alive = false;
    if (m_cancelToken)
        m_cancelToken->cancel();
}

void DownloadManagerProvider::setFinishedNotifier(
    std::function<void(const QString &, const QString &)> notifier)
{
    m_finishedNotifier = std::move(notifier);
}

QString DownloadManagerProvider::storageError() const
{
    return m_storage ? m_storage->errorText() : QString();
}

DownloadsModel *DownloadManagerProvider::record(const QString &id)
{
    const auto it = std::find_if(m_videoList.begin(), m_videoList.end(),
        [&id](const DownloadsModel &r) { return r.id && *r.id == id; });
    return it == m_videoList.end() ? nullptr : &*it;
}

DownloadQueueModel DownloadManagerProvider::queueEntryOf(const QString &id) const
{
    for (const auto &entry : m_downloadQueue) {
        if (entry.id && *entry.id == id)
            return entry;
    }
    return {};
}

QVariantList DownloadManagerProvider::rows() const
{
    QVariantList out;
    out.reserve(qsizetype(m_videoList.size()));
    for (const auto &r : m_videoList) {
        const DownloadQueueModel entry = r.id ? queueEntryOf(*r.id) : DownloadQueueModel();
        QString state;
        if (entry.id)
            state = entry.state == DownloadStateEnum::downloading ? QStringLiteral("downloading")
                                                                  : QStringLiteral("waiting");
        else
            state = r.isDownloaded ? QStringLiteral("downloaded") : QStringLiteral("notDownloaded");
        out.append(QVariantMap {
            { QStringLiteral("id"), nullable(r.id) },
            { QStringLiteral("title"), nullable(r.title) },
            { QStringLiteral("fileSize"), nullable(r.fileSize) },
            { QStringLiteral("downloadUrl"), nullable(r.downloadUrl) },
            { QStringLiteral("image"), nullable(r.image) },
            { QStringLiteral("episodeTitle"), nullable(r.episodeTitle) },
            { QStringLiteral("isDownloaded"), r.isDownloaded },
            { QStringLiteral("state"), state },
        });
    }
    return out;
}

bool DownloadManagerProvider::readVideoAtDatabase()
{
    m_videoList.clear();
    VideoStorage::Box *box = m_storage ? m_storage->box() : nullptr;
    if (!box) {
        m_readWhenOpen = true;
        Q_EMIT changed();
        return false;
    }
    m_readWhenOpen = false;
    const QStringList keys = box->keys();
    m_videoList.reserve(size_t(keys.size()));
    for (auto it = keys.crbegin(); it != keys.crend(); ++it) {
        try {
            if (auto r = box->get(*it))
                m_videoList.push_back(std::move(*r));
        } catch (const RecordBoxError &e) {
            // One unreadable record must not hide the others; it stays in the box.
            qWarning().noquote() << "video-storage: skipping record" << *it << ":" << e.what();
        }
    }
    Q_EMIT changed();
    checkDownloadedVideo();
    return true;
}

void DownloadManagerProvider::checkDownloadedVideo()
{
    // One listing for the whole list instead of one per record.
    const QSet<QString> files = m_manager->filesOnDisk();
    for (auto &r : m_videoList) {
        r.isDownloaded = DownloadManager::finishedName(r.downloadUrl.value_or(QString()), files).has_value();
    }
    Q_EMIT changed();
}

bool DownloadManagerProvider::recheck(const QString &id)
{
    DownloadsModel *r = record(id);
    if (!r)
        return false;
    const bool onDisk = m_manager->isOnDisk(r->downloadUrl.value_or(QString()));
    if (onDisk != r->isDownloaded) {
        r->isDownloaded = onDisk;
        Q_EMIT changed();
    }
    return onDisk;
}

QString DownloadManagerProvider::localPath(const QString &id) const
{
    const auto it = std::find_if(m_videoList.begin(), m_videoList.end(),
        [&id](const DownloadsModel &r) { return r.id && *r.id == id; });
    if (it == m_videoList.end())
        return {};
    return m_manager->localPath(it->downloadUrl.value_or(QString())).value_or(QString());
}

bool DownloadManagerProvider::enqueue(const QString &id)
{
    DownloadsModel *r = record(id);
    if (!r || r->isDownloaded || queueEntryOf(id).id)
        return false;
    DownloadQueueModel entry(r->downloadUrl.value_or(QString()), r->id);
    entry.serial = m_nextSerial++;
    m_downloadQueue.append(entry);
    startNextIfIdle();
    Q_EMIT changed();
    return true;
}

bool DownloadManagerProvider::cancel(const QString &id)
{
    const DownloadQueueModel entry = queueEntryOf(id);
    if (!entry.id || entry.state != DownloadStateEnum::downloading)
        return false;
    if (DownloadsModel *r = record(id))
        r->isDownloaded = false;
    m_downloadQueue.removeIf([&entry](const DownloadQueueModel &e) { return e.serial == entry.serial; });
    if (m_cancelToken)
        m_cancelToken->cancel();
    m_percent = 0;
    qInfo().noquote() << "cancel downloading...";
    Q_EMIT percentChanged();
    Q_EMIT changed();
    return true;
}

bool DownloadManagerProvider::remove(const QString &id)
{
    const DownloadQueueModel entry = queueEntryOf(id);
    if (!entry.id || entry.state != DownloadStateEnum::inQueue)
        return false;
    m_downloadQueue.removeIf([&entry](const DownloadQueueModel &e) { return e.serial == entry.serial; });
    qInfo().noquote() << "remove from queue...";
    Q_EMIT changed();
    return true;
}

void DownloadManagerProvider::startNextIfIdle()
{
    // A cancelled transfer still running holds the line until it has ended, so
    // two transfers never overlap.
    if (!m_transferRunning && !m_downloadQueue.isEmpty())
        startDownload();
}

void DownloadManagerProvider::startDownload()
{
    if (m_cancelToken)
        m_cancelToken->deleteLater();
    m_cancelToken = new CancelToken(this);
    DownloadQueueModel &head = m_downloadQueue.first();
    head.state = DownloadStateEnum::downloading;
    m_percent = 0;
    m_transferRunning = true;
    m_runningId = head.id.value_or(QString());
    qInfo().noquote() << "start download...";
    Q_EMIT percentChanged();
    Q_EMIT changed();
    runTransfer(
        head.serial, head.id.value_or(QString()), head.downloadUrl.value_or(QString()), m_cancelToken);
}

void DownloadManagerProvider::onProgress(quint64 serial, int value)
{
    if (m_downloadQueue.isEmpty() || m_downloadQueue.first().serial != serial)
        return; // a cancelled transfer winding down
    if (m_percent >= value)
        return;
    m_percent = std::min(value, 100);
    qInfo().noquote() << QStringLiteral("percent: %1%").arg(m_percent);
    Q_EMIT percentChanged();
}

QCoro::Task<void> DownloadManagerProvider::runTransfer(
    quint64 serial, QString id, QString address, QPointer<CancelToken> token)
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<DownloadManager> manager = m_manager;
    auto onBytes = [this, alive, serial](qint64 received, qint64 total) {
        if (*alive)
            onProgress(serial, total > 0 ? int(received * 100 / total) : -1);
    };
    const DownloadOutcome outcome = co_await manager->transfer(address, onBytes, token);
    if (!*alive)
        co_return;

    m_transferRunning = false;
    m_runningId.clear();
    if (outcome.path) {
        checkDownloadedVideo();
        if (!outcome.alreadyOnDisk && m_finishedNotifier) {
            QString body;
            if (const DownloadsModel *r = record(id)) {
                body = r->title.value_or(QString());
                if (r->episodeTitle)
                    body += QStringLiteral(" - ") + *r->episodeTitle;
            }
            m_finishedNotifier(QStringLiteral("دانلود به پایان رسید"), body);
        }
        Q_EMIT downloadFinished(id, *outcome.path);
    } else if (!outcome.cancelled) {
        qWarning().noquote() << "download failed:" << outcome.error;
        Q_EMIT downloadFailed(id, outcome.error);
    }
    m_downloadQueue.removeIf([serial](const DownloadQueueModel &e) { return e.serial == serial; });
    startNextIfIdle();
    Q_EMIT changed();
}
