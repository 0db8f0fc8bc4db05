#pragma once
// The title record (movie or series) used by every list of titles and by the
// details screen, with its sub-records.
//
// Two records of the service share a name with records of other modules:
//  - `Components` here is the viewer's state for a title; the comment flags
//    record is `comments::Components` (comment_model.h).
//  - `WatchingList` here is the continue-watching entry a title carries; the
//    entry of the watching-list pages is `watching::WatchingList`
//    (profile_model/watching_list_model.h).
#include "core/json/qml_value.h"

#include <QObject>
#include <memory>

// Continue-watching entry inside a title's Components. Strict: every field
// must have exactly its JSON type (Components drops the entry otherwise).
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
public:
    OptText type;
    OptText id;
    OptText imdbId;
    OptText name;
    OptText image;
    OptText duration;
    std::optional<double> percentageWatch; // must be written with a fraction (40.0, not 40)
    OptText detail;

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
};

// The signed-in viewer's state for one title. Screens flip the flags in place.
struct Components {
    Q_GADGET
    Q_PROPERTY(QVariant like READ qml_like)
    Q_PROPERTY(QVariant downloadLater READ qml_downloadLater)
    Q_PROPERTY(QVariant userRate READ qml_userRate)
    Q_PROPERTY(QVariant notification READ qml_notification)
    Q_PROPERTY(QVariant watchlisted READ qml_watchlisted)
    Q_PROPERTY(QVariant watchingList READ qml_watchingList)
public:
    OptBool like; // in favourites
    OptBool downloadLater; // on the watch list
    Json userRate; // 1..10, 0 = not rated
    OptBool notification; // following
    OptBool watchlisted;
    std::optional<WatchingList> watchingList; // null when absent or unreadable

    static Components fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(like)
    ORLAVO_QML_READ(downloadLater)
    ORLAVO_QML_READ(userRate)
    ORLAVO_QML_READ(notification)
    ORLAVO_QML_READ(watchlisted)
    ORLAVO_QML_READ(watchingList)
};

// One genre, country or language of a title.
struct GenreList {
    Q_GADGET
    Q_PROPERTY(QVariant id READ qml_id)
    Q_PROPERTY(QVariant movieId READ qml_movieId)
    Q_PROPERTY(QVariant genreId READ qml_genreId)
    Q_PROPERTY(QVariant enTitle READ qml_enTitle)
    Q_PROPERTY(QVariant faTitle READ qml_faTitle)
    Q_PROPERTY(QVariant count READ qml_count)
    Q_PROPERTY(QVariant status READ qml_status)
public:
    OptInt id;
    OptInt movieId;
    OptInt genreId;
    OptText enTitle; // "enTitle", else "en_title"
    OptText faTitle; // "faTitle", else "fa_title"
    OptInt count;
    OptInt status;

    static GenreList fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(id)
    ORLAVO_QML_READ(movieId)
    ORLAVO_QML_READ(genreId)
    ORLAVO_QML_READ(enTitle)
    ORLAVO_QML_READ(faTitle)
    ORLAVO_QML_READ(count)
    ORLAVO_QML_READ(status)
};

// One cast or crew member.
struct PeopleList {
    Q_GADGET
    Q_PROPERTY(QVariant id READ qml_id)
    Q_PROPERTY(QVariant name READ qml_name)
    Q_PROPERTY(QVariant title READ qml_title)
    Q_PROPERTY(QVariant image READ qml_image)
    Q_PROPERTY(QVariant status READ qml_status)
public:
    OptInt id;
    OptText name;
    OptText title;
    OptText image;
    OptText status; // the card's second line; text here, unlike GenreList

    static PeopleList fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(id)
    ORLAVO_QML_READ(name)
    ORLAVO_QML_READ(title)
    ORLAVO_QML_READ(image)
    ORLAVO_QML_READ(status)
};

struct Gallery {
    Q_GADGET
    Q_PROPERTY(QVariant id READ qml_id)
    Q_PROPERTY(QVariant title READ qml_title)
    Q_PROPERTY(QVariant src READ qml_src)
    Q_PROPERTY(QVariant type READ qml_type)
public:
    OptInt id;
    OptText title;
    OptText src;
    OptText type;

    static Gallery fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(id)
    ORLAVO_QML_READ(title)
    ORLAVO_QML_READ(src)
    ORLAVO_QML_READ(type)
};

