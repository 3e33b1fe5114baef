#pragma once

// Opening a list page with a given number of records, as the record-list benchmarks measure it:
// from making the page until its list (or its empty state) has been painted, in a window of
// 1366 by 768, with the largest rise of the peak resident size over an open.

#include "navigator_window.h"
#include "widget_bench.h"

#include <QElapsedTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <functional>
#include <map>

namespace listbench {

// What the measurement watches on an opened page: whether it still loads, the widget whose first
// paint ends the open, and how many records it lists.
struct Probe
{
    std::function<bool()> loading;
    QWidget *painted = nullptr;
    std::function<int()> listed;
};

// The rise of each page's empty open, by benchmark name: run the empty case first.
inline std::map<QString, double> &emptyGrowth()
{
    static std::map<QString, double> growth;
    return growth;
}

// Opens the page that makePage makes, once untimed (the fonts, icons and caches the app keeps
// are then made), then state.iterations() times, and reports time and memory. Freed memory is
// handed back to the system after each close, so that each open's peak is its own. Where the page
// goes on working after its first paint, settled tells when it is done; the counters settled_ms
// and settled_growth_mb then tell the time and the peak up to that point.
template <typename Page>
void timeOpens(benchmark::State &state, const QString &name, const std::function<Page *()> &makePage,
               const std::function<Probe(Page *page, int count)> &probe,
               const std::function<bool(Page *)> &settled = {})
{
    NavigatorWindow screen(QSize(1366, 768), new QWidget);
    Navigator *navigator = screen.navigator;
    const int count = int(state.range(0));
    const auto close = [navigator] {
        navigator->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        malloc_trim(0);
    };
    {
        Page *page = makePage();
        navigator->push(page);
        const Probe watched = probe(page, count);
        spinUntil([&] { return !watched.loading(); }, 60000, 20);
        QCoreApplication::processEvents();
        close();
    }
    double growth = 0, settledGrowth = 0, settledMs = 0;
    int listed = 0;
    for (auto _ : state) {
        const qint64 before = procStatusKb("VmRSS:");
        resetPeakResident();
        QElapsedTimer timer;
        timer.start();
        Page *page = makePage();
        const Probe watched = probe(page, count);
        PaintWatch spy;
        watched.painted->installEventFilter(&spy);
        navigator->push(page);
        spinUntil([&] { return !watched.loading() && spy.painted; }, 60000, 20);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        growth = std::max(growth, double(procStatusKb("VmHWM:") - before) / 1024.0);
        listed = watched.listed();
        if (settled) {
            spinUntil([&] { return settled(page); }, 60000, 1000);
            settledMs = std::max(settledMs, double(timer.nsecsElapsed()) / 1e6);
            settledGrowth = std::max(settledGrowth, double(procStatusKb("VmHWM:") - before) / 1024.0);
        }
        watched.painted->removeEventFilter(&spy);
        close();
    }
    if (listed != count)
        state.SkipWithError("not every record was listed");
    if (count == 0)
        emptyGrowth()[name] = growth;
    state.counters["peak_growth_mb"] = growth;
    state.counters["over_empty_mb"] = growth - emptyGrowth()[name];
    if (settled) {
        state.counters["settled_ms"] = settledMs;
        state.counters["settled_growth_mb"] = settledGrowth;
    }
}

} // namespace listbench
