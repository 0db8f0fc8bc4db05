#pragma once
// Helpers for the screen-state tests: answers that arrive later on the event
// loop, as the network's do, and a temporary home for crash reports.
#include "core/utils/crash_reporter.h"
#include "core/widgets/snack_bar_queue.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <stdexcept>

namespace uifakes {

// Fake answers still waiting on their timers.
inline int &pendingAnswers()
{
    static int count = 0;
    return count;
}

struct PendingAnswer {
    PendingAnswer() { ++pendingAnswers(); }
    ~PendingAnswer() { --pendingAnswers(); }
    PendingAnswer(const PendingAnswer &) = delete;
    PendingAnswer &operator=(const PendingAnswer &) = delete;
};

// Resolves with `value` after a short while.
template <class T> QCoro::Task<T> later(T value, int ms = 20)
{
    PendingAnswer pending;
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    co_return value;
}

inline QCoro::Task<bool> failLater(int ms = 20)
{
    PendingAnswer pending;
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    throw std::runtime_error("request timed out");
}

// For a test's cleanup(): lets every fake answer arrive, so none is left
// suspended when the program ends (the leak checker would report its frame).
inline void settleAnswers()
{
    if (!QTest::qWaitFor([] { return pendingAnswers() == 0; }, 5000))
        qWarning("%d fake answers never came", pendingAnswers());
}

// Snack bars left by an earlier case would hide what this one shows.
inline void clearSnackBars()
{
    SnackBarQueue &bars = SnackBarQueue::instance();
    while (bars.isVisible())
        bars.closeSnackBar();
}

// Crash reports of the test go to a folder removed at the end.
class CrashReportsInTempDir {
public:
    CrashReportsInTempDir()
    {
        CrashReporterOptions options;
        options.reportDir = m_dir.path();
        CrashReporter::instance().init(options);
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace uifakes
