/*
 * Runs work behind a progress indicator and checks what reaches the caller: the result, the work's
 * exception or a cancellation. The run calls block until the work ends while UI events are still
 * handled, so a timer set before the call plays the user from within it. Flags that both the work
 * and such a timer touch are atomic, because the two run on different threads. After most runs the
 * window is asked for its current indicator again, which must then be null.
 */
#include <gtest/gtest.h>

#include "utils/errors.h"
#include "widgets/progress_indicator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <atomic>

namespace {
// The shown parent that an indicator belongs to; its widget is also the key by which current()
// finds that indicator again.
struct Window
{
    Window()
    {
        widget.resize(800, 600);
        widget.show();
    }
    QWidget widget;
};
} // namespace

TEST(ProgressIndicatorTest, ShowsWhileWorkRunsAndCannotBeDismissed)
{
    Window window;
    // The work waits for this flag and the timer sets it, so the indicator is certain to be still
    // in use when the timer looks at it.
    std::atomic<bool> release{false};
    bool seen = false;
    bool stayedAfterDismissal = false;
    QString message;

    // While the work runs the user tries Escape and closing the indicator; it stays.
    QTimer::singleShot(0, [&] {
        // Queued before run() is called, this fires once run() handles events; the indicator must
        // exist by then.
        ProgressIndicator *indicator = ProgressIndicator::current(&window.widget);
        seen = indicator && indicator->isVisible() && indicator->isModal();
        if (indicator) {
            message = indicator->message();
            QTest::keyClick(indicator, Qt::Key_Escape);
            indicator->close();
            indicator->reject();
            stayedAfterDismissal = indicator->isVisible();
        }
        // Set outside the check for an indicator, so a missing one makes the expectations fail
        // instead of leaving run() waiting for ever.
        release = true;
    });
    const int result = ProgressIndicator::run(
        &window.widget,
        [&] {
            while (!release)
                QThread::msleep(1);
            return 42;
        },
        QStringLiteral("Rapport inlezen…"));

    EXPECT_EQ(result, 42);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(stayedAfterDismissal);
    EXPECT_EQ(message, QStringLiteral("Rapport inlezen…"));
    EXPECT_EQ(ProgressIndicator::current(&window.widget), nullptr);
}

TEST(ProgressIndicatorTest, ClosesAndPassesTheFailureOn)
{
    Window window;
    try {
        // The work returns nothing here, so the exception is the one thing that can come back; it
        // has to arrive with its type and message intact.
        ProgressIndicator::run(&window.widget,
                               []() -> void { throw AppException(QStringLiteral("schijf vol")); });
        FAIL() << "the failure must reach the caller";
    } catch (const AppException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("schijf vol"));
    }
    EXPECT_EQ(ProgressIndicator::current(&window.widget), nullptr);

    // The same for work kept on the UI thread under a scope.
    try {
        // The scope shows the indicator for as long as it lives. The throw below unwinds it before
        // the handler is entered, so the indicator is gone without an explicit close.
        ProgressIndicator::Scope scope(&window.widget);
        EXPECT_NE(ProgressIndicator::current(&window.widget), nullptr);
        throw AppException(QStringLiteral("kapot"));
    } catch (const AppException &) {
    }
    EXPECT_EQ(ProgressIndicator::current(&window.widget), nullptr);
}

TEST(ProgressIndicatorTest, WithoutScreenTheWorkRunsWithoutIndicator)
{
    bool ran = false;
    bool indicatorShown = true;
    // A null parent means no indicator, yet the call still waits for the work: `ran` is read
    // directly after it.
    ProgressIndicator::run(nullptr, [&] { ran = true; });
    indicatorShown = ProgressIndicator::current() != nullptr;
    EXPECT_TRUE(ran);
    EXPECT_FALSE(indicatorShown);
}

