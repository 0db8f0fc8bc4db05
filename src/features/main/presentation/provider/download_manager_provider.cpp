#include "features/main/presentation/provider/download_manager_provider.h"

#include "config/di.h"
#include "config/router/router.h"
#include "config/settings.h"
#include "core/utils/desktop_notifier.h"
#include "core/utils/platform/desktop/launcher_entry.h"
#include "features/main/data/data_source/local/video_storage.h"

#include <QDebug>
#include <QFile>
#include <QVariantMap>
#include <algorithm>

namespace {
QVariant nullable(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}
} // namespace

namespace {
constexpr qint64 kRateWindowMs = 5000; // the rate shown is the average over this
constexpr qint64 kTextEveryMs = 500;
} // namespace

DownloadManagerProvider::DownloadManagerProvider(QObject *parent)
    : DownloadManagerProvider(&locator().get<VideoStorage>(),
        std::make_shared<DownloadManager>(AppSettings::current().downloadFolder), parent,
        DownloadQueueFile::pathIn(locator().get<VideoStorage>().home()))
{
}

DownloadManagerProvider::DownloadManagerProvider(VideoStorage *storage,
    std::shared_ptr<DownloadManager> manager, QObject *parent, QString queueFile, DownloadClock clock)
    : QObject(parent)
    , m_storage(storage)
    , m_manager(std::move(manager))
    , m_cancelToken(new CancelToken(this))
    , m_finishedNotifier([](const QString &summary, const QString &body) {
        // A click on the notice opens the list the file is now in.
        DesktopNotifier::notify(summary, body, [] { Router::instance().showDownloads(); });
    })
    , m_progressReporter([](double progress, bool visible) { LauncherEntry::update(progress, visible); })
    , m_queueFile(std::move(queueFile))
    , m_clock(std::move(clock))
    , m_limiter(new RateLimiter(AppSettings::current().downloadRateLimitKBps, this))
    , m_window { AppSettings::current().downloadWindowStartHour,
        AppSettings::current().downloadWindowEndHour }
{
    if (m_storage) {
        connect(m_storage, &VideoStorage::opened, this, [this] {
            if (m_readWhenOpen)
                readVideoAtDatabase();
        });
        connect(m_storage, &VideoStorage::openFailed, this, &DownloadManagerProvider::changed);
    }
    armWindowTimer();
    restoreQueue();
}

DownloadManagerProvider::~DownloadManagerProvider()
{
    // The running transfer may finish inside pause(): it must not come back here.
    *m_alive = false;
    if (m_cancelWindowWait)
        m_cancelWindowWait();
    for (Attempts &attempts : m_attempts) {
        if (attempts.cancelWait)
            attempts.cancelWait();
    }
    // Quitting is not cancelling: the bytes so far stay for the next start,
    // and the saved queue is left as it is.
    if (m_cancelToken)
        m_cancelToken->pause();
}

void DownloadManagerProvider::setProgressReporter(std::function<void(double, bool)> reporter)
{
    m_progressReporter = std::move(reporter);
}

void DownloadManagerProvider::setRateLimitKBps(int kilobytesPerSecond)
{
    m_limiter->setRateLimitKBps(kilobytesPerSecond);
}

int DownloadManagerProvider::rateLimitKBps() const
{
    return m_limiter->rateLimitKBps();
}

void DownloadManagerProvider::setDownloadWindow(int startHour, int endHour)
{
    m_window = DownloadWindow { startHour, endHour };
    armWindowTimer();
    onWindowChange();
}

void DownloadManagerProvider::setDownloadFolder(const QString &folder)
{
    m_manager->setDownloadDirectory(folder);
    checkDownloadedVideo();
}

void DownloadManagerProvider::armWindowTimer()
{
    if (m_cancelWindowWait) {
        m_cancelWindowWait();
        m_cancelWindowWait = {};
    }
    const QDateTime now = m_clock.now();
    const auto next = m_window.nextChange(now);
    if (!next)
        return;
    const std::shared_ptr<bool> alive = m_alive;
    m_cancelWindowWait = m_clock.after(now.msecsTo(*next), [this, alive] {
        if (!*alive)
            return;
        m_cancelWindowWait = {};
        armWindowTimer();
        onWindowChange();
    });
}

void DownloadManagerProvider::onWindowChange()
{
    if (m_window.contains(m_clock.now())) {
        startNextIfIdle();
    } else if (m_transferRunning && m_cancelToken) {
        // Paused, not cancelled: the entry stays at the head with its bytes.
        qInfo().noquote() << "download paused until the allowed hours";
        m_cancelToken->pause();
    }
    saveQueue();
    Q_EMIT changed();
}

