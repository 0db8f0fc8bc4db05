#include "features/main/presentation/search_page/search_lists_model.h"

#include "core/utils/media_url.h"

int SearchPeopleModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_people.size());
}

QVariant SearchPeopleModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PeopleList &person = m_people.at(index.row());
    switch (role) {
    case NameRole:
        return person.name.value_or(QString());
    case PictureRole:
        return MediaUrl::people(person.image);
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchPeopleModel::roleNames() const
{
    return { { NameRole, "name" }, { PictureRole, "picture" } };
}

void SearchPeopleModel::append(const QList<PeopleList> &more)
{
    if (more.isEmpty())
        return;
    beginInsertRows({}, int(m_people.size()), int(m_people.size() + more.size() - 1));
    m_people.append(more);
    endInsertRows();
    emit countChanged();
}

void SearchPeopleModel::clear()
{
    if (m_people.isEmpty())
        return;
    beginResetModel();
    m_people.clear();
    endResetModel();
    emit countChanged();
}
