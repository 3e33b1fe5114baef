#pragma once

#include <atomic>
#include <exception>
#include <mutex>

// Runs a step once per run. A failure is kept: every later call rethrows the same error
// without running the step again (unlike std::call_once, which retries after a throw).
// Concurrent first calls wait for the one run.
class Memo
{
public:
    // Once the step has succeeded, a call takes no lock: callers that hold other locks (a
    // transaction on the database handle) never wait here.
    template <typename F> void run(F &&step)
    {
        if (m_done.load(std::memory_order_acquire))
            return;
        std::lock_guard lock(m_mutex);
        if (m_done.load(std::memory_order_relaxed))
            return;
        if (m_error)
            std::rethrow_exception(m_error);
        try {
            step();
            m_done.store(true, std::memory_order_release);
        } catch (...) {
            m_error = std::current_exception();
            throw;
        }
    }

    // Forgets the outcome, so that the next run() runs the step again.
    void reset()
    {
        std::lock_guard lock(m_mutex);
        m_done.store(false, std::memory_order_release);
        m_error = nullptr;
    }

    bool isDone() const { return m_done.load(std::memory_order_acquire); }

private:
    mutable std::recursive_mutex m_mutex;
    std::atomic<bool> m_done{false};
    std::exception_ptr m_error;
};
