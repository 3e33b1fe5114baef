#pragma once

#include "utils/work_progress.h"
#include "utils/worker_start.h"
#include <QDialog>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <exception>
#include <mutex>
#include <optional>
#include <type_traits>

class QLabel;
class QTimer;
class QPushButton;

// The modal progress indicator of long actions: a centred spinner, with an optional message
// beside it, over the window. The user cannot dismiss it (no close button, Escape and
// clicks beside it do nothing); only the action closes it, also when the action fails.
//
// Two ways to use it:
//  - ProgressIndicator::run(context, work): runs work on a worker thread while the
//    indicator is shown and waits for it; the indicator is closed when work ends and the
//    result is returned or work's exception rethrown. work must not touch widgets.
//  - ProgressIndicator::Scope: shows the indicator for the life of the scope, for work that
//    must stay on the UI thread.
//  - ProgressIndicator::runCancellable(context, work, message): as run, for work that takes a
//    WorkProgress. The indicator also shows how far the work is and a button "Annuleren"
//    (Escape does the same) that asks the work to stop; it stays until work ends.
// Either way, the caller checks afterwards (QPointer) that its screen still exists.
class ProgressIndicator : public QDialog
{
    Q_OBJECT

public:
    explicit ProgressIndicator(QWidget *context, const QString &message = QString());
    ~ProgressIndicator() override;

    // Shows the indicator and paints it at once.
    void start();
    // Closes the indicator; the only way it goes.
    void finish();

    QString message() const;

    // The indicator shown in the window of the context, or null.
    static ProgressIndicator *current(const QWidget *context = nullptr);

    class Scope
    {
    public:
        explicit Scope(QWidget *context, const QString &message = QString(),
                       WorkProgress *progress = nullptr);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        QPointer<ProgressIndicator> m_indicator;
    };

    template <typename F>
    static std::invoke_result_t<F> run(QWidget *context, F work, const QString &message = QString());
    template <typename F>
    static std::invoke_result_t<F, WorkProgress &> runCancellable(QWidget *context, F work,
                                                                  const QString &message = QString());

    // The one body of run and runCancellable; progress may be null.
    template <typename F>
    static std::invoke_result_t<F, WorkProgress *>
    runCancellable(QWidget *context, F work, const QString &message, WorkProgress *progress);

    // Shows how far the work of the progress is and offers "Annuleren", which asks it to stop.
    void watch(WorkProgress *progress);
    // The button "Annuleren" of a watched work, or null.
    QPushButton *cancelButton() const { return m_cancel; }

    // Does nothing, or asks a watched work to stop: the indicator is not dismissed.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void _cancel();
    void _showProgress();

    QLabel *m_message;
    QString m_text;
    QPushButton *m_cancel = nullptr;
    WorkProgress *m_progress = nullptr;
    QTimer *m_timer = nullptr;
    bool m_finishing = false;
};

template <typename F>
std::invoke_result_t<F> ProgressIndicator::run(QWidget *context, F work, const QString &message)
{
    return runCancellable(
        context, [&work](WorkProgress *) { return work(); }, message, nullptr);
}

template <typename F>
std::invoke_result_t<F, WorkProgress &> ProgressIndicator::runCancellable(QWidget *context, F work,
                                                                          const QString &message)
{
    WorkProgress progress;
    return runCancellable(
        context, [&work](WorkProgress *p) { return work(*p); }, message, &progress);
}

template <typename F>
std::invoke_result_t<F, WorkProgress *>
ProgressIndicator::runCancellable(QWidget *context, F work, const QString &message, WorkProgress *progress)
{
    using R = std::invoke_result_t<F, WorkProgress *>;
    std::exception_ptr error;
    using Stored = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;
    Stored result{};
    // Taken by the worker after the work and here after the wait: Qt orders the two already, but
    // inside QtCore where ThreadSanitizer cannot see it.
    std::mutex handOver;
    {
        Scope scope(context, message, progress);
        QFutureWatcher<void> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(startWorker([&] {
            try {
                if constexpr (std::is_void_v<R>) {
                    work(progress);
                    std::lock_guard lock(handOver);
                } else {
                    R value = work(progress);
                    std::lock_guard lock(handOver);
                    result.emplace(std::move(value));
                }
            } catch (...) {
                std::lock_guard lock(handOver);
                error = std::current_exception();
            }
        }));
        if (!watcher.isFinished())
            loop.exec();
        watcher.waitForFinished();
    }
    std::lock_guard lock(handOver);
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<R>)
        return std::move(*result);
}
