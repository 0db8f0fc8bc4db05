#pragma once
// The downloads list as rows for the views: one row per record, in the order
// of the provider's list, with the state the row is in and what its action
// button shows. Rows are matched by record id between updates, so a change of
// one row (a state, the progress) redraws only that row.
#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

enum class DownloadRowState {
    downloading,
    waiting,
    downloaded,
    notDownloaded,
};

struct DownloadRow {
    QString id; // the record's id ("" without one)
    DownloadRowState state = DownloadRowState::notDownloaded;
    QString poster; // full picture address, "" without a path
    QString title; // "" when absent
    QString episodeTitle; // "" for a movie file
    QString fileSize; // "" when absent
    // Progress of this row's transfer; for a row not downloaded, how far a
    // cut-off transfer got (its part on disk); else 0.
    int percent = 0;

    bool operator==(const DownloadRow &) const = default;

    static QString stateName(DownloadRowState state);
    static QString actionIcon(DownloadRowState state);
    // "blueGradient" for a file that can be played, "dark" otherwise.
    static QString actionBackground(DownloadRowState state);
    // What the action button does, as a screen reader says it.
    static QString actionName(DownloadRowState state);
};

class DownloadsListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the downloads page state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        StateRole, // "downloading", "waiting", "downloaded" or "notDownloaded"
        PosterRole,
        TitleRole,
        EpisodeTitleRole,
        FileSizeRole,
        PercentRole,
        ActionIconRole, // asset path of the action button's icon
        ActionBackgroundRole, // "dark" or "blueGradient"
        ActionNameRole,
        // The phone row's blue line: a movie's size, else an episode's label.
        MobileLineRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    const QList<DownloadRow> &rows() const { return m_rows; }
    const DownloadRow *rowAt(int index) const;

    // Moves to `rows` with the fewest changes: rows that went away are
    // removed, new ones inserted in place, changed ones redrawn. Only when the
    // remaining rows changed their order does the whole list start over.
    void setRows(const QList<DownloadRow> &rows);
    // The progress of the downloading row.
    void setPercent(int percent);

signals:
    void countChanged();

private:
    static QString keyOf(const DownloadRow &row, int index);
    static QList<int> changedRoles(const DownloadRow &a, const DownloadRow &b);
    QList<DownloadRow> m_rows;
};
