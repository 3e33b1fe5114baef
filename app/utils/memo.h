#pragma once

#include <exception>
#include <mutex>

// Runs a step once per run. A failure is kept: every later call rethrows the same error
// without running the step again (unlike std::call_once, which retries after a throw).
// Concurrent first calls wait for the one run.
class Memo
{
public:
    template <typename F>
    void run(F &&step)
    {
        std::lock_guard lock(m_mutex);
        if (m_done)
            return;
        if (m_error)
            std::rethrow_exception(m_error);
        try {
            step();
            m_done = true;
        } catch (...) {
            m_error = std::current_exception();
            throw;
        }
    }

    // Forgets the outcome, so that the next run() runs the step again.
    void reset()
    {
        std::lock_guard lock(m_mutex);
        m_done = false;
        m_error = nullptr;
    }

    bool isDone() const
    {
        std::lock_guard lock(m_mutex);
        return m_done;
    }

private:
    mutable std::recursive_mutex m_mutex;
    bool m_done = false;
    std::exception_ptr m_error;
};
