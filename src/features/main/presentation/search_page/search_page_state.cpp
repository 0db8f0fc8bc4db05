#include "features/main/presentation/search_page/search_page_state.h"

#include "config/router/route_paths.h"
#include "core/utils/error_report.h"
#include "features/main/presentation/search_page/search_filters.h"

#include <QPointer>

namespace {
BaseInitModel tile(const char *faName, const char *image)
{
    BaseInitModel entry;
    entry.faName = QString::fromUtf8(faName);
    entry.imagePath = QString::fromLatin1(image);
    return entry;
}
} // namespace

SearchPageState::SearchPageState(QObject *parent)
    : SearchPageState(defaultBackend(), parent)
{
}

SearchPageState::SearchPageState(Backend backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{
    m_genres = {
        tile("کمدی", "assets/image/png/comedy.png"),
        tile("علمی-تخیلی", "assets/image/png/imaginary.png"),
        tile("ترسناک", "assets/image/png/scary.png"),
        tile("اکشن", "assets/image/png/action.png"),
        tile("درام", "assets/image/png/drama.png"),
        tile("رمانتیک", "assets/image/png/romantic.png"),
    };
}

void SearchPageState::setMobile(bool mobile)
{
    if (mobile == m_mobile)
        return;
    m_mobile = mobile;
    emit mobileChanged();
    emit discoverChanged();
}

QVariantList SearchPageState::genreTiles() const
{
    QVariantList tiles;
    for (const BaseInitModel &g : m_genres)
        tiles << QVariantMap { { QStringLiteral("faName"), g.faName.value_or(QString()) },
            { QStringLiteral("imagePath"), g.imagePath.value_or(QString()) } };
    return tiles;
}

QStringList SearchPageState::searchHistory() const
{
    // A non-text element shows as an empty chip rather than failing the page.
    QStringList texts;
    if (m_discover)
        for (const QVariant &v : m_discover->searchHistory.toVariantList())
            texts << v.toString();
    return texts;
}

bool SearchPageState::historyVisible() const
{
    return !m_mobile && !m_historyCleared && m_discover && !m_discover->searchHistory.isEmpty();
}

void SearchPageState::start()
{
    if (m_started)
        return;
    m_started = true;
    [[maybe_unused]] auto task = runDiscover();
    mapInitGenres();
}

void SearchPageState::mapInitGenres()
{
    const auto init = m_backend.initGenres ? m_backend.initGenres() : std::nullopt;
    if (!init)
        return;
    // Every match overwrites: of several init genres with one Persian name,
    // the last wins.
    for (const BaseInitModel &genre : *init)
        for (BaseInitModel &entry : m_genres)
            if (genre.faName && genre.faName == entry.faName)
                entry.id = genre.id;
    emit genresChanged();
}

void SearchPageState::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

QCoro::Task<> SearchPageState::runDiscover()
{
    setLoading(true);
    const qint64 scrollIndex = m_discover && m_discover->scrollIndex ? *m_discover->scrollIndex : 1;
    QPointer<SearchPageState> self(this);
    std::optional<DiscoverModel> reply;
    LoadFailure failure = LoadFailure::Connection;
    try {
        reply = co_await m_backend.discover(scrollIndex);
    } catch (...) {
        failure = loadFailureOf(std::current_exception());
        reportError(std::current_exception(), QStringLiteral("discover"));
    }
    if (!self)
        co_return;
    m_failure = reply ? LoadFailure::None : failure;
    m_discover = std::move(reply);
    const DiscoverContent *content
        = m_discover && m_discover->discoverContent ? &*m_discover->discoverContent : nullptr;
    m_movies.set(content && content->movies ? *content->movies : QList<MovieContent>());
    m_tvshows.set(content && content->tvshows ? *content->tvshows : QList<MovieContent>());
    emit discoverChanged();
    setLoading(false);
}

bool SearchPageState::submit(const QString &text)
{
    if (m_mobile)
        emit focusReleaseRequested();
    if (text.trimmed().isEmpty())
        return false;
    if (m_mobile)
        m_backend.push(RoutePath::kMobileSearchResult, QVariantList { QVariant(), QVariant(), text });
    else
        m_backend.push(RoutePath::kDesktopTypingSearch, text);
    return true;
}

void SearchPageState::openGenre(int index)
{
    if (index < 0 || index >= m_genres.size())
        return;
    m_backend.push(m_mobile ? RoutePath::kMobileSearchResult : RoutePath::kDesktopSearchResult,
        QVariantList {
            searchfilters::toVariant(SearchTypeEnum::movies), QVariant::fromValue(m_genres.at(index)) });
}

void SearchPageState::openPoster(bool series, int row)
{
    const MovieContent *title = (series ? m_tvshows : m_movies).at(row);
    if (!title)
        return;
    const auto textOrNull = [](const OptText &t) { return t ? QVariant(*t) : QVariant(); };
    m_backend.push(m_mobile ? RoutePath::kMobileMovieDetails : RoutePath::kDesktopMovieDetails,
        QVariantList { textOrNull(title->type), textOrNull(title->imdbId) });
}

bool SearchPageState::retry()
{
    if (m_isLoading || m_failure == LoadFailure::None)
        return false;
    m_failure = LoadFailure::None;
    emit discoverChanged();
    [[maybe_unused]] auto task = runDiscover();
    return true;
}

void SearchPageState::clearHistory()
{
    if (m_historyCleared)
        return;
    m_historyCleared = true;
    emit discoverChanged();
}
