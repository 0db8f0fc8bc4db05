#pragma once
// One page of the watch list of one kind (movies or series). Forgiving: a
// malformed array keeps the titles read before the fault and never fails the page.
#include "features/main/data/model/main_model/movie_content.h"

struct WatchListModel {
    Q_GADGET
    Q_PROPERTY(QVariant mixedContent READ qml_mixedContent)
    Q_PROPERTY(QVariant scrollIndex READ qml_scrollIndex)
public:
    QList<MovieContent> mixedContent; // "movies" then "tvshows"
    OptInt scrollIndex = 0; // null when missing; 0 when not an integer

    static WatchListModel fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(mixedContent)
    ORLAVO_QML_READ(scrollIndex)
};
