#include "features/main/presentation/movie_details/movie_comments_model.h"

#include "core/utils/media_url.h"
#include "core/utils/persian_date.h"

namespace {
bool isSpoiler(const std::optional<comments::Components> &components)
{
    return components && components->spoilerAlert.value_or(false);
}

QString textOf(const OptText &text)
{
    return text.value_or(QString());
}
} // namespace

MovieCommentsModel::MovieCommentsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int MovieCommentsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_comments.size());
}

QVariantMap MovieCommentsModel::replyRow(const ReplyList &reply, const OptText &commentAuthor)
{
    return {
        { QStringLiteral("userName"), textOf(reply.userName) },
        { QStringLiteral("avatarUrl"), MediaUrl::avatar(reply.userImage) },
        { QStringLiteral("text"), textOf(reply.comment) },
        { QStringLiteral("isSpoiler"), isSpoiler(reply.components) },
        { QStringLiteral("dateText"), PersianDate::commentDate(textOf(reply.createdAt)) },
        { QStringLiteral("replyToText"),
            commentAuthor ? QStringLiteral("پاسخ به ") + *commentAuthor : QString() },
    };
}

QVariant MovieCommentsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CommentList &c = m_comments.at(index.row());
    const qsizetype replies = c.replyList ? c.replyList->size() : 0;
    switch (role) {
    case CommentIdRole:
        return c.id ? QVariant(*c.id) : QVariant();
    case UserNameRole:
        return textOf(c.userName);
    case AvatarUrlRole:
        return MediaUrl::avatar(c.userImage);
    case TextRole:
        return textOf(c.comment);
    case IsSpoilerRole:
        return isSpoiler(c.components);
    case DateTextRole:
        return PersianDate::commentDate(textOf(c.createdAt));
    case ReplyCountTextRole:
        return PersianDate::persianNumber(replies);
    case HasRepliesRole:
        return replies > 0;
    case ShowRepliesRole:
        return c.showReplies;
    case RepliesRole: {
        QVariantList rows;
        if (c.replyList) {
            for (const ReplyList &reply : *c.replyList)
                rows.append(replyRow(reply, c.userName));
        }
        return rows;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> MovieCommentsModel::roleNames() const
{
    return {
        { CommentIdRole, "commentId" },
        { UserNameRole, "userName" },
        { AvatarUrlRole, "avatarUrl" },
        { TextRole, "text" },
        { IsSpoilerRole, "isSpoiler" },
        { DateTextRole, "dateText" },
        { ReplyCountTextRole, "replyCountText" },
        { HasRepliesRole, "hasReplies" },
        { ShowRepliesRole, "showReplies" },
        { RepliesRole, "replies" },
    };
}

void MovieCommentsModel::append(const QList<CommentList> &more)
{
    if (more.isEmpty())
        return;
    const int first = int(m_comments.size());
    beginInsertRows({}, first, first + int(more.size()) - 1);
    m_comments.append(more);
    endInsertRows();
    emit countChanged();
}

void MovieCommentsModel::clear()
{
    if (m_comments.isEmpty())
        return;
    beginResetModel();
    m_comments.clear();
    endResetModel();
    emit countChanged();
}

void MovieCommentsModel::replace(const QList<CommentList> &all)
{
    if (all.isEmpty()) {
        clear();
        return;
    }
    const bool countChanges = all.size() != m_comments.size();
    beginResetModel();
    m_comments = all;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

bool MovieCommentsModel::toggleReplies(int row)
{
    if (row < 0 || row >= m_comments.size())
        return false;
    m_comments[row].showReplies = !m_comments[row].showReplies;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, { ShowRepliesRole });
    return true;
}
