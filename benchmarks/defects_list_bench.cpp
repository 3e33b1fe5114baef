// Opening the defects list of an inspection with 300 defects, each with a repair record (every
// third one repaired): from pushing the page until its first card has been painted (the time
// measured), in the wide layout (list beside the editor pane) and in the narrow one; the counter
// all_cards_ms tells when the last of the 300 cards stood. BM_ReadDefectsAndRepairs is the
// page's reading alone (the defects and one repair query per defect), for comparison in the
// same run.
//
// Run with a display (xvfb-run -a) or it falls back to the offscreen platform:
//   build/benchmarks/defects_list_bench
#include "models/defect.h"
#include "models/herstel.h"
#include "navigator_window.h"
#include "screens/defects/defects_list_page.h"
#include "services/database/defects_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "support/test_database.h"
#include "widgets/app_theme.h"
#include "widgets/card_list_view.h"

#include "widget_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

constexpr int kDefects = 300;

std::unique_ptr<QTemporaryDir> g_dir;
qint64 g_inspection = 0;

void seed()
{
    g_dir = std::make_unique<QTemporaryDir>();
    AppPaths::setRoot(g_dir->path());
    TestDatabase &db = TestDatabase::app();
    g_inspection = db.stores().inspections().createInspection();
    const QStringList codes = Defect::classifications();
    for (int i = 0; i < kDefects; ++i) {
        DefectFields f;
        f.classification = codes[i % codes.size()];
        f.location = QStringLiteral("Kast %1").arg(i % 40 + 1);
        f.locationA = QStringLiteral("Ruimte %1").arg(i % 7);
        f.naamCode = QStringLiteral("V%1").arg(i % 12 + 1);
        f.description =
            QStringLiteral("Afdekking van de verdeler ontbreekt; aanraakgevaar bij onderhoud %1").arg(i);
        f.sortOrder = i;
        f.isGemarkeerd = i % 25 == 0;
        const qint64 id = db.stores().defects().insertDefect(Defect(g_inspection, f));
        HerstelFields h;
        h.isHersteld = i % 3 == 0;
        db.stores().herstel().insertHerstel(Herstel(id, h));
    }
}

void openList(benchmark::State &state, QSize windowSize)
{
    NavigatorWindow screen(windowSize, new QWidget);
    Navigator *navigator = screen.navigator;
    double complete = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto *page =
            new DefectsListPage(g_inspection, ScreenServices{TestDatabase::app(), PhotoService::instance()});
        navigator->push(page);
        PaintWatch watch;
        spinUntil([&] { return !page->cards()->isLoading() && !page->cards()->shownIds().empty(); }, 30000);
        QWidget *cards = page->findChild<CardListView *>()->viewport();
        cards->installEventFilter(&watch);
        spinUntil([&] { return watch.painted; }, 30000);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // Every row stands in the model at once; the view lays them out in batches as it paints.
        complete += double(timer.nsecsElapsed()) / 1e6;
        ++runs;
        if (int(page->cards()->shownIds().size()) != kDefects || !watch.painted)
            state.SkipWithError("the list did not show every defect");
        cards->removeEventFilter(&watch);
        navigator->pop();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["defects"] = kDefects;
    state.counters["all_cards_ms"] = runs ? complete / runs : 0;
}

void BM_OpenDefectsListWide(benchmark::State &state)
{
    openList(state, QSize(1366, 768));
}
BENCHMARK(BM_OpenDefectsListWide)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_OpenDefectsListNarrow(benchmark::State &state)
{
    openList(state, QSize(700, 768));
}
BENCHMARK(BM_OpenDefectsListNarrow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_ReadDefectsAndRepairs(benchmark::State &state)
{
    TestDatabase &db = TestDatabase::app();
    for (auto _ : state) {
        int repaired = 0;
        for (const Defect &d : db.stores().defects().getDefects(g_inspection)) {
            const std::optional<Herstel> h = db.stores().herstel().getHerstel(d.id().value_or(0));
            repaired += h && h->isHersteld();
        }
        benchmark::DoNotOptimize(repaired);
    }
}
BENCHMARK(BM_ReadDefectsAndRepairs)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, seed);
}
