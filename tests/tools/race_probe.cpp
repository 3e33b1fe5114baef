// A program with a deliberate data race between the main thread and a worker lambda started with
// QtConcurrent::run, for the test that the ThreadSanitizer run sees races in background work.
//   race_probe race      the main thread writes a counter the worker writes too, unsynchronised
//   race_probe handover  the worker's value reaches the main thread through its future only
//   race_probe background  the worker's value reaches the main thread through runInBackground
#include "utils/background_call.h"

#include <QCoreApplication>
#include <QFuture>
#include <QSemaphore>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>
#include <cstring>

namespace {

int g_counter = 0;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "race") == 0) {
        // The semaphore (futex based, not seen by the sanitizer) only makes both writes overlap
        // in time; nothing orders them.
        QSemaphore started;
        QFuture<void> worker = QtConcurrent::run([&started] {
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
    if (argc == 2 && std::strcmp(argv[1], "handover") == 0) {
        QFuture<int> worker = QtConcurrent::run([] {
            int sum = 0;
            for (int i = 0; i < 1000; ++i)
                sum += i;
            return sum;
        });
        std::printf("%d\n", worker.result());
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "background") == 0) {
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
    std::fprintf(stderr, "gebruik: race_probe race | handover | background\n");
    return 2;
}
