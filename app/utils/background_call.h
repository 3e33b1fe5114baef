#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <memory>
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
    struct Outcome
    {
        std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> value{};
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    auto *watcher = new QFutureWatcher<void>(receiver);
    QObject::connect(watcher, &QFutureWatcher<void>::finished, receiver,
                     [watcher, outcome, done = std::move(done), failed = std::move(failed)]() mutable {
                         watcher->deleteLater();
                         if (outcome->error) {
                             failed(outcome->error);
                             return;
                         }
                         if constexpr (std::is_void_v<R>)
                             done();
                         else
                             done(std::move(*outcome->value));
                     });
    watcher->setFuture(QtConcurrent::run([outcome, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<R>)
                work();
            else
                outcome->value.emplace(work());
        } catch (...) {
            outcome->error = std::current_exception();
        }
    }));
}
