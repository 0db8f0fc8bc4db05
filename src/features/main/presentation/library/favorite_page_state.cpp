#include "features/main/presentation/library/favorite_page_state.h"

#include "config/router/route_paths.h"
#include "core/utils/error_report.h"

#include <QPointer>

FavoritePageState::FavoritePageState(QObject *parent)
    : FavoritePageState(defaultBackend(), parent)
{
}

FavoritePageState::FavoritePageState(Backend backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_pager(kDesktopPagingDistance, m_backend.clock)
{
    // A page landing or a card removed can end the spinner's rule too.
    connect(&m_titles, &LibraryTitlesModel::countChanged, this, &FavoritePageState::isLoadingChanged);
}

void FavoritePageState::setMobile(bool mobile)
{
    if (mobile == m_mobile)
        return;
    m_mobile = mobile;
    m_pager = ScrollPager(mobile ? kMobilePagingDistance : kDesktopPagingDistance, m_backend.clock);
    emit mobileChanged();
}

void FavoritePageState::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void FavoritePageState::start()
{
    if (m_started)
        return;
    m_started = true;
    [[maybe_unused]] auto task = getData();
}

bool FavoritePageState::onScrolled(double contentY, double contentHeight, double viewHeight)
{
    const bool busy = !m_started || m_isLoading || !m_cursor;
    if (!m_pager.report(contentY, contentHeight, viewHeight, busy))
        return false;
    [[maybe_unused]] auto task = getData();
    return true;
}

QCoro::Task<> FavoritePageState::getData()
{
    if (!m_cursor || m_isLoading)
        co_return;
    const qint64 cursor = *m_cursor;
    m_failure = LoadFailure::None;
    setLoading(true);
    QPointer<FavoritePageState> self(this);
    std::optional<FavoriteModel> page;
    LoadFailure failure = LoadFailure::Connection;
    try {
        page = co_await m_backend.favorites(cursor);
    } catch (...) {
        failure = loadFailureOf(std::current_exception());
        reportError(std::current_exception(), QStringLiteral("favorites"));
    }
    if (!self)
        co_return;
    m_failure = page ? LoadFailure::None : failure;
    if (page) {
        m_titles.append(page->mixedContent);
        m_cursor = page->scrollIndex;
    }
    m_pager.finished(!page                 ? ScrollPager::Outcome::Failed
            : page->mixedContent.isEmpty() ? ScrollPager::Outcome::Empty
                                           : ScrollPager::Outcome::Added);
    setLoading(false);
}

bool FavoritePageState::retry()
{
    if (!m_started || m_isLoading || !m_cursor || m_failure == LoadFailure::None)
        return false;
    [[maybe_unused]] auto task = getData();
    return true;
}

void FavoritePageState::openTitle(int row)
{
    if (row < 0 || row >= m_titles.count())
        return;
    const MovieContent &title = m_titles.titles().at(row);
    const auto textOrNull = [](const OptText &t) { return t ? QVariant(*t) : QVariant(); };
    m_backend.push(QString(m_mobile ? RoutePath::kMobileMovieDetails : RoutePath::kDesktopMovieDetails),
        QVariantList { textOrNull(title.type), textOrNull(title.imdbId) });
}

void FavoritePageState::requestDelete(int row)
{
    [[maybe_unused]] auto task = runDelete(row);
}

QCoro::Task<> FavoritePageState::runDelete(int row)
{
    if (row < 0 || row >= m_titles.count())
        co_return;
    const MovieContent title = m_titles.titles().at(row);
    QPointer<FavoritePageState> self(this);
    const QVariant answer = co_await m_backend.confirmDelete(title.name.value_or(QString()));
    if (!self || answer.typeId() != QMetaType::Bool || !answer.toBool())
        co_return;
    const int at = library::rowOf(m_titles, row, title.imdbId, title.name);
    if (at < 0)
        co_return;
    const QString imdbId = title.imdbId.value_or(QString());
    library::sendRemoval(m_backend.deleteFavorite(imdbId), QStringLiteral("deleteFavorite"), imdbId);
    m_titles.removeAt(at);
}
