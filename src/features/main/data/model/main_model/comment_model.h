#pragma once
// The comments of a title, one page at a time.
// The counters and flags record of a comment is `comments::Components`; the
// title's own `Components` (movie_content.h) is a different record.
#include "core/json/qml_value.h"

#include <QObject>

namespace comments {

struct Components {
    Q_GADGET
    Q_PROPERTY(QVariant likeCount READ qml_likeCount)
    Q_PROPERTY(QVariant dislikeCount READ qml_dislikeCount)
    Q_PROPERTY(QVariant spoilerAlert READ qml_spoilerAlert)
    Q_PROPERTY(QVariant isLiked READ qml_isLiked)
    Q_PROPERTY(QVariant isDisliked READ qml_isDisliked)
public:
    OptInt likeCount;
    OptInt dislikeCount;
    OptBool spoilerAlert; // the view hides the text behind a cover
    OptBool isLiked;
    OptBool isDisliked;

    static Components fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(likeCount)
    ORLAVO_QML_READ(dislikeCount)
    ORLAVO_QML_READ(spoilerAlert)
    ORLAVO_QML_READ(isLiked)
    ORLAVO_QML_READ(isDisliked)
};

} // namespace comments

// An answer to a comment; answers have no answers of their own.
struct ReplyList {
    Q_GADGET
    Q_PROPERTY(QVariant id READ qml_id)
    Q_PROPERTY(QVariant userName READ qml_userName)
    Q_PROPERTY(QVariant userImage READ qml_userImage)
    Q_PROPERTY(QVariant comment READ qml_comment)
    Q_PROPERTY(QVariant createdAt READ qml_createdAt)
    Q_PROPERTY(QVariant components READ qml_components)
public:
    OptText id;
    OptText userName;
    OptText userImage;
    OptText comment;
    OptText createdAt;
    std::optional<comments::Components> components;

    static ReplyList fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(id)
    ORLAVO_QML_READ(userName)
    ORLAVO_QML_READ(userImage)
    ORLAVO_QML_READ(comment)
    ORLAVO_QML_READ(createdAt)
    ORLAVO_QML_READ(components)
};

struct CommentList {
    Q_GADGET
    Q_PROPERTY(QVariant id READ qml_id)
    Q_PROPERTY(QVariant userName READ qml_userName)
    Q_PROPERTY(QVariant userImage READ qml_userImage)
    Q_PROPERTY(QVariant comment READ qml_comment)
    Q_PROPERTY(QVariant createdAt READ qml_createdAt)
    Q_PROPERTY(QVariant components READ qml_components)
    Q_PROPERTY(QVariant replyList READ qml_replyList)
    Q_PROPERTY(QVariant showReplies READ qml_showReplies)
public:
    OptText id;
    OptText userName;
    OptText userImage;
    OptText comment;
    OptText createdAt;
    std::optional<comments::Components> components;
    std::optional<QList<ReplyList>> replyList;
    bool showReplies = false; // view state, never on the wire

    static CommentList fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(id)
    ORLAVO_QML_READ(userName)
    ORLAVO_QML_READ(userImage)
    ORLAVO_QML_READ(comment)
    ORLAVO_QML_READ(createdAt)
    ORLAVO_QML_READ(components)
    ORLAVO_QML_READ(replyList)
    ORLAVO_QML_READ(showReplies)
};

struct CommentModel {
    Q_GADGET
    Q_PROPERTY(QVariant commentList READ qml_commentList)
    Q_PROPERTY(QVariant scrollIndex READ qml_scrollIndex)
public:
    QList<CommentList> commentList;
    OptInt scrollIndex = 0; // null: no further pages

    static CommentModel fromJson(const Json &json);
    Json toJson() const; // writes the cursor as text

    ORLAVO_QML_READ(commentList)
    ORLAVO_QML_READ(scrollIndex)
};
