#pragma once

#include <QtConcurrent/QtConcurrentMap>

#include <mutex>

// Qt's thread pool and its map kernels start a worker after what the starting thread did, and
// end the wait after what the workers did, but they order it inside QtCore and QtConcurrent, which
// are not built with ThreadSanitizer. Passing one of these on each side (the starting thread before
// it starts the work and after the wait, a worker first and last) states the same order in a way
// ThreadSanitizer sees. It costs an uncontended lock per pass.
class WorkerHandOver
{
public:
    void pass() const { std::lock_guard lock(m_mutex); }

private:
    mutable std::mutex m_mutex;
};

// QtConcurrent::blockingMap with that order made visible: every call of map sees what the caller
// wrote before, and the caller sees, once this returns, what the calls wrote.
template <typename Sequence, typename Map> void blockingMapHandedOver(Sequence &sequence, Map map)
{
    WorkerHandOver handOver;
    handOver.pass();
    QtConcurrent::blockingMap(sequence, [&handOver, &map](auto &item) {
        handOver.pass();
        map(item);
        handOver.pass();
    });
    handOver.pass();
}
