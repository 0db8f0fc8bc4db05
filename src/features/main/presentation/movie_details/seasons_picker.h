#pragma once
// What a viewer picks to play or keep: the season chips, the episodes of the
// selected season with their files, and a movie's files for the file sheet.
// Both layouts bind to the same picker; it decides, stores and navigates.
// The selections live in the title's record, so new content starts again at
// season 1 with every episode closed.
#include "features/main/data/model/main_model/video_content_model.h"
#include "features/main/data/model/profile_model/downloads_model/downloads_model.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class VideoStorage;

// The episodes of the selected season, one row each. Rows stay put while an
// episode opens or closes, so the views can animate it.
class SeasonEpisodesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the seasons picker")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        EpisodeTitleRole = Qt::UserRole + 1, // "قسمت " + words(position + 1)
        SeasonTitleRole, // "فصل " + words(selected season)
        IsExpandedRole,
        FilesRole, // list of {encodeName}
    };

    struct Row {
        QString episodeTitle;
        QString seasonTitle;
        bool isExpanded = false;
        QVariantList files;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }
    const QList<Row> &rows() const { return m_rows; }

    void setRows(const QList<Row> &rows);
    void setExpanded(int row, bool expanded);

signals:
    void countChanged();

private:
    QList<Row> m_rows;
};

class SeasonsPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY contentChanged)
    Q_PROPERTY(bool hasStreamData READ hasStreamData NOTIFY contentChanged)
    // One chip label per season, in order.
    Q_PROPERTY(QStringList seasonLabels READ seasonLabels NOTIFY contentChanged)
    // Counted from 1.
    Q_PROPERTY(int selectedSeason READ selectedSeason NOTIFY selectedSeasonChanged)
    Q_PROPERTY(SeasonEpisodesModel *episodes READ episodes CONSTANT)
    // The title's poster, shown beside each episode file ("" without a path).
    Q_PROPERTY(QString posterUrl READ posterUrl NOTIFY contentChanged)
    // One row per movie file: {text, id}.
    Q_PROPERTY(QVariantList movieFiles READ movieFiles NOTIFY contentChanged)
    // Mobile layout: whether the chips and episodes are shown.
    Q_PROPERTY(bool showEpisodes READ showEpisodes NOTIFY showEpisodesChanged)
    Q_PROPERTY(bool mobile READ isMobile WRITE setMobile NOTIFY mobileChanged)
    Q_PROPERTY(QString accessToken READ accessToken WRITE setAccessToken NOTIFY accessTokenChanged)
public:
    // How an add ended; the views only see the message it showed.
    enum class AddOutcome {
        SignInNeeded,
        AlreadyListed,
        NothingToAdd, // no such file, no id or no address: silently nothing
        Added,
        StoreFailed, // the box could not be opened or written: an error was shown
    };

    struct Backend {
        // The box of download records; null when the program has none.
        std::function<VideoStorage *()> storage;
        // Opens a page and completes when it closes.
        std::function<QCoro::Task<QVariant>(QString path, QVariant arguments)> nextRoute;
        // How long an add waits for a box that is still opening.
        std::chrono::milliseconds openWait { 5000 };
    };
    static Backend defaultBackend();

    static constexpr const char *kAdded = "به لیست دانلود ها اضافه شد.";
    static constexpr const char *kAlreadyListed = "این ویدیو در لیست دانلود ها قرار دارد.";

    explicit SeasonsPicker(QObject *parent = nullptr);
    SeasonsPicker(Backend backend, QObject *parent = nullptr);

    // New content starts at season 1 with every episode closed.
    void setContent(const std::optional<VideoContentModel> &content);
    // The same from QML: a VideoContentModel value, or anything else for none.
    Q_INVOKABLE void setContentValue(const QVariant &content);
    const std::optional<VideoContentModel> &content() const { return m_content; }

    void setAccessToken(const QString &token);
    QString accessToken() const { return m_accessToken; }
    bool isMobile() const { return m_mobile; }
    void setMobile(bool mobile);

    bool hasContent() const { return m_content.has_value(); }
    bool hasStreamData() const;
    QStringList seasonLabels() const;
    int selectedSeason() const;
    SeasonEpisodesModel *episodes() { return &m_episodes; }
    QString posterUrl() const;
    QVariantList movieFiles() const;
    bool showEpisodes() const;

    Q_INVOKABLE void selectSeason(int index);
    Q_INVOKABLE void toggleEpisode(int episode);
    Q_INVOKABLE void toggleShowEpisodes();
    // Files of the selected season's episode at position `episode`.
    Q_INVOKABLE void playEpisodeFile(int episode, int file);
    Q_INVOKABLE void addEpisodeFile(int episode, int file);
    // Entries of the movie's downloads.
    Q_INVOKABLE void playMovieFile(int index);
    Q_INVOKABLE void addMovieFile(int index);

    // The same actions, for callers that wait for the end. `startShare`
    // (0 to 1): where a file this device never played starts.
    QCoro::Task<> playEpisodeFileTask(int episode, int file, double startShare = 0);
    QCoro::Task<AddOutcome> addEpisodeFileTask(int episode, int file);
    QCoro::Task<> playMovieFileTask(int index, double startShare = 0);

    // A file of the content: a movie's `file`, or `file` of episode position
    // `episode` (from 0) of season position `season` (from 1).
    struct FilePlace {
        bool movie = true;
        int season = 1;
        int episode = 0;
        int file = 0;
        bool operator==(const FilePlace &) const = default;
    };
    // Where the file the player remembers under `key` ("file:" + its id, or
    // "address:" + its address without the query) is in the content.
    std::optional<FilePlace> placeOfKey(const QString &key) const;
    // The movie's first file, or the first file of `episode` (from 1) of
    // season `season` (from 1); null when the content has no such file.
    std::optional<FilePlace> firstFile(int season, int episode) const;
    // Plays the file at `place` (a season is selected first).
    QCoro::Task<> playPlaceTask(FilePlace place, double startShare = 0);
    QCoro::Task<AddOutcome> addMovieFileTask(int index);

    static QString seasonLabel(const std::optional<qint64> &seasonNumber);
    static QString episodeLabel(int position);
    // The three-piece text of a movie file row, marked to read right to left.
    static QString movieFileText(const DownloadList &entry);

    // The record an add stores, or nothing when a piece is missing.
    std::optional<DownloadsModel> episodeFileRecord(int episode, int file) const;
    std::optional<DownloadsModel> movieFileRecord(int index) const;

signals:
    void contentChanged();
    void selectedSeasonChanged();
    void showEpisodesChanged();
    void mobileChanged();
    void accessTokenChanged();
    // A message for the sheet's own bar.
    void sheetMessage(const QString &text, const QColor &color);
    // The sheet closes before the player opens.
    void sheetCloseRequested();

private:
    const Files *fileAt(int episode, int file) const;
    void rebuildEpisodes();
    // Duplicate check and put, waiting (bounded) for a box still opening.
    QCoro::Task<AddOutcome> store(
        std::optional<QString> id, std::optional<DownloadsModel> record, bool inSheet);
    void showMessage(const QString &text, const QColor &color, bool inSheet);

    Backend m_backend;
    std::optional<VideoContentModel> m_content;
    SeasonEpisodesModel m_episodes;
    QString m_accessToken;
    bool m_mobile = false;
    QSet<QString> m_adding; // ids whose add is waiting for the box
};
