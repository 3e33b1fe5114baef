// Every workbook import beside its export, at 3,000 and 30,000 rows: each kind is exported from a
// database that holds that many rows, then the file is imported twice, into the same database (every
// row an update) and into an empty one (every row new). Each run uses the app's real database file in
// a temporary folder. Prints the medians of three rounds and each import as a ratio to its export; the goal
// is at most 2x. Arguments: the row counts (default 3000 30000); ROVELIN_BENCH_KIND=units runs one kind.
#include "models/checklist.h"
#include "models/company_details.h"
#include "models/inspection.h"
#include "models/noodverlichting_installation.h"
#include "models/rapport_constatering.h"
#include "models/report_template.h"
#include "models/standard.h"
#include "services/database/company_store.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/platform/app_paths.h"
#include "services/sql/sql_database.h"
#include "services/workbooks/checklist_template_export_service.h"
#include "services/workbooks/company_details_export_service.h"
#include "services/workbooks/noodverlichting_export_service.h"
#include "services/workbooks/rapport_constateringen_workbook.h"
#include "services/workbooks/report_templates_workbook.h"
#include "services/workbooks/standards_export_service.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Wall-clock milliseconds of one call: 1,500,000 ns gives 1.5. Work that would go on after work()
// returns is not counted, so the callbacks have to finish what they start.
double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// A fresh home with its own database.
struct Home
{
    // Moves the app's root, which is shared by the whole process, to this folder. With two homes
    // alive, the one made last holds the root.
    Home()
    {
        AppPaths::setRoot(dir.path());
        database = std::make_unique<TestDatabase>(AppPaths::databasePath());
        // The result is dropped: the call is made here so that whatever the first access to the
        // database costs falls outside the timed work.
        database->database();
    }
    QString folder() const { return dir.path(); }

    // Declared before the database, so it exists when the constructor body runs and is removed
    // after the database is destroyed.
    QTemporaryDir dir;
    std::unique_ptr<TestDatabase> database;
};

// One workbook kind as a name and three callbacks. main() runs them in the order fill, exportTo,
// importFrom and leaves fill untimed. kinds() initialises the members by position, so their order
// here must match the lists there.
struct Kind
{
    // Printed in the table and matched against ROVELIN_BENCH_KIND, so renaming a kind also changes
    // which filter finds it.
    const char *name;
    // Fills the database with about n rows of this kind.
    std::function<void(TestDatabase &, int n)> fill;
    // Exports to the folder; answers the file.
    std::function<QString(TestDatabase &, const QString &folder)> exportTo;
    // Called for the filled database and for an empty one, so it may not count on rows that fill
    // made.
    std::function<void(TestDatabase &, const QString &path)> importFrom;
};

// Takes a copy, so sorting leaves the caller's order alone. Of {5, 9, 7} it gives 7, at index 3 /
// 2 = 1. An even count gives the upper of the two middle values, and the list may not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Numbered sample text: text("SN", 7) gives "SN 7". A running i keeps values distinct, while a
// call with i % 40 makes them repeat.
QString text(const char *prefix, int i)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(i);
}

