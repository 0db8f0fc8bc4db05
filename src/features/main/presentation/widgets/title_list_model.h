#pragma once
// Titles as rows for the grids and lists of the home, search and list
// screens: texts ready to show and full picture addresses. Pages append, a
// new search or feed starts over, the viewer's lists lose single titles.
#include "features/main/data/model/main_model/movie_content.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class TitleListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a page state")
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
        OrlavoRateTextRole, // text, "0" when absent (the phone rows)
        ImdbRateTextRole,
        TypeRole,
        ImdbIdRole,
        GenresRole, // faTitle of each genre, joined by " - "
        CountriesRole, // the same for the countries
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_titles.size()); }

    void append(const QList<MovieContent> &more);
    void set(const QList<MovieContent> &titles);
    void clear();
    void removeAt(int row);
    const QList<MovieContent> &titles() const { return m_titles; }
    const MovieContent *at(int row) const;

    // "a - b - c": each entry but the last followed by " - ".
    static QString joined(const std::optional<QList<GenreList>> &entries);

signals:
    void countChanged();

private:
    QList<MovieContent> m_titles;
};
