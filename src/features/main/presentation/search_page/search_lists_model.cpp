#include "features/main/presentation/search_page/search_lists_model.h"

#include "core/json/qml_value.h"
#include "core/utils/media_url.h"

int SearchTitlesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QString SearchTitlesModel::joined(const std::optional<QList<GenreList>> &entries)
{
    QStringList parts;
    if (entries)
        for (const GenreList &entry : *entries)
            parts << entry.faTitle.value_or(QString());
    return parts.join(QStringLiteral(" - "));
}

QVariant SearchTitlesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MovieContent &title = m_titles.at(index.row());
    switch (role) {
    case NameRole:
        return title.name.value_or(QString());
    case StorylineRole:
        return title.storyline.value_or(QString());
    case PosterRole:
        return MediaUrl::upload(title.image);
    case OrlavoRateRole:
        return qmlvalue::of(title.orlavoRate);
    case MetaScoreRole:
        return qmlvalue::of(title.metaScore);
    case ImdbRateRole:
        return qmlvalue::of(title.imdbRate);
    case TypeRole:
        return qmlvalue::of(title.type);
    case ImdbIdRole:
        return qmlvalue::of(title.imdbId);
    case GenresRole:
        return joined(title.genreList);
    case CountriesRole:
        return joined(title.countryList);
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchTitlesModel::roleNames() const
{
    return {
        { NameRole, "name" },
        { StorylineRole, "storyline" },
        { PosterRole, "poster" },
        { OrlavoRateRole, "orlavoRate" },
        { MetaScoreRole, "metaScore" },
        { ImdbRateRole, "imdbRate" },
        { TypeRole, "type" },
        { ImdbIdRole, "imdbId" },
        { GenresRole, "genres" },
        { CountriesRole, "countries" },
    };
}

void SearchTitlesModel::append(const QList<MovieContent> &more)
{
    if (more.isEmpty())
        return;
    beginInsertRows({}, int(m_titles.size()), int(m_titles.size() + more.size() - 1));
    m_titles.append(more);
    endInsertRows();
    emit countChanged();
}

void SearchTitlesModel::set(const QList<MovieContent> &titles)
{
    beginResetModel();
    m_titles = titles;
    endResetModel();
    emit countChanged();
}

void SearchTitlesModel::clear()
{
    if (m_titles.isEmpty())
        return;
    set({});
}

const MovieContent *SearchTitlesModel::at(int row) const
{
    return row >= 0 && row < m_titles.size() ? &m_titles.at(row) : nullptr;
}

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
