#pragma once
// Runs `work` on a worker thread, or, when no thread can be had, on the
// thread that first waits for the result.
#include <future>
#include <system_error>

template <typename Work>
auto runAside(Work work)
{
    try {
        return std::async(std::launch::async, work); // a copy: `work` is still whole if this throws
    } catch (const std::system_error &) {
        return std::async(std::launch::deferred, std::move(work));
    }
}
