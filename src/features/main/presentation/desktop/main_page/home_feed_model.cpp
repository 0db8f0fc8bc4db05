#include "features/main/presentation/desktop/main_page/home_feed_model.h"

#include "core/json/qml_value.h"
#include "core/utils/media_url.h"

int HomeFeedModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant HomeFeedModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MovieContent &title = m_titles.at(index.row());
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
    case TypeRole:
        return qmlvalue::of(title.type);
    case ImdbIdRole:
        return qmlvalue::of(title.imdbId);
    default:
        return {};
    }
}

QHash<int, QByteArray> HomeFeedModel::roleNames() const
{
    return {
        { NameRole, "name" },
        { YearRole, "year" },
        { StorylineRole, "storyline" },
        { PosterRole, "poster" },
        { OrlavoRateRole, "orlavoRate" },
        { MetaScoreRole, "metaScore" },
        { ImdbRateRole, "imdbRate" },
        { TypeRole, "type" },
        { ImdbIdRole, "imdbId" },
    };
}

bool HomeFeedModel::sameTitle(const MovieContent &a, const MovieContent &b)
{
    return a.imdbId == b.imdbId && a.id == b.id && a.name == b.name && a.image == b.image;
}

void HomeFeedModel::setFeed(const QList<MovieContent> &feed)
{
    bool extends = feed.size() >= m_titles.size();
    for (qsizetype i = 0; extends && i < m_titles.size(); ++i)
        extends = sameTitle(m_titles.at(i), feed.at(i));

    if (!extends) {
        beginResetModel();
        m_titles = feed;
        endResetModel();
        emit countChanged();
        return;
    }
    const qsizetype first = m_titles.size();
    if (feed.size() == first)
        return; // nothing new: no empty insertion
    beginInsertRows({}, int(first), int(feed.size() - 1));
    m_titles.append(feed.mid(first));
    endInsertRows();
    emit countChanged();
}
