#include "features/main/presentation/library/watch_list_page_state.h"

#include "config/router/route_paths.h"
#include "core/utils/error_report.h"

#include <QPointer>

WatchListPageState::WatchListPageState(QObject *parent)
    : WatchListPageState(defaultBackend(), parent)
{
}

WatchListPageState::WatchListPageState(Backend backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_movies(m_backend.clock)
    , m_tvshows(m_backend.clock)
{
    // A card removed or a page landing can empty or fill the tab shown.
    for (LibraryTitlesModel *model : { &m_movies.titles, &m_tvshows.titles })
        connect(model, &LibraryTitlesModel::countChanged, this, [this] { setBusy(m_movies, m_movies.busy); });
}

bool WatchListPageState::showsSpinner() const
{
    return isLoading() && tab().titles.count() == 0;
}

void WatchListPageState::setMobile(bool mobile)
{
    if (mobile == m_mobile)
        return;
    m_mobile = mobile;
    emit mobileChanged();
}

// Also re-derives the spinner; call with the flag unchanged to do only that.
void WatchListPageState::setBusy(Tab &tab, bool busy)
{
    const bool wasLoading = isLoading();
    tab.busy = busy;
    if (wasLoading != isLoading())
        emit isLoadingChanged();
    if (showsSpinner() != m_showsSpinner) {
        m_showsSpinner = showsSpinner();
        emit showsSpinnerChanged();
    }
}

void WatchListPageState::start()
{
    if (m_started)
        return;
    m_started = true;
    [[maybe_unused]] auto movies = getMoive();
    [[maybe_unused]] auto tvshows = getTvshow();
}

void WatchListPageState::switchTab()
{
    m_isMovieTab = !m_isMovieTab;
    emit isMovieTabChanged();
    emit failureChanged();
    setBusy(m_movies, m_movies.busy);
}

bool WatchListPageState::onScrolled(double contentY, double contentHeight, double viewHeight)
{
    Tab &shownTab = tab();
    const bool busy = !m_started || isLoading() || !shownTab.cursor;
    if (!shownTab.pager.report(contentY, contentHeight, viewHeight, busy))
        return false;
    [[maybe_unused]] auto task = load(m_isMovieTab);
    return true;
}

QCoro::Task<> WatchListPageState::getMoive()
{
    return load(true);
}

QCoro::Task<> WatchListPageState::getTvshow()
{
    return load(false);
}

QCoro::Task<> WatchListPageState::load(bool movies)
{
    Tab &list = movies ? m_movies : m_tvshows;
    if (!list.cursor || list.busy)
        co_return;
    const qint64 cursor = *list.cursor;
    setFailure(list, LoadFailure::None);
    setBusy(list, true);
    QPointer<WatchListPageState> self(this);
    std::optional<WatchListModel> page;
    LoadFailure failure = LoadFailure::Connection;
    try {
        auto request = movies ? m_backend.movieWatchList(cursor) : m_backend.tvshowWatchList(cursor);
        page = co_await std::move(request);
    } catch (...) {
        failure = loadFailureOf(std::current_exception());
        reportError(
            std::current_exception(), QString::fromLatin1(movies ? "movieWatchList" : "tvshowWatchList"));
    }
    if (!self)
        co_return;
    setFailure(list, page ? LoadFailure::None : failure);
    if (page) {
        list.titles.append(page->mixedContent);
        list.cursor = page->scrollIndex;
    }
    list.pager.finished(!page              ? ScrollPager::Outcome::Failed
            : page->mixedContent.isEmpty() ? ScrollPager::Outcome::Empty
                                           : ScrollPager::Outcome::Added);
    setBusy(list, false);
}

void WatchListPageState::setFailure(Tab &list, LoadFailure failure)
{
    if (list.failure == failure)
        return;
    list.failure = failure;
    if (&list == &tab())
        emit failureChanged();
}

bool WatchListPageState::retry()
{
    const Tab &shownTab = tab();
    if (!m_started || shownTab.busy || !shownTab.cursor || shownTab.failure == LoadFailure::None)
        return false;
    [[maybe_unused]] auto task = load(m_isMovieTab);
    return true;
}

void WatchListPageState::openTitle(int row)
{
    const LibraryTitlesModel &titles = tab().titles;
    if (row < 0 || row >= titles.count())
        return;
    const MovieContent &title = titles.titles().at(row);
    const auto textOrNull = [](const OptText &t) { return t ? QVariant(*t) : QVariant(); };
    if (m_mobile) {
        m_backend.push(RoutePath::kMobileMovieDetails,
            QVariantList {
                QString::fromLatin1(m_isMovieTab ? "movie" : "tvshow"), textOrNull(title.imdbId) });
    } else {
        m_backend.push(RoutePath::kDesktopMovieDetails,
            QVariantList { textOrNull(title.type), textOrNull(title.imdbId) });
    }
}

void WatchListPageState::requestDelete(int row)
{
    [[maybe_unused]] auto task = runDelete(row);
}

QCoro::Task<> WatchListPageState::runDelete(int row)
{
    // The card belongs to the tab shown when it was tapped.
    const bool movies = m_isMovieTab;
    LibraryTitlesModel &titles = tab().titles;
    if (row < 0 || row >= titles.count())
        co_return;
    const MovieContent title = titles.titles().at(row);
    QPointer<WatchListPageState> self(this);
    const QVariant answer = co_await m_backend.confirmDelete(title.name.value_or(QString()));
    if (!self || answer.typeId() != QMetaType::Bool || !answer.toBool())
        co_return;
    const int at = library::rowOf(titles, row, title.imdbId, title.name);
    if (at < 0)
        co_return;
    const QString imdbId = title.imdbId.value_or(QString());
    if (movies)
        library::sendRemoval(
            m_backend.deleteMovieWishList(imdbId), QStringLiteral("deleteMovieWishList"), imdbId);
    else
        library::sendRemoval(
            m_backend.deleteTvshowWishList(imdbId), QStringLiteral("deleteTvshowWishList"), imdbId);
    titles.removeAt(at);
}
