#include "core/utils/media_url.h"

#include "config/settings.h"

namespace MediaUrl {

QString folderPath(MediaFolder folder)
{
    switch (folder) {
    case MediaFolder::Upload:
        return QStringLiteral("upload/");
    case MediaFolder::People:
        return QStringLiteral("upload/people/");
    case MediaFolder::Avatar:
        return QStringLiteral("user-upload/avatars/112/");
    }
    return {};
}

QString build(const QString &mediaBaseUrl, MediaFolder folder, const QString &path)
{
    if (path.isEmpty())
        return {};
    return mediaBaseUrl + folderPath(folder) + path;
}

QString build(MediaFolder folder, const QString &path)
{
    return build(AppSettings::current().mediaUrl, folder, path);
}

QString build(MediaFolder folder, const std::optional<QString> &path)
{
    return path ? build(folder, *path) : QString();
}

} // namespace MediaUrl
