// The home screen with 1,000 inspections, each with a title page and general data.
//
// BM_HomePageToFirstListPaint: from creating the home screen in a shown window to the first
//   paint of its list with the cards (the list read on its worker, the first cards painted).
// BM_HomePageToCardTexts: the same, until the visible cards have their title page and general
//   data and have been painted with them.
// BM_HomePageScrollPage: one page down the list: scroll, paint, and wait for the cards that came
//   into view to read and paint again; the counter max_ms is the slowest page of the run.
//
// Run with a display (xvfb-run -a) or it falls back to the offscreen platform:
//   scripts/bench-home.sh
#include "models/general_data.h"
#include "models/title_page.h"
#include "screens/home/home_page.h"
#include "screens/home/inspection_list_model.h"
#include "screens/home/inspection_list_view.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/sql/sql_database.h"
#include "support/test_database.h"
#include "utils/timestamp.h"
#include "widgets/app_theme.h"
#include "widgets/navigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <functional>

namespace {
constexpr int kInspections = 1000;
std::unique_ptr<QTemporaryDir> g_dir;
std::unique_ptr<TestDatabase> g_db;

void seed()
{
    g_dir = std::make_unique<QTemporaryDir>();
    g_db = std::make_unique<TestDatabase>(g_dir->filePath(QStringLiteral("inspections.db")));
    const QString now = nowIsoTimestamp();
    SqlDatabase &db = g_db->database();
    db.execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < kInspections; ++i) {
        const qint64 id = db.insert(QStringLiteral("inspections"),
                                    {{QStringLiteral("created_at"), now},
                                     {QStringLiteral("updated_at"), now},
                                     {QStringLiteral("status"), QStringLiteral("draft")},
                                     {QStringLiteral("sync_status"), QStringLiteral("pending")},
                                     {QStringLiteral("type"), QString()}});
        db.insert(QStringLiteral("title_pages"),
                  {{QStringLiteral("inspection_id"), id},
                   {QStringLiteral("title"), QStringLiteral("Inspectie gebouw %1").arg(i)},
                   {QStringLiteral("project_number"), QStringLiteral("P-%1").arg(i)},
                   {QStringLiteral("inspection_date"), QStringLiteral("01-02-2025")}});
        db.insert(QStringLiteral("general_data"),
                  {{QStringLiteral("inspection_id"), id},
                   {QStringLiteral("inspection_address_name"), QStringLiteral("Straat %1, Utrecht").arg(i)}});
    }
    db.execute(QStringLiteral("COMMIT"));
    // Warm the database's lazy guards and the file cache, as any earlier screen would have.
    g_db->stores().inspections().getInspections();
    g_db->stores().generalSections().getGeneralData(1);
}

// Counts paints of a widget; with a test, also whether a paint happened while it held.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool paintedWhenReady = false;
    std::function<bool()> ready;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (ready && ready())
                paintedWhenReady = true;
        }
        return false;
    }
};

template <typename Cond> void spinUntil(Cond cond)
{
    QElapsedTimer guard;
    guard.start();
    while (!cond() && guard.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(100);
    }
}

struct Screen
{
    std::unique_ptr<QWidget> window;
    HomePage *home = nullptr;

    Screen()
    {
        window = std::make_unique<QWidget>();
        window->resize(900, 800);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto *navigator = new Navigator(window.get());
        layout->addWidget(navigator);
        home = new HomePage(ScreenServices{*g_db, PhotoService::instance()});
        navigator->push(home);
    }
    bool visibleCardsRead() const
    {
        InspectionListView *list = home->listView();
        const QModelIndex first = list->indexAt(QPoint(10, 10));
        const QModelIndex last = list->indexAt(QPoint(10, list->viewport()->height() - 10));
        if (!first.isValid())
            return false;
        for (int row = first.row(); row <= (last.isValid() ? last.row() : first.row()); ++row) {
            if (!home->listModel()->index(row).data(InspectionListModel::ReadsDoneRole).toBool())
                return false;
        }
        return true;
    }
};

void BM_HomePageToFirstListPaint(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        Screen screen;
        PaintCounter counter;
        screen.home->listView()->viewport()->installEventFilter(&counter);
        screen.window->show();
        spinUntil([&] { return counter.paints > 0 && screen.home->listModel()->rowCount() == kInspections; });
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (screen.home->listModel()->rowCount() != kInspections)
            state.SkipWithError("the list did not load");
    }
}
BENCHMARK(BM_HomePageToFirstListPaint)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10);

void BM_HomePageToCardTexts(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        Screen screen;
        PaintCounter counter;
        counter.ready = [&] {
            return screen.home->listModel()->rowCount() == kInspections && screen.visibleCardsRead();
        };
        screen.home->listView()->viewport()->installEventFilter(&counter);
        screen.window->show();
        spinUntil([&] { return counter.paintedWhenReady; });
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (!counter.paintedWhenReady)
            state.SkipWithError("the cards were not painted with their texts");
    }
}
BENCHMARK(BM_HomePageToCardTexts)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10);

void BM_HomePageScrollPage(benchmark::State &state)
{
    Screen screen;
    PaintCounter counter;
    screen.home->listView()->viewport()->installEventFilter(&counter);
    screen.window->show();
    spinUntil(
        [&] { return screen.home->listModel()->rowCount() == kInspections && screen.visibleCardsRead(); });
    QScrollBar *bar = screen.home->listView()->verticalScrollBar();
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const int next =
            bar->value() + bar->pageStep() >= bar->maximum() ? 0 : bar->value() + bar->pageStep();
        bar->setValue(next);
        const int paintsBefore = counter.paints;
        screen.home->listView()->viewport()->repaint();
        spinUntil([&] { return screen.visibleCardsRead(); });
        screen.home->listView()->viewport()->repaint();
        const double seconds = timer.nsecsElapsed() / 1e9;
        slowest = std::max(slowest, seconds);
        state.SetIterationTime(seconds);
        benchmark::DoNotOptimize(paintsBefore);
    }
    state.counters["max_ms"] = slowest * 1000.0;
}
BENCHMARK(BM_HomePageScrollPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);
// One repaint of the list with every visible card read: the cost of painting alone.
void BM_HomePageListRepaint(benchmark::State &state)
{
    Screen screen;
    screen.window->show();
    spinUntil(
        [&] { return screen.home->listModel()->rowCount() == kInspections && screen.visibleCardsRead(); });
    for (auto _ : state)
        screen.home->listView()->viewport()->repaint();
}
BENCHMARK(BM_HomePageListRepaint)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(app);
    seed();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_db.reset();
    return 0;
}
