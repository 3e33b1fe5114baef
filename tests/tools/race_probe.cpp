// A program with a deliberate data race between the main thread and a worker lambda, for the test
// that the ThreadSanitizer run sees races in background work, and the hand-overs that are none.
//   race_probe race          the main thread writes a counter a QtConcurrent::run worker writes too,
//                            unsynchronised
//   race_probe started-race  the same with a worker started by startWorker
//   race_probe captures      a startWorker worker moves, changes and frees what the main thread put
//                            in its captures before the start
//   race_probe handover      the worker's value reaches the main thread through its future only
//   race_probe background    the worker's value reaches the main thread through runInBackground
//   race_probe map           blockingMapHandedOver writes every item on pool threads; the main
//                            thread wrote them before and reads them after
#include "utils/background_call.h"
#include "utils/worker_hand_over.h"
#include "utils/worker_start.h"

#include <QCoreApplication>
#include <QFuture>
#include <QSemaphore>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace {

int g_counter = 0;

// The semaphore (futex based, not seen by the sanitizer) only makes both writes overlap in time;
// nothing orders them.
template <typename Start> int raceWith(Start start)
{
    QSemaphore started;
    QFuture<void> worker = start([&started] {
        started.release();
        for (int i = 0; i < 100000; ++i)
            ++g_counter;
    });
    started.acquire();
    for (int i = 0; i < 100000; ++i)
        ++g_counter;
    worker.waitForFinished();
    std::printf("%d\n", g_counter > 0 ? 1 : 0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const char *mode = argc == 2 ? argv[1] : "";
    if (std::strcmp(mode, "race") == 0)
        return raceWith([](auto work) { return QtConcurrent::run(std::move(work)); });
    if (std::strcmp(mode, "started-race") == 0)
        return raceWith([](auto work) { return startWorker(std::move(work)); });
    if (std::strcmp(mode, "captures") == 0) {
        std::vector<int> values(1000);
        std::iota(values.begin(), values.end(), 0);
        auto shared = std::make_shared<std::vector<int>>(values);
        QFuture<long long> worker = startWorker([values = std::move(values), shared]() mutable {
            for (int &value : values)
                value *= 2;
            return std::accumulate(values.begin(), values.end(), 0LL) + (*shared)[999];
        });
        shared.reset();
        std::printf("%lld\n", worker.result());
        return 0;
    }
    if (std::strcmp(mode, "handover") == 0) {
        QFuture<int> worker = startWorker([] {
            int sum = 0;
            for (int i = 0; i < 1000; ++i)
                sum += i;
            return sum;
        });
        std::printf("%d\n", worker.result());
        return 0;
    }
    if (std::strcmp(mode, "background") == 0) {
        QString text;
        auto *receiver = new QObject(&app);
        runInBackground(
            receiver,
            [] {
                QString built;
                for (int i = 0; i < 100; ++i)
                    built += QString::number(i % 10);
                return built;
            },
            [&](QString value) {
                text = std::move(value);
                QCoreApplication::quit();
            },
            [](std::exception_ptr) { QCoreApplication::exit(1); });
        const int code = QCoreApplication::exec();
        std::printf("%lld\n", static_cast<long long>(text.size()));
        return code;
    }
    if (std::strcmp(mode, "map") == 0) {
        std::vector<long long> items(5000);
        std::iota(items.begin(), items.end(), 0LL);
        blockingMapHandedOver(items, [](long long &item) { item *= 3; });
        std::printf("%lld\n", std::accumulate(items.begin(), items.end(), 0LL));
        return 0;
    }
    std::fprintf(stderr, "gebruik: race_probe race | started-race | captures | handover | background | map\n");
    return 2;
}
