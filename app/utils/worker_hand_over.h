#pragma once

#include "utils/worker_start.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <exception>
#include <iterator>
#include <mutex>
#include <vector>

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
template <typename Sequence, typename Map> void blockingMapHandedOver(Sequence &sequence, Map map)
{
    const auto first = std::begin(sequence);
    const qsizetype count = qsizetype(std::distance(first, std::end(sequence)));
    if (count == 0)
        return;
    WorkerHandOver handOver;
    std::atomic<qsizetype> next{0};
    auto drain = [&] {
        handOver.pass();
        try {
            for (qsizetype i = next.fetch_add(1); i < count; i = next.fetch_add(1))
                map(*(first + i));
        } catch (...) {
            next.store(count);
            handOver.pass();
            throw;
        }
        handOver.pass();
    };
    const qsizetype helpers =
        std::min<qsizetype>(count, std::max(1, QThreadPool::globalInstance()->maxThreadCount())) - 1;
    std::vector<QFuture<void>> started;
    started.reserve(size_t(helpers));
    handOver.pass();
    for (qsizetype w = 0; w < helpers; ++w)
        started.push_back(startWorker(drain));
    std::exception_ptr error;
    try {
        drain();
    } catch (...) {
        error = std::current_exception();
    }
    for (QFuture<void> &future : started) {
        try {
            future.waitForFinished();
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    }
    handOver.pass();
    if (error)
        std::rethrow_exception(error);
}
