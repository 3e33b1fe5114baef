// The standards workbook: the 26 categories and their labels, export in the caller's language,
// import by key or label in any case, skipped rows and display names.
#include "l10n/app_localizations.h"
#include "models/standard.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "services/readers/xlsx_workbook.h"
#include "services/workbooks/standards_export_service.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "utils/errors.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include <map>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

using Rows = QList<QStringList>;

// Writes one sheet of text cells. Its name differs from the "Standaarden" of an export, so the
// imports below also show that the sheet name need not match. Rows may be shorter than the header,
// as a missing last cell is one of the tested inputs.
QString writeWorkbook(const QString &path, const Rows &rows)
{
    XlsxWorkbook workbook;
    XlsxSheet &sheet = workbook.sheet("Blad1");
    for (const QStringList &row : rows) {
        SheetRow cells;
        for (const QString &text : row)
            cells.append(SheetCell::text(text));
        sheet.appendRow(cells);
    }
    // Removed so that "Blad1" is the only sheet the import can find.
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is flushed and closed as the local QFile goes out of scope, before importExcel
    // opens the path.
    file.write(workbook.encode());
    return path;
}

// "category|value|display" of every stored value, category by category in the fixed order.
QStringList stored(TestDatabase &db)
{
    // Walks the service's own category list, so the result follows that order whatever the order
    // of insertion. A value stored under a key outside the list would not appear here.
    QStringList out;
    for (const QString &key : StandardsExportService::categoryKeys())
        for (const Standard &s : db.stores().standards().getStandards(key))
            out.append(QStringList{s.category(), s.value(), s.displayName()}.join('|'));
    return out;
}

// Reads an export with openpyxl instead of XlsxWorkbook, so a mistake shared by the project's own
// writer and reader can't cancel itself out. The first line returned is the list of sheet names as
// Python prints it, then comes one line per row of the active sheet with its cells joined by "|".
// It needs /usr/bin/python3 with openpyxl installed.
QStringList readWithPython(const QString &path)
{
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c",
                  "import sys, openpyxl\n"
                  "wb = openpyxl.load_workbook(sys.argv[1])\n"
                  "print(wb.sheetnames)\n"
                  "for row in wb.active.iter_rows(values_only=True): print('|'.join(v or '' for v in row))\n",
                  path});
    // False both when the process could not start and when it is still running after 60 seconds.
    EXPECT_TRUE(python.waitForFinished(60000));
    // A Python exception, such as a missing module or a non-zero number in a cell, which join
    // can't take, ends in a non-zero exit code. The error output is then shown with the failure.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Skipping empty parts drops the piece after the last newline. A row of three empty cells
    // still survives as "||".
    return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(StandardsExportServiceTest, CategoryNamesMatchTheCatalogueInBothLanguages)
{
    // The labels are compared as ordered lists, so this order has to be that of dutchLabels() and
    // englishLabels(). A label in the wrong position fails just like a changed text.
    const auto labels = [](const AppLocalizations &l) {
        return QStringList{l.catSystem(),
                           l.catProtection(),
                           l.catKarakteristiek(),
                           l.catProtectionClass(),
                           l.catCable(),
                           l.catCableLength(),
                           l.catCableType(),
                           l.catMainSwitch(),
                           l.catMainSwitchPoles(),
                           l.catLocation(),
                           l.catLocationA(),
                           l.catLocationB(),
                           l.catAarding(),
                           l.catInspectionReason(),
                           l.catInverter(),
                           l.catPanel(),
                           l.catInspectionScope(),
                           l.catInspectionTermBasis(),
                           l.catNoodverlichtingMerk(),
                           l.catNoodverlichtingLichtbron(),
                           l.catNoodverlichtingAccu(),
                           l.catNoodverlichtingType(),
                           l.catNoodverlichtingSteker(),
                           l.catNoodverlichtingHoogte(),
                           l.catNoodverlichtingFunctie(),
                           l.catNoodverlichtingMontage()};
    };
    EXPECT_EQ(StandardsExportService::categoryKeys().size(), 26);
    EXPECT_EQ(labels(AppLocalizations(QStringLiteral("nl"))), StandardsExportService::dutchLabels());
    EXPECT_EQ(labels(AppLocalizations(QStringLiteral("en"))), StandardsExportService::englishLabels());

    // An empty key means that nothing matched. Keys and the labels of both languages are found
    // regardless of case and outer blanks, but only as a whole: "Stelsels" has one letter too many
    // and "Stelse" one too few, and neither finds "system".
    const std::vector<std::pair<QString, QString>> lookups = {
        {"system", "system"},
        {" sTeLsEl ", "system"},
        {"SYSTEM", "system"},
        {"Hoofdsch. polen", "main_switch_poles"},
        {"emergency lighting mounting", "noodverlichting_montage"},
        {"Stelsels", ""},
        {"Stelse", ""},
        {"", ""},
    };
    for (const auto &[text, key] : lookups)
        EXPECT_EQ(StandardsExportService::categoryKeyByName(text), key) << text.toStdString();
}

