// The unit workbook: the one sheet with its 25 headers as openpyxl reads it, the share sheet,
// the cells read back (component numbers, status words, dates, skipped rows, headers in any
// order) and an export imported again doubling the units.
#include <gtest/gtest.h>

#include "models/noodverlichting_installation.h"
#include "services/database/database_service.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/readers/xlsx_workbook.h"
#include "services/sql/sql_database.h"
#include "services/workbooks/noodverlichting_export_service.h"
#include "support/platform_fakes.h"
#include "support/test_env.h"
#include "utils/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <optional>
#include <vector>

namespace {

class NoodverlichtingExportServiceTest : public ::testing::Test
{
protected:
    // Members are built in the order they are declared, so env and platform are in place before db
    // asks AppPaths for its path, and service comes last because it takes db. Moving the
    // declarations would change that order, whatever this list says.
    NoodverlichtingExportServiceTest() : db(AppPaths::databasePath()), service(db) {}

    // A workbook of one sheet whose first row holds the headers and the others the cells.
    QString write(const QStringList &headers, const QList<SheetRow> &rows)
    {
        XlsxWorkbook workbook;
        XlsxSheet &sheet = workbook.sheet("Blad1");
        SheetRow head;
        for (const QString &h : headers)
            head.append(SheetCell::text(h));
        sheet.appendRow(head);
        for (const SheetRow &row : rows)
            sheet.appendRow(row);
        // The default sheet of a new workbook is removed once Blad1 exists, so that the import
        // meets one sheet only.
        workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
        // The counter gives in1.xlsx, in2.xlsx and so on, for tests that write more than one
        // workbook.
        const QString path = env.filePath(QStringLiteral("in%1.xlsx").arg(++m_files));
        QFile file(path);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // The file is closed on return, before the caller imports it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(workbook.encode());
        return path;
    }

    TestEnv env;
    ScopedFakePlatform platform;
    DatabaseService db;
    NoodverlichtingExportService service;
    int m_files = 0;
};

// Reads the export with another library than the one that wrote it, so an error shared by our own
// writer and reader cannot hide. The first line lists the sheet names; each line after it is one
// row of the active sheet.
QStringList readWithPython(const QString &path)
{
    QProcess python;
    // repr() puts text in quotes and leaves numbers bare, so 12 and '12' differ, and it writes a
    // line break as \n, which keeps each row on one line. Empty cells give nothing between the
    // bars. The path goes in as a separate argument and needs no quoting.
    python.start("/usr/bin/python3", {"-c",
                                      "import sys, openpyxl\n"
                                      "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                      "print(wb.sheetnames)\n"
                                      "for row in wb.active.iter_rows(values_only=True):\n"
                                      "    print('|'.join('' if v is None else repr(v) for v in row))\n",
                                      path});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Drops the empty piece after the last line break. A row of empty cells is not lost, since its
    // bars are still printed.
    return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Short form that keeps the tables of cells below readable.
SheetCell t(const QString &text)
{
    return SheetCell::text(text);
}

} // namespace

TEST_F(NoodverlichtingExportServiceTest, ExportHoldsTheOneSheetWithItsHeadersAndGoesToTheShareSheetAlone)
{
    const qint64 id = db.stores().inspections().createInspection();
    // Herinspectiedatum and the three installation type fields are left unset on purpose: the row
    // read back below shows what the export fills in for them.
    NoodverlichtingInstallationChanges c;
    c.componentNr = 12;
    c.name = "Gang";
    c.nameCode = "NV-01";
    c.location = "Hal";
    c.merk = "Acme";
    c.inspectieDatum = "01-02-2023";
    c.inspectieInterval = "3";
    c.status = "O";
    c.opmerking = "regel 1\nregel 2";
    db.stores().noodverlichting().insertNoodverlichtingInstallation(
        NoodverlichtingInstallation(id, std::nullopt, 0).copyWith(c));
    // The second unit has no component number and a status letter that is none of the known ones.
    NoodverlichtingInstallationChanges bare;
    bare.name = "Zonder nummer";
    bare.status = "q";
    db.stores().noodverlichting().insertNoodverlichtingInstallation(
        NoodverlichtingInstallation(id, std::nullopt, 1).copyWith(bare));

    service.exportExcelAndShare(id);
    // Stops here when nothing was shared, because front() needs an element.
    ASSERT_EQ(platform.shareSheet().requests.size(), 1u);
    const ShareRequest request = platform.shareSheet().requests.front();
    ASSERT_EQ(request.files.size(), 1);
    EXPECT_TRUE(request.text.isEmpty());
    EXPECT_TRUE(request.subject.isEmpty());
    const QString path = request.files.front();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(PhotoService::instance().getExportsDir()).absolutePath());
    // The digits differ from run to run, so only the shape of the name can be checked.
    EXPECT_TRUE(
        QRegularExpression("^noodverlichting_\\d{13}\\.xlsx$").match(QFileInfo(path).fileName()).hasMatch());

