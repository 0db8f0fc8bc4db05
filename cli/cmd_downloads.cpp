// orlavo-cli downloads: the downloads list as the app shows it, with each
// file's state on disk. Reads the box without taking its lock, so it works
// while the app is running.
#include "cli_command.h"
#include "core/json/json.h"
#include "core/local_storage/record_box.h"
#include "core/utils/download_manager.h"
#include "features/main/data/data_source/local/downloads_box_adapter.h"
#include "features/main/data/data_source/local/video_storage.h"

#include <QCommandLineParser>
#include <QFileInfo>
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

    const bool json = parser.isSet(jsonOption);
    if (!json)
        std::printf("%-10s %-15s %-12s %-10s %s\n", "ID", "STATE", "ON DISK", "SIZE", "TITLE");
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
        if (json) {
            Json line = { { "id", nullable(r.id) }, { "title", nullable(r.title) },
                { "episodeTitle", nullable(r.episodeTitle) }, { "fileSize", nullable(r.fileSize) },
                { "downloadUrl", nullable(r.downloadUrl) }, { "image", nullable(r.image) },
                { "state", state.toStdString() }, { "bytesOnDisk", onDisk },
                { "localPath", path ? Json(path->toStdString()) : Json(nullptr) } };
            std::printf("%s\n", line.dump().c_str());
        } else {
            QString title = cell(r.title);
            if (r.episodeTitle)
                title += QStringLiteral(" (") + *r.episodeTitle + QLatin1Char(')');
            std::printf("%-10s %-15s %-12s %-10s %s\n", qPrintable(cell(r.id)), qPrintable(state),
                qPrintable(onDisk ? QString::number(onDisk) : QStringLiteral("-")),
                qPrintable(cell(r.fileSize)), qPrintable(title));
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
    "(id, title, episodeTitle, fileSize, downloadUrl, image, state, bytesOnDisk, localPath). --home is the "
    "box's "
    "directory (default: documents), --dir the download directory. Exits 65 with a warning when damaged "
    "records were left out.",
    runDownloads,
});
} // namespace
