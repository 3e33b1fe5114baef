// Work started on a worker thread: its value, its failures and the pool's rules reach the caller
// through the future as with QtConcurrent::run.
#include "utils/worker_start.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QException>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <stdexcept>

namespace {

class TestFailure : public QException
{
public:
    explicit TestFailure(int code) : code(code) {}
    void raise() const override { throw *this; }
    TestFailure *clone() const override { return new TestFailure(*this); }
    int code;
};

} // namespace

TEST(WorkerStartTest, RunsOnAPoolThreadAndHandsTheValueBack)
{
    QThread *const caller = QThread::currentThread();
    QFuture<QThread *> ranOn = startWorker([] { return QThread::currentThread(); });
    EXPECT_NE(ranOn.result(), caller);

    std::atomic<int> calls = 0;
    QFuture<void> done = startWorker([&calls] { ++calls; });
    done.waitForFinished();
    EXPECT_TRUE(done.isFinished());
    EXPECT_EQ(calls.load(), 1);
}

TEST(WorkerStartTest, FailuresReachTheReaderOfTheFuture)
{
    // A QException as itself.
    QFuture<int> qtFailure = startWorker([]() -> int { throw TestFailure(7); });
    try {
        qtFailure.waitForFinished();
        ADD_FAILURE() << "no exception";
    } catch (const TestFailure &e) {
        EXPECT_EQ(e.code, 7);
    }

    // Anything else inside QUnhandledException, which keeps the original.
    QFuture<void> otherFailure = startWorker([] { throw std::runtime_error("kapot"); });
    try {
        otherFailure.waitForFinished();
        ADD_FAILURE() << "no exception";
    } catch (const QUnhandledException &e) {
        try {
            std::rethrow_exception(e.exception());
        } catch (const std::runtime_error &original) {
            EXPECT_STREQ(original.what(), "kapot");
        }
    }
}

TEST(WorkerStartTest, TheGivenPoolRunsTheWorkAndAWaiterTakesOverWhatHasNotStarted)
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    QSemaphore gate;
    QSemaphore blocking;
    QFuture<int> first = startWorker(&pool, [&] {
        blocking.release();
        gate.acquire();
        return pool.activeThreadCount();
    });
    blocking.acquire();
    // The pool's one thread is taken: waiting on the second runs it here instead of waiting for
    // a thread that would never come free.
    QThread *const caller = QThread::currentThread();
    QFuture<QThread *> second = startWorker(&pool, [] { return QThread::currentThread(); });
    EXPECT_EQ(second.result(), caller);

    // Cancelled before a thread took it: it finishes without running.
    std::atomic<bool> ran = false;
    QFuture<void> cancelled = startWorker(&pool, [&ran] { ran = true; });
    cancelled.cancel();
    gate.release();
    EXPECT_EQ(first.result(), 1);
    pool.waitForDone();
    EXPECT_TRUE(cancelled.isFinished());
    EXPECT_FALSE(ran.load());
}
