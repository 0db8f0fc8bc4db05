#pragma once
// The flash search: matching movies, series and people. The lists are never null.
#include "features/main/data/model/main_model/movie_content.h"

struct TypingSearchModel {
    Q_GADGET
    Q_PROPERTY(QVariant movies READ qml_movies)
    Q_PROPERTY(QVariant tvshows READ qml_tvshows)
    Q_PROPERTY(QVariant people READ qml_people)
public:
    QList<MovieContent> movies;
    QList<MovieContent> tvshows;
    QList<PeopleList> people;

    static TypingSearchModel fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(movies)
    ORLAVO_QML_READ(tvshows)
    ORLAVO_QML_READ(people)
};
