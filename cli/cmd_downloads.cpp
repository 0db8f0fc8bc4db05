// orlavo-cli downloads: the downloads list as the app shows it, with each
// file's state on disk. Reads the box without taking its lock, so it works
// while the app is running.
#include "cli_command.h"
#include "config/settings.h"
#include "core/json/json.h"
#include "core/local_storage/record_box.h"
#include "core/utils/download_manager.h"
#include "core/utils/download_queue.h"
#include "features/main/data/data_source/local/downloads_box_adapter.h"
#include "features/main/data/data_source/local/video_storage.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <cstdio>

namespace {
Json nullable(const std::optional<QString> &text)
{
    return text ? Json(text->toStdString()) : Json(nullptr);
}

QString cell(const std::optional<QString> &text)
{
    return text.value_or(QStringLiteral("-"));
}

struct QueuePlace {
    int position = 0; // 1-based
    QString state; // as saved by the app, or waitingForWindow outside the hours
    QDateTime retryAt;
};

// The queue the app keeps beside the box, by record id.
QHash<QString, QueuePlace> readQueue(const QString &home)
{
    const AppSettings &settings = AppSettings::current();
    const DownloadWindow window { settings.downloadWindowStartHour, settings.downloadWindowEndHour };
    const bool closed = !window.contains(QDateTime::currentDateTime());
    QHash<QString, QueuePlace> places;
    const QList<SavedQueueEntry> saved = DownloadQueueFile::load(DownloadQueueFile::pathIn(home));
    for (int i = 0; i < saved.size(); ++i) {
        QueuePlace place { i + 1, saved[i].state, saved[i].retryAt };
        if (place.state != QLatin1String("retrying") && closed)
            place.state = QStringLiteral("waitingForWindow");
        places.insert(saved[i].id, place);
    }
    return places;
}

QString queueCell(const QueuePlace &place)
{
    if (place.state == QLatin1String("retrying"))
        return QStringLiteral("retrying at %1").arg(place.retryAt.toString(QStringLiteral("HH:mm:ss")));
    if (place.state == QLatin1String("waitingForWindow"))
        return QStringLiteral("waiting for the window");
    if (place.state == QLatin1String("downloading"))
        return QStringLiteral("downloading");
    return QStringLiteral("queued #%1").arg(place.position);
}

int runDownloads(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption homeOption(QStringLiteral("home"),
        QStringLiteral("Directory of the box (default: documents)."), QStringLiteral("DIR"));
    const QCommandLineOption dirOption(
        QStringLiteral("dir"), QStringLiteral("Download directory."), QStringLiteral("DIR"));
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("One JSON object per line."));
    parser.addOptions({ homeOption, dirOption, jsonOption });
    if (!parser.parse(QStringList { QStringLiteral("downloads") } + args)
        || !parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "usage: orlavo-cli downloads [--home DIR] [--dir DIR] [--json]\n");
        return ExitUsage;
    }
    const QString home = parser.isSet(homeOption) ? parser.value(homeOption) : VideoStorage::defaultHome();
    DownloadManager manager(parser.value(dirOption));

    RecordBoxStore store(home);
    store.registerAdapter<DownloadsModel>(std::make_shared<DownloadsModelAdapter>());
    std::unique_ptr<RecordBox<DownloadsModel>> box;
    try {
        box = store.openBox<DownloadsModel>(
            QString::fromLatin1(VideoStorage::kBoxName), { .readOnly = true });
    } catch (const RecordBoxError &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return ExitFailure;
    }
    // Damaged records are not listed; the list still prints, but the status
    // says that it is not the whole list.
    const BoxRecovery &recovery = box->file().recovery();
    if (recovery.isDamaged()) {
        const auto count = static_cast<long long>(recovery.records);
        std::fprintf(stderr,
            "warning: the downloads list in %s was damaged: %lld record%s recovered, %lld damaged "
            "byte%s set aside, not listed\n",
            qPrintable(box->file().filePath()), count, count == 1 ? "" : "s",
            static_cast<long long>(recovery.damagedBytes), recovery.damagedBytes == 1 ? "" : "s");
    }

    const QHash<QString, QueuePlace> queue = readQueue(home);
    const bool json = parser.isSet(jsonOption);
    if (!json)
        std::printf("%-10s %-15s %-12s %-10s %-24s %s\n", "ID", "STATE", "ON DISK", "SIZE", "QUEUE", "TITLE");
    int status = ExitOk;
    const QStringList keys = box->keys();
    // Greatest key first, as the downloads screen lists them.
    for (auto it = keys.crbegin(); it != keys.crend(); ++it) {
        DownloadsModel r;
        try {
            r = box->get(*it).value();
        } catch (const RecordBoxError &e) {
            std::fprintf(stderr, "error: record %s: %s\n", qPrintable(*it), e.what());
            status = ExitData;
            continue;
        }
        const QString address = r.downloadUrl.value_or(QString());
        const auto path = manager.localPath(address);
        const auto part = manager.partPath(address);
        QString state = QStringLiteral("not downloaded");
        qint64 onDisk = 0;
        if (path && QFileInfo(*path).isFile()) {
            state = QStringLiteral("downloaded");
            onDisk = QFileInfo(*path).size();
        } else if (part && QFileInfo(*part).isFile()) {
            state = QStringLiteral("partial");
            onDisk = QFileInfo(*part).size();
        }
        const auto place = r.id ? queue.constFind(*r.id) : queue.constEnd();
        if (json) {
            Json queued = nullptr;
            if (place != queue.constEnd()) {
                queued = { { "position", place->position }, { "state", place->state.toStdString() } };
                if (place->retryAt.isValid())
                    queued["retryAt"] = place->retryAt.toString(Qt::ISODate).toStdString();
            }
            Json line = { { "id", nullable(r.id) }, { "title", nullable(r.title) },
                { "episodeTitle", nullable(r.episodeTitle) }, { "fileSize", nullable(r.fileSize) },
                { "downloadUrl", nullable(r.downloadUrl) }, { "image", nullable(r.image) },
                { "state", state.toStdString() }, { "bytesOnDisk", onDisk },
                { "localPath", path ? Json(path->toStdString()) : Json(nullptr) }, { "queue", queued } };
            std::printf("%s\n", line.dump().c_str());
        } else {
            QString title = cell(r.title);
            if (r.episodeTitle)
                title += QStringLiteral(" (") + *r.episodeTitle + QLatin1Char(')');
            std::printf("%-10s %-15s %-12s %-10s %-24s %s\n", qPrintable(cell(r.id)), qPrintable(state),
                qPrintable(onDisk ? QString::number(onDisk) : QStringLiteral("-")),
                qPrintable(cell(r.fileSize)),
                qPrintable(place != queue.constEnd() ? queueCell(*place) : QStringLiteral("-")),
                qPrintable(title));
        }
    }
    return recovery.isDamaged() ? ExitData : status;
}

const CliCommandRegistrar registrar({
    "downloads",
    "downloads [--home DIR] [--dir DIR] [--json]",
    "List the downloads list in the app's order (newest key first) with each file's state: downloaded, "
    "partial "
    "(an interrupted transfer, resumable) or not downloaded. A table by default; --json prints one object "
    "per line "
    "(id, title, episodeTitle, fileSize, downloadUrl, image, state, bytesOnDisk, localPath, queue: null or "
    "position, state queued|downloading|waitingForWindow|retrying and retryAt). --home is the "
    "box's "
    "directory (default: documents), --dir the download directory. Exits 65 with a warning when damaged "
    "records were left out.",
    runDownloads,
});
} // namespace
