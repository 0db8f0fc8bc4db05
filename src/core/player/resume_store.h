#pragma once
// What the player remembers between runs: where each file was left, whether
// it was watched to the end, which file of each title was played last, and
// the viewer's subtitle and audio choice per title. One
// small JSON file in the app's data folder, replaced whole on every write
// (write to a temporary file, then rename), so a crash leaves either the old
// or the new file. A file that cannot be read is moved aside, never a reason
// not to play.
#include <QHash>
#include <QString>
#include <QStringList>

class QJsonArray;

#include <optional>
#include <utility>

class ResumeStore {
public:
    static constexpr int kMaxEntries = 1000;
    // Positions at or before this many seconds start from the beginning.
    static constexpr double kMinResumeSeconds = 30;
    // Past this share of the duration a file counts as watched.
    static constexpr double kWatchedShare = 0.95;

    struct Position {
        double seconds = 0;
        double duration = 0;
        bool watched = false;
        // The title the file was last played under, and for an episode its
        // season and number (from 1); empty and 0 when not known.
        QString titleId;
        int season = 0;
        int episode = 0;
    };

    // What the player knows of the file it plays besides its key; empty
    // fields are not known. The card fields let a list show the title
    // without asking the service.
    struct Played {
        QString titleId;
        QString type; // "movie" or "tvshow"
        QString imdbId;
        QString name;
        QString image; // the poster's path under the media host's "upload/"
        int season = 0;
        int episode = 0;
    };

    // The file of a title played last, with the title's card.
    struct LastPlayed {
        QString titleId;
        QString key;
        QString type;
        QString imdbId;
        QString name;
        QString image;
        int season = 0;
        int episode = 0;
        qint64 atMs = 0; // when, in ms since the epoch
    };

    explicit ResumeStore(QString path = defaultPath());
    // "player-memory.json" among the app's own files (AppPaths).
    static QString defaultPath();

    QString path() const { return m_path; }
    // Where a damaged file was moved to on load; empty when none was.
    QString setAsidePath() const { return m_setAside; }

    std::optional<Position> position(const QString &key) const;
    // Marks the entry watched past 95 % of a known duration. With `played`,
    // the file also becomes its title's last played one; without a title id
    // there, the title the key was played under before (a downloaded file).
    void savePosition(const QString &key, double seconds, double duration);
    void savePosition(const QString &key, double seconds, double duration, const Played &played);
    // The saved place when it is past 30 s and before 95 %, else 0.
    static double startAt(const std::optional<Position> &saved);

    std::optional<LastPlayed> lastPlayed(const QString &titleId) const;
    // Every title's last played file, the newest first.
    QList<LastPlayed> lastPlayedTitles() const;

    std::optional<bool> subtitleChoice(const QString &key) const;
    void saveSubtitleChoice(const QString &key, bool on);

    // A track the viewer picked, as it can be found again in another file of
    // the same title: its language and title (either may be empty), and
    // whether it was one of the service's separate subtitle files (with that
    // file's address) rather than a track of the media itself.
    struct TrackPick {
        TrackPick() = default;
        TrackPick(QString language, QString title, bool external = false, QString address = {})
            : language(std::move(language))
            , title(std::move(title))
            , external(external)
            , address(std::move(address))
        {
        }
        QString language;
        QString title;
        bool external = false;
        QString address;
        bool operator==(const TrackPick &) const = default;
    };
    struct TrackChoice {
        std::optional<TrackPick> subtitle;
        std::optional<TrackPick> audio;
    };
    TrackChoice trackChoice(const QString &key) const;
    // Keeps the other kind's pick of the entry as it was.
    void saveSubtitlePick(const QString &key, const TrackPick &pick);
    void saveAudioPick(const QString &key, const TrackPick &pick);

private:
    void load();
    void loadTracks(const QJsonArray &entries);
    bool write() const;
    // Moves `key` to the newest end of `order`, dropping the oldest beyond the cap.
    template <typename T> static void touch(QStringList &order, QHash<QString, T> &map, const QString &key);

    QString m_path;
    QString m_setAside;
    // Oldest first.
    QStringList m_positionOrder;
    QHash<QString, Position> m_positions;
    QStringList m_titleOrder;
    QHash<QString, LastPlayed> m_titles;
    QStringList m_subtitleOrder;
    QHash<QString, bool> m_subtitles;
    QStringList m_trackOrder;
    QHash<QString, TrackChoice> m_tracks;
};
