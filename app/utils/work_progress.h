#pragma once

#include "utils/errors.h"

#include <QtGlobal>
#include <atomic>

// The bond between a long piece of work on a worker and the screen that waits for it: the screen
// asks it to stop (cancel) and reads how far it is; the work reports its steps and looks at the
// request at its own safe points. Safe to use from both threads at once.
class WorkProgress
{
public:
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    // Throws CancelledException once cancel() has been called.
    void throwIfCancelled() const
    {
        if (isCancelled())
            throw CancelledException();
    }

    // The number of steps of the whole work (0: not known yet) and of those done.
    void setTotal(qint64 total) { m_total.store(total, std::memory_order_relaxed); }
    void setDone(qint64 done) { m_done.store(done, std::memory_order_relaxed); }
    qint64 total() const { return m_total.load(std::memory_order_relaxed); }
    qint64 done() const { return m_done.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<qint64> m_total{0};
    std::atomic<qint64> m_done{0};
};

// A work step that may run without anyone waiting for it: does nothing without a progress.
inline void throwIfCancelled(const WorkProgress *progress)
{
    if (progress)
        progress->throwIfCancelled();
}
