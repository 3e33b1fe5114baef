// The report-text templates workbook: the 26 titles as existing workbooks spell them, import by
// title and by report type, and the round trip of export and import.
#include "models/report_template.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/readers/xlsx_workbook.h"
#include "services/workbooks/report_templates_workbook.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "utils/errors.h"
#include "utils/row_map.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <vector>

#include <QFile>
#include <QRegularExpression>

namespace {

using Rows = QList<QStringList>;

// Every cell goes in as text and the sheets keep the order of the list, which matters because the
// import cases depend on which sheet comes first. The path is handed back so that the call can
// stand directly as an argument of importFile.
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
    // The default sheet goes once the named ones exist. Left in, it would be one more sheet
    // competing for first place.
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The local QFile flushes and closes when the function returns, so the bytes are on disk
    // before the caller opens the path.
    file.write(workbook.encode());
    return path;
}

// "type|titel|subtitel|hidden" per stored template in the database's order.
QStringList stored(TestDatabase &db)
{
    QStringList out;
    for (const ReportTemplate &t : db.stores().reportSettings().getReportTemplates())
        out.append(QStringList{t.typeRapport(), t.rapporttitel(), t.subtitel(), t.hiddenModules()}.join('|'));
    return out;
}

// Gives each text column its own value: two blanks, the column name, a running number, a blank and
// a newline. The padding makes trimming visible, and the name and number would reveal a value that
// landed in the wrong column.
ReportTemplate full(const QString &type, const QString &hidden)
{
    RowMap map;
    int i = 0;
    for (const QString &column : ReportTemplate::textColumns())
        map.insert(column, QStringLiteral("  %1 %2 \n").arg(column).arg(++i));
    // These two come after the loop so that the filler can't replace them: the import matches on
    // the type, and the module list must hold real keys.
    map.insert("type_rapport", type);
    map.insert("hidden_modules", hidden);
    return ReportTemplate::fromMap(map);
}

} // namespace

