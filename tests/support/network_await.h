#pragma once
// Running request coroutines from a test: the outcome (value or exception)
// becomes data, so a failing task cannot hang the test in a nested loop.
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTest>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

template <class T> struct Outcome {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
    qint64 elapsedMs = -1;

    // Rethrows the stored exception as E; nullopt when the task succeeded or
    // failed with another type.
    template <class E> std::optional<E> errorAs() const
    {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E &e) {
            return e;
        } catch (...) {
            return std::nullopt;
        }
    }
};

namespace detail {
template <class T>
QCoro::Task<> collect(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out, QElapsedTimer started)
{
    try {
        out->value = co_await std::move(task);
    } catch (...) {
        out->error = std::current_exception();
    }
    out->elapsedMs = started.elapsed();
    out->done = true;
}
} // namespace detail

// Starts watching a task that is already running.
template <class T> std::shared_ptr<Outcome<T>> watch(QCoro::Task<T> task)
{
    auto out = std::make_shared<Outcome<T>>();
    QElapsedTimer started;
    started.start();
    detail::collect(std::move(task), out, started);
    return out;
}

// Runs the event loop until every outcome is done or `limitMs` passed.
template <class T> bool waitAll(const std::vector<std::shared_ptr<Outcome<T>>> &outcomes, int limitMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    const auto allDone = [&] {
        for (const auto &o : outcomes) {
            if (!o->done)
                return false;
        }
        return true;
    };
    while (!allDone() && timer.elapsed() < limitMs)
        QTest::qWait(5);
    return allDone();
}

template <class T> Outcome<T> await(QCoro::Task<T> task, int limitMs = 10000)
{
    auto out = watch(std::move(task));
    waitAll<T>({ out }, limitMs);
    return *out;
}

// Lets queued work (deleteLater, late replies) run.
inline void settle(int ms = 50)
{
    QTest::qWait(ms);
}