DownloadManagerProvider::EntryStatus DownloadManagerProvider::entryStatus(const QString &id) const
{
    for (qsizetype i = 0; i < m_downloadQueue.size(); ++i) {
        const DownloadQueueModel &entry = m_downloadQueue[i];
        if (!entry.id || *entry.id != id)
            continue;
        if (entry.state == DownloadStateEnum::downloading)
            return EntryStatus::running;
        if (m_attempts.value(entry.serial).retryAt.isValid())
            return EntryStatus::retrying;
        if (!m_window.contains(m_clock.now()))
            return EntryStatus::waitingForWindow;
        return EntryStatus::queued;
    }
    return EntryStatus::none;
}

QDateTime DownloadManagerProvider::retryAt(const QString &id) const
{
    const DownloadQueueModel entry = queueEntryOf(id);
    return entry.id ? m_attempts.value(entry.serial).retryAt : QDateTime();
}

void DownloadManagerProvider::restoreQueue()
{
    if (m_queueFile.isEmpty())
        return;
    const QList<SavedQueueEntry> saved = DownloadQueueFile::load(m_queueFile);
    for (const SavedQueueEntry &s : saved) {
        if (queueEntryOf(s.id).id)
            continue;
        DownloadQueueModel entry(s.downloadUrl, s.id);
        entry.serial = m_nextSerial++;
        m_downloadQueue.append(entry);
    }
    if (m_downloadQueue.isEmpty())
        return;
    qInfo().noquote() << "download queue restored:" << m_downloadQueue.size() << "files";
    startNextIfIdle();
    Q_EMIT changed();
}

void DownloadManagerProvider::saveQueue() const
{
    if (m_queueFile.isEmpty())
        return;
    QList<SavedQueueEntry> entries;
    for (const DownloadQueueModel &entry : m_downloadQueue) {
        SavedQueueEntry s;
        s.id = entry.id.value_or(QString());
        s.downloadUrl = entry.downloadUrl.value_or(QString());
        const Attempts attempts = m_attempts.value(entry.serial);
        s.failures = attempts.failures;
        if (entry.state == DownloadStateEnum::downloading) {
            s.state = QStringLiteral("downloading");
        } else if (attempts.retryAt.isValid()) {
            s.state = QStringLiteral("retrying");
            s.retryAt = attempts.retryAt;
        } else if (!m_window.contains(m_clock.now())) {
            s.state = QStringLiteral("waitingForWindow");
        }
        entries.append(s);
    }
    if (!DownloadQueueFile::save(m_queueFile, entries))
        qWarning().noquote() << "download queue: cannot write" << m_queueFile;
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
    m_failureText.remove(id);
    startNextIfIdle();
    saveQueue();
    Q_EMIT changed();
    return true;
}

bool DownloadManagerProvider::cancel(const QString &id)
{
    const DownloadQueueModel entry = queueEntryOf(id);
    const bool retrying = entry.id && m_attempts.value(entry.serial).retryAt.isValid();
    if (!entry.id || (entry.state != DownloadStateEnum::downloading && !retrying))
        return false;
    if (DownloadsModel *r = record(id))
        r->isDownloaded = false;
    m_downloadQueue.removeIf([&entry](const DownloadQueueModel &e) { return e.serial == entry.serial; });
    dropAttempts(entry.serial);
    qInfo().noquote() << "cancel downloading...";
    if (entry.state == DownloadStateEnum::downloading) {
        if (m_cancelToken)
            m_cancelToken->cancel();
        m_percent = 0;
        Q_EMIT percentChanged();
    } else {
        // Waiting to be tried again: no transfer runs, its bytes go now.
        if (const auto part = m_manager->partPath(entry.downloadUrl.value_or(QString())))
            QFile::remove(*part);
        startNextIfIdle();
    }
    saveQueue();
    Q_EMIT changed();
    return true;
}

bool DownloadManagerProvider::remove(const QString &id)
{
    const DownloadQueueModel entry = queueEntryOf(id);
    if (!entry.id || entry.state != DownloadStateEnum::inQueue)
        return false;
    m_downloadQueue.removeIf([&entry](const DownloadQueueModel &e) { return e.serial == entry.serial; });
    dropAttempts(entry.serial);
    qInfo().noquote() << "remove from queue...";
    saveQueue();
    Q_EMIT changed();
    return true;
}

void DownloadManagerProvider::startNextIfIdle()
{
    // A cancelled transfer still running holds the line until it has ended, so
    // two transfers never overlap.
    if (m_transferRunning || m_downloadQueue.isEmpty())
        return;
    // The head waiting for its next attempt holds the line: the queue keeps its order.
    if (m_attempts.value(m_downloadQueue.first().serial).retryAt.isValid())
        return;
    if (!m_window.contains(m_clock.now()))
        return; // the window timer starts it
    startDownload();
}

void DownloadManagerProvider::dropAttempts(quint64 serial)
{
    const auto it = m_attempts.find(serial);
    if (it == m_attempts.end())
        return;
    if (it->cancelWait)
        it->cancelWait();
    m_attempts.erase(it);
}

