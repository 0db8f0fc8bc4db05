#include "features/main/presentation/home/home_page_state.h"

#include "config/router/route_paths.h"
#include "core/json/qml_value.h"
#include "core/utils/media_url.h"

HomePageState::HomePageState(QObject *parent)
    : HomePageState(defaultBackend(), parent)
{
}

HomePageState::HomePageState(Backend backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_pager(kPagingDistance, m_backend.clock)
    , m_watchingPager(kWatchingPagingDistance, m_backend.clock)
{
    if (m_backend.notifier) {
        connect(m_backend.notifier, SIGNAL(changed()), this, SLOT(refresh()));
        // The shared state tells a continue-watching page's end apart.
        if (m_backend.notifier->metaObject()->indexOfSignal("watchingStateChanged()") >= 0)
            connect(m_backend.notifier, SIGNAL(watchingStateChanged()), this, SLOT(refresh()));
    }
    refresh();
}

void HomePageState::setMobile(bool mobile)
{
    if (mobile == m_mobile)
        return;
    m_mobile = mobile;
    emit mobileChanged();
}

void HomePageState::start()
{
    m_pager.reset();
    m_watchingPager.reset();
    m_backend.callAllApi();
    m_countBeforePage = 0;
    m_watchingBeforePage = 0;
    reloadMemory();
}

void HomePageState::reloadMemory()
{
    m_localTitles = m_backend.localTitles ? m_backend.localTitles() : QList<ContinueWatching::LocalTitle>();
    m_hidden = m_backend.hiddenTitles ? m_backend.hiddenTitles() : QHash<QString, qint64>();
    refresh();
}

bool HomePageState::onWatchingScrolled(double position, double contentWidth, double viewWidth)
{
    const bool busy = m_backend.watchingLoading && m_backend.watchingLoading();
    if (!m_watchingPager.report(position, contentWidth, viewWidth, busy))
        return false;
    if (!m_backend.getWatchingList || !(m_backend.watchingHasMore && m_backend.watchingHasMore()))
        return false;
    m_backend.getWatchingList();
    return true;
}

QVariantList HomePageState::watchingArguments(const ContinueWatchingEntry &entry)
{
    const auto textOrNull = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    QVariantMap resume { { QStringLiteral("titleId"), entry.titleId } };
    if (entry.season > 0 && entry.episode > 0) {
        resume.insert(QStringLiteral("season"), entry.season);
        resume.insert(QStringLiteral("episode"), entry.episode);
    }
    if (entry.percentageWatch >= 0)
        resume.insert(QStringLiteral("percentageWatch"), entry.percentageWatch);
    return QVariantList { textOrNull(entry.type), textOrNull(entry.imdbId), resume };
}

void HomePageState::openWatching(int index)
{
    const ContinueWatchingEntry *entry = m_watching.entryAt(index);
    if (!entry)
        return;
    m_backend.push(QString::fromLatin1(m_mobile ? "/mobile-movie-details" : "/desktop-movie-details"),
        watchingArguments(*entry));
}

void HomePageState::askRemoveWatching(int index)
{
    const ContinueWatchingEntry *entry = m_watching.entryAt(index);
    if (!entry)
        return;
    m_pendingRemove = entry->titleId;
    if (!m_mobile || !m_backend.confirmDelete) {
        emit removeConfirmRequested(entry->name);
        return;
    }
    [](QPointer<HomePageState> self, QCoro::Task<bool> asked, QString id) -> QCoro::Task<> {
        const bool yes = co_await std::move(asked);
        if (self && yes && self->m_pendingRemove == id)
            self->removeWatching(id);
    }(this, m_backend.confirmDelete(entry->name), entry->titleId);
}

void HomePageState::confirmRemoveWatching()
{
    const QString id = m_pendingRemove;
    if (!id.isEmpty())
        removeWatching(id);
}

void HomePageState::removeWatching(const QString &id)
{
    m_pendingRemove.clear();
    if (id.isEmpty() || !m_backend.hideTitle)
        return;
    m_backend.hideTitle(id);
    m_hidden = m_backend.hiddenTitles ? m_backend.hiddenTitles() : QHash<QString, qint64>();
    refreshWatching();
}

void HomePageState::refreshWatching()
{
    const bool signedIn = m_backend.signedIn && m_backend.signedIn();
    const QList<watching::WatchingList> service
        = signedIn && m_backend.watchingList ? m_backend.watchingList() : QList<watching::WatchingList>();
    m_watching.setEntries(signedIn ? ContinueWatching::merge(m_localTitles, service, m_hidden)
                                   : QList<ContinueWatchingEntry>());

    // The row's own paging: a page that brought no card ends it.
    const bool loading = m_backend.watchingLoading && m_backend.watchingLoading();
    if (loading && !m_watchingLoading) {
        m_watchingBeforePage = service.size();
    } else if (!loading && m_watchingLoading) {
        const bool failed = m_backend.watchingFailed && m_backend.watchingFailed();
        m_watchingPager.finished(failed                 ? ScrollPager::Outcome::Failed
                : service.size() > m_watchingBeforePage ? ScrollPager::Outcome::Added
                                                        : ScrollPager::Outcome::Empty);
    }
    m_watchingLoading = loading;

    const bool shown = signedIn && m_watching.count() > 0;
    if (shown != m_watchingShown) {
        m_watchingShown = shown;
        emit watchingShownChanged();
    }
}

bool HomePageState::onScrolled(double contentY, double contentHeight, double viewHeight)
{
    // Asked live: the flag may have changed since the last notification.
    if (!m_pager.report(contentY, contentHeight, viewHeight, m_backend.isLoading()))
        return false;
    m_backend.getHomeData();
    return true;
}

bool HomePageState::retry()
{
    if (m_backend.isLoading())
        return false;
    // Nothing shown yet (a start without a connection): the slides and the
    // rest failed with the first page, so everything the page opens with is
    // asked again. Otherwise only the page that failed.
    if (m_feed.count() == 0)
        start();
    else
        m_backend.getHomeData();
    return true;
}

void HomePageState::openTitle(const QVariant &type, const QVariant &imdbId)
{
    const auto textOrNull
        = [](const QVariant &v) { return v.isNull() || !v.isValid() ? QVariant() : QVariant(v.toString()); };
    m_backend.push(QString(m_mobile ? RoutePath::kMobileMovieDetails : RoutePath::kDesktopMovieDetails),
        QVariantList { textOrNull(type), textOrNull(imdbId) });
}

void HomePageState::openStory(int index)
{
    if (index >= 0 && index < m_stories.size())
        m_backend.push(RoutePath::kMobileStory, index);
}

void HomePageState::refresh()
{
    m_feed.setFeed(m_backend.feed());

    QVariantList slides;
    for (const SlideshowModel &slide : m_backend.slides()) {
        slides.append(QVariantMap {
            { QStringLiteral("backdrop"), MediaUrl::upload(slide.backdrop) },
            { QStringLiteral("image"), MediaUrl::upload(slide.image) },
            { QStringLiteral("type"), qmlvalue::of(slide.type) },
            { QStringLiteral("imdbId"), qmlvalue::of(slide.imdbId) },
            { QStringLiteral("title"), slide.title.value_or(QString()) },
        });
    }
    if (slides != m_slides) {
        m_slides = slides;
        emit slidesChanged();
    }
    QVariantList stories;
    if (m_backend.stories) {
        for (const NotificationModel &story : m_backend.stories())
            stories.append(QVariantMap {
                { QStringLiteral("image"), MediaUrl::upload(story.imageUrl) },
                { QStringLiteral("title"), story.title.value_or(QString()) },
            });
    }
    if (stories != m_stories) {
        m_stories = stories;
        emit storiesChanged();
    }
    const bool loading = m_backend.isLoading();
    const bool failed = !loading && m_backend.failed && m_backend.failed();
    if (loading && !m_isLoading) {
        m_countBeforePage = m_feed.count();
    } else if (!loading && m_isLoading) {
        const auto outcome = failed              ? ScrollPager::Outcome::Failed
            : m_feed.count() > m_countBeforePage ? ScrollPager::Outcome::Added
                                                 : ScrollPager::Outcome::Empty;
        m_pager.finished(outcome);
    }
    if (loading != m_isLoading) {
        m_isLoading = loading;
        emit isLoadingChanged();
    }
    const LoadFailure failure = !failed ? LoadFailure::None
        : m_backend.failure             ? m_backend.failure()
                                        : LoadFailure::Connection;
    if (failed != m_failed || failure != m_failure) {
        m_failed = failed;
        m_failure = failure;
        emit failedChanged();
    }
    refreshWatching();
}
