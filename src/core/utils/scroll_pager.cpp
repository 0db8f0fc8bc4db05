/*
 * Decides from successive scroll reports whether to ask for the next page. report() compares each
 * reading with the last, while finished() and reset() update the end and back-off state it
 * consults.
 */
#include "core/utils/scroll_pager.h"

#include <QDeadlineTimer>
#include <algorithm>

ScrollPager::ScrollPager(double pagingDistance, std::function<qint64()> clock)
    : m_distance(pagingDistance)
    , m_clock(std::move(clock))
{
}

qint64 ScrollPager::now() const
{
    if (m_clock)
        return m_clock();
    return QDeadlineTimer::current().deadline();
}

qint64 ScrollPager::backOffMs(int misses)
{
    if (misses <= 0)
        return 0;
    // One miss waits 1000 ms and five wait 16000; from six on, 32000 is cut to 30000. Limiting the
    // shift to 5 keeps it from overflowing.
    return std::min<qint64>(30000, qint64(1000) << std::min(misses - 1, 5));
}

bool ScrollPager::report(double contentY, double contentHeight, double viewHeight, bool busy)
{
    // Only the position changing under an unchanged layout is the viewer's
    // doing; the view clamps the position itself when the content shrinks.
    const bool moved = m_contentHeight >= 0 && contentHeight == m_contentHeight && viewHeight == m_viewHeight
        && contentY != m_contentY;
    // Stored before the early return, so movement during a busy spell is not mistaken for a new
    // scroll later.
    m_contentY = contentY;
    m_contentHeight = contentHeight;
    m_viewHeight = viewHeight;
    if (busy || viewHeight <= 0 || m_ended)
        return false;

    const bool nearEnd = contentHeight - viewHeight - contentY < m_distance;
    return moved && nearEnd && !isBackingOff();
}

void ScrollPager::finished(Outcome outcome)
{
    if (outcome == Outcome::Added) {
        m_misses = 0;
        m_notBefore = 0;
        return;
    }
    if (outcome == Outcome::Empty) {
        m_ended = true;
        return;
    }
    ++m_misses;
    m_notBefore = now() + backOffMs(m_misses);
}

void ScrollPager::reset()
{
    m_ended = false;
    m_misses = 0;
    m_notBefore = 0;
}
