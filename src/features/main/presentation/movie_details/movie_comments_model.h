#pragma once
// The loaded comments of a title as list rows for the views: texts ready to
// show (dates in the Solar Hijri calendar, counts in Persian digits), picture
// addresses, and each comment's answers. Pages append; a reload resets.
#include "features/main/data/model/main_model/comment_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class MovieCommentsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the details page state")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        CommentIdRole = Qt::UserRole + 1,
        UserNameRole,
        AvatarUrlRole,
        TextRole,
        IsSpoilerRole,
        DateTextRole,
        ReplyCountTextRole,
        HasRepliesRole,
        ShowRepliesRole,
        // A list of maps: userName, avatarUrl, text, isSpoiler, dateText, replyToText.
        RepliesRole,
    };
    Q_ENUM(Role)

    explicit MovieCommentsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<CommentList> &comments() const { return m_comments; }
    void append(const QList<CommentList> &more);
    void clear();
    // All rows at once: the list is never seen empty in between.
    void replace(const QList<CommentList> &all);
    // Flips the answers block of one comment; false for a row that is not there.
    bool toggleReplies(int row);

    // The answer row of `reply` under a comment written by `commentAuthor`.
    static QVariantMap replyRow(const ReplyList &reply, const OptText &commentAuthor);

signals:
    void countChanged();

private:
    QList<CommentList> m_comments;
};
