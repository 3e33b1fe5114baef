#pragma once

// Timing the open of a record list page (RecordListPage) as a user sees it: from making the page
// until its list, or its empty state, has been painted, in a window of 1366 by 768, with the rise
// of the peak resident size over each open.

#include "screens/screen_services.h"
#include "screens/shared/record_list_page.h"
#include "services/database/database_service.h"
#include "services/photos/photo_service.h"
#include "widgets/card_list_view.h"
#include "widgets/navigator.h"

#include "widget_bench.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <functional>
#include <map>

namespace recordlistbench {

inline qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Resets the peak resident size so that VmHWM then tells the peak from here on.
inline void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The growth of the page without records, by benchmark (its Arg(0) runs first).
inline std::map<QString, double> &emptyGrowth()
{
    static std::map<QString, double> growth;
    return growth;
}

// What an empty page paints: its own empty state where it has one, else the empty text.
inline QWidget *emptyShown(RecordListPage *page)
{
    if (auto *view = page->findChild<QWidget *>(QStringLiteral("emptyView")))
        return view;
    return page->emptyLabel();
}

// Opens the page that makePage makes, once untimed (the fonts, icons and caches the app keeps
// are then made), then state.iterations() times, and reports time and memory. Freed memory is
// handed back to the system after each close, so that each open's peak is its own. Where the page
// goes on working after its first paint, settled tells when it is done; the counters settled_ms
// and settled_growth_mb then tell the time and the peak up to that point.
inline void timeOpensOf(benchmark::State &state, const QString &name,
                        const std::function<RecordListPage *()> &makePage,
                        const std::function<bool(RecordListPage *)> &settled = {})
{
    QWidget window;
    window.resize(1366, 768);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *navigator = new Navigator(&window);
    layout->addWidget(navigator);
    navigator->push(new QWidget);
    window.show();
    QCoreApplication::processEvents();
    const int count = int(state.range(0));
    const auto close = [navigator] {
        navigator->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        malloc_trim(0);
    };
    {
        RecordListPage *page = makePage();
        navigator->push(page);
        spinUntil([&] { return !page->isLoading(); }, 60000, 20);
        QCoreApplication::processEvents();
        close();
    }
    double growth = 0, settledGrowth = 0, settledMs = 0;
    size_t shown = 0;
    for (auto _ : state) {
        const qint64 before = statusKb("VmRSS:");
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        RecordListPage *page = makePage();
        QWidget *painted = count ? page->listView()->viewport() : emptyShown(page);
        PaintWatch spy;
        painted->installEventFilter(&spy);
        navigator->push(page);
        spinUntil([&] { return !page->isLoading() && spy.painted; }, 60000, 20);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        growth = std::max(growth, double(statusKb("VmHWM:") - before) / 1024.0);
        shown = page->shownIds().size();
        if (settled) {
            spinUntil([&] { return settled(page); }, 60000, 1000);
            settledMs = std::max(settledMs, double(timer.nsecsElapsed()) / 1e6);
            settledGrowth = std::max(settledGrowth, double(statusKb("VmHWM:") - before) / 1024.0);
        }
        painted->removeEventFilter(&spy);
        close();
    }
    if (int(shown) != count)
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

// The same for a page of an inspection made with the screen services.
template <typename Page>
void timeOpens(benchmark::State &state, const QString &name, qint64 inspection,
               std::function<bool(Page *)> settled = {})
{
    timeOpensOf(
        state, name,
        [inspection] {
            return new Page(inspection, ScreenServices{DatabaseService::instance(), PhotoService::instance()});
        },
        settled ? std::function<bool(RecordListPage *)>(
                      [settled](RecordListPage *page) { return settled(static_cast<Page *>(page)); })
                : std::function<bool(RecordListPage *)>());
}

} // namespace recordlistbench

// Registers a record list open with 0, 250 and 1,000 records, five opens each, in milliseconds.
#define RECORD_LIST_BENCHMARK(function)                                                                      \
    BENCHMARK(function)                                                                                      \
        ->Arg(0)                                                                                             \
        ->Arg(250)                                                                                           \
        ->Arg(1000)                                                                                          \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseManualTime()                                                                                    \
        ->Iterations(5)
