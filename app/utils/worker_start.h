#pragma once

#include <QException>
#include <QFuture>
#include <QFutureInterface>
#include <QRunnable>
#include <QThreadPool>
#include <type_traits>
#include <utility>

// The one way the app starts work on a worker thread: startWorker(work) runs work on Qt's global
// thread pool (or the pool given) and returns its QFuture, as QtConcurrent::run does — the same
// pool, the same cancellation before the start, a waiter that may run a task not yet started
// itself, and an exception of work reaching whoever reads the future (a QException as itself,
// anything else as QUnhandledException).
//
// What it adds: ThreadSanitizer sees the order. Qt hands a task to a pool thread under QMutex
// inside QtCore, which is not built with ThreadSanitizer, while the task object and the work's
// captures are made on the starting thread in our (instrumented) code; moving or destroying the
// captures on the pool thread would look like a race to it. The task states the order Qt keeps
// in a way ThreadSanitizer sees: everything the starting thread did before startWorker, the task
// and the captures included, comes before the work. The other way, the future's result is handed
// over inside QtCore too; what the work wrote that its reader looks at after the future finished
// needs an order on the reader's side as well: runInBackground (utils/background_call.h) has one;
// elsewhere the work ends with WorkerOrder::release on a point of the shared data and the reader,
// after the wait, starts with WorkerOrder::acquire on the same point.

#if defined(__SANITIZE_THREAD__)
#define ROVELIN_WORKER_ORDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ROVELIN_WORKER_ORDER_TSAN 1
#endif
#endif

#ifdef ROVELIN_WORKER_ORDER_TSAN
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
#endif

namespace WorkerOrder {

// A release on a point comes before every later acquire of the same point. Only ThreadSanitizer
// is told; elsewhere both are nothing (the real order comes from Qt's own locks).
inline void release([[maybe_unused]] const void *point)
{
#ifdef ROVELIN_WORKER_ORDER_TSAN
    __tsan_release(const_cast<void *>(point));
#endif
}

inline void acquire([[maybe_unused]] const void *point)
{
#ifdef ROVELIN_WORKER_ORDER_TSAN
    __tsan_acquire(const_cast<void *>(point));
#endif
}

template <typename R, typename Work> class Task final : public QRunnable
{
public:
    explicit Task(Work work) : m_work(std::move(work)) {}

    // The pool owns the task from here on and deletes it after it ran: this must not be touched
    // once it is started.
    QFuture<R> start(QThreadPool *pool)
    {
        m_promise.setThreadPool(pool);
        m_promise.setRunnable(this);
        m_promise.reportStarted();
        QFuture<R> future = m_promise.future();
        release(this);
        pool->start(this);
        return future;
    }

    void run() override
    {
        acquire(this);
        if (m_promise.isCanceled()) {
            m_promise.reportFinished();
            return;
        }
        try {
            if constexpr (std::is_void_v<R>) {
                m_work();
            } else {
                R result = m_work();
                if constexpr (std::is_move_constructible_v<R>)
                    m_promise.reportAndMoveResult(std::move(result));
                else
                    m_promise.reportResult(result);
            }
        } catch (QException &e) {
            m_promise.reportException(e);
        } catch (...) {
            m_promise.reportException(QUnhandledException(std::current_exception()));
        }
        m_promise.reportFinished();
    }

private:
    Work m_work;
    QFutureInterface<R> m_promise;
};

} // namespace WorkerOrder

template <typename Work> auto startWorker(QThreadPool *pool, Work work)
{
    using R = std::invoke_result_t<std::decay_t<Work> &>;
    auto *task = new WorkerOrder::Task<R, std::decay_t<Work>>(std::move(work));
    return task->start(pool);
}

template <typename Work> auto startWorker(Work work)
{
    return startWorker(QThreadPool::globalInstance(), std::move(work));
}
