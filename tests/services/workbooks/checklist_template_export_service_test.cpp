// The standard-checklists workbook: export rows per item, import grouping by name, merge by name,
// and the round trip into the same installation.
#include "models/checklist.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/stores.h"
#include "services/readers/xlsx_workbook.h"
#include "services/workbooks/checklist_template_export_service.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "utils/errors.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

using Rows = QList<QStringList>;

// Writes each sheet in the given order with text cells only. The file is closed when the function
// returns, so the import that opens the path finds all bytes on disk.
QString writeWorkbook(const QString &path, const std::vector<std::pair<QString, Rows>> &sheets)
{
    XlsxWorkbook workbook;
    for (const auto &[name, rows] : sheets) {
        XlsxSheet &sheet = workbook.sheet(name);
        for (const QStringList &row : rows) {
            SheetRow cells;
            for (const QString &text : row)
                cells.append(SheetCell::text(text));
            sheet.appendRow(cells);
        }
    }
    // The import takes its rows from a single sheet, so an extra one beside those of the case
    // could be read in their place.
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(workbook.encode());
    return path;
}

// "name:sort:item/item" per stored template in the database's order.
QStringList stored(TestDatabase &db)
{
    // A template without items ends in a colon, such as "C:2:", so it differs from one that was
    // not stored at all.
    QStringList out;
    for (const ChecklistTemplate &t : db.stores().findingsChecklists().getChecklistTemplates())
        out.append(QStringLiteral("%1:%2:%3").arg(t.name()).arg(t.sortOrder()).arg(t.items().join('/')));
    return out;
}

} // namespace

TEST(ChecklistTemplateExportServiceTest, ImportCases)
{
    struct Case
    {
        const char *name;
        QStringList before; // names of templates stored first, one item "oud" each
        std::vector<std::pair<QString, Rows>> sheets;
        int added;
        int updated;
        QStringList after;
    };
    // The first case puts the columns in reverse and adds spaces: they are found by their trimmed
    // heading. A occurs three times, once without an item, and becomes a1/a2 at place 0; C has no
    // item but still becomes a template. X is not added, because only the first sheet is read,
    // whatever the name of the second. In the next case Nieuw stands first in the file yet gets
    // place 2, after the two stored ones; Tweede loses "oud", and Eerste, absent from the file,
    // stays as it was.
    const std::vector<Case> cases = {
        {"scattered rows gather under the first row's place; empty items and names skipped",
         {},
         {{"Blad1",
           {{"Item", " Checklijst "},
            {"a1", "A"},
            {"b1", " B "},
            {"", "A"},
            {"a2", "A"},
            {"zonder naam", ""},
            {"", "C"}}},
          {"Standaard checklijsten", {{"Checklijst", "Item"}, {"X", "x"}}}},
         3,
         0,
         {"A:0:a1/a2", "B:1:b1", "C:2:"}},
        {"an existing name gets the new items and keeps its place; new ones follow",
         {"Eerste", "Tweede"},
         {{"x", {{"Checklijst", "Item"}, {"Nieuw", "n"}, {"Tweede", "t1"}, {"Tweede", "t2"}}}},
         1,
         1,
         {"Eerste:0:oud", "Tweede:1:t1/t2", "Nieuw:2:n"}},
        {"a header in other case reads no names",
         {},
         {{"x", {{"checklijst", "Item"}, {"A", "a"}}}},
         0,
         0,
         {}},
        {"an empty sheet imports nothing", {}, {{"x", {}}}, 0, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder and database for each case, since templates left by an earlier one would
        // change the counts and the places.
        TestEnv env;
        TestDatabase db(env.filePath("inspections.db"));
        for (int i = 0; i < c.before.size(); ++i)
            db.stores().findingsChecklists().insertChecklistTemplate(
                ChecklistTemplate(c.before[i], i, std::nullopt, {"oud"}));
        ChecklistTemplateExportService service(db);
        const auto result = service.importExcel(writeWorkbook(env.filePath("import.xlsx"), c.sheets));
        EXPECT_EQ(result.added, c.added);
        EXPECT_EQ(result.updated, c.updated);
        EXPECT_EQ(stored(db), c.after);
    }
}

TEST(ChecklistTemplateExportServiceTest, ExportImportsBackUpdatingAllAddingNone)
{
    TestEnv env;
    TestDatabase db(env.filePath("inspections.db"));
    // Stored out of order on purpose: the export has to follow the sort order 0, 1, 2 and not the
    // order of insertion. "Labels" occurs twice because equal items must both survive the round
    // trip.
    db.stores().findingsChecklists().insertChecklistTemplate(
        ChecklistTemplate("Meterkast", 1, std::nullopt, {"Deksel dicht", "Labels", "Labels"}));
    db.stores().findingsChecklists().insertChecklistTemplate(ChecklistTemplate("Leeg", 0));
    db.stores().findingsChecklists().insertChecklistTemplate(
        ChecklistTemplate("Buiten", 2, std::nullopt, {"Lamp"}));
    const QStringList before = stored(db);
    ASSERT_EQ(before, QStringList({"Leeg:0:", "Meterkast:1:Deksel dicht/Labels/Labels", "Buiten:2:Lamp"}));

    ChecklistTemplateExportService service(db);
    const QString path = service.generateExcel(env.filePath("exports"));
    EXPECT_TRUE(
        QFileInfo(path).fileName().contains(QRegularExpression("^standaard_checklijsten_\\d{13}\\.xlsx$")));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(env.filePath("exports")).absoluteFilePath());

    // The file as another reader sees it: only our sheet, one row per item, one for the empty template.
    QProcess python;
    // A second reader is used so that a mistake shared by our writer and our own reader would not
    // go unnoticed. The script prints an empty cell as nothing, hence "Leeg|". Without openpyxl
    // the exit code is not 0 and the test fails.
    python.start("/usr/bin/python3",
                 {"-c",
                  "import sys, openpyxl\n"
                  "wb = openpyxl.load_workbook(sys.argv[1])\n"
                  "print(wb.sheetnames)\n"
                  "for row in wb.active.iter_rows(values_only=True): print('|'.join(v or '' for v in row))\n",
                  path});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
              QStringList({"['Standaard checklijsten']", "Checklijst|Item", "Leeg|", "Meterkast|Deksel dicht",
                           "Meterkast|Labels", "Meterkast|Labels", "Buiten|Lamp"}));

    const auto result = service.importExcel(path);
    EXPECT_EQ(result.added, 0);
    // A template found by name counts as updated even when its items are the same, so all three
    // do. The row without an item is what brings Leeg back.
    EXPECT_EQ(result.updated, 3);
    EXPECT_EQ(stored(db), before);
}

TEST(ChecklistTemplateExportServiceTest, AFileThatIsNoWorkbookFails)
{
    TestEnv env;
    TestDatabase db(env.filePath("inspections.db"));
    QFile damaged(env.filePath("kapot.xlsx"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Begins like a ZIP archive, the container of an xlsx file, but no archive follows, so a look
    // at the first bytes is not enough to refuse it.
    damaged.write("PK\x03\x04 geen werkmap");
    damaged.close();
    ChecklistTemplateExportService service(db);
    for (const QString &path : {env.filePath("kapot.xlsx"), env.filePath("bestaat-niet.xlsx")}) {
        EXPECT_THROW(service.importExcel(path), AppException) << path.toStdString();
    }
    // Neither the damaged nor the missing file may leave a template behind.
    EXPECT_TRUE(db.stores().findingsChecklists().getChecklistTemplates().empty());
}