    const QStringList lines = readWithPython(path);
    // The sheet names, the header row and two units.
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "['Noodverlichting']");
    QStringList quoted;
    // Puts the quotes around each header that repr() gives it.
    for (const QString &h : NoodverlichtingExportService::headers())
        quoted << "'" + h + "'";
    EXPECT_EQ(lines[1], quoted.join('|'));
    // The comparison above would follow any change made in headers(); this written-out row does
    // not, so renaming or moving a column has to be done here as well.
    EXPECT_EQ(
        lines[1],
        "'Component nr'|'Naam'|'Naam code'|'Locatie'|'Locatie A'|'Locatie B'|'Merk'|'Lichtbron'|"
        "'Accu type'|'Type noodverlichting'|'Type steker'|'Hoogte'|'Functie'|'Montage'|'Chemie van de accu'|"
        "'Type installatie'|'Installatie onderdeel'|'Componentfunctie'|'Jaar van aanleg'|"
        "'Inspectie interval (jaar)'|'Inspectiedatum'|'Herinspectiedatum'|'Status'|'Opmerking optie'|"
        "'Opmerking'");
    // The reinspection date is worked out: 01-02-2023 plus an interval of 3 years gives
    // 01-02-2026. The component number is a real number cell, while the interval stays text, hence
    // '3' in quotes. Status O is written as the word Oranje.
    EXPECT_EQ(lines[2].toStdString(),
              "12|'Gang'|'NV-01'|'Hal'|||'Acme'|||||||||'Noodverlichtingsinstallatie'|'Noodverlichting'|"
              "'Noodverlichting'||'3'|'01-02-2023'|'01-02-2026'|'Oranje'||'regel 1\\nregel 2'");
    // No number gives an empty first cell; an unknown letter the word "Groen".
    EXPECT_TRUE(lines[3].startsWith("|'Zonder nummer'|"));
    EXPECT_TRUE(lines[3].contains("|'Groen'|"));
}

TEST_F(NoodverlichtingExportServiceTest, ComponentNumberCells)
{
    struct Case
    {
        // Also stored as the unit's name. That keeps a row without a number from being skipped and
        // names the case when a check fails.
        const char *what;
        SheetCell cell;
        std::optional<qint64> expected;
    };
    // A real is rounded to the nearest whole number with halves away from zero: 12.5 gives 13,
    // -2.5 gives -3 and 12.49 gives 12. Text is trimmed before it is read, so " 42 " gives 42. The
    // value -9.3e18 lies just below the smallest 64-bit integer, about -9.22e18, and so tests the
    // edge of the range where 1e300 is far past it.
    const std::vector<Case> cases = {
        {"integer", SheetCell::integer(7), 7},
        {"whole real", SheetCell::real(12.0), 12},
        {"half rounds up", SheetCell::real(12.5), 13},
        {"negative half away from zero", SheetCell::real(-2.5), -3},
        {"just below a half", SheetCell::real(12.49), 12},
        {"digits as text", t(" 42 "), 42},
        {"a word", t("abc"), std::nullopt},
        {"empty", SheetCell(), std::nullopt},
        // Far outside the integer range: none, not a rounded value.
        {"huge real", SheetCell::real(1e300), std::nullopt},
        {"huge negative real", SheetCell::real(-9.3e18), std::nullopt},
        {"huge text", t("1e30"), std::nullopt},
        {"infinity as text", t("inf"), std::nullopt},
    };
    const qint64 id = db.stores().inspections().createInspection();
    QList<SheetRow> rows;
    for (const Case &c : cases)
        rows.append({c.cell, t(c.what)});
    // All twelve rows are imported, including the six whose number cannot be used: a bad number
    // empties the field and does not refuse the row.
    EXPECT_EQ(service.importExcel(write({"Component nr", "Naam"}, rows), id), int(cases.size()));
    const auto units = db.stores().noodverlichting().getNoodverlichtingInstallations(id);
    ASSERT_EQ(units.size(), cases.size());
    // The index works for both lists because units come back in the order of the rows.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(units[i].componentNr(), cases[i].expected) << cases[i].what;
}

