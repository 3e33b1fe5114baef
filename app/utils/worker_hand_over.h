#pragma once

#include "utils/worker_start.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>

// Qt's thread pool starts a worker after what the starting thread did, and a wait ends after what
// the worker did, but it orders that inside QtCore, which is not built with ThreadSanitizer.
// Passing one of these on each side (the starting thread before it starts the work and after the
// wait, a worker first and last) states the same order in a way ThreadSanitizer sees. It costs an
// uncontended lock per pass.
class WorkerHandOver
{
public:
    void pass() const { std::lock_guard lock(m_mutex); }

private:
    mutable std::mutex m_mutex;
};

// Calls map on every item of the sequence (random access), spread over the global thread pool's
// threads with the calling thread taking part, and returns when every call has: what
// QtConcurrent::blockingMap does, on startWorker and with the order made visible. Every call of
// map sees what the caller wrote before, and the caller sees, once this returns, what the calls
// wrote. The first exception of a call is rethrown here once every started call has ended; the
// items not yet reached are then left alone.
//
// The caller never waits for a helper to start (it may itself be one of the pool's threads, with
// every other one busy): it works through the items itself and then waits only for the calls
// that helpers have taken. A helper that starts after that finds nothing left and touches only
// the shared count it holds, not the caller's stack.
template <typename Sequence, typename Map> void blockingMapHandedOver(Sequence &sequence, Map map)
{
    const auto first = std::begin(sequence);
    const qsizetype count = qsizetype(std::distance(first, std::end(sequence)));
    if (count == 0)
        return;
    struct Shared
    {
        std::atomic<qsizetype> next{0};
        std::mutex mutex;
        std::condition_variable idle;
        int taking = 0; // helpers between taking an item and the end of its call
        std::exception_ptr error;
    };
    auto shared = std::make_shared<Shared>();
    // Takes items until none is left; `onItem` calls map on one.
    auto work = [shared, count](const auto &onItem) {
        for (;;) {
            {
                std::lock_guard lock(shared->mutex);
                ++shared->taking;
            }
            const qsizetype i = shared->next.fetch_add(1);
            bool failed = false;
            if (i < count) {
                try {
                    onItem(i);
                } catch (...) {
                    failed = true;
                    shared->next.store(count);
                    std::lock_guard lock(shared->mutex);
                    if (!shared->error)
                        shared->error = std::current_exception();
                }
            }
            std::lock_guard lock(shared->mutex);
            --shared->taking;
            shared->idle.notify_all();
            if (i >= count || failed)
                return;
        }
    };
    auto onItem = [&first, &map](qsizetype i) { map(*(first + i)); };
    const qsizetype helpers =
        std::min<qsizetype>(count, std::max(1, QThreadPool::globalInstance()->maxThreadCount())) - 1;
    for (qsizetype w = 0; w < helpers; ++w)
        startWorker([work, onItem] { work(onItem); });
    work(onItem);
    std::unique_lock lock(shared->mutex);
    shared->idle.wait(lock, [&shared] { return shared->taking == 0; });
    if (shared->error)
        std::rethrow_exception(shared->error);
}
