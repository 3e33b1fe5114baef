// Typing in the switchboard editor beside the list: 200 keystrokes in "Naam/code" of one of 50
// switchboards of an inspection, each keystroke storing the whole switchboard (and the list's
// card following the name). Reports the time per keystroke, store included.
//
//     build/benchmarks/switchboard_editor_bench

#include "models/switchboard.h"
#include "screens/switchboards/switchboard_detail_view.h"
#include "screens/switchboards/switchboards_list_page.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "support/test_database.h"
#include "widgets/app_theme.h"
#include "widgets/custom_text_field.h"
#include "widgets/navigator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Measures typing in the name field of one switchboard while the list stands beside the editor.
// The benchmark fills a temporary home, waits for the list, opens a switchboard and waits for its
// editor before any key is timed. Its own timer yields the figure per keystroke, while the
// library's time is per batch of 200.
constexpr int kSwitchboards = 50;
constexpr int kKeystrokes = 200;

void BM_NameKeystrokes(benchmark::State &state)
{
    // Declared before the navigator, so it is destroyed after it and the directory outlives the
    // widgets.
    QTemporaryDir home;
    AppPaths::setRoot(home.path());
    TestDatabase &db = TestDatabase::app();
    const qint64 inspection = db.stores().inspections().createInspection();
    for (int i = 0; i < kSwitchboards; ++i) {
        SwitchboardFields fields;
        fields.name = QStringLiteral("V%1").arg(i + 1);
        fields.location = QStringLiteral("Kelder");
        fields.sortOrder = i;
        fields.electricalMeasurements = {{"un_l1_n", "230"}, {"zcir_l1_n", "0,35"}};
        db.stores().switchboards().insertSwitchboard(Switchboard(inspection, fields));
    }
    Navigator navigator;
    navigator.resize(1366, 768);
    auto *page =
        new SwitchboardsListPage(inspection, ScreenServices{TestDatabase::app(), PhotoService::instance()});
    navigator.push(page);
    navigator.show();
    if (!QTest::qWaitFor([&] { return !page->cards()->isLoading() && page->isSplit(); })) {
        state.SkipWithError("the list did not load beside an editor");
        return;
    }
    // Index 25 of the loaded list, which must hold that many entries.
    page->_tap(page->switchboards().at(kSwitchboards / 2).id().value_or(0));
    if (!QTest::qWaitFor([&] { return page->detailView() && !page->detailView()->isLoading(); })) {
        state.SkipWithError("the editor did not load");
        return;
    }
    QLineEdit *name = page->detailView()->nameField()->lineEdit();
    name->setFocus();

    qint64 keystrokes = 0;
    qint64 nanoseconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The loop does not process events between keys, so work merely posted for later is not
        // timed here.
        for (int i = 0; i < kKeystrokes; ++i)
            QTest::keyClick(name, Qt::Key_A);
        nanoseconds += timer.nsecsElapsed();
        keystrokes += kKeystrokes;
        // Clearing the field is kept out of both times. Later batches start from an empty field,
        // whereas the first types into the loaded name.
        state.PauseTiming();
        name->clear();
        state.ResumeTiming();
    }
    // 2,000,000,000 ns over 1,000 keystrokes gives 2 ms; the lower bound of 1 avoids dividing by
    // zero.
    state.counters["ms_per_keystroke"] = double(nanoseconds) / 1e6 / double(std::max<qint64>(keystrokes, 1));
    state.SetItemsProcessed(keystrokes);
}

} // namespace

BENCHMARK(BM_NameKeystrokes)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed. A value already
    // set in either variable leaves the choice alone.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
