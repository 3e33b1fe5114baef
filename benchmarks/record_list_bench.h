#pragma once

// Timing the open of a record list page (RecordListPage) as a user sees it: from making the page
// until its list, or its empty state, has been painted, in a window of 1366 by 768, with the rise
// of the peak resident size over each open.

#include "screens/screen_services.h"
#include "screens/shared/record_list_page.h"
#include "services/photos/photo_service.h"
#include "support/test_database.h"
#include "widgets/card_list_view.h"

#include "list_open_bench.h"
#include "widget_bench.h"

#include <QLabel>

#include <benchmark/benchmark.h>

#include <functional>

namespace recordlistbench {

// What an empty page paints: its own empty state where it has one, else the empty text.
inline QWidget *emptyShown(RecordListPage *page)
{
    if (auto *view = page->findChild<QWidget *>(QStringLiteral("emptyView")))
        return view;
    return page->cards()->emptyLabel();
}

// Opens the page that makePage makes as listbench::timeOpens does, watching its list view, or
// its empty state while it has no records.
inline void timeOpensOf(benchmark::State &state, const QString &name,
                        const std::function<RecordListPage *()> &makePage,
                        const std::function<bool(RecordListPage *)> &settled = {})
{
    listbench::timeOpens<RecordListPage>(
        state, name, makePage,
        [](RecordListPage *page, int count) {
            return listbench::Probe{[page] { return page->cards()->isLoading(); },
                                    count ? page->cards()->listView()->viewport() : emptyShown(page),
                                    [page] { return int(page->cards()->shownIds().size()); }};
        },
        settled);
}

// The same for a page of an inspection made with the screen services.
template <typename Page>
void timeOpens(benchmark::State &state, const QString &name, qint64 inspection,
               std::function<bool(Page *)> settled = {})
{
    timeOpensOf(
        state, name,
        [inspection] {
            return new Page(inspection, ScreenServices{TestDatabase::app(), PhotoService::instance()});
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
