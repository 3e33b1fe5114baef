#pragma once

// Waiting in widget tests: spin the event loop until a condition holds, and answer a modal
// dialog or popup that an action is about to open.
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace uitest {

// Processes events until cond() holds or the time is up; answers cond(). The default time is
// generous: a loaded machine (a parallel test run) must not turn a slow wait into a failure.
inline bool waitUntil(const std::function<bool()> &cond, int timeoutMs = 15000)
{
    QElapsedTimer timer;
    timer.start();
    while (!cond()) {
        if (timer.elapsed() > timeoutMs)
            return cond();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// The visible top-level widget of type T (dialogs, popups), or null.
template <typename T> T *visibleTopLevel()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<T *>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// The parent of the answers (whenShown) still waiting. The shared test main drops them at the end
// of every test: an answer that one test set up and did not need (a dialog that must not appear)
// would otherwise act on a dialog of the next test in the same process, with the first test's
// captures long gone.
inline QPointer<QObject> &pendingAnswerScope()
{
    static QPointer<QObject> scope;
    return scope;
}

inline QObject *pendingAnswers()
{
    QPointer<QObject> &scope = pendingAnswerScope();
    if (!scope)
        scope = new QObject(qApp);
    return scope.data();
}

inline void dropPendingAnswers()
{
    delete pendingAnswerScope().data();
}

// Once a visible top-level T appears, runs act on it (from the event loop of whatever waits,
// a modal dialog's own loop included). Gives up after the timeout, or when the test ends.
template <typename T> void whenShown(std::function<void(T *)> act, int timeoutMs = 5000)
{
    auto *poll = new QTimer(pendingAnswers());
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act, started, timeoutMs] {
        if (T *widget = visibleTopLevel<T>()) {
            poll->deleteLater();
            poll->stop();
            act(widget);
        } else if (started->elapsed() > timeoutMs) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(10);
}

} // namespace uitest
