#pragma once
// The init reply: reference lists (genres, languages, countries, sort orders)
// and the texts of the fixed screens. BaseInitModel is also every search filter value.
#include "core/json/qml_value.h"

#include <QObject>

struct BaseInitModel {
    Q_GADGET
    Q_PROPERTY(QVariant id READ qml_id)
    Q_PROPERTY(QVariant name READ qml_name)
    Q_PROPERTY(QVariant faName READ qml_faName)
    Q_PROPERTY(QVariant imagePath READ qml_imagePath)
public:
    OptInt id;
    OptText name;
    OptText faName; // "faName", else "faTitle"
    OptText imagePath; // a bundled picture; never on the wire

    static BaseInitModel fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(id)
    ORLAVO_QML_READ(name)
    ORLAVO_QML_READ(faName)
    ORLAVO_QML_READ(imagePath)
};

struct StaticsItem {
    Q_GADGET
    Q_PROPERTY(QVariant title READ qml_title)
    Q_PROPERTY(QVariant description READ qml_description)
public:
    OptText title;
    OptText description;

    static StaticsItem fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(title)
    ORLAVO_QML_READ(description)
};

struct Statics {
    Q_GADGET
    Q_PROPERTY(QVariant loginPage READ qml_loginPage)
    Q_PROPERTY(QVariant introductionPage READ qml_introductionPage)
public:
    std::optional<StaticsItem> loginPage;
    std::optional<StaticsItem> introductionPage;

    static Statics fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(loginPage)
    ORLAVO_QML_READ(introductionPage)
};

struct InitModel {
    Q_GADGET
    Q_PROPERTY(QVariant genres READ qml_genres)
    Q_PROPERTY(QVariant languages READ qml_languages)
    Q_PROPERTY(QVariant countries READ qml_countries)
    Q_PROPERTY(QVariant orderList READ qml_orderList)
    Q_PROPERTY(QVariant statics READ qml_statics)
public:
    std::optional<QList<BaseInitModel>> genres;
    std::optional<QList<BaseInitModel>> languages;
    std::optional<QList<BaseInitModel>> countries;
    std::optional<QList<BaseInitModel>> orderList;
    std::optional<Statics> statics;

    static InitModel fromJson(const Json &json);
    Json toJson() const; // never writes "statics"

    ORLAVO_QML_READ(genres)
    ORLAVO_QML_READ(languages)
    ORLAVO_QML_READ(countries)
    ORLAVO_QML_READ(orderList)
    ORLAVO_QML_READ(statics)
};