// The callbacks capture nothing and get their database as an argument, so one list serves all
// rounds and homes, and building it anew for each size touches no database.
std::vector<Kind> kinds()
{
    std::vector<Kind> out;
    out.push_back(
        {"findings",
         [](TestDatabase &db, int n) {
             // The rows are gathered in memory first and reach the database in the single
             // commitBatch() below.
             SqlBatch batch;
             for (int i = 0; i < n; ++i) {
                 RapportConstateringFields f;
                 // Forty group names come round again and again: rows 0, 40 and 80 all get "Groep
                 // 0". The description and the text stay different per row.
                 f.groep = text("Groep", i % 40);
                 f.beschrijving = text("Beschrijving van de constatering", i);
                 f.tekst = text("Een langere tekst die in het rapport komt te staan", i);
                 f.norm = QStringLiteral("NEN 1010");
                 batch.insert(QStringLiteral("rapport_constateringen"), RapportConstatering(f).toMap());
             }
             db.database().commitBatch(batch);
         },
         [](TestDatabase &db, const QString &folder) {
             // Reading the rows from the database happens inside this callback, so the export time
             // includes it.
             return RapportConstateringenWorkbook::exportToFolder(
                 db.stores().findingsChecklists().getRapportConstateringen(), folder);
         },
         [](TestDatabase &db, const QString &path) { RapportConstateringenWorkbook::importFile(db, path); }});
    out.push_back(
        {"report texts",
         [](TestDatabase &db, int n) {
             // These rows go through the store's own insert. One transaction around the loop
             // spares a commit per row, which would make filling 30,000 rows slow.
             db.transaction([&] {
                 for (int i = 0; i < n; ++i) {
                     ReportTemplateFields f;
                     f.typeRapport = text("Type", i);
                     f.rapporttitel = text("Rapport", i);
                     f.inleiding = text("Inleiding van het rapport met enige lengte", i);
                     db.stores().reportSettings().insertReportTemplate(ReportTemplate(f));
                 }
             });
         },
         [](TestDatabase &db, const QString &folder) {
             return ReportTemplatesWorkbook::exportToFolder(db.stores().reportSettings().getReportTemplates(),
                                                            folder);
         },
         [](TestDatabase &db, const QString &path) { ReportTemplatesWorkbook::importFile(db, path); }});
    out.push_back({"standard checklists",
                   [](TestDatabase &db, int n) {
                       // Ten items a checklist: a row per item.
                       SqlBatch batch;
                       // n counts items, not checklists: 3,000 gives 300 checklists of ten. A
                       // remainder is dropped, so 25 gives 2 checklists with 20 items, and fewer
                       // than 10 gives none.
                       for (int i = 0; i < n / 10; ++i) {
                           QStringList items;
                           for (int k = 0; k < 10; ++k)
                               items << text("Controlepunt", i * 10 + k);
                           // The item numbers run on across checklists: checklist 2 holds
                           // "Controlepunt 20" to "Controlepunt 29", so no item text occurs twice.
                           batch.insert(
                               QStringLiteral("checklist_templates"),
                               ChecklistTemplate(text("Checklijst", i), i, std::nullopt, items).toMap());
                       }
                       db.database().commitBatch(batch);
                   },
                   [](TestDatabase &db, const QString &folder) {
                       return ChecklistTemplateExportService(db).generateExcel(folder);
                   },
                   [](TestDatabase &db, const QString &path) {
                       ChecklistTemplateExportService(db).importExcel(path);
                   }});
    out.push_back(
        {"standards",
         [](TestDatabase &db, int n) {
             // The rows take the category keys in turn, which spreads them evenly over the
             // categories. The list must hold at least one key, as its size is the divisor below.
             const QStringList &keys = StandardsExportService::categoryKeys();
             SqlBatch batch;
             for (int i = 0; i < n; ++i)
                 batch.insert(QStringLiteral("standards"), Standard(std::nullopt, keys[i % keys.size()],
                                                                    text("Waarde", i), text("Weergave", i))
                                                               .toMap());
             db.database().commitBatch(batch);
         },
         [](TestDatabase &db, const QString &folder) {
             return StandardsExportService(db).generateExcel(StandardsExportService::dutchLabels(), folder);
         },
         [](TestDatabase &db, const QString &path) { StandardsExportService(db).importExcel(path); }});
    out.push_back(
        {"company (inspectors, instruments)",
         [](TestDatabase &db, int n) {
             db.transaction([&] {
                 // Each pass stores two rows, an inspector and an instrument, so 3,000 gives 1,500
                 // of both. An odd n loses one: 7 gives 3 + 3 = 6 rows.
                 for (int i = 0; i < n / 2; ++i) {
                     // The instrument refers to its inspector by the id this insert returns, so
                     // the inspector has to be stored first.
                     const qint64 id = db.stores().company().insertCompanyInspector(CompanyInspector(
                         std::nullopt, text("Inspecteur", i), QStringLiteral("Inspecteur"), {}));
                     MeasurementInstrumentFields f;
                     f.inspectorId = id;
                     f.fabrikant = QStringLiteral("Metrel");
                     f.model = QStringLiteral("MI 3155");
                     f.serienummer = text("SN", i);
                     f.kalibratieDatum = QStringLiteral("01-01-2026");
                     db.stores().company().insertMeasurementInstrument(MeasurementInstrument(f));
                 }
             });
         },
         [](TestDatabase &db, const QString &folder) {
             (void)folder;
             // This service is given no folder, so the answered path is what tells the imports
             // where the file is. fill stores no company details itself; where there are none, the
             // export gets a default CompanyDetails.
             return CompanyDetailsExportService(db).generateExcel(
                 db.stores().company().getCompanyDetails().value_or(CompanyDetails()),
                 db.stores().company().getCompanyInspectors(),
                 db.stores().company().getAllMeasurementInstruments());
         },
         [](TestDatabase &db, const QString &path) { CompanyDetailsExportService(db).importExcel(path); }});
    out.push_back({"emergency-lighting units",
                   [](TestDatabase &db, int n) {
                       // Units belong to an inspection, so one is made before the first of them.
                       // The export looks it up again as the front of the list.
                       const qint64 inspection = db.stores().inspections().createInspection();
                       db.transaction([&] {
                           for (int i = 0; i < n; ++i) {
                               NoodverlichtingInstallationChanges c;
                               c.name = text("Armatuur", i);
                               c.nameCode = text("NV", i);
                               // Fifty locations are shared by all units, while name and code
                               // differ per unit.
                               c.location = text("Gang", i % 50);
                               c.merk = QStringLiteral("Philips");
                               db.stores().noodverlichting().insertNoodverlichtingInstallation(
                                   NoodverlichtingInstallation(inspection, std::nullopt, i).copyWith(c));
                           }
                       });
                   },
                   [](TestDatabase &db, const QString &folder) {
                       // value() throws when there is no id, and front() needs a non-empty list:
                       // this may run only after fill has made its inspection.
                       return NoodverlichtingExportService(db).generateExcel(
                           db.stores().inspections().getInspections().front().id().value(), folder);
                   },
                   [](TestDatabase &db, const QString &path) {
                       // Units are always added: into the inspection the database holds, or a new one.
                       const auto inspections = db.stores().inspections().getInspections();
                       // In the filled database this finds the inspection that fill made, so the
                       // "import ms" of this kind times adding n units beside the n already there.
                       // In the empty one, creating the inspection is counted in "new ms".
                       const qint64 id = inspections.empty() ? db.stores().inspections().createInspection()
                                                             : *inspections.front().id();
                       NoodverlichtingExportService(db).importExcel(path, id);
                   }});
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.empty())
        sizes = {3000, 30000};
    // ROVELIN_BENCH_KIND runs only the kinds whose name holds it.
    const QString only = qEnvironmentVariable("ROVELIN_BENCH_KIND");
    std::printf("%-36s %7s %11s %11s %11s %8s %8s\n", "workbook", "rows", "export ms", "import ms", "new ms",
                "ratio", "new");
    // All kinds run at one size before the next size starts, so the table comes out grouped by row
    // count.
    for (const int n : sizes) {
        for (const Kind &kind : kinds()) {
            // A case-sensitive match on part of the name: "units" picks the emergency-lighting
            // units, while "standard" picks both "standard checklists" and "standards".
            if (!only.isEmpty() && !QString::fromLatin1(kind.name).contains(only))
                continue;
            // The median of three rounds of each, against the noise of a busy machine.
            std::vector<double> exports, updates, news;
            for (int round = 0; round < 3; ++round) {
                // A new home per round: in a reused one, fill would add its rows to those of the
                // round before, and the later rounds would measure a larger database.
                Home home;
                kind.fill(*home.database, n);
                QString path;
                // Has to come before both imports, as it sets the path they read.
                exports.push_back(timed([&] { path = kind.exportTo(*home.database, home.folder()); }));
                updates.push_back(timed([&] { kind.importFrom(*home.database, path); }));
                // Made after the update import, because it takes over the app's root. The first
                // home stays alive until the round ends, which keeps its folder, and an exported
                // file in it, in place for this import.
                Home empty;
                news.push_back(timed([&] { kind.importFrom(*empty.database, path); }));
            }
            // The three medians are taken separately and may come from different rounds. Exports
            // of 100, 120 and 110 ms with imports of 200, 260 and 210 ms give 110 and 210, printed
            // as 1.91x.
            const double exportMs = median(exports);
            const double updateMs = median(updates);
            const double newMs = median(news);
            // The column widths repeat those of the heading: "%7.2fx" fills the 8 places of "%8s"
            // there, the x included.
            std::printf("%-36s %7d %11.1f %11.1f %11.1f %7.2fx %7.2fx\n", kind.name, n, exportMs, updateMs,
                        newMs, updateMs / exportMs, newMs / exportMs);
            // Output to a pipe or a file is buffered; flushing shows each line as soon as its kind
            // is done, which matters in a long run.
            std::fflush(stdout);
        }
    }
    return 0;
}
