#pragma once
#include <QString>

// State of a download queue entry; lives in memory only.
enum class DownloadStateEnum { inQueue, downloading };

inline QString downloadStateText(DownloadStateEnum state)
{
    switch (state) {
    case DownloadStateEnum::inQueue:
        return QStringLiteral("DownloadStateEnum.inQueue");
    case DownloadStateEnum::downloading:
        return QStringLiteral("DownloadStateEnum.downloading");
    }
    return {};
}
