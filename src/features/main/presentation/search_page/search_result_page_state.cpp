#include "features/main/presentation/search_page/search_result_page_state.h"

#include "config/router/route_paths.h"
#include "core/utils/error_report.h"
#include "features/main/presentation/search_page/search_filters.h"

#include <QPointer>
#include <algorithm>

SearchResultPageState::SearchResultPageState(QObject *parent)
    : SearchResultPageState(defaultBackend(), parent)
{
}

SearchResultPageState::SearchResultPageState(Backend backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_pager(kPagingDistance, m_backend.clock)
{
    m_param.page = 1;
}

SearchResultPageState::~SearchResultPageState() = default;

void SearchResultPageState::setMobile(bool mobile)
{
    if (mobile == m_mobile)
        return;
    m_mobile = mobile;
    emit mobileChanged();
    emit paramChanged();
}

void SearchResultPageState::setFieldText(const QString &text)
{
    if (text == m_fieldText)
        return;
    m_fieldText = text;
    emit fieldTextChanged();
}

bool SearchResultPageState::fullPageLoading() const
{
    if (!m_isLoading)
        return false;
    return m_mobile ? m_param.page == 1 : m_results.count() == 0;
}

bool SearchResultPageState::showFlashMovies() const
{
    return m_flash && m_param.type != SearchTypeEnum::tvshows;
}

bool SearchResultPageState::showFlashSeries() const
{
    return m_flash && m_param.type != SearchTypeEnum::movies;
}

QVariantList SearchResultPageState::chips() const
{
    return searchfilters::chips(m_param, !(m_mobile && m_flash));
}

void SearchResultPageState::open(const QVariant &arguments)
{
    if (m_opened)
        return;
    m_opened = true;
    const QVariantList list = searchfilters::plain(arguments).toList();
    m_param.type = list.isEmpty() ? std::nullopt : searchfilters::kindFrom(list.at(0));
    if (list.size() > 1)
        m_param.genre = searchfilters::entryFrom(list.at(1));
    if (list.size() > 2 && list.at(2).typeId() == QMetaType::QString) {
        setFieldText(list.at(2).toString());
        if (m_mobile)
            m_param.query = m_fieldText;
    }
    if (list.size() > 3) {
        // It brings its own filters. A parameter without a kind takes the
        // argument's (a movie's country must not list series), and one
        // below page 1 starts at 1 (the service reads 0 as 1, so the first
        // page would come twice).
        if (auto given = searchfilters::paramFrom(list.at(3))) {
            const auto kind = m_param.type;
            m_param = *given;
            if (!m_param.type)
                m_param.type = kind;
            m_param.page = std::max<qint64>(1, m_param.page);
        }
    }
    if (!m_mobile) {
        m_param.query = m_fieldText;
        loadPage();
    } else if (m_param.query && !m_param.query->isEmpty()) {
        m_flash = true;
        flashLoad();
    } else {
        loadPage();
    }
    emit paramChanged();
}

bool SearchResultPageState::onScrolled(double contentY, double contentHeight, double viewHeight)
{
    const bool busy = !m_opened || m_isLoading || m_flash;
    if (!m_pager.report(contentY, contentHeight, viewHeight, busy))
        return false;
    loadPage();
    return true;
}

void SearchResultPageState::beginLoad()
{
    m_isLoading = true;
    m_failure = LoadFailure::None;
    emit isLoadingChanged();
}

void SearchResultPageState::endLoad()
{
    m_isLoading = false;
    emit isLoadingChanged();
}

void SearchResultPageState::loadPage()
{
    [[maybe_unused]] auto task = runLoadPage();
}

void SearchResultPageState::flashLoad()
{
    [[maybe_unused]] auto task = runFlashLoad();
}

void SearchResultPageState::startOver()
{
    ++m_generation;
    m_param.page = 1;
    m_results.clear();
    m_pager.reset();
}

QCoro::Task<> SearchResultPageState::runLoadPage()
{
    const int generation = m_generation;
    const SearchParam param = m_param;
    beginLoad();
    QPointer<SearchResultPageState> self(this);
    std::optional<QList<MovieContent>> page;
    LoadFailure failure = LoadFailure::Connection;
    try {
        page = co_await m_backend.search(param);
    } catch (...) {
        failure = loadFailureOf(std::current_exception());
        reportError(std::current_exception(), QStringLiteral("search"));
    }
    if (!self || generation != m_generation)
        co_return;
    const bool failed = !page;
    const QList<MovieContent> titles = page.value_or(QList<MovieContent>());
    m_results.append(titles);
    // An empty page counts too; a failed one is asked for again, the same page.
    if (!failed)
        m_param.page = param.page + 1;
    m_failure = failed ? failure : LoadFailure::None;
    m_pager.finished(failed    ? ScrollPager::Outcome::Failed
            : titles.isEmpty() ? ScrollPager::Outcome::Empty
                               : ScrollPager::Outcome::Added);
    endLoad();
}

QCoro::Task<> SearchResultPageState::runFlashLoad()
{
    const int generation = m_generation;
    const QString text = m_param.query.value_or(QString());
    m_flashMovies.clear();
    m_flashSeries.clear();
    beginLoad();
    QPointer<SearchResultPageState> self(this);
    std::optional<TypingSearchModel> reply;
    LoadFailure failure = LoadFailure::Connection;
    try {
        reply = co_await m_backend.flashSearch(text, 0);
    } catch (...) {
        failure = loadFailureOf(std::current_exception());
        reportError(std::current_exception(), QStringLiteral("flashSearch"));
    }
    if (!self || generation != m_generation)
        co_return;
    m_failure = reply ? LoadFailure::None : failure;
    m_flashMovies.set(reply ? reply->movies : QList<MovieContent>());
    m_flashSeries.set(reply ? reply->tvshows : QList<MovieContent>());
    endLoad();
}

bool SearchResultPageState::submit()
{
    if (m_mobile)
        emit focusReleaseRequested();
    const QString trimmed = m_fieldText.trimmed();
    if (trimmed.isEmpty())
        return false;
    m_param.query = trimmed;
    startOver();
    if (m_mobile && m_flash)
        flashLoad();
    else
        loadPage();
    emit paramChanged();
    return true;
}

bool SearchResultPageState::retry()
{
    if (!m_opened || m_isLoading || m_failure == LoadFailure::None)
        return false;
    if (m_mobile && m_flash)
        flashLoad();
    else
        loadPage();
    return true;
}

void SearchResultPageState::removeChip(const QString &key)
{
    if (!searchfilters::clear(m_param, key))
        return;
    if (m_mobile && key == QLatin1String(searchfilters::kQuery))
        setFieldText(QString());
    m_flash = false;
    startOver();
    loadPage();
    emit paramChanged();
}

void SearchResultPageState::openFilter()
{
    [[maybe_unused]] auto task = runOpenFilter();
}

QCoro::Task<> SearchResultPageState::runOpenFilter()
{
    if (m_filterOpen)
        co_return;
    m_filterOpen = true;
    const QVariant copy = searchfilters::toVariant(searchfilters::copyOf(m_param));
    const QString path = m_mobile ? RoutePath::kMobileSearchFilter : RoutePath::kDesktopSearchFilter;
    QPointer<SearchResultPageState> self(this);
    QVariant result;
    try {
        result = co_await m_backend.pushForResult(path, copy);
    } catch (...) {
        reportError(std::current_exception(), QStringLiteral("openFilter"));
    }
    if (!self)
        co_return;
    m_filterOpen = false;
    const auto returned = searchfilters::paramFrom(result);
    if (!returned)
        co_return; // closed without confirming: nothing changes
    m_param = *returned;
    m_param.query = m_fieldText.trimmed();
    startOver();
    if (m_mobile && m_flash && !searchfilters::hasAnyFilter(m_param)) {
        flashLoad();
    } else {
        m_flash = false;
        loadPage();
    }
    emit paramChanged();
}

void SearchResultPageState::openDetails(const MovieContent *title)
{
    if (!title)
        return;
    const auto textOrNull = [](const OptText &t) { return t ? QVariant(*t) : QVariant(); };
    m_backend.push(m_mobile ? RoutePath::kMobileMovieDetails : RoutePath::kDesktopMovieDetails,
        QVariantList { textOrNull(title->type), textOrNull(title->imdbId) });
}

void SearchResultPageState::openTitle(int row)
{
    openDetails(m_results.at(row));
}

void SearchResultPageState::openFlashTitle(bool series, int row)
{
    openDetails((series ? m_flashSeries : m_flashMovies).at(row));
}

void SearchResultPageState::back()
{
    m_backend.back();
}
