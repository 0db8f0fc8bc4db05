#pragma once
// The home screen's "continue watching" row: the titles this device played
// (the player's memory, newest first) followed by the service's list, each
// title once, less the ones the viewer hid here. What a card shows is decided
// here: the poster's address, the share watched (or no bar) and an episode's
// label in words.
#include "core/json/json.h"
#include "core/player/resume_store.h"
#include "features/main/data/model/profile_model/watching_list_model.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <utility>

// One card of the row.
struct ContinueWatchingEntry {
    QString titleId; // the service's id of the title, else its IMDb id
    QString type; // "movie" or "tvshow"
    QString imdbId;
    QString name;
    QString image; // the poster's path under "upload/"
    // The share watched, 0 to 1; negative: no bar.
    double progress = -1;
    // For an episode, its season and number (from 1); 0 when not known.
    int season = 0;
    int episode = 0;
    // The service's share, 0 to 100; negative when it gave none (or this
    // device's memory knows better).
    double percentageWatch = -1;
    // This device played it (its memory holds the place).
    bool local = false;

    bool operator==(const ContinueWatchingEntry &) const = default;
};

namespace ContinueWatching {
// "فصل یک - قسمت دو"; empty unless both are known.
QString episodeLabel(int season, int episode);
// The season and episode named by a detail line such as "فصل 2 قسمت 3"
// (Latin or Persian digits): its first two numbers. {0, 0} without two.
std::pair<int, int> seasonAndEpisode(const QString &detail);
// "percentageWatch" as a share from 0 to 1; negative when missing, not a
// number or outside 0 to 100.
double shareOf(const Json &percentageWatch);

// A title of the player's memory with the place of its last played file.
struct LocalTitle {
    ResumeStore::LastPlayed last;
    std::optional<ResumeStore::Position> position;
};

// The row: local titles with a card first (newest first), then the service's
// entries in its order; one card per title, the local place winning over the
// service's share. A title watched to the end here is left out, and so is one
// hidden (`hidden`: title id to when) unless it was played here since.
QList<ContinueWatchingEntry> merge(const QList<LocalTitle> &local,
    const QList<watching::WatchingList> &service, const QHash<QString, qint64> &hidden);
} // namespace ContinueWatching

class ContinueWatchingModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home page state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        TitleIdRole = Qt::UserRole + 1,
        TypeRole,
        ImdbIdRole,
        NameRole,
        PosterUrlRole,
        // The bar's share, 0 to 1, or negative for no bar.
        ProgressRole,
        EpisodeLabelRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_entries.size()); }
    const QList<ContinueWatchingEntry> &entries() const { return m_entries; }
    const ContinueWatchingEntry *entryAt(int row) const;

    // Appends when `entries` extends the held list, removes the one row a
    // hide took out, otherwise starts over.
    void setEntries(const QList<ContinueWatchingEntry> &entries);

signals:
    void countChanged();

private:
    QList<ContinueWatchingEntry> m_entries;
};
