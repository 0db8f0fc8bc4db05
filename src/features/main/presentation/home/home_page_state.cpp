#include "features/main/presentation/home/home_page_state.h"

#include "core/json/qml_value.h"
#include "core/utils/media_url.h"

HomePageState::HomePageState(QObject *parent) : HomePageState(defaultBackend(), parent) {}

HomePageState::HomePageState(Backend backend, QObject *parent)
    : QObject(parent), m_backend(std::move(backend)), m_pager(kPagingDistance, m_backend.clock)
{
    if (m_backend.notifier)
        connect(m_backend.notifier, SIGNAL(changed()), this, SLOT(refresh()));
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
    m_backend.callAllApi();
    m_countBeforePage = 0;
    refresh();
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
    const auto textOrNull = [](const QVariant &v) { return v.isNull() || !v.isValid() ? QVariant() : QVariant(v.toString()); };
    m_backend.push(QString::fromLatin1(m_mobile ? "/mobile-movie-details" : "/desktop-movie-details"),
                   QVariantList{ textOrNull(type), textOrNull(imdbId) });
}

void HomePageState::openStory(int index)
{
    if (index >= 0 && index < m_stories.size())
        m_backend.push(QStringLiteral("/mobile-story"), index);
}

void HomePageState::refresh()
{
    m_feed.setFeed(m_backend.feed());

    QVariantList slides;
    for (const SlideshowModel &slide : m_backend.slides()) {
        slides.append(QVariantMap{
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
            stories.append(QVariantMap{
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
        const auto outcome = failed                           ? ScrollPager::Outcome::Failed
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
}
