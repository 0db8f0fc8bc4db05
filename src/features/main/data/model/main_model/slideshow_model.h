#pragma once
// One featured slide at the top of the home screen.
#include "core/json/qml_value.h"

#include <QObject>

struct SlideshowModel {
    Q_GADGET
    Q_PROPERTY(QVariant imdbId READ qml_imdbId)
    Q_PROPERTY(QVariant rate READ qml_rate)
    Q_PROPERTY(QVariant title READ qml_title)
    Q_PROPERTY(QVariant categories READ qml_categories)
    Q_PROPERTY(QVariant link READ qml_link)
    Q_PROPERTY(QVariant image READ qml_image)
    Q_PROPERTY(QVariant backdrop READ qml_backdrop)
    Q_PROPERTY(QVariant type READ qml_type)
public:
    OptText imdbId; // written back under "imdb"
    OptText rate;
    OptText title;
    std::optional<LazyTextList> categories;
    OptText link;
    OptText image; // portrait picture (mobile)
    OptText backdrop; // wide picture (desktop); not written back
    OptText type;

    static SlideshowModel fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(imdbId)
    ORLAVO_QML_READ(rate)
    ORLAVO_QML_READ(title)
    ORLAVO_QML_READ(categories)
    ORLAVO_QML_READ(link)
    ORLAVO_QML_READ(image)
    ORLAVO_QML_READ(backdrop)
    ORLAVO_QML_READ(type)
};
