#pragma once
// The service's workers. cpp-httplib hands each accepted connection to one
// task that serves it until the client closes it or it stays idle past the
// keep-alive time-out, so a fixed pool is starved by idle kept-alive
// connections (and by busy ones that never go idle). This pool starts a worker
// whenever a connection arrives and none is free, up to a maximum, and lets
// workers idle for a while go; only past the maximum do connections wait.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <httplib.h>
#include <mutex>

class WorkerPool : public httplib::TaskQueue {
public:
    explicit WorkerPool(size_t maxWorkers);
    ~WorkerPool() override;

    void enqueue(std::function<void()> task) override;
    // Lets queued tasks finish, then waits for every worker to end.
    void shutdown() override;

    // Workers running now (started and not yet ended), for tests and the log.
    size_t workers();

private:
    void work();

    const size_t m_max;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_ended;
    std::deque<std::function<void()>> m_tasks;
    size_t m_workers = 0;
    size_t m_idle = 0;
    bool m_stopping = false;
};
