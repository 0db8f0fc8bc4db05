#pragma once
// One page of the viewer's favourites.
#include "features/main/data/model/main_model/movie_content.h"

struct FavoriteModel {
    Q_GADGET
    Q_PROPERTY(QVariant mixedContent READ qml_mixedContent)
    Q_PROPERTY(QVariant scrollIndex READ qml_scrollIndex)
public:
    QList<MovieContent> mixedContent;
    OptInt scrollIndex = 0; // null: no next page

    static FavoriteModel fromJson(const Json &json); // a bad title fails the page
    Json toJson() const;

    ORLAVO_QML_READ(mixedContent)
    ORLAVO_QML_READ(scrollIndex)
};
