#include "core/utils/scroll_pager.h"

#include <QDeadlineTimer>

#include <algorithm>

ScrollPager::ScrollPager(double pagingDistance, std::function<qint64()> clock)
    : m_distance(pagingDistance), m_clock(std::move(clock))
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
    return std::min<qint64>(30000, qint64(1000) << std::min(misses - 1, 5));
}

bool ScrollPager::report(double contentY, double contentHeight, double viewHeight, bool busy)
{
    // Only the position changing under an unchanged layout is the viewer's
    // doing; the view clamps the position itself when the content shrinks.
    const bool moved = m_contentHeight >= 0 && contentHeight == m_contentHeight && viewHeight == m_viewHeight
        && contentY != m_contentY;
    const bool relaid = contentHeight != m_contentHeight || viewHeight != m_viewHeight;
    m_contentY = contentY;
    m_contentHeight = contentHeight;
    m_viewHeight = viewHeight;
    if (busy || viewHeight <= 0)
        return false;

    const bool nearEnd = contentHeight - viewHeight - contentY < m_distance;
    if (m_fillCheck && relaid) {
        // The first layout after a page with items decides, once.
        m_fillCheck = false;
        if (nearEnd)
            return true;
    }
    return moved && nearEnd && !isBackingOff();
}

void ScrollPager::finished(Outcome outcome)
{
    m_fillCheck = outcome == Outcome::Added;
    if (outcome == Outcome::Added) {
        m_misses = 0;
        m_notBefore = 0;
        return;
    }
    ++m_misses;
    m_notBefore = now() + backOffMs(m_misses);
}

void ScrollPager::reset()
{
    m_fillCheck = false;
    m_misses = 0;
    m_notBefore = 0;
}
