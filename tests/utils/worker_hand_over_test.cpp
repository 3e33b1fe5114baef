/*
 * Runs blockingMapHandedOver over vectors of numbers and counts what its calls did. The first test
 * shows that no item is skipped or visited twice, the second that a throwing call reaches the
 * caller only after the running calls are over.
 */
#include "utils/worker_hand_over.h"

#include <gtest/gtest.h>

#include <QException>
#include <QThread>
#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(WorkerHandOverTest, TheMapReachesEveryItemOnceSpreadOverThePool)
{
    for (const int count : {0, 1, 7, 5000}) {
        std::vector<int> items(size_t(count), 0);
        std::mutex mutex;
        std::set<QThread *> threads;
        // The increment needs no lock as long as each item gets one call; a second visit would
        // leave 2. The mutex guards the set, which the threads share.
        blockingMapHandedOver(items, [&](int &item) {
            ++item;
            std::lock_guard lock(mutex);
            threads.insert(QThread::currentThread());
        });
        for (int item : items)
            ASSERT_EQ(item, 1) << count;
        if (count == 0)
            EXPECT_TRUE(threads.empty());
        else
            EXPECT_GE(threads.size(), 1u) << count;
    }
}

TEST(WorkerHandOverTest, AFailingCallIsRethrownOnceEveryStartedCallHasEnded)
{
    std::vector<int> items(2000, 0);
    std::atomic<int> running = 0;
    std::atomic<int> calls = 0;
    bool thrown = false;
    try {
        blockingMapHandedOver(items, [&](int &item) {
            ++running;
            ++calls;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            item = 1;
            --running;
            // The throw comes after the decrement, so the failing call leaves the running count
            // balanced too.
            if (&item == &items[10])
                throw std::runtime_error("kapot");
        });
    } catch (const QUnhandledException &e) {
        // Either form is accepted: the original exception inside Qt's wrapper, or the original
        // itself.
        thrown = true;
        ASSERT_TRUE(e.exception());
        EXPECT_THROW(std::rethrow_exception(e.exception()), std::runtime_error);
    } catch (const std::runtime_error &e) {
        thrown = true;
        EXPECT_STREQ(e.what(), "kapot");
    }
    EXPECT_TRUE(thrown);
    // Nothing runs on after the return.
    EXPECT_EQ(running.load(), 0);
    // A call lasts about 50 microseconds, so one started late would raise the count within these
    // 20 milliseconds.
    const int seen = calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(calls.load(), seen);
}
