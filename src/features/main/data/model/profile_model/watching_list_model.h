#pragma once
// One page of the titles the viewer has started.
// Its entry is `watching::WatchingList`; the smaller continue-watching entry a
// title carries is the global `WatchingList` of movie_content.h.
#include "core/json/qml_value.h"

#include <QObject>

// The title inside a watching-list entry.
struct TitleData {
    Q_GADGET
    Q_PROPERTY(QVariant type READ qml_type)
    Q_PROPERTY(QVariant id READ qml_id)
    Q_PROPERTY(QVariant imdbId READ qml_imdbId)
    Q_PROPERTY(QVariant name READ qml_name)
    Q_PROPERTY(QVariant year READ qml_year)
    Q_PROPERTY(QVariant image READ qml_image)
    Q_PROPERTY(QVariant backdrop READ qml_backdrop)
    Q_PROPERTY(QVariant rate READ qml_rate)
    Q_PROPERTY(QVariant votes READ qml_votes)
    Q_PROPERTY(QVariant storyline READ qml_storyline)
    Q_PROPERTY(QVariant dubbed READ qml_dubbed)
    Q_PROPERTY(QVariant subbed READ qml_subbed)
    Q_PROPERTY(QVariant createdAt READ qml_createdAt)
    Q_PROPERTY(QVariant updatedAt READ qml_updatedAt)
    Q_PROPERTY(QVariant status READ qml_status)
    Q_PROPERTY(QVariant isPrivate READ qml_isPrivate)
public:
    OptText type;
    OptInt id;
    OptText imdbId; // "imdb_id"
    OptText name;
    OptText year;
    OptText image;
    OptText backdrop;
    Json rate;
    Json votes;
    OptText storyline;
    OptInt dubbed;
    OptInt subbed;
    OptInt createdAt; // "created_at"
    OptInt updatedAt; // "updated_at"
    OptInt status;
    OptInt isPrivate; // "private"

    static TitleData fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(type)
    ORLAVO_QML_READ(id)
    ORLAVO_QML_READ(imdbId)
    ORLAVO_QML_READ(name)
    ORLAVO_QML_READ(year)
    ORLAVO_QML_READ(image)
    ORLAVO_QML_READ(backdrop)
    ORLAVO_QML_READ(rate)
    ORLAVO_QML_READ(votes)
    ORLAVO_QML_READ(storyline)
    ORLAVO_QML_READ(dubbed)
    ORLAVO_QML_READ(subbed)
    ORLAVO_QML_READ(createdAt)
    ORLAVO_QML_READ(updatedAt)
    ORLAVO_QML_READ(status)
    ORLAVO_QML_READ(isPrivate)
};

namespace watching {

// Lenient about its texts (any value is kept as its text form), strict about "titleData".
struct WatchingList {
    Q_GADGET
    Q_PROPERTY(QVariant type READ qml_type)
    Q_PROPERTY(QVariant id READ qml_id)
    Q_PROPERTY(QVariant imdbId READ qml_imdbId)
    Q_PROPERTY(QVariant name READ qml_name)
    Q_PROPERTY(QVariant image READ qml_image)
    Q_PROPERTY(QVariant duration READ qml_duration)
    Q_PROPERTY(QVariant percentageWatch READ qml_percentageWatch)
    Q_PROPERTY(QVariant detail READ qml_detail)
    Q_PROPERTY(QVariant titleData READ qml_titleData)
public:
    OptText type;
    OptText id;
    OptText imdbId;
    OptText name;
    OptText image;
    OptText duration;
    Json percentageWatch;
    OptText detail;
    std::optional<TitleData> titleData;

    static WatchingList fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(type)
    ORLAVO_QML_READ(id)
    ORLAVO_QML_READ(imdbId)
    ORLAVO_QML_READ(name)
    ORLAVO_QML_READ(image)
    ORLAVO_QML_READ(duration)
    ORLAVO_QML_READ(percentageWatch)
    ORLAVO_QML_READ(detail)
    ORLAVO_QML_READ(titleData)
};

} // namespace watching

struct WatchingListModel {
    Q_GADGET
    Q_PROPERTY(QVariant watchingList READ qml_watchingList)
    Q_PROPERTY(QVariant scrollIndex READ qml_scrollIndex)
public:
    QList<watching::WatchingList> watchingList; // "watchingList", "movies", "tvshows"
    OptInt scrollIndex = 0;

    static WatchingListModel fromJson(const Json &json); // never fails on a bad entry
    Json toJson() const;

    ORLAVO_QML_READ(watchingList)
    ORLAVO_QML_READ(scrollIndex)
};
