#include "features/main/presentation/downloads/downloads_page_state.h"

#include "core/utils/media_url.h"
#include "features/main/presentation/provider/download_manager_provider.h"
#include "features/main/presentation/video_player/video_player_state.h"

#include <QDebug>

DownloadsPageState::DownloadsPageState(QObject *parent)
    : DownloadsPageState(defaultBackend(), parent)
{
}

DownloadsPageState::DownloadsPageState(Backend backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{
    if (DownloadManagerProvider *provider = m_backend.provider) {
        connect(provider, &DownloadManagerProvider::changed, this, &DownloadsPageState::refresh);
        connect(provider, &DownloadManagerProvider::percentChanged, this, [this] {
            m_rows.setPercent(percent());
            emit percentChanged();
        });
        // While the box is still opening this reads nothing yet; the provider
        // reads it as soon as it opens and notifies, so the rows appear then.
        provider->readVideoAtDatabase();
    }
    refresh();
    readAccessToken();
}

int DownloadsPageState::percent() const
{
    return m_backend.provider ? m_backend.provider->percent() : 0;
}

QString DownloadsPageState::storageError() const
{
    return m_storageError;
}

QCoro::Task<> DownloadsPageState::readAccessToken()
{
    QPointer<DownloadsPageState> self(this);
    QString token;
    try {
        if (m_backend.accessToken)
            token = co_await m_backend.accessToken();
    } catch (const std::exception &e) {
        // An unreadable store counts as signed out: taps ask to sign in.
        qWarning().noquote() << "downloads: could not read the access token:" << e.what();
    }
    if (!self)
        co_return;
    m_accessToken = token;
    m_tokenRead = true;
    emit accessTokenReadChanged();
}

void DownloadsPageState::refresh()
{
    DownloadManagerProvider *provider = m_backend.provider;
    QList<DownloadRow> rows;
    if (provider) {
        const int current = provider->percent();
        rows.reserve(qsizetype(provider->videoList().size()));
        for (const DownloadsModel &record : provider->videoList()) {
            DownloadRow row;
            row.id = record.id.value_or(QString());
            const DownloadQueueModel entry
                = record.id ? provider->queueEntryOf(*record.id) : DownloadQueueModel();
            if (entry.id)
                row.state = entry.state == DownloadStateEnum::downloading ? DownloadRowState::downloading
                                                                          : DownloadRowState::waiting;
            else
                row.state
                    = record.isDownloaded ? DownloadRowState::downloaded : DownloadRowState::notDownloaded;
            row.poster = MediaUrl::upload(record.image);
            row.title = record.title.value_or(QString());
            row.episodeTitle = record.episodeTitle.value_or(QString());
            row.fileSize = record.fileSize.value_or(QString());
            if (row.state == DownloadRowState::downloading)
                row.percent = current;
            else if (row.state == DownloadRowState::notDownloaded && record.downloadUrl
                && !provider->isTransferring(row.id)) // a cancelled one's part is about to go
                row.percent = provider->manager().partPercent(*record.downloadUrl).value_or(0);
            rows.append(row);
        }
    }
    m_rows.setRows(rows);

    const QString error = provider ? provider->storageError() : QString();
    if (error != m_storageError) {
        m_storageError = error;
        emit storageErrorChanged();
    }
    // Asked again on every change: the box may open after the page does.
    if (m_damageNotice.isEmpty() && m_backend.takeDamageNotice) {
        m_damageNotice = m_backend.takeDamageNotice();
        if (!m_damageNotice.isEmpty())
            emit damageNoticeChanged();
    }
}

void DownloadsPageState::dismissDamageNotice()
{
    if (m_damageNotice.isEmpty())
        return;
    m_damageNotice.clear();
    emit damageNoticeChanged();
}

bool DownloadsPageState::isVideoInQueue(int index) const
{
    const DownloadRow *row = m_rows.rowAt(index);
    return row && (row->state == DownloadRowState::downloading || row->state == DownloadRowState::waiting);
}

DownloadsPageState::TapResult DownloadsPageState::tapAction(int index)
{
    DownloadManagerProvider *provider = m_backend.provider;
    const DownloadRow *row = m_rows.rowAt(index);
    if (!provider || !row)
        return TapResult::none;
    if (!m_backend.isLoggedIn(m_accessToken))
        return TapResult::signInNeeded;

    // Asked of the provider, not of the row: the queue may have moved since the
    // row was drawn.
    const QString id = row->id;
    // Copied now: the rows may be rebuilt by the checks below.
    const QString title = row->title, episodeTitle = row->episodeTitle, poster = row->poster;
    const DownloadQueueModel entry = provider->queueEntryOf(id);
    if (!entry.id) {
        // The disk is checked again first: a file that arrived since the last
        // check plays, one that vanished is downloaded again.
        if (provider->recheck(id)) {
            qInfo().noquote() << "open video";
            const QString path = provider->localPath(id);
            qInfo().noquote() << path;
            QVariantMap extras { { QStringLiteral("id"), id } };
            VideoPlayerState::addShown(extras, title, episodeTitle, poster);
            m_backend.push(QStringLiteral("/video-player"), QVariantList { true, path, extras });
            return TapResult::play;
        }
        return provider->enqueue(id) ? TapResult::enqueue : TapResult::none;
    }
    if (entry.state == DownloadStateEnum::downloading)
        return provider->cancel(id) ? TapResult::cancel : TapResult::none;
    return provider->remove(id) ? TapResult::remove : TapResult::none;
}