TEST(ReportTemplatesWorkbookTest, ImportCases)
{
    // One workbook imported into an empty template table, with the counts importFile must report
    // and the table it must leave, written in the form stored() gives.
    struct Case
    {
        const char *name;
        std::vector<std::pair<QString, Rows>> sheets;
        int added;
        int updated;
        QStringList after;
    };
    // In the second case " TypeRapport " and "Subtitel " are recognised once trimmed, but
    // "subtitel" is not, so "klein" is dropped and " Sub " is stored as "Sub". In the last case
    // the list splits into five parts: " thermografie" keeps its blank and is therefore no key,
    // "bestaatniet" is none either, and the second "solar" is a duplicate. Only the unpadded
    // "thermografie" at the end brings that key in.
    const std::vector<Case> cases = {
        {"another first sheet name; a later sheet of the right name is ignored",
         {{"Blad1", {{"TypeRapport", "Rapporttitel"}, {"A", "Titel A"}}},
          {"Rapport teksten", {{"TypeRapport"}, {"B"}}}},
         1,
         0,
         {"A|Titel A||"}},
        {"blanks around titles match, other case does not",
         {{"x", {{" TypeRapport ", "subtitel", "Subtitel "}, {" A ", "klein", " Sub "}}}},
         1,
         0,
         {"A||Sub|"}},
        {"same type twice: the first adds, the second overwrites",
         {{"x", {{"TypeRapport", "Rapporttitel"}, {"A", "Eerste"}, {"A", "Tweede"}}}},
         1,
         1,
         {"A|Tweede||"}},
        {"row without type skipped",
         {{"x", {{"TypeRapport", "Rapporttitel"}, {"", "Zonder type"}, {"B", "Met type"}}}},
         1,
         0,
         {"B|Met type||"}},
        {"only titles", {{"x", {ReportTemplatesWorkbook::columnTitles()}}}, 0, 0, {}},
        {"hidden modules: only module keys, parts not trimmed, duplicates once",
         {{"x",
           {{"TypeRapport", "Verborgen onderdelen"},
            {"A", "solar, thermografie,bestaatniet,solar,thermografie"}}}},
         1,
         0,
         {"A|||solar,thermografie"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own environment and database, so a type "A" left by one case can't
        // turn the next case's add into an update.
        TestEnv env;
        TestDatabase db(env.filePath("inspections.db"));
        // The expected counts and lists assume an empty table, so anything a new database already
        // holds has to go first.
        db.stores().reportSettings().deleteAllReportTemplates();
        const auto result =
            ReportTemplatesWorkbook::importFile(db, writeWorkbook(env.filePath("import.xlsx"), c.sheets));
        EXPECT_EQ(result.added, c.added);
        EXPECT_EQ(result.updated, c.updated);
        EXPECT_EQ(stored(db), c.after);
    }
}

TEST(ReportTemplatesWorkbookTest, ExportAndReimportKeepTemplatesButTrimAndDropUnknownKeys)
{
    TestEnv env;
    TestDatabase db(env.filePath("inspections.db"));
    db.stores().reportSettings().deleteAllReportTemplates();
    // The unknown key sits between two real ones, so dropping it must also keep the order of the
    // rest. The id is kept to show later that the import changed this same row.
    const qint64 alone =
        db.stores().reportSettings().insertReportTemplate(full("Type A", "solar,onbekend,thermografie"));
    // This snapshot is both what is exported and the source of the expected values, so it has to
    // be taken before the import changes the row.
    const auto before = db.stores().reportSettings().getReportTemplates();

    const QString path = ReportTemplatesWorkbook::exportToFolder(before, env.filePath("exports"));
    // With both anchors in the pattern, contains() checks the whole file name and not just a part
    // of it.
    EXPECT_TRUE(QFileInfo(path).fileName().contains(QRegularExpression("^rapport_teksten_\\d{13}\\.xlsx$")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const XlsxWorkbook workbook = XlsxWorkbook::decode(file.readAll());
    EXPECT_EQ(workbook.sheetNames(), QStringList{"Rapport teksten"});
    const XlsxSheet &sheet = workbook.sheets().front();
    for (int c = 0; c < 26; ++c)
        EXPECT_EQ(sheet.cell(0, c), SheetCell::text(ReportTemplatesWorkbook::columnTitles()[c]));
    // The loop above compares the export with columnTitles() itself and would follow any change
    // made there. This literal pins one title independently.
    EXPECT_EQ(sheet.cell(0, 22), SheetCell::text("Het elektrisch materieel is getoets aan"));
    ASSERT_EQ(sheet.rowCount(), 2);
    // The cell still carries its padding, so the trimming checked below happens on import and not
    // on export.
    EXPECT_EQ(sheet.cell(1, 1).textValue(), before[0].rapporttitel()) << "written as stored";

    const auto result = ReportTemplatesWorkbook::importFile(db, path);
    EXPECT_EQ(result.added, 0);
    // The template is still in the database, so its type matches and the row counts as an update.
    EXPECT_EQ(result.updated, 1);
    const auto after = db.stores().reportSettings().getReportTemplates();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].id(), alone);
    const RowMap was = before[0].toMap();
    const RowMap now = after[0].toMap();
    // A padded filler value must come back without its outer blanks and newline, while the module
    // list loses only "onbekend".
    for (const QString &column : ReportTemplate::textColumns()) {
        const QString expected =
            column == "hidden_modules" ? QString("solar,thermografie") : was.text(column).trimmed();
        EXPECT_EQ(now.text(column), expected) << column.toStdString();
    }
}

TEST(ReportTemplatesWorkbookTest, TemplatesSharingATypeMeetInTheFirstAndOnesWithoutTypeStay)
{
    TestEnv env;
    TestDatabase db(env.filePath("inspections.db"));
    db.stores().reportSettings().deleteAllReportTemplates();
    // The three templates are exported in the order their titles are numbered. On import, row 1
    // updates idA1, row 2 has no type and is passed over, and row 3 finds idA1 again as the first
    // "A". That makes two updates on one row.
    ReportTemplateFields a1{.typeRapport = "A", .rapporttitel = "1 eerste", .hiddenModules = "solar"};
    ReportTemplateFields none{.typeRapport = "", .rapporttitel = "2 zonder type"};
    ReportTemplateFields a2{.typeRapport = "A", .rapporttitel = "3 tweede", .subtitel = " sub "};
    const qint64 idA1 = db.stores().reportSettings().insertReportTemplate(ReportTemplate(a1));
    const qint64 idNone = db.stores().reportSettings().insertReportTemplate(ReportTemplate(none));
    const qint64 idA2 = db.stores().reportSettings().insertReportTemplate(ReportTemplate(a2));
    const auto before = db.stores().reportSettings().getReportTemplates();
    const QString path = ReportTemplatesWorkbook::exportToFolder(before, env.filePath("exports"));
    const auto result = ReportTemplatesWorkbook::importFile(db, path);
    EXPECT_EQ(result.added, 0);
    EXPECT_EQ(result.updated, 2);
    // Keyed by id, because two templates end with the same type and title and only the id tells
    // them apart.
    std::map<qint64, QString> byId;
    for (const ReportTemplate &t : db.stores().reportSettings().getReportTemplates())
        byId[*t.id()] =
            QStringList{t.typeRapport(), t.rapporttitel(), t.subtitel(), t.hiddenModules()}.join('|');
    // idA1 loses its "solar" because the empty cell of the third row overwrites it, and it gets
    // "sub" trimmed. idA2 still has the blanks around " sub ", which shows that the import never
    // wrote to it.
    EXPECT_EQ(byId,
              (std::map<qint64, QString>{
                  {idA1, "A|3 tweede|sub|"}, {idNone, "|2 zonder type||"}, {idA2, "A|3 tweede| sub |"}}));
}

TEST(ReportTemplatesWorkbookTest, AFileThatIsNoWorkbookFails)
{
    TestEnv env;
    TestDatabase db(env.filePath("inspections.db"));
    QFile damaged(env.filePath("kapot.xlsx"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("geen werkmap");
    // The explicit close writes the text out before the import reads the file; the object itself
    // lives until the end of the test.
    damaged.close();
    // The first path exists but holds plain text, the second was never created. Both have to
    // surface as the same exception type.
    for (const QString &path : {env.filePath("kapot.xlsx"), env.filePath("weg.xlsx")})
        EXPECT_THROW(ReportTemplatesWorkbook::importFile(db, path), AppException);
}
