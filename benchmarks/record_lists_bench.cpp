// Opening the two longest record lists of an inspection, the emergency-lighting units and the
// defects, with 0, 250 and 1,000 records: from making the page until its list has been painted
// (the time measured), in a window of 1366 by 768 with the editor pane beside the list.
//
// BM_OpenNoodverlichting/<units>, BM_OpenDefects/<defects>: the page made and pushed, the rows
//   read and the first screenful of cards painted. The counter peak_growth_mb is the largest
//   rise of the peak resident size over an open; over_empty_mb is that less the rise of the
//   same page without records (run first).
//
// Targets: an open within 300 ms, and under 50 MB more than the empty page.
// Run with a display (xvfb-run -a) or it falls back to the offscreen platform:
//   build/benchmarks/record_lists_bench
#include "models/defect.h"
#include "models/herstel.h"
#include "models/noodverlichting_installation.h"
#include "screens/defects/defects_list_page.h"
#include "screens/emergency_lighting/noodverlichting_list_page.h"
#include "services/platform/app_paths.h"
#include "services/database/database_service.h"
#include "services/photos/photo_service.h"
#include "widgets/card_list_view.h"
#include "widgets/navigator.h"

#include "list_open_bench.h"
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

std::unique_ptr<QTemporaryDir> g_dir;
std::map<int, qint64> g_noodInspections;   // by unit count
std::map<int, qint64> g_defectInspections; // by defect count

void seedNoodverlichting(qint64 inspection, int count)
{
    DatabaseService &db = DatabaseService::instance();
    const QString statuses[] = {QStringLiteral("G"), QStringLiteral("R"), QStringLiteral("O"),
                                QStringLiteral("X")};
    for (int i = 0; i < count; ++i) {
        NoodverlichtingInstallationChanges c;
        c.componentNr = i + 1;
        c.name = QStringLiteral("Noodverlichting %1").arg(i + 1);
        c.nameCode = i % 3 ? QStringLiteral("NV-%1").arg(i + 1, 4, 10, QLatin1Char('0')) : QString();
        c.location = QStringLiteral("Verdieping %1").arg(i / 50);
        c.locationA = QStringLiteral("Gang %1").arg(i % 7);
        c.locationB = i % 5 ? QString() : QStringLiteral("Boven de deur van het trappenhuis naast de liften");
        c.status = statuses[i % 4];
        const qint64 id = db.insertNoodverlichtingInstallation(
            NoodverlichtingInstallation(inspection, std::nullopt, i).copyWith(c));
        if (i % 6 == 0)
            db.insertHerstel(Herstel(id, {.isHersteld = true}), HerstelBron::noodverlichting);
    }
}

void seedDefects(qint64 inspection, int count)
{
    DatabaseService &db = DatabaseService::instance();
    const QStringList codes = Defect::classifications();
    for (int i = 0; i < count; ++i) {
        DefectFields f;
        f.classification = codes[i % codes.size()];
        f.location = QStringLiteral("Kast %1").arg(i % 40 + 1);
        f.locationA = QStringLiteral("Ruimte %1").arg(i % 7);
        f.naamCode = QStringLiteral("V%1").arg(i % 12 + 1);
        f.description =
            QStringLiteral("Afdekking van de verdeler ontbreekt; aanraakgevaar bij onderhoud %1").arg(i);
        f.sortOrder = i;
        f.isGemarkeerd = i % 25 == 0;
        const qint64 id = db.insertDefect(Defect(inspection, f));
        HerstelFields h;
        h.isHersteld = i % 3 == 0;
        db.insertHerstel(Herstel(id, h));
    }
}

void seed()
{
    g_dir = std::make_unique<QTemporaryDir>();
    AppPaths::setRoot(g_dir->path());
    DatabaseService &db = DatabaseService::instance();
    for (int count : {0, 250, 1000}) {
        g_noodInspections[count] = db.createInspection();
        seedNoodverlichting(g_noodInspections[count], count);
        g_defectInspections[count] = db.createInspection();
        seedDefects(g_defectInspections[count], count);
    }
}

// The record lists of the shared page: the cards' viewport, or the empty text, is painted.
template <typename Page> void timeOpens(benchmark::State &state, const QString &name, qint64 inspection)
{
    listbench::timeOpens<Page>(
        state, name,
        [inspection] {
            return new Page(inspection, ScreenServices{DatabaseService::instance(), PhotoService::instance()});
        },
        [](Page *page, int count) {
            return listbench::Probe{
                [page] { return page->isLoading(); },
                count ? page->listView()->viewport() : static_cast<QWidget *>(page->emptyLabel()),
                [page] { return int(page->shownIds().size()); }};
        });
}

void BM_OpenNoodverlichting(benchmark::State &state)
{
    timeOpens<NoodverlichtingListPage>(state, QStringLiteral("nood"),
                                       g_noodInspections.at(int(state.range(0))));
}
BENCHMARK(BM_OpenNoodverlichting)
    ->Arg(0)
    ->Arg(250)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_OpenDefects(benchmark::State &state)
{
    timeOpens<DefectsListPage>(state, QStringLiteral("defects"), g_defectInspections.at(int(state.range(0))));
}
BENCHMARK(BM_OpenDefects)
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
