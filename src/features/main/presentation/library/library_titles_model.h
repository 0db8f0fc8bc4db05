#pragma once
// One of the viewer's lists (favourites, a watch list tab) as rows for the
// grids and rows of the list screens. It grows by pages and loses single
// titles when the viewer removes them.
#include "features/main/presentation/widgets/title_list_model.h"

#include <QCoro/QCoroTask>

class LibraryTitlesModel : public TitleListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the list screens' states")
public:
    using TitleListModel::TitleListModel;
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
