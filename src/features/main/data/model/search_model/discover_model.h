#pragma once
// The discover page: newest movies and series, and the viewer's recent searches.
#include "features/main/data/model/main_model/movie_content.h"

struct DiscoverContent {
    Q_GADGET
    Q_PROPERTY(QVariant movies READ qml_movies)
    Q_PROPERTY(QVariant tvshows READ qml_tvshows)
public:
    std::optional<QList<MovieContent>> movies;
    std::optional<QList<MovieContent>> tvshows;

    static DiscoverContent fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(movies)
    ORLAVO_QML_READ(tvshows)
};

struct DiscoverModel {
    Q_GADGET
    Q_PROPERTY(QVariant discoverContent READ qml_discoverContent)
    Q_PROPERTY(QVariant scrollIndex READ qml_scrollIndex)
    Q_PROPERTY(QVariant searchHistory READ qml_searchHistory)
public:
    std::optional<DiscoverContent> discoverContent;
    OptInt scrollIndex = 1; // the reply's value, null when it has none
    LazyTextList searchHistory; // required; elements checked when taken

    static DiscoverModel fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(discoverContent)
    ORLAVO_QML_READ(scrollIndex)
    ORLAVO_QML_READ(searchHistory)
};
