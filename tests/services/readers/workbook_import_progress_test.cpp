// The workbook imports count their rows in a WorkProgress while they store them, and a request to
// stop ends them with nothing stored.
#include "models/checklist.h"
#include "models/noodverlichting_installation.h"
#include "models/rapport_constatering.h"
#include "models/report_template.h"
#include "models/standard.h"
#include "services/database/database_service.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "services/sql/sql_database.h"
#include "services/workbooks/checklist_template_export_service.h"
#include "services/workbooks/noodverlichting_export_service.h"
#include "services/workbooks/rapport_constateringen_workbook.h"
#include "services/workbooks/report_templates_workbook.h"
#include "services/workbooks/standards_export_service.h"
#include "support/test_env.h"
#include "utils/errors.h"
#include "utils/work_progress.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each case adds this many rows to its source database, and a successful import must raise the
// stored count of the target by exactly this number. Keep it below 1000: the test builds its
// expected "130 van 130" without a thousands separator, while progressCountText writes 1234 as
// "1.234".
constexpr int kRows = 130;

struct Written
{
    QString path;
    // Compared with both total() and done() of the progress. It can exceed kRows, as the standards
    // case returns the full count of its source.
    qint64 rows = 0; // the rows the import stores
};

// One import under test, split into steps that the shared test loop runs in a fixed order: write
// on the source, then stored and import by turns on the target. A further import needs only
// another entry in kCases.
struct Case
{
    const char *name;
    // Fills the source database and writes its workbook into the folder.
    std::function<Written(DatabaseService &, const QString &)> write;
    // Called with a cancelled progress, a fresh one and nullptr, so it must pass the pointer on
    // unchanged and let a CancelledException through.
    std::function<void(DatabaseService &, const QString &, WorkProgress *)> import;
    // Has to count the same kind of row that import adds. Only the difference from an earlier
    // count matters, so the target may already hold rows.
    std::function<qint64(DatabaseService &)> stored;
};

// The table name becomes part of the SQL text, since SQL cannot bind an identifier as a parameter.
// Pass fixed names only.
qint64 count(DatabaseService &db, const char *table)
{
    return db.database().scalarInt(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(table)));
}

const Case kCases[] = {
    {"emergency-lighting units",
     [](DatabaseService &db, const QString &folder) {
         const qint64 id = db.stores().inspections().createInspection();
         for (int i = 0; i < kRows; ++i) {
             NoodverlichtingInstallationChanges c;
             c.name = QStringLiteral("Unit %1").arg(i);
             db.stores().noodverlichting().insertNoodverlichtingInstallation(
                 NoodverlichtingInstallation(id, std::nullopt, i).copyWith(c));
         }
         return Written{NoodverlichtingExportService(db).generateExcel(id, folder), kRows};
     },
     [](DatabaseService &db, const QString &path, WorkProgress *progress) {
         // Each call creates its own inspection first, even when the import is then cancelled.
         // That does not disturb the check, because stored counts the units of the whole table and
         // not the inspections.
         NoodverlichtingExportService(db).importExcel(path, db.stores().inspections().createInspection(),
                                                      progress);
     },
     [](DatabaseService &db) { return count(db, "noodverlichting_installations"); }},
    {"findings",
     [](DatabaseService &db, const QString &folder) {
         for (int i = 0; i < kRows; ++i) {
             RapportConstatering::Fields f;
             // The group repeats every seven rows, so findings 0 and 7 share "Groep 0" and differ
             // only in their description.
             f.groep = QStringLiteral("Groep %1").arg(i % 7);
             f.beschrijving = QStringLiteral("Constatering %1").arg(i);
             db.stores().findingsChecklists().insertRapportConstatering(RapportConstatering(f));
         }
         return Written{RapportConstateringenWorkbook::exportToFolder(
                            db.stores().findingsChecklists().getRapportConstateringen(), folder),
                        kRows};
     },
     [](DatabaseService &db, const QString &path, WorkProgress *progress) {
         RapportConstateringenWorkbook::importFile(db, path, progress);
     },
     [](DatabaseService &db) {
         return qint64(db.stores().findingsChecklists().getRapportConstateringen().size());
     }},
    {"report texts",
     [](DatabaseService &db, const QString &folder) {
         // Emptied first so that the export holds just the 130 templates added below and kRows is
         // the right row count. The target is not emptied; its own templates are part of the count
         // taken before the import.
         db.stores().reportSettings().deleteAllReportTemplates();
         for (int i = 0; i < kRows; ++i) {
             RowMap map;
             map.insert(QStringLiteral("type_rapport"), QStringLiteral("Type %1").arg(i));
             db.stores().reportSettings().insertReportTemplate(ReportTemplate::fromMap(map));
         }
         return Written{ReportTemplatesWorkbook::exportToFolder(
                            db.stores().reportSettings().getReportTemplates(), folder),
                        kRows};
     },
     [](DatabaseService &db, const QString &path, WorkProgress *progress) {
         ReportTemplatesWorkbook::importFile(db, path, progress);
     },
     [](DatabaseService &db) { return qint64(db.stores().reportSettings().getReportTemplates().size()); }},
    {"standards",
     [](DatabaseService &db, const QString &folder) {
         // These come on top of the standards the source already holds, so the workbook has more
         // than kRows rows.
         for (int i = 0; i < kRows; ++i)
             db.stores().standards().insertStandard(Standard(std::nullopt, QStringLiteral("location_a"),
                                                             QStringLiteral("Ruimte %1").arg(i),
                                                             QStringLiteral("Ruimte %1").arg(i)));
         // The built-in values are written too.
         return Written{
             StandardsExportService(db).generateExcel(StandardsExportService::dutchLabels(), folder),
             db.stores().standards().getStandardsCount()};
     },
     [](DatabaseService &db, const QString &path, WorkProgress *progress) {
         StandardsExportService(db).importExcel(path, progress);
     },
     [](DatabaseService &db) { return db.stores().standards().getStandardsCount(); }},
    {"checklist templates",
     [](DatabaseService &db, const QString &folder) {
         for (int i = 0; i < kRows; ++i)
             db.stores().findingsChecklists().insertChecklistTemplate(
                 ChecklistTemplate(QStringLiteral("Lijst %1").arg(i), i, std::nullopt, {"een", "twee"}));
         // The count goes by template, not by item: 130 lists of two items give 130 and not 260.
         return Written{ChecklistTemplateExportService(db).generateExcel(folder), kRows};
     },
     [](DatabaseService &db, const QString &path, WorkProgress *progress) {
         ChecklistTemplateExportService(db).importExcel(path, progress);
     },
     [](DatabaseService &db) {
         return qint64(db.stores().findingsChecklists().getChecklistTemplates().size());
     }},
};

