#pragma once
#include "core/network/http_handler.h"
#include "features/main/data/params/search_param.h"

#include <QObject>

// The three search requests. Typed text is percent-encoded in UTF-8: the
// flash text as one path segment, the search text as one query value.
class SearchApiProvider : public QObject {
    Q_OBJECT
public:
    explicit SearchApiProvider(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    // Entries asked for per list in one flash reply.
    static constexpr int kFlashLimit = 20;

    QCoro::Task<HttpReply> flashSearch(QString text, qint64 start);
    QCoro::Task<HttpReply> search(SearchParam param);
    QCoro::Task<HttpReply> discover(qint64 scrollIndex);

    // The advanced search address, base URL included.
    static QString searchAddress(const SearchParam &param);
};
