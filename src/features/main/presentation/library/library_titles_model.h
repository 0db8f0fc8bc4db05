#pragma once
// One of the viewer's lists (favourites, a watch list tab) as rows for the
// grids and rows of the list screens. It grows by pages and loses single
// titles when the viewer removes them.
#include "features/main/data/model/main_model/movie_content.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QList>
#include <QtQml/qqmlregistration.h>

class LibraryTitlesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the list screens' states")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        YearRole,
        PosterRole, // full picture address, "" without a path
        OrlavoRateRole, // text, or undefined to leave the group out
        MetaScoreRole,
        ImdbRateRole,
        OrlavoRateTextRole, // text, "0" when absent (the mobile rows)
        ImdbRateTextRole,
        TypeRole,
        ImdbIdRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_titles.size()); }

    void append(const QList<MovieContent> &titles);
    void removeAt(int row);
    const QList<MovieContent> &titles() const { return m_titles; }

signals:
    void countChanged();

private:
    QList<MovieContent> m_titles;
};

namespace library {
// Sends a removal nobody waits for: a refusal is logged, a time-out or a
// malformed reply goes to the crash reporter.
void sendRemoval(QCoro::Task<bool> request, const QString &what, const QString &imdbId);
// The row that holds `imdbId`, looked for at `row` first: the list may have
// changed while the viewer was asked. -1 when the title is gone.
int rowOf(const LibraryTitlesModel &model, int row, const std::optional<QString> &imdbId,
    const std::optional<QString> &name);
} // namespace library
