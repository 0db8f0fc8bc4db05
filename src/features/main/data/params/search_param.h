#pragma once
// One advanced search: kind, text, filters and page. Screens pass it between
// each other and copy it through its JSON form before editing.
// Filter entries are held by value; the filter screen matches them to its own
// lists by id, so nothing depends on sharing one entry object.
#include "core/enums/search_type_enum.h"
#include "features/main/data/model/init_model.h"

struct SearchParam {
    Q_GADGET
    Q_PROPERTY(QVariant page READ qml_page)
    Q_PROPERTY(QVariant query READ qml_query)
    Q_PROPERTY(QVariant type READ qml_type)
    Q_PROPERTY(QVariant genre READ qml_genre)
    Q_PROPERTY(QVariant userSelectedOrderList READ qml_userSelectedOrderList)
    Q_PROPERTY(QVariant userSelectedCountry READ qml_userSelectedCountry)
    Q_PROPERTY(QVariant userSelectedLanguage READ qml_userSelectedLanguage)
    Q_PROPERTY(QVariant userSelectedIMDBrate READ qml_userSelectedIMDBrate)
    Q_PROPERTY(QVariant userSelectedUsersRate READ qml_userSelectedUsersRate)
    Q_PROPERTY(QVariant dubbed READ qml_dubbed)
    Q_PROPERTY(QVariant subtitle READ qml_subtitle)
public:
    qint64 page = 0;
    OptText query; // null sends no text; "" sends an empty one
    std::optional<SearchTypeEnum> type;
    std::optional<BaseInitModel> genre;
    std::optional<BaseInitModel> userSelectedOrderList;
    std::optional<BaseInitModel> userSelectedCountry;
    std::optional<BaseInitModel> userSelectedLanguage;
    std::optional<BaseInitModel> userSelectedIMDBrate;
    std::optional<BaseInitModel> userSelectedUsersRate;
    OptBool dubbed; // null: no condition
    OptBool subtitle; // null: no condition

    static SearchParam fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(page)
    ORLAVO_QML_READ(query)
    QVariant qml_type() const { return type ? QVariant(searchTypeName(*type)) : QVariant(); }
    ORLAVO_QML_READ(genre)
    ORLAVO_QML_READ(userSelectedOrderList)
    ORLAVO_QML_READ(userSelectedCountry)
    ORLAVO_QML_READ(userSelectedLanguage)
    ORLAVO_QML_READ(userSelectedIMDBrate)
    ORLAVO_QML_READ(userSelectedUsersRate)
    ORLAVO_QML_READ(dubbed)
    ORLAVO_QML_READ(subtitle)
};
