#include "features/main/presentation/library/library_titles_model.h"

#include "core/utils/error_report.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLibrary, "orlavo.library")

namespace library {

namespace {
    QCoro::Task<> awaitRemoval(QCoro::Task<bool> request, QString what, QString imdbId)
    {
        try {
            if (!co_await std::move(request))
                qCWarning(lcLibrary).noquote() << what << "refused for" << imdbId;
        } catch (...) {
            reportError(std::current_exception(), what);
        }
    }
} // namespace

void sendRemoval(QCoro::Task<bool> request, const QString &what, const QString &imdbId)
{
    [[maybe_unused]] auto task = awaitRemoval(std::move(request), what, imdbId);
}

int rowOf(const LibraryTitlesModel &model, int row, const std::optional<QString> &imdbId,
    const std::optional<QString> &name)
{
    const auto &titles = model.titles();
    const auto same = [&](const MovieContent &t) { return t.imdbId == imdbId && t.name == name; };
    if (row >= 0 && row < titles.size() && same(titles.at(row)))
        return row;
    for (int i = 0; i < titles.size(); ++i)
        if (same(titles.at(i)))
            return i;
    return -1;
}

} // namespace library
