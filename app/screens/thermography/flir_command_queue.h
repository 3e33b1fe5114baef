#pragma once

#include "models/flir_types.h"
#include "services/thermal/irbridge_service.h"
#include "utils/json.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

// What one command of the editor brought back from the worker.
struct FlirCommandOutcome
{
    std::optional<Json> answer;
    bool commandOk = false;
    std::optional<IrbridgeResult> info;      // a fresh ok "info" of the working copy
    std::optional<IrbridgeResult> firstLoad; // the opening's "info", ok or not
    std::optional<QString> rendered;
    std::optional<FlirMaxInArea> max;
    bool searched = false;
    std::optional<double> temperature;
    qint64 x = 0;
    qint64 y = 0;
};

// The thermal image editor's calls of the facade: they run on a worker, one at a time in the order
// they were asked for (two commands on the working copy must never overlap), and each hands its
// outcome back on the UI thread. Once closed, nothing more runs or is handed back, and a call
// still running removes the editor's files when it ends.
class FlirCommandQueue : public QObject
{
    Q_OBJECT

public:
    using Work = std::function<FlirCommandOutcome(const std::atomic<bool> &closed)>;
    using Done = std::function<void(FlirCommandOutcome &)>;

    // leftovers: the files to remove should the editor close while a call runs.
    FlirCommandQueue(std::function<QStringList()> leftovers, QObject *parent);

    // Queues a call; while it waits or runs the queue is busy unless countsAsBusy is off.
    void enqueue(Work work, Done done, bool countsAsBusy = true);
    bool busy() const { return m_busyCount > 0; }
    bool closed() const { return m_closed; }
    // Drops what waits; a running call's outcome is no longer handed back.
    void close();

signals:
    // A call was queued, or one ended and its outcome was handed back.
    void changed();
    // A call ended in a malformed answer: the text of the failure, before changed().
    void failed(const QString &text);

private:
    void _startNext();

    struct Job
    {
        Work work;
        Done done;
        bool busy;
    };
    std::function<QStringList()> m_leftovers;
    std::deque<Job> m_queue;
    int m_busyCount = 0;
    bool m_running = false;
    bool m_closed = false;
    std::shared_ptr<std::atomic<bool>> m_closedFlag = std::make_shared<std::atomic<bool>>(false);
};
