// Opening the emergency-lighting list of an inspection with 500 units: from pushing the page to
// the first paint of its cards, in the split layout (1366 wide) and the narrow one (700 wide).
//
// BM_OpenListFirstPaint/<width>: the page made and pushed, the rows read, 500 cards built and
//   laid out, and the list column painted once.
// BM_ReadRowsOnly: reading the units and the repaired ids alone, for comparison in the same run.
//
// Run with a display (xvfb-run -a) or it falls back to the offscreen platform:
//   build/benchmarks/noodverlichting_list_bench
#include "models/herstel.h"
#include "models/noodverlichting_installation.h"
#include "navigator_window.h"
#include "screens/emergency_lighting/noodverlichting_list_page.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "support/test_database.h"
#include "widgets/app_theme.h"
#include "widgets/card_list_view.h"

#include "widget_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {

constexpr int kUnits = 500;

std::unique_ptr<QTemporaryDir> g_dir;
qint64 g_inspection = 0;

void seed()
{
    g_dir = std::make_unique<QTemporaryDir>();
    AppPaths::setRoot(g_dir->path());
    TestDatabase &db = TestDatabase::app();
    g_inspection = db.stores().inspections().createInspection();
    const QString statuses[] = {QStringLiteral("G"), QStringLiteral("R"), QStringLiteral("O"),
                                QStringLiteral("X")};
    for (int i = 0; i < kUnits; ++i) {
        NoodverlichtingInstallationChanges c;
        c.componentNr = i + 1;
        c.name = QStringLiteral("Noodverlichting %1").arg(i + 1);
        c.nameCode = i % 3 ? QStringLiteral("NV-%1").arg(i + 1, 3, 10, QLatin1Char('0')) : QString();
        c.location = QStringLiteral("Verdieping %1").arg(i / 50);
        c.locationA = QStringLiteral("Gang %1").arg(i % 7);
        c.locationB = i % 5 ? QString() : QStringLiteral("Boven de deur van het trappenhuis naast de liften");
        c.status = statuses[i % 4];
        const qint64 id = db.stores().noodverlichting().insertNoodverlichtingInstallation(
            NoodverlichtingInstallation(g_inspection, std::nullopt, i).copyWith(c));
        if (i % 6 == 0)
            db.stores().herstel().insertHerstel(Herstel(id, {.isHersteld = true}),
                                                HerstelBron::noodverlichting);
    }
}

void BM_OpenListFirstPaint(benchmark::State &state)
{
    NavigatorWindow screen(QSize(int(state.range(0)), 900), new QWidget);
    Navigator *navigator = screen.navigator;
    int cards = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto *page = new NoodverlichtingListPage(
            g_inspection, ScreenServices{TestDatabase::app(), PhotoService::instance()});
        PaintWatch spy;
        page->findChild<CardListView *>()->viewport()->installEventFilter(&spy);
        navigator->push(page);
        spinUntil([&] { return !page->cards()->isLoading() && spy.painted; });
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        cards = int(page->cards()->shownIds().size());
        page->findChild<CardListView *>()->viewport()->removeEventFilter(&spy);
        navigator->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    if (cards != kUnits)
        state.SkipWithError("not every unit was listed");
    state.counters["cards"] = cards;
}
BENCHMARK(BM_OpenListFirstPaint)
    ->Arg(1366)
    ->Arg(700)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

void BM_ReadRowsOnly(benchmark::State &state)
{
    TestDatabase &db = TestDatabase::app();
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.stores().noodverlichting().getNoodverlichtingInstallations(g_inspection));
        benchmark::DoNotOptimize(db.stores().noodverlichting().getHersteldeNoodverlichtingIds(g_inspection));
    }
}
BENCHMARK(BM_ReadRowsOnly)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, seed);
}
