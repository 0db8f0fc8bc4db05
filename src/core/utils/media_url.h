#pragma once
// Addresses of pictures on the media host: media base URL + folder + the path
// the record holds, joined as they are.
#include <QString>
#include <optional>

enum class MediaFolder {
    Upload, // titles, episodes, slides, notifications, downloads, the user's own picture
    People, // cast, crew and people found by search
    Avatar, // authors of comments and replies
};

namespace MediaUrl {

// "upload/", "upload/people/" or "user-upload/avatars/112/".
QString folderPath(MediaFolder folder);

// The picture's address, or an empty text for a record without a path (the
// view then keeps its placeholder). The path is appended unchanged.
QString build(const QString &mediaBaseUrl, MediaFolder folder, const QString &path);
// The same against the media base URL of the current settings.
QString build(MediaFolder folder, const QString &path);
QString build(MediaFolder folder, const std::optional<QString> &path);

inline QString upload(const std::optional<QString> &path)
{
    return build(MediaFolder::Upload, path);
}
inline QString people(const std::optional<QString> &path)
{
    return build(MediaFolder::People, path);
}
inline QString avatar(const std::optional<QString> &path)
{
    return build(MediaFolder::Avatar, path);
}

} // namespace MediaUrl
