#pragma once

#include <QDialog>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <mutex>
#include <optional>
#include <type_traits>

class QLabel;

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
        explicit Scope(QWidget *context, const QString &message = QString());
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        QPointer<ProgressIndicator> m_indicator;
    };

    template <typename F>
    static std::invoke_result_t<F> run(QWidget *context, F work, const QString &message = QString());

    // Does nothing: the indicator is not dismissed.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_message;
    bool m_finishing = false;
};

template <typename F>
std::invoke_result_t<F> ProgressIndicator::run(QWidget *context, F work, const QString &message)
{
    using R = std::invoke_result_t<F>;
    std::exception_ptr error;
    using Stored = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;
    Stored result{};
    // Taken by the worker after the work and here after the wait: Qt orders the two already, but
    // inside QtCore where ThreadSanitizer cannot see it.
    std::mutex handOver;
    {
        Scope scope(context, message);
        QFutureWatcher<void> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(QtConcurrent::run([&] {
            try {
                if constexpr (std::is_void_v<R>) {
                    work();
                    std::lock_guard lock(handOver);
                } else {
                    R value = work();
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
