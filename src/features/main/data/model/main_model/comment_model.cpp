#include "features/main/data/model/main_model/comment_model.h"

using namespace jsonread;

namespace comments {

Components Components::fromJson(const Json &json)
{
    requireObject(json);
    Components m;
    m.likeCount = integer(json, "likeCount");
    m.dislikeCount = integer(json, "dislikeCount");
    m.spoilerAlert = boolean(json, "spoilerAlert");
    m.isLiked = boolean(json, "isLiked");
    m.isDisliked = boolean(json, "isDisliked");
    return m;
}

Json Components::toJson() const
{
    Json j = Json::object();
    put(j, "likeCount", write(likeCount));
    put(j, "dislikeCount", write(dislikeCount));
    put(j, "spoilerAlert", write(spoilerAlert));
    put(j, "isLiked", write(isLiked));
    put(j, "isDisliked", write(isDisliked));
    return j;
}

} // namespace comments

namespace {
template <class T> void readCommonFields(T &m, const Json &json)
{
    m.id = text(json, "id");
    m.userName = shownText(json, "userName");
    m.userImage = text(json, "userImage");
    m.comment = shownText(json, "comment");
    m.createdAt = text(json, "createdAt");
    if (const Json *v = find(json, "components"))
        m.components = record<comments::Components>(*v, "components");
}

template <class T> void writeCommonFields(Json &j, const T &m)
{
    put(j, "id", write(m.id));
    put(j, "userName", write(m.userName));
    put(j, "userImage", write(m.userImage));
    put(j, "comment", write(m.comment));
    put(j, "createdAt", write(m.createdAt));
    if (m.components)
        put(j, "components", m.components->toJson());
}
} // namespace

ReplyList ReplyList::fromJson(const Json &json)
{
    requireObject(json);
    ReplyList m;
    readCommonFields(m, json);
    return m;
}

Json ReplyList::toJson() const
{
    Json j = Json::object();
    writeCommonFields(j, *this);
    return j;
}

CommentList CommentList::fromJson(const Json &json)
{
    requireObject(json);
    CommentList m;
    readCommonFields(m, json);
    m.replyList = list<ReplyList>(json, "replyList");
    return m;
}

Json CommentList::toJson() const
{
    Json j = Json::object();
    writeCommonFields(j, *this);
    if (replyList)
        put(j, "replyList", writeList(*replyList));
    return j;
}

CommentModel CommentModel::fromJson(const Json &json)
{
    requireObject(json);
    CommentModel m;
    if (auto comments = list<CommentList>(json, "commentList"))
        m.commentList = std::move(*comments);
    m.scrollIndex = cursor(json, "scrollIndex");
    return m;
}

Json CommentModel::toJson() const
{
    Json j = Json::object();
    put(j, "commentList", writeList(commentList));
    put(j, "scrollIndex", scrollIndex ? Json(std::to_string(*scrollIndex)) : Json());
    return j;
}
