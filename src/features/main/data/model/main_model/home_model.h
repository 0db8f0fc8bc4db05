#pragma once
// One page of the home feed and the service's cursor for the next page.
#include "features/main/data/model/main_model/movie_content.h"

struct HomeContent {
    Q_GADGET
    Q_PROPERTY(QVariant mixedContent READ qml_mixedContent)
public:
    QList<MovieContent> mixedContent; // never null: missing reads as empty

    static HomeContent fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(mixedContent)
};

struct HomeModel {
    Q_GADGET
    Q_PROPERTY(QVariant homeContent READ qml_homeContent)
    Q_PROPERTY(QVariant scrollIndex READ qml_scrollIndex)
public:
    HomeContent homeContent;
    qint64 scrollIndex = 1; // opaque cursor; the reply must carry one

    static HomeModel fromJson(const Json &json);
    Json toJson() const;

    QVariant qml_homeContent() const { return QVariant::fromValue(homeContent); }
    ORLAVO_QML_READ(scrollIndex)
};
