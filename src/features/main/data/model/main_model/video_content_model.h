#pragma once
// A title's playable and downloadable files: a flat list for a movie, seasons
// of episodes of files for a series. DownloadList doubles as the player's
// "play this" record. Fields marked "view state" never go on the wire.
#include "features/main/data/model/main_model/movie_content.h"

// One file of an episode. The address lists are kept as received; a non-text
// element fails only when a screen takes it.
struct Files {
    Q_GADGET
    Q_PROPERTY(QVariant encodeName READ qml_encodeName)
    Q_PROPERTY(QVariant id READ qml_id)
    Q_PROPERTY(QVariant file READ qml_file)
    Q_PROPERTY(QVariant softSub READ qml_softSub)
    Q_PROPERTY(QVariant downloadUrl READ qml_downloadUrl)
    Q_PROPERTY(QVariant subtitleUrlList READ qml_subtitleUrlList)
public:
    OptText encodeName;
    OptInt id; // its decimal text keys the download record
    OptText file;
    OptText softSub;
    LazyTextList downloadUrl; // required; the first address is played and downloaded
    LazyTextList subtitleUrlList; // required

    static Files fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(encodeName)
    ORLAVO_QML_READ(id)
    ORLAVO_QML_READ(file)
    ORLAVO_QML_READ(softSub)
    ORLAVO_QML_READ(downloadUrl)
    ORLAVO_QML_READ(subtitleUrlList)
};

struct Episodes {
    Q_GADGET
    Q_PROPERTY(QVariant episodeNumber READ qml_episodeNumber)
    Q_PROPERTY(QVariant files READ qml_files)
    Q_PROPERTY(QVariant isExpanded READ qml_isExpanded)
public:
    OptInt episodeNumber;
    std::optional<QList<Files>> files;
    bool isExpanded = false; // view state

    static Episodes fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(episodeNumber)
    ORLAVO_QML_READ(files)
    ORLAVO_QML_READ(isExpanded)
};

struct StreamData {
    Q_GADGET
    Q_PROPERTY(QVariant seasonNumber READ qml_seasonNumber)
    Q_PROPERTY(QVariant episodes READ qml_episodes)
public:
    OptInt seasonNumber;
    std::optional<QList<Episodes>> episodes;

    static StreamData fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(seasonNumber)
    ORLAVO_QML_READ(episodes)
};

// One file of a movie, or what the player is asked to play. Every wire field
// but the two texts is kept as the text form of whatever the service sent.
struct DownloadList {
    Q_GADGET
    Q_PROPERTY(QVariant id READ qml_id)
    Q_PROPERTY(QVariant title READ qml_title)
    Q_PROPERTY(QVariant encoder READ qml_encoder)
    Q_PROPERTY(QVariant fileSize READ qml_fileSize)
    Q_PROPERTY(QVariant qualitySampleImage READ qml_qualitySampleImage)
    Q_PROPERTY(QVariant resolution READ qml_resolution)
    Q_PROPERTY(QVariant subbed READ qml_subbed)
    Q_PROPERTY(QVariant dubbed READ qml_dubbed)
    Q_PROPERTY(QVariant fileType READ qml_fileType)
    Q_PROPERTY(QVariant downloadUrl READ qml_downloadUrl)
    Q_PROPERTY(QVariant subtitleOn READ qml_subtitleOn)
public:
    OptText id;
    OptText title;
    OptText encoder;
    OptText fileSize; // ready to show
    OptText qualitySampleImage;
    OptText resolution;
    OptText subbed; // "1": burned-in subtitles
    OptText dubbed; // "1": dubbed
    OptText fileType;
    OptText downloadUrl; // one absolute address
    // The file's separate subtitle addresses, text elements only; kept for
    // the player, never written back.
    QStringList subtitleUrlList;
    bool subtitleOn = false; // view state of the player

    static DownloadList fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(id)
    ORLAVO_QML_READ(title)
    ORLAVO_QML_READ(encoder)
    ORLAVO_QML_READ(fileSize)
    ORLAVO_QML_READ(qualitySampleImage)
    ORLAVO_QML_READ(resolution)
    ORLAVO_QML_READ(subbed)
    ORLAVO_QML_READ(dubbed)
    ORLAVO_QML_READ(fileType)
    ORLAVO_QML_READ(downloadUrl)
    ORLAVO_QML_READ(subtitleOn)
};

struct VideoContentModel {
    Q_GADGET
    Q_PROPERTY(QVariant movie READ qml_movie)
    Q_PROPERTY(QVariant downloads READ qml_downloads)
    Q_PROPERTY(QVariant streamData READ qml_streamData)
    Q_PROPERTY(QVariant showEpisodes READ qml_showEpisodes)
    Q_PROPERTY(QVariant selectedSeason READ qml_selectedSeason)
public:
    std::optional<MovieContent> movie; // always set after reading
    std::optional<QList<DownloadList>> downloads;
    std::optional<QList<StreamData>> streamData; // a broken season ends the list, not the reply
    bool showEpisodes = true; // view state
    qint64 selectedSeason = 1; // view state, counted from 1

    static VideoContentModel fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(movie)
    ORLAVO_QML_READ(downloads)
    ORLAVO_QML_READ(streamData)
    ORLAVO_QML_READ(showEpisodes)
    ORLAVO_QML_READ(selectedSeason)
};
