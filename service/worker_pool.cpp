#include "worker_pool.h"

#include <chrono>
#include <thread>

namespace {
// A few workers stay for the next burst; the others end after this idle time.
constexpr size_t kKeptWorkers = 4;
constexpr auto kIdleEnd = std::chrono::seconds(10);
} // namespace

WorkerPool::WorkerPool(size_t maxWorkers)
    : m_max(maxWorkers > 0 ? maxWorkers : 1)
{
}

WorkerPool::~WorkerPool()
{
    shutdown();
}

void WorkerPool::enqueue(std::function<void()> task)
{
    std::unique_lock lock(m_mutex);
    if (m_stopping)
        return;
    m_tasks.push_back(std::move(task));
    if (m_idle >= m_tasks.size() || m_workers >= m_max) {
        lock.unlock();
        m_wake.notify_one();
        return;
    }
    ++m_workers;
    lock.unlock();
    // Detached: shutdown() waits on the count instead of joining, since ended
    // workers leave on their own.
    std::thread([this] { work(); }).detach();
}

void WorkerPool::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_tasks.empty()) {
            if (m_stopping)
                break;
            ++m_idle;
            const bool woken
                = m_wake.wait_for(lock, kIdleEnd, [this] { return !m_tasks.empty() || m_stopping; });
            --m_idle;
            if (!woken && m_workers > kKeptWorkers)
                break;
            continue;
        }
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
    --m_workers;
    m_ended.notify_all();
}

void WorkerPool::shutdown()
{
    std::unique_lock lock(m_mutex);
    m_stopping = true;
    m_wake.notify_all();
    m_ended.wait(lock, [this] { return m_workers == 0; });
}

size_t WorkerPool::workers()
{
    std::lock_guard lock(m_mutex);
    return m_workers;
}
