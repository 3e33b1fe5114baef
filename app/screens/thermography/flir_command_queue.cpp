/*
 * Chains background calls: enqueue() appends a job, _startNext() takes the front one if none is
 * running, and both completion callbacks call _startNext() again, so the queue drains itself. The
 * members belong to the UI thread; the worker gets a moved or copied set of values plus one shared
 * atomic flag, which close() raises to reach a call already under way.
 */
#include "screens/thermography/flir_command_queue.h"

#include "screens/thermography/flir_working_copy.h"
#include "utils/background_call.h"
#include "utils/errors.h"

#include <algorithm>

FlirCommandQueue::FlirCommandQueue(std::function<QStringList()> leftovers, QObject *parent)
    : QObject(parent), m_leftovers(std::move(leftovers))
{
}

void FlirCommandQueue::enqueue(Work work, Done done, bool countsAsBusy)
{
    if (m_closed)
        return;
    if (countsAsBusy)
        ++m_busyCount;
    m_queue.push_back(Job{std::move(work), std::move(done), countsAsBusy});
    emit changed();
    _startNext();
}

void FlirCommandQueue::close()
{
    m_closed = true;
    m_closedFlag->store(true);
    m_queue.clear();
}

void FlirCommandQueue::_startNext()
{
    if (m_running || m_queue.empty() || m_closed)
        return;
    Job job = std::move(m_queue.front());
    m_queue.pop_front();
    m_running = true;
    // What to remove should the editor close while the call runs.
    QStringList leftovers = m_leftovers();
    // The worker keeps its own reference to the flag, so reading it does not depend on this object
    // still existing.
    const std::shared_ptr<std::atomic<bool>> closed = m_closedFlag;
    const bool busy = job.busy;
    Done done = std::move(job.done);
    // Runs before the outcome is handed on, so busy() has already dropped when done() looks. A
    // done() that enqueues again starts that job at once, and the _startNext() after it then
    // returns on m_running.
    auto finish = [this, busy] {
        m_running = false;
        if (busy)
            m_busyCount = std::max(0, m_busyCount - 1);
    };
    runInBackground(
        this,
        [work = std::move(job.work), closed, leftovers]() {
            FlirCommandOutcome outcome = work(*closed);
            if (closed->load())
                FlirWorkingCopy::removeFiles(leftovers);
            return outcome;
        },
        [this, finish, done](FlirCommandOutcome outcome) mutable {
            finish();
            if (m_closed)
                return;
            done(outcome);
            emit changed();
            _startNext();
        },
        [this, finish](std::exception_ptr error) {
            finish();
            if (m_closed)
                return;
            // A malformed answer ends the operation; its text is the status.
            QString text;
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                text = errorText(e);
            } catch (...) {
                text = QStringLiteral("onbekende fout");
            }
            emit failed(text);
            emit changed();
            _startNext();
        });
}
