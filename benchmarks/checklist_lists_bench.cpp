// Opening the checklists of an inspection, the standard checklists and the report texts with 0,
// 250 and 1,000 records: from making the page until its list (or its empty state) has been
// painted (the time measured), in a window of 1366 by 768; the checklists with the editor pane
// beside the list.
//
// BM_OpenChecklists/<checklists>, BM_OpenStandardChecklists/<templates>,
// BM_OpenReportTemplates/<templates>: the page made and pushed, the rows read and the first
//   screenful of cards painted. The counter peak_growth_mb is the largest rise of the peak
//   resident size over an open; over_empty_mb is that less the rise of the same page without
//   records (run first).
//
// Targets: an open within 300 ms, and under 50 MB more than the empty page.
// Run with a display (xvfb-run -a) or it falls back to the offscreen platform:
//   build/benchmarks/checklist_lists_bench
#include "models/checklist.h"
#include "models/report_template.h"
#include "screens/checklists/checklists_list_page.h"
#include "screens/checklists/standard_checklists_page.h"
#include "screens/library/report_templates_page.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/platform/app_paths.h"

#include "record_list_bench.h"

#include <QTemporaryDir>

#include <map>

namespace {

using recordlistbench::timeOpensOf;

std::unique_ptr<QTemporaryDir> g_dir;
std::map<int, qint64> g_inspections; // by checklist count

TestDatabase &db()
{
    return TestDatabase::app();
}

QStringList itemTexts(int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QStringLiteral("Controlepunt %1 van de meterkast en de aardlekschakelaars").arg(i + 1);
    return items;
}

void seed()
{
    g_dir = std::make_unique<QTemporaryDir>();
    AppPaths::setRoot(g_dir->path());
    const QStringList answers = {QStringLiteral("Ja"), QStringLiteral("Nee"), QStringLiteral("N.v.t.")};
    for (int count : {0, 250, 1000}) {
        g_inspections[count] = db().stores().inspections().createInspection();
        for (int i = 0; i < count; ++i) {
            QList<ChecklistItemEntry> items;
            for (int k = 0; k < i % 12; ++k)
                items.append(ChecklistItemEntry(k + 1, QStringLiteral("Item %1").arg(k + 1),
                                                answers[(i + k) % answers.size()]));
            const QString name =
                i % 9 ? QStringLiteral("Checklijst %1 verdeler kelder").arg(i + 1) : QString();
            db().stores().findingsChecklists().insertChecklist(
                Checklist(g_inspections[count], name, i, std::nullopt, items));
        }
    }
}

// The company-wide lists hold exactly count records while their benchmark runs.
void seedStandardChecklists(int count)
{
    for (const ChecklistTemplate &t : db().stores().findingsChecklists().getChecklistTemplates())
        db().stores().findingsChecklists().deleteChecklistTemplate(*t.id());
    for (int i = 0; i < count; ++i)
        db().stores().findingsChecklists().insertChecklistTemplate(
            ChecklistTemplate(QStringLiteral("Standaard %1").arg(i + 1), i, std::nullopt, itemTexts(i % 8)));
}

void seedReportTemplates(int count)
{
    db().stores().reportSettings().deleteAllReportTemplates();
    for (int i = 0; i < count; ++i)
        db().stores().reportSettings().insertReportTemplate(ReportTemplate(
            {.typeRapport = QStringLiteral("~Type_%1").arg(i + 1, 4, 10, QLatin1Char('0')),
             .rapporttitel = i % 7 ? QStringLiteral("Inspectie NEN 1010 deel %1").arg(i + 1) : QString()}));
}

void BM_OpenChecklists(benchmark::State &state)
{
    const qint64 inspection = g_inspections.at(int(state.range(0)));
    timeOpensOf(state, QStringLiteral("checklists"),
                [inspection] { return new ChecklistsListPage(inspection, TestDatabase::app()); });
}
RECORD_LIST_BENCHMARK(BM_OpenChecklists);

void BM_OpenStandardChecklists(benchmark::State &state)
{
    seedStandardChecklists(int(state.range(0)));
    timeOpensOf(state, QStringLiteral("standard"),
                [] { return new StandardChecklistsPage(TestDatabase::app()); });
}
RECORD_LIST_BENCHMARK(BM_OpenStandardChecklists);

void BM_OpenReportTemplates(benchmark::State &state)
{
    seedReportTemplates(int(state.range(0)));
    timeOpensOf(state, QStringLiteral("reporttexts"),
                [] { return new ReportTemplatesPage(TestDatabase::app(), PhotoService::instance()); });
}
RECORD_LIST_BENCHMARK(BM_OpenReportTemplates);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, seed);
}
