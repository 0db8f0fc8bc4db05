#pragma once
// Titles and people found by the search screens, as rows for their lists and
// grids. Pages append; a new search resets.
#include "features/main/data/model/main_model/movie_content.h"
#include "features/main/presentation/widgets/title_list_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class SearchTitlesModel : public TitleListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a search page state")
public:
    using TitleListModel::TitleListModel;
};

class SearchPeopleModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the typing-search page state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        PictureRole, // full address under the people folder
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_people.size()); }

    void append(const QList<PeopleList> &more);
    void clear();

signals:
    void countChanged();

private:
    QList<PeopleList> m_people;
};