TEST(ProgressIndicatorTest, CancellableWorkShowsHowFarItIsAndStopsOnAnnuleren)
{
    Window window;
    // Set by the work after its total and count are in place, so the poll does not judge the
    // indicator before there is progress to show.
    std::atomic<bool> running{false};
    QString counted;
    QString afterCancel;
    bool buttonShown = false;
    bool buttonDisabledAfter = false;
    // Looks at the indicator now and then while the work runs; once it shows how far the work
    // is, presses "Annuleren".
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ProgressIndicator *indicator = ProgressIndicator::current(&window.widget);
        // "van" is part of the counted text and not of "Importeren…", so ticks are skipped until
        // the indicator has taken over the numbers.
        if (!indicator || !running || !indicator->message().contains(QStringLiteral("van")))
            return;
        // Stopped before the click, so a later tick cannot press the button again or overwrite
        // what was noted.
        poll.stop();
        counted = indicator->message();
        // Saves a picture of the indicator when the environment variable names a folder; the
        // result of the save does not affect the test.
        if (const QString folder = qEnvironmentVariable("ROVELIN_SCREENSHOTS"); !folder.isEmpty())
            indicator->grab().save(folder + QStringLiteral("/progress_indicator_cancellable.png"));
        QPushButton *cancel = indicator->cancelButton();
        if (!cancel)
            return;
        buttonShown = cancel->isVisible() && cancel->text() == QStringLiteral("Annuleren");
        QTest::mouseClick(cancel, Qt::LeftButton);
        // Read in the same handler as the click, so the text and the disabled button must change
        // at once, without waiting for the work to stop.
        afterCancel = indicator->message();
        buttonDisabledAfter = !cancel->isEnabled();
    });
    poll.start();
    EXPECT_THROW(ProgressIndicator::runCancellable(
                     &window.widget,
                     [&](WorkProgress &progress) {
                         progress.setTotal(12000);
                         progress.setDone(2500);
                         running = true;
                         // Stops at the request, or after a while when no request comes.
                         for (int i = 0; i < 10000; ++i) {
                             // Cancelling is cooperative: the request takes effect at this call,
                             // which throws the CancelledException that runCancellable passes on.
                             progress.throwIfCancelled();
                             QThread::msleep(1);
                         }
                         // Reached after at least 10 seconds without a request; EXPECT_THROW then
                         // fails instead of the test hanging. It also makes the work's result an
                         // int.
                         return 0;
                     },
                     QStringLiteral("Importeren…")),
                 CancelledException);
    EXPECT_TRUE(buttonShown);
    EXPECT_EQ(counted, QStringLiteral("Importeren… 2.500 van 12.000"));
    EXPECT_EQ(afterCancel, QStringLiteral("Annuleren…"));
    EXPECT_TRUE(buttonDisabledAfter);
    EXPECT_EQ(ProgressIndicator::current(&window.widget), nullptr);
}

TEST(ProgressIndicatorTest, EscapeCancelsAWatchedWork)
{
    Window window;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The first tick that finds an indicator presses Escape. No wait for progress is needed,
        // as the work keeps asking whether it was cancelled.
        if (ProgressIndicator *indicator = ProgressIndicator::current(&window.widget)) {
            poll.stop();
            QTest::keyClick(indicator, Qt::Key_Escape);
        }
    });
    poll.start();
    EXPECT_THROW(ProgressIndicator::runCancellable(&window.widget,
                                                   [](WorkProgress &progress) {
                                                       for (int i = 0; i < 10000; ++i) {
                                                           progress.throwIfCancelled();
                                                           QThread::msleep(1);
                                                       }
                                                   }),
                 CancelledException);
}

TEST(ProgressIndicatorTest, AFinishedIndicatorNoLongerReadsTheEndedWorksProgress)
{
    Window window;
    // The progress lives on the stack of runCancellable; the indicator is deleted later, and its
    // refresh timer must not read the progress in between (the sanitizer run catches the read).
    const int answer = ProgressIndicator::runCancellable(&window.widget, [](WorkProgress &progress) {
        progress.setTotal(2);
        // Longer than one 100 ms refresh, so the timer has had time to fire while the progress
        // still exists.
        QThread::msleep(150);
        progress.setDone(2);
        return 42;
    });
    EXPECT_EQ(answer, 42);
    // A few ticks of the 100 ms refresh before the deferred deletion runs.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 350)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Delivers the pending deletion by hand, since no event loop is running at this level to do
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ProgressIndicator::current(&window.widget), nullptr);
}
