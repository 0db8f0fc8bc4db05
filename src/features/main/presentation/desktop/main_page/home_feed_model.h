#pragma once
// The home feed as rows for the grid of title cards. The feed only grows
// while the page lives (more pages are appended) or starts over (a new
// callAllApi); setFeed tells the two apart.
#include "features/main/data/model/main_model/movie_content.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class HomeFeedModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home page state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        YearRole,
        StorylineRole,
        PosterRole, // full picture address, "" without a path
        OrlavoRateRole, // text, or undefined to leave the group out
        MetaScoreRole,
        ImdbRateRole,
        TypeRole,
        ImdbIdRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_titles.size()); }

    // Appends what is new when `feed` extends the held list; otherwise
    // starts over with `feed`.
    void setFeed(const QList<MovieContent> &feed);
    const QList<MovieContent> &titles() const { return m_titles; }

signals:
    void countChanged();

private:
    static bool sameTitle(const MovieContent &a, const MovieContent &b);
    QList<MovieContent> m_titles;
};
