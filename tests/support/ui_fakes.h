#pragma once
// Helpers for the screen-state tests: answers that arrive later on the event
// loop, as the network's do, and a temporary home for crash reports.
#include "core/utils/crash_reporter.h"

#include <QTemporaryDir>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

#include <chrono>
#include <stdexcept>

namespace uifakes {

// Resolves with `value` after a short while.
template<class T>
QCoro::Task<T> later(T value, int ms = 20)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    co_return value;
}

inline QCoro::Task<bool> failLater(int ms = 20)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    throw std::runtime_error("request timed out");
}

// Crash reports of the test go to a folder removed at the end.
class CrashReportsInTempDir
{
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
