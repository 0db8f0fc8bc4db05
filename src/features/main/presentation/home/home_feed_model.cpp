#include "features/main/presentation/home/home_feed_model.h"

bool HomeFeedModel::sameTitle(const MovieContent &a, const MovieContent &b)
{
    return a.imdbId == b.imdbId && a.id == b.id && a.name == b.name && a.image == b.image;
}

void HomeFeedModel::setFeed(const QList<MovieContent> &feed)
{
    const QList<MovieContent> &held = titles();
    bool extends = feed.size() >= held.size();
    for (qsizetype i = 0; extends && i < held.size(); ++i)
        extends = sameTitle(held.at(i), feed.at(i));

    if (!extends)
        set(feed);
    else if (feed.size() > held.size()) // nothing new: no empty insertion
        append(feed.mid(held.size()));
}