TEST(StandardsExportServiceTest, ImportCountsAddedUpdatedAndSkipped)
{
    TestEnv env;
    TestDatabase db(env.filePath("inspections.db"));
    db.stores().standards().deleteAllStandardsEverywhere();
    // Stored beforehand so that the first data row, which names the category "STELSEL", has
    // something to update.
    db.stores().standards().insertStandard(Standard(std::nullopt, "system", "TN-S", "TN-S oud"));
    StandardsExportService service(db);
    // The columns stand in another order than in an export and one title is padded, so they must
    // be found by title. TT has an empty display name and the 16A row lacks that cell; both fall
    // back to the value itself.
    const auto result = service.importExcel(
        writeWorkbook(env.filePath("import.xlsx"), {{"Waarde", " Categorie ", "Weergavenaam"},
                                                    {"TN-S", "STELSEL", "TN-S nieuw"},
                                                    {"TT", "System", ""},
                                                    {"IT", "system", "IT-stelsel"},
                                                    {"x", "Stelsels", "typo"},
                                                    {"", "system", "zonder waarde"},
                                                    {"16A", "Voorbeveiliging"}}));
    EXPECT_EQ(result.added, 3);
    EXPECT_EQ(result.updated, 1);
    // Two rows store nothing, the one with an unknown category and the one without a value, yet
    // only one of them counts as skipped.
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(stored(db), QStringList({"system|TN-S|TN-S nieuw", "system|TT|TT", "system|IT|IT-stelsel",
                                       "protection|16A|16A"}));
}

// A value met twice in the workbook is added once, then updated; of two equal stored values the
// first is the one updated; the same value in another category is a value of its own.
TEST(StandardsExportServiceTest, ImportMatchesEachValueOnceAcrossTheWholeWorkbook)
{
    TestEnv env;
    TestDatabase db(env.filePath("inspections.db"));
    db.stores().standards().deleteAllStandardsEverywhere();
    // Both rows have the same category and value, so their ids are the only way to tell which one
    // the import changed.
    const qint64 first =
        db.stores().standards().insertStandard(Standard(std::nullopt, "system", "TN-S", "eerste"));
    const qint64 second =
        db.stores().standards().insertStandard(Standard(std::nullopt, "system", "TN-S", "tweede"));
    StandardsExportService service(db);
    // Row by row: TT is added, the second TT updates that new row, TT under protection is added,
    // and TN-S updates the first stored row. That gives 2 added and 2 updated, and it only works
    // if matching also sees rows added earlier in the same import.
    const auto result = service.importExcel(
        writeWorkbook(env.filePath("import.xlsx"), {{"Categorie", "Weergavenaam", "Waarde"},
                                                    {"system", "TT 1", "TT"},
                                                    {"system", "TT 2", "TT"},
                                                    {"protection", "TT 3", "TT"},
                                                    {"system", "nieuw", "TN-S"}}));
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(result.updated, 2);
    std::map<qint64, QString> names;
    for (const Standard &s : db.stores().standards().getStandards("system"))
        names[*s.id()] = s.displayName();
    EXPECT_EQ(names[first], "nieuw");
    EXPECT_EQ(names[second], "tweede");
    // The list also shows that no extra TN-S or TT row appeared, which the lookup by id above
    // would not notice.
    EXPECT_EQ(stored(db), QStringList({"system|TN-S|nieuw", "system|TN-S|tweede", "system|TT|TT 2",
                                       "protection|TT|TT 3"}));
}

TEST(StandardsExportServiceTest, EnglishExportImportsUnderDutchIntoTheRightCategories)
{
    TestEnv env;
    TestDatabase db(env.filePath("inspections.db"));
    db.stores().standards().deleteAllStandardsEverywhere();
    // The language enters only through the labels passed to generateExcel. importExcel gets just a
    // path and has to recognise the labels by itself.
    StandardsExportService service(db);

    // No values: only the header row.
    const QString empty =
        service.generateExcel(StandardsExportService::englishLabels(), env.filePath("exports"));
    EXPECT_TRUE(QFileInfo(empty).fileName().contains(QRegularExpression("^standaarden_\\d{13}\\.xlsx$")));
    // The sheet name and the column titles stay Dutch with English labels; only the category cells
    // change language.
    EXPECT_EQ(readWithPython(empty), QStringList({"['Standaarden']", "Categorie|Weergavenaam|Waarde"}));

    // The values go in out of category order, with the last category first. The export below must
    // still list System, Location A and Emergency lighting mounting in that order.
    db.stores().standards().insertStandard(
        Standard(std::nullopt, "noodverlichting_montage", "plafond", "Plafondmontage"));
    db.stores().standards().insertStandard(Standard(std::nullopt, "system", "TT", "TT"));
    db.stores().standards().insertStandard(Standard(std::nullopt, "location_a", "Kelder", "Kelder"));
    // Taken before the table is emptied, as the reference for the import at the end.
    const QStringList before = stored(db);
    const QString path =
        service.generateExcel(StandardsExportService::englishLabels(), env.filePath("exports"));
    EXPECT_EQ(readWithPython(path), QStringList({"['Standaarden']", "Categorie|Weergavenaam|Waarde",
                                                 "System|TT|TT", "Location A|Kelder|Kelder",
                                                 "Emergency lighting mounting|Plafondmontage|plafond"}));

    // With the values still present, the import would count three updates. Emptying the table
    // makes each row prove that it can be added from the workbook alone.
    db.stores().standards().deleteAllStandardsEverywhere();
    const auto result = service.importExcel(path);
    EXPECT_EQ(result.added, 3);
    EXPECT_EQ(result.updated, 0);
    EXPECT_EQ(result.skipped, 0);
    // Equal lists mean that each English label led back to its own key, with value and display
    // name unchanged. Ids are not part of this comparison.
    EXPECT_EQ(stored(db), before);

    // Labels are paired with the 26 categories, so a list with a single label must be refused with
    // an exception.
    EXPECT_THROW(service.generateExcel({"Stelsel"}, env.filePath("exports")), AppException);
}
