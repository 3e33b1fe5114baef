// The findings library workbook: its one sheet and title row, import by column titles and by the
// pair of group and description, and the failures of a file that is no workbook.
#include "models/rapport_constatering.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/stores.h"
#include "services/readers/xlsx_workbook.h"
#include "services/workbooks/rapport_constateringen_workbook.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "utils/errors.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

using Rows = QList<QStringList>;

// The default qualification "Ge" is also what an import fills in for an empty one, so a finding
// made without it compares equal to an imported one.
RapportConstatering finding(const QString &groep, const QString &beschrijving, const QString &tekst = {},
                            const QString &kwalificatie = QStringLiteral("Ge"), const QString &norm = {},
                            const QString &toelichting = {})
{
    // Designated initialisers must follow the order in which the members are declared.
    return RapportConstatering({.groep = groep,
                                .beschrijving = beschrijving,
                                .tekst = tekst,
                                .kwalificatie = kwalificatie,
                                .norm = norm,
                                .toelichting = toelichting});
}

// Writes the rows exactly as given, title row included, so a test can leave out, repeat or shuffle
// columns in ways the export would not. Returns the path to allow use inside a call.
QString writeWorkbook(const QString &path, const QString &sheetName, const Rows &rows)
{
    XlsxWorkbook workbook;
    XlsxSheet &sheet = workbook.sheet(sheetName);
    for (const QStringList &row : rows) {
        SheetRow cells;
        // A null string becomes an empty cell, while "" becomes a text cell without text. The
        // literals in the cases are of the second kind; a short row simply has no cells at its
        // end.
        for (const QString &text : row)
            cells.append(text.isNull() ? SheetCell() : SheetCell::text(text));
        sheet.appendRow(cells);
    }
    // The default sheet goes, so that the named one is the only sheet and therefore the first.
    if (sheetName != XlsxWorkbook::defaultSheetName)
        workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    // The file closes when it goes out of scope, which puts all bytes on disk before the caller
    // opens the path.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(workbook.encode());
    return path;
}

// "groep|beschrijving|tekst|kwalificatie|norm|toelichting" per stored finding, in id order.
QStringList stored(TestDatabase &db)
{
    // The store returns findings in an order of its own. Sorting by id gives the order of
    // insertion, so an updated finding keeps its place and added ones follow it.
    auto list = db.stores().findingsChecklists().getRapportConstateringen();
    std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return *a.id() < *b.id(); });
    QStringList out;
    for (const RapportConstatering &c : list)
        out.append(
            QStringList{c.groep(), c.beschrijving(), c.tekst(), c.kwalificatie(), c.norm(), c.toelichting()}
                .join('|'));
    return out;
}

// The titles in the column order of the export. The import cases reuse them as a title row.
const QStringList kTitles = {"Groep", "Beschrijving", "Tekst", "Kwalificatie", "Norm", "Toelichting"};

} // namespace

