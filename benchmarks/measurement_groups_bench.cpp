// Opening the measurement data page with 0, 250 and 1,000 measurement groups (three readings
// each): from making the page until its list has been painted (the time
// measured), in a window of 1366 by 768.
//
// BM_OpenMeetgegevens/<groups>: the page made and shown, the groups and their readings read and
// the first screenful of cards painted. The counter peak_growth_mb is the largest rise of the
// peak resident size over an open; over_empty_mb is that less the rise of the page without
// groups (run first).
//
// Targets: an open within 300 ms, and under 50 MB more than the empty page.
//   build/benchmarks/measurement_groups_bench
#include "screens/switchboards/measurement_group_list.h"
#include "screens/switchboards/meetgegevens_page.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/platform/app_paths.h"
#include "services/sql/sql_database.h"
#include "support/test_database.h"

#include "widget_bench.h"

#include <QTemporaryDir>
#include <QTreeView>

#include <malloc.h>

#include <map>

namespace {

std::unique_ptr<QTemporaryDir> g_dir;
std::unique_ptr<TestDatabase> g_db;
std::map<int, qint64> g_inspections; // by group count
double g_emptyGrowth = 0;

void seed()
{
    g_dir = std::make_unique<QTemporaryDir>();
    AppPaths::setRoot(g_dir->path());
    g_db = std::make_unique<TestDatabase>(g_dir->filePath(QStringLiteral("bench.db")));
    for (int count : {0, 250, 1000}) {
        const qint64 inspection = g_db->stores().inspections().createInspection();
        g_inspections[count] = inspection;
        g_db->database().transaction([&](SqlDatabase &) {
            for (int i = 0; i < count; ++i) {
                MeasurementGroup::Fields f;
                f.bronBestand = QStringLiteral("metingen.xlsx");
                f.label = QStringLiteral("Blad %1").arg(i / 50 + 1);
                f.groepNummer = QString::number(i % 24 + 1);
                f.puntNummer = QString::number(i % 7 + 1);
                f.omschrijving = QStringLiteral("Eindgroep %1 verlichting en wandcontactdozen").arg(i + 1);
                f.volgorde = i;
                const qint64 group =
                    g_db->stores().switchboards().insertMeasurementGroup(MeasurementGroup(inspection, f));
                for (int r = 0; r < 3; ++r) {
                    MeasurementReading::Fields rf;
                    rf.puntNummer = QString::number(r + 1);
                    rf.metingType = r == 0 ? QStringLiteral("Riso 500 V") : QStringLiteral("Zs L-PE");
                    rf.waarden = {MeasurementValue(QStringLiteral("L1-N"), QString::number(250 + r),
                                                   QStringLiteral("MΩ")),
                                  MeasurementValue(QStringLiteral("L1-PE"), QString::number(300 + r),
                                                   QStringLiteral("MΩ"))};
                    rf.volgorde = r;
                    g_db->stores().switchboards().insertMeasurementReading(MeasurementReading(group, rf));
                }
            }
        });
    }
}

// The page's list of groups once it holds some, else its empty panel: what the open paints.
QWidget *paintedPart(MeetgegevensPage *page, int count)
{
    if (!count)
        return page->emptyView();
    return page->groupList()->findChild<QTreeView *>(QStringLiteral("measurementGroups"))->viewport();
}

void BM_OpenMeetgegevens(benchmark::State &state)
{
    const int count = int(state.range(0));
    const qint64 inspection = g_inspections.at(count);
    const auto open = [&] {
        auto *page = new MeetgegevensPage(inspection, *g_db);
        page->resize(1366, 768);
        return page;
    };
    const auto close = [](MeetgegevensPage *page) {
        delete page;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        malloc_trim(0);
    };
    {
        // Once untimed: the fonts, icons and caches the app keeps are then made.
        MeetgegevensPage *page = open();
        page->show();
        spinUntil([&] { return !page->isLoading(); }, 60000, 20);
        QCoreApplication::processEvents();
        close(page);
    }
    double growth = 0;
    for (auto _ : state) {
        const qint64 before = procStatusKb("VmRSS:");
        resetPeakResident();
        QElapsedTimer timer;
        timer.start();
        MeetgegevensPage *page = open();
        QWidget *painted = paintedPart(page, count);
        PaintWatch spy;
        painted->installEventFilter(&spy);
        page->show();
        spinUntil([&] { return !page->isLoading() && spy.painted; }, 60000, 20);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        growth = std::max(growth, double(procStatusKb("VmHWM:") - before) / 1024.0);
        if (int(page->groupList()->groups().size()) != count)
            state.SkipWithError("not every group was listed");
        painted->removeEventFilter(&spy);
        close(page);
    }
    if (count == 0)
        g_emptyGrowth = growth;
    state.counters["peak_growth_mb"] = growth;
    state.counters["over_empty_mb"] = growth - g_emptyGrowth;
}
BENCHMARK(BM_OpenMeetgegevens)
    ->Arg(0)
    ->Arg(250)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, seed);
}
