#pragma once
// Flash search, advanced search and discover. The HTTP client's error gives
// null (or an empty list for the advanced search).
#include "features/main/data/data_source/remote/search_api_provider.h"
#include "features/main/data/model/main_model/movie_content.h"
#include "features/main/data/model/search_model/discover_model.h"
#include "features/main/data/model/search_model/typing_search_model.h"

#include <QList>
#include <QObject>
#include <optional>

class SearchRepository : public QObject {
    Q_OBJECT
public:
    explicit SearchRepository(SearchApiProvider &provider, QObject *parent = nullptr)
        : QObject(parent)
        , apiProvider(provider)
    {
    }

    QCoro::Task<std::optional<TypingSearchModel>> flashSearch(QString text, qint64 start = 0);
    // Never fails on the reply: the titles before the first bad one.
    QCoro::Task<QList<MovieContent>> search(SearchParam param);
    // The same for a screen, which must tell a failure from no titles: null
    // on the HTTP client's error, FormatError when the body is not an object.
    QCoro::Task<std::optional<QList<MovieContent>>> searchPage(SearchParam param);
    QCoro::Task<std::optional<DiscoverModel>> discover(qint64 scrollIndex);

    SearchApiProvider &apiProvider;
};
