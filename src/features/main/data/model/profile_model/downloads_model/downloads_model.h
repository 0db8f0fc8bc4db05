#pragma once
// One file of the downloads list as kept in the record box and the
// in-memory queue entry made for it (the box adapter writes its bytes).
#include "core/enums/download_state_enum.h"

#include <QString>
#include <optional>

struct DownloadsModel {
    std::optional<QString> id; // also the record's key in the box
    std::optional<QString> title;
    std::optional<QString> fileSize;
    std::optional<QString> downloadUrl;
    std::optional<QString> image;
    std::optional<QString> episodeTitle;
    bool isDownloaded = false; // never stored

    bool operator==(const DownloadsModel &) const = default;
};

struct DownloadQueueModel {
    DownloadQueueModel() = default; // the not-found answer: null id and address
    DownloadQueueModel(QString downloadUrl, std::optional<QString> id)
        : downloadUrl(std::move(downloadUrl))
        , id(std::move(id))
    {
    }

    std::optional<QString> downloadUrl;
    std::optional<QString> id;
    DownloadStateEnum state = DownloadStateEnum::inQueue;
    quint64 serial = 0; // tells two entries for the same record apart
};
