#include "features/main/presentation/search_page/typing_search_page_state.h"

#include "config/router/route_paths.h"
#include "core/utils/error_report.h"
#include "features/main/presentation/search_page/search_filters.h"

#include <QPointer>

TypingSearchPageState::TypingSearchPageState(QObject *parent)
    : TypingSearchPageState(defaultBackend(), parent)
{
}

TypingSearchPageState::TypingSearchPageState(Backend backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_pager(kPagingDistance, m_backend.clock)
{
}

void TypingSearchPageState::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
}

bool TypingSearchPageState::fullPageLoading() const
{
    return m_isLoading && (m_movies.count() == 0 || m_tvshows.count() == 0);
}

void TypingSearchPageState::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void TypingSearchPageState::open(const QVariant &argument_)
{
    const QVariant argument = searchfilters::plain(argument_);
    if (m_opened)
        return;
    m_opened = true;
    setText(argument.typeId() == QMetaType::QString ? argument.toString() : QString());
    load();
}

bool TypingSearchPageState::onScrolled(double contentY, double contentHeight, double viewHeight)
{
    if (!m_pager.report(contentY, contentHeight, viewHeight, !m_opened || m_isLoading))
        return false;
    load();
    return true;
}

bool TypingSearchPageState::submit()
{
    if (m_text.trimmed().isEmpty())
        return false;
    ++m_generation;
    m_start = 0;
    m_movies.clear();
    m_tvshows.clear();
    m_people.clear();
    m_pager.reset();
    load();
    return true;
}

void TypingSearchPageState::load()
{
    [[maybe_unused]] auto task = runLoad();
}

QCoro::Task<> TypingSearchPageState::runLoad()
{
    const int generation = m_generation;
    const qint64 start = m_start;
    const QString text = m_text; // as typed, not trimmed
    // Also when a superseded load had it set: the lists were just emptied.
    m_isLoading = true;
    m_failure = LoadFailure::None;
    emit isLoadingChanged();
    QPointer<TypingSearchPageState> self(this);
    std::optional<TypingSearchModel> reply;
    bool failed = false;
    LoadFailure failure = LoadFailure::Connection;
    try {
        reply = co_await m_backend.flashSearch(text, start);
    } catch (...) {
        failed = true;
        failure = loadFailureOf(std::current_exception());
        reportError(std::current_exception(), QStringLiteral("flashSearch"));
    }
    if (!self || generation != m_generation)
        co_return;
    bool added = false;
    if (reply) {
        added = !reply->movies.isEmpty() || !reply->tvshows.isEmpty() || !reply->people.isEmpty();
        m_movies.append(reply->movies);
        m_tvshows.append(reply->tvshows);
        m_people.append(reply->people);
    }
    // A failed page (no reply, an unreadable one, a time-out) is asked for
    // again at the same offset: the retry must not skip it.
    if (!failed && reply)
        m_start = start + kPageSize;
    m_pager.finished(failed || !reply ? ScrollPager::Outcome::Failed
            : added                   ? ScrollPager::Outcome::Added
                                      : ScrollPager::Outcome::Empty);
    m_failure = failed || !reply ? failure : LoadFailure::None;
    setLoading(false);
}

bool TypingSearchPageState::retry()
{
    if (!m_opened || m_isLoading || m_failure == LoadFailure::None)
        return false;
    load();
    return true;
}

void TypingSearchPageState::openKind(bool series)
{
    m_backend.push(RoutePath::kDesktopSearchResult,
        QVariantList { searchfilters::toVariant(series ? SearchTypeEnum::tvshows : SearchTypeEnum::movies) });
}

void TypingSearchPageState::openTitle(bool series, int row)
{
    const MovieContent *title = (series ? m_tvshows : m_movies).at(row);
    if (!title)
        return;
    // The kind comes from the column, whatever the title says of itself.
    m_backend.push(RoutePath::kDesktopMovieDetails,
        QVariantList { series ? QStringLiteral("tvshow") : QStringLiteral("movie"),
            title->imdbId ? QVariant(*title->imdbId) : QVariant() });
}

void TypingSearchPageState::back()
{
    m_backend.back();
}
