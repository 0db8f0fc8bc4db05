#include "features/main/presentation/mobile/story_page/story_page_state.h"

#include "core/utils/media_url.h"

StoryPageState::StoryPageState(QObject *parent)
    : StoryPageState(defaultBackend(), parent)
{
}

StoryPageState::StoryPageState(Backend backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kStoryMs);
    connect(&m_timer, &QTimer::timeout, this, &StoryPageState::next);
}

void StoryPageState::start(const QVariant &startIndex)
{
    if (m_ready)
        return;
    const QList<NotificationModel> list
        = m_backend.stories ? m_backend.stories() : QList<NotificationModel>();
    for (const NotificationModel &story : list)
        m_stories.append(QVariantMap {
            { QStringLiteral("image"), MediaUrl::upload(story.imageUrl) },
            { QStringLiteral("title"), story.title.value_or(QString()) },
            { QStringLiteral("message"), story.message.value_or(QString()) },
        });
    // Only an integer is read; anything else starts at the first.
    bool ok = false;
    const int wanted = startIndex.typeId() == QMetaType::QString ? 0 : startIndex.toInt(&ok);
    m_index = ok && !m_stories.isEmpty() ? qBound(0, wanted, int(m_stories.size()) - 1) : 0;
    m_ready = true;
    emit readyChanged();
    emit indexChanged();
    // Nothing to show: the background stays until the viewer goes back.
    if (m_stories.isEmpty())
        return;
    m_timer.start();
    emit storyRestarted();
}

void StoryPageState::setIndex(int index)
{
    if (m_closed)
        return;
    if (index != m_index) {
        m_index = index;
        emit indexChanged();
    }
    m_timer.start();
    emit storyRestarted();
}

void StoryPageState::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_timer.stop();
    if (m_backend.back)
        m_backend.back();
}

void StoryPageState::next()
{
    if (!m_ready || m_closed || m_stories.isEmpty())
        return;
    if (m_index + 1 >= m_stories.size()) {
        close();
        return;
    }
    setIndex(m_index + 1);
}

void StoryPageState::previous()
{
    if (!m_ready || m_closed || m_stories.isEmpty())
        return;
    setIndex(qMax(0, m_index - 1));
}

void StoryPageState::tapAt(double x, double width)
{
    // The stories run right to left, as the page reads: the left half is ahead.
    if (x < width / 2)
        next();
    else
        previous();
}

void StoryPageState::showPage(int page)
{
    if (!m_ready || m_closed || page < 0 || page >= m_stories.size() || page == m_index)
        return;
    setIndex(page);
}

void StoryPageState::onScrollUpdate(double offset, double movement)
{
    if (movement < 0 && offset < -kPullToClose)
        close();
}
