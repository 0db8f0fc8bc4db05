#include "features/main/presentation/library/library_titles_model.h"

#include "core/json/qml_value.h"
#include "core/utils/media_url.h"
#include "features/main/presentation/provider/error_report.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLibrary, "orlavo.library")

int LibraryTitlesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant LibraryTitlesModel::data(const QModelIndex &index, int role) const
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
    default:
        return {};
    }
}

QHash<int, QByteArray> LibraryTitlesModel::roleNames() const
{
    return {
        { NameRole, "name" },
        { YearRole, "year" },
        { PosterRole, "poster" },
        { OrlavoRateRole, "orlavoRate" },
        { MetaScoreRole, "metaScore" },
        { ImdbRateRole, "imdbRate" },
        { OrlavoRateTextRole, "orlavoRateText" },
        { ImdbRateTextRole, "imdbRateText" },
        { TypeRole, "type" },
        { ImdbIdRole, "imdbId" },
    };
}

void LibraryTitlesModel::append(const QList<MovieContent> &titles)
{
    if (titles.isEmpty())
        return;
    const int first = int(m_titles.size());
    beginInsertRows({}, first, first + int(titles.size()) - 1);
    m_titles.append(titles);
    endInsertRows();
    emit countChanged();
}

void LibraryTitlesModel::removeAt(int row)
{
    if (row < 0 || row >= m_titles.size())
        return;
    beginRemoveRows({}, row, row);
    m_titles.removeAt(row);
    endRemoveRows();
    emit countChanged();
}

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
