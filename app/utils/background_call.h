#pragma once

#include "utils/worker_start.h"

#include <QFutureWatcher>
#include <QObject>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

// Runs work on a worker thread and hands its outcome back on the receiver's thread: done with
// the result (no argument for void work), or failed with the exception work threw. Neither
// runs when the receiver has been destroyed meanwhile, so a screen that closed during the
// wait is never touched. work must not touch widgets.
template <typename Work, typename Done, typename Failed>
void runInBackground(QObject *receiver, Work work, Done done, Failed failed)
{
    using R = std::invoke_result_t<Work>;
    // Written by the worker, read on the receiver's thread once the future has finished. Qt's own
    // hand-over orders the two, but inside QtCore where ThreadSanitizer cannot see it: the mutex
    // (taken after the work, and before done or failed) says the same in a way it can.
    struct Outcome
    {
        std::mutex mutex;
        std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> value{};
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    auto *watcher = new QFutureWatcher<void>(receiver);
    QObject::connect(watcher, &QFutureWatcher<void>::finished, receiver,
                     [watcher, outcome, done = std::move(done), failed = std::move(failed)]() mutable {
                         watcher->deleteLater();
                         std::unique_lock lock(outcome->mutex);
                         if (std::exception_ptr error = outcome->error) {
                             lock.unlock();
                             failed(error);
                             return;
                         }
                         if constexpr (std::is_void_v<R>) {
                             lock.unlock();
                             done();
                         } else {
                             R value = std::move(*outcome->value);
                             lock.unlock();
                             done(std::move(value));
                         }
                     });
    watcher->setFuture(startWorker([outcome, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<R>) {
                work();
                std::lock_guard lock(outcome->mutex);
                outcome->value = true;
            } else {
                R value = work();
                std::lock_guard lock(outcome->mutex);
                outcome->value.emplace(std::move(value));
            }
        } catch (...) {
            std::lock_guard lock(outcome->mutex);
            outcome->error = std::current_exception();
        }
    }));
}
