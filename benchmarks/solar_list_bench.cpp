// Typing in the embedded installation editor of the solar list: 50 installations with 4
// inverters each are listed, the first is selected, and "Locatie" gets keystrokes one by one.
//
// BM_EmbeddedLocationKeystroke: one key pressed in "Locatie": the whole record written, the
//   list's title changed and the events processed (painting included).
// BM_BareUpdateSolarInstallation: the same write alone, for comparison in the same run.
//
// Run with a display (xvfb-run -a) or it falls back to the offscreen platform:
//   build/benchmarks/solar_list_bench
#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "navigator_window.h"
#include "screens/shared/location_row.h"
#include "screens/solar/solar_installation_detail_view.h"
#include "screens/solar/solar_installations_list_page.h"
#include "services/database/inspections_store.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "support/test_database.h"
#include "widgets/app_theme.h"
#include "widgets/custom_text_field.h"

#include "widget_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {

// Measures the cost of a keystroke in an installation's location field against that of the bare
// database write. main hands seed to runWidgetBenchmarks; both benchmarks rely on the ids it
// leaves in g_inspection and g_first, so it has to run before them. They also change the same
// installation, so the one that runs later starts from the location the earlier one stored.
constexpr int kInstallations = 50;
constexpr int kInverters = 4;
constexpr int kKeystrokes = 200;

// Held globally because QTemporaryDir deletes its directory when destroyed, and the application
// root points there throughout the benchmarks.
std::unique_ptr<QTemporaryDir> g_dir;
qint64 g_inspection = 0;
qint64 g_first = 0;

void seed()
{
    g_dir = std::make_unique<QTemporaryDir>();
    AppPaths::setRoot(g_dir->path());
    TestDatabase &db = TestDatabase::app();
    g_inspection = db.stores().inspections().createInspection();
    for (int i = 0; i < kInstallations; ++i) {
        // copyWith names just the fields that change: i = 0 gives "Gebouw 1" with 20 panels, i =
        // 49 gives "Gebouw 50" with 69.
        const qint64 id = db.stores().solar().insertSolarInstallation(
            SolarInstallation(g_inspection)
                .copyWith({.location = QStringLiteral("Gebouw %1").arg(i + 1), .panelCount = 20 + i}));
        if (i == 0)
            g_first = id;
        // Makes 200 inverters in total; i = 2 with j = 3 is named "WR-3.4".
        for (int j = 0; j < kInverters; ++j)
            db.stores().solar().insertSolarInverter(SolarInverter(id).copyWith(
                {.location = QStringLiteral("Dak"),
                 .inverterName = QStringLiteral("WR-%1.%2").arg(i + 1).arg(j + 1)}));
    }
}

void BM_EmbeddedLocationKeystroke(benchmark::State &state)
{
    auto *page = new SolarInstallationsListPage(
        g_inspection, ScreenServices{TestDatabase::app(), PhotoService::instance()});
    NavigatorWindow screen(QSize(1366, 768), page);
    spinUntil([&] { return !page->cards()->isLoading() && page->isSplit(); }, 30000, 100);
    page->selectInstallation(g_first);
    spinUntil([&] { return page->installationEditor() && !page->installationEditor()->isLoading(); }, 30000,
              100);
    // Tested again because the wait can end without its condition being met, and the editor
    // pointer may still be null.
    if (!page->installationEditor() || page->installationEditor()->isLoading()) {
        state.SkipWithError("the editor did not open");
        return;
    }
    QLineEdit *location = page->installationEditor()->locationRow(0)->textField()->lineEdit();
    location->setFocus();
    // Handles the events caused by the focus change now, so they do not count towards the first
    // keystroke.
    QCoreApplication::processEvents();
    int typed = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Each tenth key is a space, so 200 keystrokes type 180 letters and 20 spaces.
        QTest::keyClick(location, typed % 10 == 9 ? Qt::Key_Space : Qt::Key_A);
        QCoreApplication::processEvents();
        // The library expects seconds: 2,500,000 ns becomes 0.0025 and is shown as 2.5 ms.
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        ++typed;
    }
    // Guards the result: if the list's title differs from the typed text, the timing did not
    // include a working list update.
    if (page->cards()->indexOf(g_first).data(Qt::DisplayRole).toString() != location->text())
        state.SkipWithError("the list did not follow the typing");
}
BENCHMARK(BM_EmbeddedLocationKeystroke)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kKeystrokes);

void BM_BareUpdateSolarInstallation(benchmark::State &state)
{
    TestDatabase &db = TestDatabase::app();
    SolarInstallation installation = *db.stores().solar().getSolarInstallation(g_first);
    int typed = 0;
    for (auto _ : state) {
        // The text grows by one letter per iteration, so each write stores a changed value.
        installation = installation.copyWith({.location = installation.location() + QStringLiteral("b")});
        db.stores().solar().updateSolarInstallation(installation);
        ++typed;
    }
}
BENCHMARK(BM_BareUpdateSolarInstallation)->Unit(benchmark::kMillisecond)->Iterations(kKeystrokes);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, seed);
}