// A movie or a series. Copies share one Components, so a flag flipped by one
// part of a screen is seen by every other part reading the same title.
struct MovieContent {
    Q_GADGET
    Q_PROPERTY(QVariant id READ qml_id)
    Q_PROPERTY(QVariant imdbId READ qml_imdbId)
    Q_PROPERTY(QVariant type READ qml_type)
    Q_PROPERTY(QVariant image READ qml_image)
    Q_PROPERTY(QVariant backdrop READ qml_backdrop)
    Q_PROPERTY(QVariant name READ qml_name)
    Q_PROPERTY(QVariant year READ qml_year)
    Q_PROPERTY(QVariant storyline READ qml_storyline)
    Q_PROPERTY(QVariant duration READ qml_duration)
    Q_PROPERTY(QVariant percentageWatch READ qml_percentageWatch)
    Q_PROPERTY(QVariant imdbRate READ qml_imdbRate)
    Q_PROPERTY(QVariant imdbVotes READ qml_imdbVotes)
    Q_PROPERTY(QVariant orlavoRate READ qml_orlavoRate)
    Q_PROPERTY(QVariant orlavoVotes READ qml_orlavoVotes)
    Q_PROPERTY(QVariant metaScore READ qml_metaScore)
    Q_PROPERTY(QVariant subbed READ qml_subbed)
    Q_PROPERTY(QVariant dubbed READ qml_dubbed)
    Q_PROPERTY(QVariant userVote READ qml_userVote)
    Q_PROPERTY(QVariant updatedAt READ qml_updatedAt)
    Q_PROPERTY(QVariant genreList READ qml_genreList)
    Q_PROPERTY(QVariant peopleList READ qml_peopleList)
    Q_PROPERTY(QVariant countryList READ qml_countryList)
    Q_PROPERTY(QVariant gallery READ qml_gallery)
    Q_PROPERTY(QVariant awards READ qml_awards)
    Q_PROPERTY(QVariant languageList READ qml_languageList)
    Q_PROPERTY(QVariant components READ qml_components)
public:
    OptText id; // a numeric id is kept as its text form
    OptText imdbId; // "imdbId", else "imdb_id"
    OptText type; // "movie"; anything else is a series
    OptText image;
    OptText backdrop;
    OptText name;
    OptText year;
    OptText storyline;
    OptText duration; // "duration", else "durationMinutes"
    Json percentageWatch;
    Json imdbRate;
    Json imdbVotes;
    Json orlavoRate;
    Json orlavoVotes;
    OptText metaScore; // a numeric zero reads as "N/A"
    Json subbed;
    Json dubbed;
    Json userVote;
    OptText updatedAt;
    std::optional<QList<GenreList>> genreList;
    std::optional<QList<PeopleList>> peopleList;
    std::optional<QList<GenreList>> countryList; // a bad list keeps what read before the fault
    std::optional<QList<Gallery>> gallery;
    OptText awards;
    std::optional<QList<GenreList>> languageList;
    std::shared_ptr<Components> components;

    static MovieContent fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(id)
    ORLAVO_QML_READ(imdbId)
    ORLAVO_QML_READ(type)
    ORLAVO_QML_READ(image)
    ORLAVO_QML_READ(backdrop)
    ORLAVO_QML_READ(name)
    ORLAVO_QML_READ(year)
    ORLAVO_QML_READ(storyline)
    ORLAVO_QML_READ(duration)
    ORLAVO_QML_READ(percentageWatch)
    ORLAVO_QML_READ(imdbRate)
    ORLAVO_QML_READ(imdbVotes)
    ORLAVO_QML_READ(orlavoRate)
    ORLAVO_QML_READ(orlavoVotes)
    ORLAVO_QML_READ(metaScore)
    ORLAVO_QML_READ(subbed)
    ORLAVO_QML_READ(dubbed)
    ORLAVO_QML_READ(userVote)
    ORLAVO_QML_READ(updatedAt)
    ORLAVO_QML_READ(genreList)
    ORLAVO_QML_READ(peopleList)
    ORLAVO_QML_READ(countryList)
    ORLAVO_QML_READ(gallery)
    ORLAVO_QML_READ(awards)
    ORLAVO_QML_READ(languageList)
    ORLAVO_QML_READ(components)
};