// Runs every case against a separate source and target. The cancelled import comes first, so the
// one starting count serves both the check that nothing was stored and the check on the rows
// added.
TEST(WorkbookImportProgressTest, EveryImportCountsTheRowsItStores)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        DatabaseService source(env.filePath(QStringLiteral("bron.db")));
        const Written written = c.write(source, env.filePath(QStringLiteral("exports")));
        DatabaseService target(env.filePath(QStringLiteral("doel.db")));
        // Must precede the first count, which for the emergency-lighting units queries their table
        // directly.
        target.ensureInspectionSchemas();
        const qint64 before = c.stored(target);

        // Asked to stop before it starts: nothing is stored.
        WorkProgress cancelled;
        // Cancelling before the call makes the outcome independent of how fast the import runs.
        cancelled.cancel();
        EXPECT_THROW(c.import(target, written.path, &cancelled), CancelledException);
        EXPECT_EQ(c.stored(target), before);

        // A new object, because the first one has already been asked to stop.
        WorkProgress progress;
        c.import(target, written.path, &progress);
        EXPECT_EQ(progress.total(), written.rows);
        EXPECT_EQ(progress.done(), written.rows);
        // Both %1 markers are filled by the single arg call, giving "130 van 130" for 130 rows.
        EXPECT_EQ(progressCountText(progress), QStringLiteral("%1 van %1").arg(written.rows));
        // Uses kRows and not written.rows: the built-in standards in the workbook count towards
        // the progress but must not add rows to the target.
        EXPECT_EQ(c.stored(target), before + kRows);
        // Without a progress the same file imports as before.
        EXPECT_NO_THROW(c.import(target, written.path, nullptr));
    }
}

// Follows one progress through its states: no total yet, partly done, and done beyond the total.
TEST(WorkbookImportProgressTest, TheCountIsDutchAndEmptyUntilTheTotalIsKnown)
{
    WorkProgress progress;
    EXPECT_EQ(progressCountText(progress), QString());
    progress.setTotal(8000);
    progress.setDone(1234);
    EXPECT_EQ(progressCountText(progress), QStringLiteral("1.234 van 8.000"));
    // A count above the total is shown as the total, so 9000 of 8000 reads as "8.000 van 8.000".
    progress.setDone(9000);
    EXPECT_EQ(progressCountText(progress), QStringLiteral("8.000 van 8.000"));
}

} // namespace
