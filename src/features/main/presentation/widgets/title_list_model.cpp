#include "features/main/presentation/widgets/title_list_model.h"

#include "core/json/qml_value.h"
#include "core/utils/media_url.h"

int TitleListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QString TitleListModel::joined(const std::optional<QList<GenreList>> &entries)
{
    QStringList parts;
    if (entries)
        for (const GenreList &entry : *entries)
            parts << entry.faTitle.value_or(QString());
    return parts.join(QStringLiteral(" - "));
}

QVariant TitleListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MovieContent &title = m_titles.at(index.row());
    const auto textOrZero
        = [](const QVariant &v) { return v.isValid() ? v.toString() : QStringLiteral("0"); };
    switch (role) {
    case NameRole:
        return title.name.value_or(QString());
    case YearRole:
        return title.year.value_or(QString());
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
    case OrlavoRateTextRole:
        return textOrZero(qmlvalue::of(title.orlavoRate));
    case ImdbRateTextRole:
        return textOrZero(qmlvalue::of(title.imdbRate));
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

QHash<int, QByteArray> TitleListModel::roleNames() const
{
    return {
        { NameRole, "name" },
        { YearRole, "year" },
        { StorylineRole, "storyline" },
        { PosterRole, "poster" },
        { OrlavoRateRole, "orlavoRate" },
        { MetaScoreRole, "metaScore" },
        { ImdbRateRole, "imdbRate" },
        { OrlavoRateTextRole, "orlavoRateText" },
        { ImdbRateTextRole, "imdbRateText" },
        { TypeRole, "type" },
        { ImdbIdRole, "imdbId" },
        { GenresRole, "genres" },
        { CountriesRole, "countries" },
    };
}

void TitleListModel::append(const QList<MovieContent> &more)
{
    if (more.isEmpty())
        return;
    const int first = int(m_titles.size());
    beginInsertRows({}, first, first + int(more.size()) - 1);
    m_titles.append(more);
    endInsertRows();
    emit countChanged();
}

void TitleListModel::set(const QList<MovieContent> &titles)
{
    beginResetModel();
    m_titles = titles;
    endResetModel();
    emit countChanged();
}

void TitleListModel::clear()
{
    if (!m_titles.isEmpty())
        set({});
}

void TitleListModel::removeAt(int row)
{
    if (row < 0 || row >= m_titles.size())
        return;
    beginRemoveRows({}, row, row);
    m_titles.removeAt(row);
    endRemoveRows();
    emit countChanged();
}

const MovieContent *TitleListModel::at(int row) const
{
    return row >= 0 && row < m_titles.size() ? &m_titles.at(row) : nullptr;
}
