// Opening the drawings, the attachments, the fire-alarm installations and the solar installations
// of an inspection with 0, 250 and 1,000 records: from making the page until its list (or its
// empty state) has been painted, in a window of 1366 by 768 (the solar list with the editor pane
// beside it, each installation with two inverters).
//
// BM_OpenTekeningen/<drawings>, BM_OpenBijlagen/<attachments>, BM_OpenBrandmeld/<installations>,
// BM_OpenSolar/<installations>: the counter peak_growth_mb is the largest rise of the peak
// resident size over an open; over_empty_mb is that less the rise of the same page without
// records (run first).
//
// Targets: an open within 300 ms, and under 50 MB more than the empty page.
// Run with a display (xvfb-run -a) or it falls back to the offscreen platform:
//   build/benchmarks/file_and_installation_lists_bench
#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "models/tekening.h"
#include "screens/drawings/bijlagen_list_page.h"
#include "screens/drawings/tekeningen_list_page.h"
#include "screens/fire_alarm/brandmeld_installaties_list_page.h"
#include "screens/fire_alarm/brandmeld_installaties_section.h"
#include "screens/solar/solar_installations_list_page.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/maak_brandmeld_installatie.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "support/test_database.h"
#include "widgets/card_list_view.h"

#include "list_open_bench.h"

#include <QLabel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

#include <algorithm>
#include <map>

namespace {

std::unique_ptr<QTemporaryDir> g_dir;
// The inspection of each list, by record count.
std::map<int, qint64> g_tekeningen, g_bijlagen, g_brandmeld, g_solar;

ScreenServices services()
{
    return ScreenServices{TestDatabase::app(), PhotoService::instance()};
}

void seed()
{
    g_dir = std::make_unique<QTemporaryDir>();
    AppPaths::setRoot(g_dir->path());
    TestDatabase &db = TestDatabase::app();
    for (int count : {0, 250, 1000}) {
        g_tekeningen[count] = db.stores().inspections().createInspection();
        g_bijlagen[count] = db.stores().inspections().createInspection();
        g_brandmeld[count] = db.stores().inspections().createInspection(QStringLiteral("brandmeld"));
        g_solar[count] = db.stores().inspections().createInspection();
        for (int i = 0; i < count; ++i) {
            // The files are not there: the list reads none of them (the attachments' page counts
            // fail one after the other behind the list).
            const QString path = g_dir->filePath(QStringLiteral("weg-%1.pdf").arg(i));
            db.stores().drawings().insertTekening(
                Tekening(g_tekeningen[count], QStringLiteral("Plattegrond %1").arg(i), path,
                         i % 2 ? QStringLiteral("pdf") : QStringLiteral("jpeg")));
            db.stores().drawings().insertBijlage(
                Bijlage(g_bijlagen[count], QStringLiteral("Certificaat %1").arg(i), path));
            maakBrandmeldInstallatie(db, g_brandmeld[count],
                                     QStringLiteral("Brandmeldinstallatie %1").arg(i + 1), i);
            const qint64 installation = db.stores().solar().insertSolarInstallation(
                SolarInstallation(g_solar[count])
                    .copyWith({.location = QStringLiteral("Dak %1").arg(i), .panelCount = 12 + i % 30}));
            for (int k = 0; k < 2; ++k)
                db.stores().solar().insertSolarInverter(
                    SolarInverter(installation)
                        .copyWith({.inverterName = QStringLiteral("WR-%1").arg(k + 1)}));
        }
    }
}

// The lists of files: the cards' viewport, or the empty state with its add button.
template <typename Page> void timeFileList(benchmark::State &state, const QString &name, qint64 inspection)
{
    listbench::timeOpens<Page>(
        state, name, [inspection] { return new Page(inspection, services()); },
        [](Page *page, int count) {
            return listbench::Probe{
                [page] { return page->cards()->isLoading(); },
                count ? page->cards()->listView()->viewport()
                      : page->template findChild<QWidget *>(QStringLiteral("fileListEmpty")),
                [page] { return int(page->cards()->shownIds().size()); }};
        });
}

void BM_OpenTekeningen(benchmark::State &state)
{
    timeFileList<TekeningenListPage>(state, QStringLiteral("tekeningen"),
                                     g_tekeningen.at(int(state.range(0))));
}
BENCHMARK(BM_OpenTekeningen)
    ->Arg(0)
    ->Arg(250)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_OpenBijlagen(benchmark::State &state)
{
    timeFileList<BijlagenListPage>(state, QStringLiteral("bijlagen"), g_bijlagen.at(int(state.range(0))));
}
BENCHMARK(BM_OpenBijlagen)
    ->Arg(0)
    ->Arg(250)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_OpenBrandmeld(benchmark::State &state)
{
    const qint64 inspection = g_brandmeld.at(int(state.range(0)));
    listbench::timeOpens<BrandmeldInstallatiesListPage>(
        state, QStringLiteral("brandmeld"),
        [inspection] { return new BrandmeldInstallatiesListPage(inspection, services()); },
        [](BrandmeldInstallatiesListPage *page, int count) {
            BrandmeldInstallatiesSection *section = page->section();
            auto *view = section->findChild<CardListView *>(QStringLiteral("installatiesList"));
            return listbench::Probe{[section] { return section->isLoading(); },
                                    count ? view->viewport() : section->emptyState(),
                                    [view] { return view->model()->rowCount(); }};
        });
}
BENCHMARK(BM_OpenBrandmeld)
    ->Arg(0)
    ->Arg(250)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_OpenSolar(benchmark::State &state)
{
    const qint64 inspection = g_solar.at(int(state.range(0)));
    listbench::timeOpens<SolarInstallationsListPage>(
        state, QStringLiteral("solar"),
        [inspection] { return new SolarInstallationsListPage(inspection, services()); },
        [](SolarInstallationsListPage *page, int count) {
            return listbench::Probe{
                [page] { return page->cards()->isLoading(); },
                count ? page->cards()->listView()->viewport()
                      : static_cast<QWidget *>(page->cards()->emptyLabel()),
                [page] {
                    // The installations' own rows, not their inverters'.
                    const std::vector<qint64> ids = page->cards()->shownIds();
                    return int(std::count_if(ids.begin(), ids.end(), [](qint64 id) { return id > 0; }));
                }};
        });
}
BENCHMARK(BM_OpenSolar)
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
