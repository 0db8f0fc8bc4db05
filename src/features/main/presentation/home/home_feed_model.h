#pragma once
// The home feed as rows for the grid of title cards. The feed only grows
// while the page lives (more pages are appended) or starts over (a new
// callAllApi); setFeed tells the two apart.
#include "features/main/presentation/widgets/title_list_model.h"

class HomeFeedModel : public TitleListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home page state")
public:
    using TitleListModel::TitleListModel;

    // Appends what is new when `feed` extends the held list; otherwise
    // starts over with `feed`.
    void setFeed(const QList<MovieContent> &feed);

private:
    static bool sameTitle(const MovieContent &a, const MovieContent &b);
};