TEST_F(NoodverlichtingExportServiceTest, StatusWordsDatesDefaultsAndSkippedRows)
{
    const qint64 id = db.stores().inspections().createInspection();
    // Headers in another order than the export's, an unknown one among them.
    const QStringList headers{"Status",  "Inspectiedatum", "Onbekend",         "Naam code",
                              "Locatie", "Naam",           "Type installatie", "Herinspectiedatum"};
    // Cells are found by header, so each row follows the order above: status first, name sixth.
    // Rows may be shorter than the header row; the cells they lack count as empty. The third cell
    // of the first row stands under the unknown header and is ignored.
    const QList<SheetRow> rows = {
        {t("Rood"), t("1/2/2024"), t("x"), t(""), t(""), t("rood")},
        {t(" r "), SheetCell(), SheetCell(), SheetCell(), SheetCell(), t("r")},
        {t("ORANJE"), SheetCell(), SheetCell(), SheetCell(), SheetCell(), t("oranje")},
        {t("x"), SheetCell(), SheetCell(), SheetCell(), SheetCell(), t("x")},
        {t("Groen"), SheetCell(), SheetCell(), SheetCell(), SheetCell(), t("groen")},
        {SheetCell(), SheetCell(), SheetCell(), SheetCell(), SheetCell(), t("leeg")},
        {t("paars"), SheetCell(), SheetCell(), SheetCell(), SheetCell(), t("paars")},
        // Only a location: skipped.
        {t("Rood"), SheetCell(), SheetCell(), SheetCell(), t("Kelder")},
        // Only a name code: imported.
        {SheetCell(), SheetCell(), SheetCell(), t("NV-9"), SheetCell(), SheetCell(), t("Eigen soort"),
         t("x")},
        // An empty row: skipped.
        {},
    };
    // Ten rows, of which two are skipped: the one with only a location and the empty one. A row
    // needs a name or a name code.
    EXPECT_EQ(service.importExcel(write(headers, rows), id), 8);
    const auto units = db.stores().noodverlichting().getNoodverlichtingInstallations(id);
    ASSERT_EQ(units.size(), 8u);
    // A status is read as a word or a letter, without regard to case or surrounding spaces: " r "
    // gives R and ORANJE gives O. An empty cell and an unknown word such as paars both give G. The
    // last entry has no name, as that row had only a code.
    const QStringList expected{"rood:R", "r:R", "oranje:O", "x:X", "groen:G", "leeg:G", "paars:G", ":G"};
    QStringList got;
    for (const auto &u : units)
        got << u.name() + ":" + u.status();
    EXPECT_EQ(got, expected);
    EXPECT_EQ(units[0].inspectieDatum(), "1-2-2024"); // slashes become hyphens, nothing widened
    // The first row ends before the column Type installatie, and the other two fields have no
    // column at all; all three get their standard text. A filled cell wins over it, as units[7]
    // shows below.
    EXPECT_EQ(units[0].typeInstallatie(), "Noodverlichtingsinstallatie");
    EXPECT_EQ(units[0].installatieOnderdeel(), "Noodverlichting");
    EXPECT_EQ(units[0].componentFunctie(), "Noodverlichting");
    EXPECT_FALSE(units[0].componentNr());
    EXPECT_FALSE(units[0].photoAfbeeldingPath());
    EXPECT_EQ(units[7].nameCode(), "NV-9");
    EXPECT_EQ(units[7].typeInstallatie(), "Eigen soort");
    // Numbered by imported unit and not by sheet row: NV-9 stands in the ninth row but gets 7, so
    // skipped rows leave no gap.
    for (size_t i = 0; i < units.size(); ++i)
        EXPECT_EQ(units[i].sortOrder(), qint64(i));
}