void DownloadManagerProvider::retryLater(quint64 serial)
{
    Attempts &attempts = m_attempts[serial];
    ++attempts.failures;
    const int seconds = DownloadRetry::delaySeconds(attempts.failures);
    attempts.retryAt = m_clock.now().addSecs(seconds);
    qInfo().noquote() << QStringLiteral("download cut off, next attempt in %1 s").arg(seconds);
    const std::shared_ptr<bool> alive = m_alive;
    attempts.cancelWait = m_clock.after(qint64(seconds) * 1000, [this, alive, serial] {
        if (!*alive)
            return;
        const auto it = m_attempts.find(serial);
        if (it == m_attempts.end())
            return;
        it->retryAt = QDateTime();
        it->cancelWait = {};
        startNextIfIdle();
        saveQueue();
        Q_EMIT changed();
    });
}

void DownloadManagerProvider::resetProgress()
{
    m_received = 0;
    m_total = -1;
    m_rate = -1;
    m_samples.clear();
    m_lastTextMs = -1;
    m_transferClock.start();
    if (!m_progressText.isEmpty()) {
        m_progressText.clear();
        Q_EMIT progressTextChanged();
    }
}

void DownloadManagerProvider::onBytes(quint64 serial, qint64 received, qint64 total)
{
    if (m_downloadQueue.isEmpty() || m_downloadQueue.first().serial != serial)
        return;
    const qint64 nowMs = m_transferClock.elapsed();
    m_received = received;
    m_total = total;
    m_samples.emplace_back(nowMs, received);
    while (m_samples.size() > 2 && nowMs - m_samples[1].first >= kRateWindowMs)
        m_samples.pop_front();
    const auto &[firstMs, firstBytes] = m_samples.front();
    if (nowMs - firstMs >= 1000)
        m_rate = double(received - firstBytes) * 1000.0 / double(nowMs - firstMs);
    onProgress(serial, total > 0 ? int(received * 100 / total) : -1);
    if (m_lastTextMs >= 0 && nowMs - m_lastTextMs < kTextEveryMs)
        return;
    m_lastTextMs = nowMs;
    QString text;
    if (m_rate >= 0) {
        text = DownloadText::rate(m_rate);
        if (total > 0 && m_rate > 0)
            text += QStringLiteral("، ") + DownloadText::timeLeft(qint64(double(total - received) / m_rate));
    }
    if (text != m_progressText) {
        m_progressText = text;
        Q_EMIT progressTextChanged();
    }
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
    resetProgress();
    qInfo().noquote() << "start download...";
    if (m_progressReporter)
        m_progressReporter(0, true);
    saveQueue();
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
    if (m_progressReporter)
        m_progressReporter(m_percent / 100.0, true);
    Q_EMIT percentChanged();
}

QCoro::Task<void> DownloadManagerProvider::runTransfer(
    quint64 serial, QString id, QString address, QPointer<CancelToken> token)
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<DownloadManager> manager = m_manager;
    auto onBytes = [this, alive, serial](qint64 received, qint64 total) {
        if (*alive)
            this->onBytes(serial, received, total);
    };
    const DownloadOutcome outcome = co_await manager->transfer(address, onBytes, token, m_limiter);
    if (!*alive)
        co_return;

    m_transferRunning = false;
    m_runningId.clear();
    resetProgress();
    if (m_progressReporter)
        m_progressReporter(0, false);
    const auto head = std::find_if(m_downloadQueue.begin(), m_downloadQueue.end(),
        [serial](const DownloadQueueModel &e) { return e.serial == serial; });
    // A pause (the hours ended) or a failure worth another try keeps the entry
    // at the head, its bytes on disk for a Range request.
    const bool retry = !outcome.path && !outcome.cancelled && !outcome.diskError
        && DownloadManager::localFileName(address)
        && (outcome.status == 0 || DownloadRetry::isRetryable(outcome.status, outcome.noConnection));
    if (head != m_downloadQueue.end() && (outcome.paused || retry)) {
        head->state = DownloadStateEnum::inQueue;
        if (retry) {
            qWarning().noquote() << "download failed:" << outcome.error;
            retryLater(serial);
        }
        saveQueue();
        startNextIfIdle();
        Q_EMIT changed();
        co_return;
    }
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
        m_failureText.insert(id,
            outcome.noSpace ? DownloadText::noSpace(outcome.bytesNeeded, outcome.bytesFree)
                            : QStringLiteral("دانلود ناموفق بود"));
        Q_EMIT downloadFailed(id, outcome.error);
    }
    m_downloadQueue.removeIf([serial](const DownloadQueueModel &e) { return e.serial == serial; });
    dropAttempts(serial);
    startNextIfIdle();
    saveQueue();
    Q_EMIT changed();
}