TEST(RapportConstateringenWorkbookTest, ImportCases)
{
    // One workbook and its outcome. The counts and the stored library are checked separately,
    // since a wrong count can go with right data.
    struct Case
    {
        const char *name;
        Rows rows;
        int added;
        int updated;
        QStringList after; // the library after the import; it starts with one finding
    };
    // The finding inserted before every case, written the way stored() gives it. It appears
    // unchanged in each case that does not match its group and description.
    const QString start = "Verlichting|Lamp defect|Oude tekst|Or||";
    // Group and description together identify a finding, and capitals count: "verlichting" does
    // not match "Verlichting" and is added. Texts are trimmed before they are compared or stored.
    // A row without a description is skipped and not counted, so the third case adds 3 of its 4
    // rows; a row without a group is accepted. An unknown qualification such as "X" is kept, and
    // only an empty one becomes "Ge".
    const std::vector<Case> cases = {
        {"ordered",
         {kTitles,
          {"Verlichting", "Lamp defect", "Nieuwe tekst", "Er", "NEN 1010", "Uitleg"},
          {"Aarding", "Geen aarding", "T", "Bl", "", ""}},
         1,
         1,
         {"Verlichting|Lamp defect|Nieuwe tekst|Er|NEN 1010|Uitleg", "Aarding|Geen aarding|T|Bl||"}},
        {"shuffled with extra columns and blanks around texts",
         {{"Extra", "Toelichting", " Beschrijving ", "Kwalificatie", "Groep", "Norm", "Tekst"},
          {"x", "Uitleg", "  Geen aarding ", "Bl", " Aarding", "", "T "}},
         1,
         0,
         {start, "Aarding|Geen aarding|T|Bl||Uitleg"}},
        {"empty description skipped, empty qualification Ge, X kept",
         {kTitles,
          {"Aarding", "", "Zonder beschrijving", "Er"},
          {"Aarding", "Leeg", "", ""},
          {"Aarding", "Vreemd", "", "X"},
          {"", "Zonder groep"}},
         3,
         0,
         {start, "Aarding|Leeg||Ge||", "Aarding|Vreemd||X||", "|Zonder groep||Ge||"}},
        {"group differing only in case is added",
         {kTitles, {"verlichting", "Lamp defect", "", "Ge"}},
         1,
         0,
         {start, "verlichting|Lamp defect||Ge||"}},
        {"only the title row", {kTitles}, 0, 0, {start}},
        {"empty first sheet", {}, 0, 0, {start}},
        {"missing columns read as empty",
         {{"Beschrijving"}, {"Alleen beschrijving"}},
         1,
         0,
         {start, "|Alleen beschrijving||Ge||"}},
        {"a title twice: the later column wins",
         {{"Beschrijving", "Beschrijving"}, {"Eerste", "Tweede"}},
         1,
         0,
         {start, "|Tweede||Ge||"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new environment and database for each case, so every one starts with just the single
        // finding.
        TestEnv env;
        TestDatabase db(env.filePath("inspections.db"));
        db.stores().findingsChecklists().insertRapportConstatering(
            finding("Verlichting", "Lamp defect", "Oude tekst", "Or"));
        // The sheet name is deliberately not the one the export uses: the import has to take the
        // first sheet, whatever it is called.
        const QString path = writeWorkbook(env.filePath("import.xlsx"), "Blad met andere naam", c.rows);
        const auto result = RapportConstateringenWorkbook::importFile(db, path);
        EXPECT_EQ(result.added, c.added);
        EXPECT_EQ(result.updated, c.updated);
        EXPECT_EQ(stored(db), c.after);
    }
}

TEST(RapportConstateringenWorkbookTest, ExportHasOneSheetAndReimportsAsUpdates)
{
    TestEnv env;
    TestDatabase db(env.filePath("inspections.db"));
    db.stores().findingsChecklists().insertRapportConstatering(
        finding("Verlichting", "Lamp defect", "De lamp brandt niet.", "Er", "NEN 1010", "Vervangen"));
    db.stores().findingsChecklists().insertRapportConstatering(finding("", "Zonder groep", "", "X"));
    // Has no description, so it is exported but skipped when the file is read back.
    db.stores().findingsChecklists().insertRapportConstatering(finding("Aarding", "", "Zonder beschrijving"));
    const QStringList before = stored(db);

    const QString path = RapportConstateringenWorkbook::exportToFolder(
        db.stores().findingsChecklists().getRapportConstateringen(), env.filePath("exports"));
    // The number in the name changes from one export to the next, so only its form is checked. The
    // anchors at both ends rule out anything before or after it.
    EXPECT_TRUE(
        QFileInfo(path).fileName().contains(QRegularExpression("^rapport_constateringen_\\d{13}\\.xlsx$")))
        << path.toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const XlsxWorkbook workbook = XlsxWorkbook::decode(file.readAll());
    EXPECT_EQ(workbook.sheetNames(), QStringList{"Constateringen"});
    const XlsxSheet &sheet = workbook.sheets().front();
    // The title row and all three findings, including the one without a description. The cells
    // below are read by position, so a wrong count stops the test.
    ASSERT_EQ(sheet.rowCount(), 4);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(sheet.cell(0, c), SheetCell::text(kTitles[c]));
    // The export follows the order of the store, not that of insertion: the finding without a
    // group comes first, then Aarding, then Verlichting. Hence the first finding inserted is in
    // row 3.
    EXPECT_EQ(sheet.cell(3, 5), SheetCell::text("Vervangen"));

    // The same file as another reader sees it.
    QProcess python;
    // Needs Python with openpyxl on the machine. With -c the path arrives as argv[1]. openpyxl
    // gives None for a cell without a value, and "v or ''" turns that into an empty text so that
    // join works.
    python.start("/usr/bin/python3",
                 {"-c",
                  "import sys, openpyxl\n"
                  "wb = openpyxl.load_workbook(sys.argv[1])\n"
                  "print(wb.sheetnames)\n"
                  "for row in wb.active.iter_rows(values_only=True): print('|'.join(v or '' for v in row))\n",
                  path});
    // The exit code and the output are complete only once the process has ended.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Skipping empty parts drops the piece after the last newline, which would otherwise count as
    // an extra line.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
              QStringList({"['Constateringen']", "Groep|Beschrijving|Tekst|Kwalificatie|Norm|Toelichting",
                           "|Zonder groep||X||", "Aarding||Zonder beschrijving|Ge||",
                           "Verlichting|Lamp defect|De lamp brandt niet.|Er|NEN 1010|Vervangen"}));

    // Every row with a description is an update; nothing is added.
    const auto result = RapportConstateringenWorkbook::importFile(db, path);
    EXPECT_EQ(result.added, 0);
    // Two of the three rows; the one without a description counts neither as added nor as updated,
    // and its finding stays as it was.
    EXPECT_EQ(result.updated, 2);
    EXPECT_EQ(stored(db), before);
}

// A finding that the workbook gives as it is stored is counted as updated without being written;
// a changed one is written, and of two rows for one finding the last counts.
TEST(RapportConstateringenWorkbookTest, UnchangedFindingsAreNotWrittenAgain)
{
    TestEnv env;
    TestDatabase db(env.filePath("inspections.db"));
    db.stores().findingsChecklists().insertRapportConstatering(
        finding("Verlichting", "Lamp defect", "De lamp brandt niet.", "Er"));
    db.stores().findingsChecklists().insertRapportConstatering(
        finding("Aarding", "Geen aarding", "Aardgeleider ontbreekt.", "Or"));
    const QStringList before = stored(db);
    const QString path = RapportConstateringenWorkbook::exportToFolder(
        db.stores().findingsChecklists().getRapportConstateringen(), env.filePath("exports"));
    // Any write of a finding fails from here on.
    db.execute("CREATE TRIGGER geen_schrijven BEFORE UPDATE ON rapport_constateringen "
               "BEGIN SELECT RAISE(ABORT, 'geschreven'); END");
    // Passing at all is the proof: a single UPDATE on the table would have raised the trigger's
    // error. The count still says 2, because it counts matched rows and not writes.
    const auto same = RapportConstateringenWorkbook::importFile(db, path);
    EXPECT_EQ(same.added, 0);
    EXPECT_EQ(same.updated, 2);
    // Shows that the trigger really works: one changed text is enough to make the import fail, so
    // the silence in the step before means that nothing was written.
    EXPECT_THROW(RapportConstateringenWorkbook::importFile(
                     db, RapportConstateringenWorkbook::exportToFolder(
                             {finding("Aarding", "Geen aarding", "Anders.", "Or")}, env.filePath("x"))),
                 DatabaseException);
    // Has to go before the next import, which does have something to write.
    db.execute("DROP TRIGGER geen_schrijven");
    EXPECT_EQ(stored(db), before);

    // The first row differs from the stored finding and the second is equal to it. The second must
    // be weighed against the row before it as well as the library, or "Anders." would remain.
    const auto changed = RapportConstateringenWorkbook::importFile(
        db, RapportConstateringenWorkbook::exportToFolder(
                {finding("Aarding", "Geen aarding", "Anders.", "Or"),
                 finding("Aarding", "Geen aarding", "Aardgeleider ontbreekt.", "Or")},
                env.filePath("y")));
    // Both rows count although they concern one finding, and the library ends with the text of the
    // last row.
    EXPECT_EQ(changed.updated, 2);
    EXPECT_EQ(stored(db), before);
}

TEST(RapportConstateringenWorkbookTest, AFileThatIsNoWorkbookFails)
{
    TestEnv env;
    TestDatabase db(env.filePath("inspections.db"));
    QFile damaged(env.filePath("kapot.xlsx"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Starts with the signature of a zip file, which an xlsx file is, but no archive follows. The
    // failure therefore has to come from reading the contents, not just from a look at the first
    // bytes.
    damaged.write("PK\x03\x04 geen werkmap");
    // Closed by hand because the import opens the same path while this object still exists.
    damaged.close();
    // The second file is never made, so a missing file must give the same kind of exception as a
    // damaged one.
    for (const QString &path : {env.filePath("kapot.xlsx"), env.filePath("bestaat-niet.xlsx")}) {
        EXPECT_THROW(RapportConstateringenWorkbook::importFile(db, path), AppException) << path.toStdString();
    }
    // Neither failure may leave a finding behind.
    EXPECT_TRUE(db.stores().findingsChecklists().getRapportConstateringen().empty());
}
