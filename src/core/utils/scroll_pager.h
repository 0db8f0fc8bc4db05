#pragma once
// When a paged list inside a scroll view may ask for its next page.
//
// Only the viewer asks, by moving the scroll position near the end. A change
// of the content's or the view's height is no scroll: a spinner appearing, a
// reply landing or a page still being laid out moves the end, and paging on
// that asks pages nobody scrolled to, or loops whenever a page is empty or
// fails. An empty page ends the list until it starts over (a pull, or the
// page opened again). After a failed page the viewer's scrolling asks again
// only once a back-off has passed (1 s, 2 s, 4 s … 30 s); an explicit retry
// asks at once.
#include <QtGlobal>
#include <functional>

class ScrollPager {
public:
    enum class Outcome { Added, Empty, Failed };

    // `clock`: milliseconds on a steady clock; tests hand in their own.
    explicit ScrollPager(double pagingDistance, std::function<qint64()> clock = {});

    // Every change of the scroll view's position or size. `busy`: a page of
    // this list is in flight. True when the next page should be asked now.
    bool report(double contentY, double contentHeight, double viewHeight, bool busy);
    // A page ended.
    void finished(Outcome outcome);
    // The list starts over: no back-off, not ended.
    void reset();

    // An empty page came: nothing more is asked until reset().
    bool hasEnded() const { return m_ended; }

    bool isBackingOff() const { return m_misses > 0 && now() < m_notBefore; }
    int misses() const { return m_misses; }
    // The wait after `misses` failed or empty pages in a row.
    static qint64 backOffMs(int misses);

private:
    qint64 now() const;

    double m_distance;
    std::function<qint64()> m_clock;
    double m_contentY = 0;
    double m_contentHeight = -1; // nothing reported yet
    double m_viewHeight = -1;
    bool m_ended = false;
    int m_misses = 0;
    qint64 m_notBefore = 0;
};
