#pragma once

#include "utils/errors.h"

#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <algorithm>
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

// How far a work is, as its indicators show it: "1.234 van 8.000"; empty while the total is not
// known.
inline QString progressCountText(const WorkProgress &progress)
{
    const qint64 total = progress.total();
    if (total <= 0)
        return QString();
    const QLocale dutch(QLocale::Dutch);
    return QStringLiteral("%1 van %2")
        .arg(dutch.toString(std::min(progress.done(), total)), dutch.toString(total));
}

// A work step that may run without anyone waiting for it: does nothing without a progress.
inline void throwIfCancelled(const WorkProgress *progress)
{
    if (progress)
        progress->throwIfCancelled();
}

// The steps of a work that may run without a progress: the number of steps, and after each the
// number done. Setting the total and every 64th step look at a request to stop (CancelledException).
inline void setTotal(WorkProgress *progress, qint64 total)
{
    if (!progress)
        return;
    progress->setTotal(total);
    progress->throwIfCancelled();
}
inline void stepDone(WorkProgress *progress, qint64 done)
{
    if (!progress)
        return;
    progress->setDone(done);
    if ((done & 63) == 0)
        progress->throwIfCancelled();
}