TEST_F(NoodverlichtingExportServiceTest, ExportingAndImportingDoublesTheUnits)
{
    const qint64 id = db.stores().inspections().createInspection();
    // The three units differ where a round trip could go wrong: the middle one has no component
    // number, and each has another status, which travels as a word and must come back as its
    // letter.
    for (int i = 0; i < 3; ++i) {
        NoodverlichtingInstallationChanges c;
        if (i != 1)
            c.componentNr = i + 1;
        c.name = QStringLiteral("NV %1").arg(i);
        c.location = "Hal";
        c.locationA = "1e verdieping";
        c.hoogte = "2,5m";
        c.status = QStringList{"R", "X", "G"}[i];
        c.opmerkingOptie = "optie";
        c.opmerking = "a\nb";
        // The path points to no real file. It is set so that its absence after the import means
        // something.
        c.photoAccuPath = "/nergens/foto.jpg";
        db.stores().noodverlichting().insertNoodverlichtingInstallation(
            NoodverlichtingInstallation(id, std::nullopt, i).copyWith(c));
    }
    // generateExcel writes the file and returns its path without going through the share sheet.
    const QString path = service.generateExcel(id, env.filePath("uit"));
    // Imported into the inspection it came from: units are added beside the existing ones, with no
    // matching on name or number.
    EXPECT_EQ(service.importExcel(path, id), 3);
    const auto units = db.stores().noodverlichting().getNoodverlichtingInstallations(id);
    ASSERT_EQ(units.size(), 6u);
    // The first half are the originals and the second half their copies, so unit i is compared
    // with unit i + 3.
    for (size_t i = 0; i < 3; ++i) {
        const auto &a = units[i];
        const auto &b = units[i + 3];
        // The import continues after the units already there, giving 3, 4 and 5. Starting at 0
        // again would mix the copies with the originals.
        EXPECT_EQ(b.sortOrder(), qint64(i + 3));
        EXPECT_EQ(b.componentNr(), a.componentNr());
        EXPECT_EQ(b.name(), a.name());
        EXPECT_EQ(b.location(), a.location());
        EXPECT_EQ(b.locationA(), a.locationA());
        EXPECT_EQ(b.hoogte(), a.hoogte());
        EXPECT_EQ(b.status(), a.status());
        EXPECT_EQ(b.opmerkingOptie(), a.opmerkingOptie());
        EXPECT_EQ(b.opmerking(), a.opmerking());
        EXPECT_FALSE(b.photoAccuPath()); // photos do not travel
    }
}

TEST_F(NoodverlichtingExportServiceTest, AFileThatIsNoWorkbookFailsAndAddsNothing)
{
    const qint64 id = db.stores().inspections().createInspection();
    const QString path = env.filePath("geen.xlsx");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Plain text under an .xlsx name: the extension fits, so the failure has to come from reading
    // the content.
    file.write("dit is geen werkmap");
    // Closed first, so that the text is on disk when the import opens the file.
    file.close();
    EXPECT_THROW(service.importExcel(path, id), AppException);
    EXPECT_THROW(service.importExcel(env.filePath("ontbreekt.xlsx"), id), AppException);
    EXPECT_TRUE(db.stores().noodverlichting().getNoodverlichtingInstallations(id).empty());
}

TEST_F(NoodverlichtingExportServiceTest, WrongHeadersNameTheColumnsNotFound)
{
    const qint64 id = db.stores().inspections().createInspection();
    // The columns the message must name: all headers except Locatie, in the order of headers().
    // The unknown headers Iets and Anders are not reported.
    QStringList quoted;
    for (const QString &header : NoodverlichtingExportService::headers())
        if (header != "Locatie")
            quoted << '"' + header + '"';
    // A sheet with Locatie alone is refused, because neither name column is there. Only
    // FormatException is caught, so another type of exception fails the test.
    try {
        service.importExcel(write({"Iets", "Locatie", "Anders"}, {{t("a"), t("b"), t("c")}}), id);
        ADD_FAILURE() << "accepted";
    } catch (const FormatException &e) {
        EXPECT_EQ(e.message(), "Verwachte kolommen niet gevonden: " + quoted.join(", "));
        EXPECT_TRUE(e.message().startsWith("Verwachte kolommen niet gevonden: \"Component nr\", \"Naam\", "))
            << e.message().toStdString();
    }
    // The data row under the wrong headers must not have been stored, and the import below starts
    // from an empty inspection.
    EXPECT_TRUE(db.stores().noodverlichting().getNoodverlichtingInstallations(id).empty());
    // One of the two name columns is enough.
    EXPECT_EQ(service.importExcel(write({"Naam code"}, {{t("NV-1")}}), id), 1);
}

TEST_F(NoodverlichtingExportServiceTest, AFailureHalfWayAddsNothing)
{
    const qint64 id = db.stores().inspections().createInspection();
    // The trigger can be created only on a table that exists, so the tables are made first.
    db.ensureInspectionSchemas();
    // Fails on the third of four rows, when Eerste and Tweede have been inserted. ABORT undoes
    // only the failing insert, so an empty list afterwards shows that the import rolled back the
    // two before it.
    db.database().execute("CREATE TRIGGER kapot BEFORE INSERT ON noodverlichting_installations "
                          "WHEN NEW.name = 'Derde' BEGIN SELECT RAISE(ABORT, 'schijf vol'); END");
    EXPECT_THROW(
        service.importExcel(write({"Naam"}, {{t("Eerste")}, {t("Tweede")}, {t("Derde")}, {t("Vierde")}}), id),
        DatabaseException);
    db.database().execute("DROP TRIGGER kapot");
    EXPECT_TRUE(db.stores().noodverlichting().getNoodverlichtingInstallations(id).empty());
}
