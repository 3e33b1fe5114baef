// The company workbook: what the export writes, the round trip into an empty installation, and
// the import's matching of inspectors and instruments, its labels, logos and layout sheet.
#include "models/company_details.h"
#include "services/database/company_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/readers/xlsx_workbook.h"
#include "services/workbooks/company_details_export_service.h"
#include "services/workbooks/titelpagina_layout_sheet.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "utils/errors.h"
#include "utils/ordered_map.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

using Rows = QList<QStringList>;

// One installation: a folder, a database and a fake platform that records what is shared. The
// paths of db and platform come from env, so env has to stay the first member.
struct Fixture
{
    Fixture() : db(env.filePath("a.db")), platform(env.filePath("documents"))
    {
        QDir().mkpath(env.filePath("documents"));
    }
    // Makes a file with a few bytes that are no real picture. That is enough as a logo, because
    // the import accepts it as long as the path names a file.
    QString touch(const QString &name)
    {
        QFile file(env.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
        return file.fileName();
    }
    QString write(const QString &name, const XlsxWorkbook &workbook)
    {
        QFile file(env.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(workbook.encode());
        return file.fileName();
    }

    TestEnv env;
    TestDatabase db;
    ScopedFakePlatform platform;
};

// A null string leaves the cell out, while "" gives a text cell without text. The rows in these
// tests use "", so they also cover cells that are there but empty.
void addSheet(XlsxWorkbook &workbook, const QString &name, const Rows &rows)
{
    XlsxSheet &sheet = workbook.sheet(name);
    for (const QStringList &row : rows) {
        SheetRow cells;
        for (const QString &text : row)
            cells.append(text.isNull() ? SheetCell() : SheetCell::text(text));
        sheet.appendRow(cells);
    }
}

// Turns a sheet into texts that can be compared with a literal. Empty cells are dropped at the end
// of a row but kept in between: "Adres" with an empty value becomes {"Adres"}, while an empty
// serial number in the middle keeps its place.
Rows textRows(const XlsxSheet &sheet)
{
    Rows out;
    for (const SheetRow &row : sheet.rows()) {
        QStringList texts;
        for (const SheetCell &cell : row)
            texts << cell.toText();
        // An empty text reads back as no cell: compare rows without their empty end.
        while (!texts.isEmpty() && texts.last().isEmpty())
            texts.removeLast();
        out << texts;
    }
    return out;
}

// The signature is the last part, so a text ending in "|" belongs to an inspector without one.
QStringList inspectorTexts(TestDatabase &db)
{
    QStringList out;
    for (const CompanyInspector &i : db.stores().company().getCompanyInspectors())
        out << QStringLiteral("%1|%2|%3").arg(i.name(), i.functie(), i.handtekening());
    return out;
}

// "make|model|serial|inspector name|calibration|recalibration|certificate|frequency|registration|status"
QStringList instrumentTexts(TestDatabase &db)
{
    const std::vector<CompanyInspector> inspectors = db.stores().company().getCompanyInspectors();
    QStringList out;
    for (const MeasurementInstrument &m : db.stores().company().getAllMeasurementInstruments()) {
        // Starts as "?" when the instrument refers to an inspector and is replaced once that one
        // is found. A reference to an inspector who does not exist therefore shows up as "?" and
        // not as an empty name.
        QString name = m.inspectorId() ? QStringLiteral("?") : QString();
        for (const CompanyInspector &i : inspectors)
            if (i.id() == m.inspectorId())
                name = i.name();
        out << QStringList{m.fabrikant(),         m.model(),
                           m.serienummer(),       name,
                           m.kalibratieDatum(),   m.herkalibratieDatum(),
                           m.certificaatnummer(), m.kalibratieFrequentie(),
                           m.registratienummer(), m.status()}
                   .join('|');
    }
    return out;
}

// Apart from make, serial number, inspector and status the instruments are alike. The certificate
// number follows the serial number, so S1 gives "C-S1" and an empty one gives "C-", which shows
// whether values stayed with their own row.
MeasurementInstrument instrument(const QString &make, const QString &serial,
                                 std::optional<qint64> inspectorId, const QString &status = QString())
{
    MeasurementInstrumentFields f;
    f.fabrikant = make;
    f.model = QStringLiteral("M1");
    f.serienummer = serial;
    f.inspectorId = inspectorId;
    f.kalibratieDatum = QStringLiteral("01-02-2026");
    f.herkalibratieDatum = QStringLiteral("01-02-2027");
    f.certificaatnummer = QStringLiteral("C-") + serial;
    f.kalibratieFrequentie = QStringLiteral("1");
    f.registratienummer = QStringLiteral("R7");
    f.status = status;
    return MeasurementInstrument(f);
}

} // namespace

TEST(CompanyDetailsExportServiceTest, ExportWritesTheThreeSheetsAndHandsTheFileToTheShareSheet)
{
    Fixture f;
    CompanyDetailsChanges c;
    c.companyName = "Voltcheck B.V.";
    c.postalCode = "1234 AB";
    c.city = "Utrecht";
    c.logoPath = "/logo.png";
    c.herstelWebDomain = "herstel.voltcheck.nl";
    // Fields not set here stay empty. The export still writes their labels, which the comparison
    // below shows as rows with a label alone.
    const CompanyDetails details = CompanyDetails(1).copyWith(c);
    // These inspectors and instruments are not in the database, so what the workbook holds comes
    // from the lists handed over.
    const std::vector<CompanyInspector> inspectors = {CompanyInspector(4, "Jan", "Inspecteur", "aGFuZA=="),
                                                      CompanyInspector(9, "Piet", "", "")};
    // The sheet names the inspector instead of giving the id: 9 becomes "Piet". The id 5 is not in
    // the list and the last instrument has none, so both get an empty name.
    const std::vector<MeasurementInstrument> instruments = {
        instrument("Metrel", "S1", 9, "OK"), instrument("Fluke", "S2", 5), instrument("", "", {})};

    CompanyDetailsExportService(f.db).exportExcelAndShare(details, inspectors, instruments);
    ASSERT_EQ(f.platform.shareSheet().requests.size(), 1u);
    const ShareRequest &shared = f.platform.shareSheet().requests.front();
    ASSERT_EQ(shared.files.size(), 1);
    EXPECT_TRUE(shared.text.isEmpty());
    EXPECT_TRUE(shared.subject.isEmpty());
    const QFileInfo file(shared.files.front());
    // The temporary folder may be reached through a symbolic link; canonicalPath resolves that on
    // both sides, so that one folder under two spellings compares equal.
    EXPECT_EQ(QDir(file.absolutePath()).canonicalPath(),
              QDir(f.env.filePath("documents/exports")).canonicalPath());
    EXPECT_TRUE(QRegularExpression("^bedrijfsgegevens_\\d{13}\\.xlsx$").match(file.fileName()).hasMatch())
        << file.fileName().toStdString();

    QFile bytes(file.filePath());
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    const XlsxWorkbook book = XlsxWorkbook::decode(bytes.readAll());
    // The exact list also shows that the workbook's default sheet is gone and that this export
    // writes no layout sheet.
    EXPECT_EQ(book.sheetNames(), QStringList({"Bedrijfsgegevens", "Inspecteurs", "Meetinstrumenten"}));
    EXPECT_EQ(textRows(*book.findSheet("Bedrijfsgegevens")),
              Rows({{"Naam bedrijf", "Voltcheck B.V."},
                    {"Adres"},
                    {"Postcode", "1234 AB"},
                    {"Plaats", "Utrecht"},
                    {"Telefoon"},
                    {"E-mail"},
                    {"Contactpersoon"},
                    {"Eindverantwoordelijke"},
                    {"Logo pad", "/logo.png"},
                    {"Logo titelpagina pad"},
                    {"Logo ZADUR pad"},
                    {"Firebase project-ID"},
                    {"Firebase storage bucket"},
                    {"Hosting-domein webformulier", "herstel.voltcheck.nl"}}));
    // Signatures are not exported.
    EXPECT_EQ(textRows(*book.findSheet("Inspecteurs")),
              Rows({{"Naam", "Functie"}, {"Jan", "Inspecteur"}, {"Piet"}}));
    // The rows of Fluke and of the last instrument end at "R7" because status and inspector are
    // empty there. The empty make and serial number of the last one stand before filled cells and
    // stay visible.
    EXPECT_EQ(
        textRows(*book.findSheet("Meetinstrumenten")),
        Rows({{"Fabrikant", "Model", "Serienummer", "Kalibratiedatum", "Herkalibratiedatum",
               "Certificaatnummer", "Kalibratiefrequentie", "Registratienummer", "Status", "Inspecteur"},
              {"Metrel", "M1", "S1", "01-02-2026", "01-02-2027", "C-S1", "1", "R7", "OK", "Piet"},
              {"Fluke", "M1", "S2", "01-02-2026", "01-02-2027", "C-S2", "1", "R7"},
              {"", "M1", "", "01-02-2026", "01-02-2027", "C-", "1", "R7"}}));
    // Every cell is a text cell, numbers included.
    for (const XlsxSheet &sheet : book.sheets())
        for (const SheetRow &row : sheet.rows())
            for (const SheetCell &cell : row)
                EXPECT_TRUE(cell.kind() == SheetCell::Kind::Text || cell.isEmpty());
    // Row 1, column 6, counted from 0, is the calibration frequency "1" of the first instrument: a
    // value that looks like a number and must still be a text cell.
    EXPECT_EQ(book.findSheet("Meetinstrumenten")->cell(1, 6).kind(), SheetCell::Kind::Text);
}

TEST(CompanyDetailsExportServiceTest, RoundTripIntoAnEmptyInstallationAndAgain)
{
    Fixture f;
    // Both logos have to exist on disk, because the import takes over a logo path only if it names
    // a file.
    const QString logo = f.touch("logo.png");
    const QString zadur = f.touch("zadur.png");
    CompanyDetailsChanges c;
    c.companyName = "Voltcheck";
    c.address = "Dorpsstraat 1";
    c.postalCode = "1234 AB";
    c.city = "Utrecht";
    c.phone = "030-1234567";
    c.email = "info@voltcheck.nl";
    c.contactPerson = "Anna";
    c.finalResponsible = "Bert";
    c.logoPath = logo;
    c.logoZadurPath = zadur;
    c.logoTitelpaginaPath = f.env.filePath("gone.png"); // names no file: not taken over
    c.herstelFirebaseProjectId = "volt-herstel";
    c.herstelFirebaseStorageBucket = "volt-herstel.appspot.com";
    c.herstelWebDomain = "herstel.voltcheck.nl";
    f.db.stores().company().saveCompanyDetails(CompanyDetails().copyWith(c));
    const qint64 jan =
        f.db.stores().company().insertCompanyInspector(CompanyInspector({}, "Jan", "Inspecteur", "c2lnbg=="));
    const qint64 piet =
        f.db.stores().company().insertCompanyInspector(CompanyInspector({}, "Piet", "Monteur", ""));
    f.db.stores().company().insertMeasurementInstrument(instrument("Metrel", "S1", jan, "OK"));
    f.db.stores().company().insertMeasurementInstrument(instrument("Fluke", "S2", piet));
    // Without a serial number there is nothing to match this instrument by, which decides what the
    // second import does with it.
    f.db.stores().company().insertMeasurementInstrument(instrument("Gossen", "", {}));
    const QString path = CompanyDetailsExportService(f.db).generateExcel(
        *f.db.stores().company().getCompanyDetails(), f.db.stores().company().getCompanyInspectors(),
        f.db.stores().company().getAllMeasurementInstruments());

    // A second database in the same folder stands for another installation, while the logo paths
    // in the workbook still name existing files.
    TestDatabase empty(f.env.filePath("b.db"));
    const CompanyDetailsImportResult first = CompanyDetailsExportService(empty).importExcel(path);
    // Also true when there were no company details before: the flag means that details were saved,
    // not that a row existed.
    EXPECT_TRUE(first.companyUpdated);
    EXPECT_EQ(first.inspectorsAdded, 2);
    EXPECT_EQ(first.inspectorsUpdated, 0);
    EXPECT_EQ(first.instrumentsAdded, 3);
    EXPECT_EQ(first.instrumentsUpdated, 0);
    EXPECT_FALSE(first.layoutUpdated);

    const CompanyDetails read = *empty.stores().company().getCompanyDetails();
    const CompanyDetails source = *f.db.stores().company().getCompanyDetails();
    EXPECT_EQ(read.companyName(), "Voltcheck");
    EXPECT_EQ(read.address(), source.address());
    EXPECT_EQ(read.postalCode(), "1234 AB");
    EXPECT_EQ(read.city(), "Utrecht");
    EXPECT_EQ(read.phone(), source.phone());
    EXPECT_EQ(read.email(), source.email());
    EXPECT_EQ(read.contactPerson(), "Anna");
    EXPECT_EQ(read.finalResponsible(), "Bert");
    EXPECT_EQ(read.logoPath(), logo);
    EXPECT_EQ(read.logoZadurPath(), zadur);
    EXPECT_EQ(read.logoTitelpaginaPath(), std::nullopt);
    EXPECT_EQ(read.herstelFirebaseProjectId(), "volt-herstel");
    EXPECT_EQ(read.herstelFirebaseStorageBucket(), "volt-herstel.appspot.com");
    EXPECT_EQ(read.herstelWebDomain(), "herstel.voltcheck.nl");
    // The signature of Jan does not travel with the workbook, so he arrives without one.
    EXPECT_EQ(inspectorTexts(empty), QStringList({"Jan|Inspecteur|", "Piet|Monteur|"}));
    // The links to inspectors came across by name, as the sheet holds no ids. Gossen was stored
    // last but is listed first: the instrument without an inspector precedes the others.
    const QStringList instruments = {
        "Gossen|M1|||01-02-2026|01-02-2027|C-|1|R7|",
        "Metrel|M1|S1|Jan|01-02-2026|01-02-2027|C-S1|1|R7|OK",
        "Fluke|M1|S2|Piet|01-02-2026|01-02-2027|C-S2|1|R7|",
    };
    EXPECT_EQ(instrumentTexts(empty), instruments);

    // The second time every inspector and every instrument with a serial number is updated; the one
    // without is inserted again.
    const CompanyDetailsImportResult second = CompanyDetailsExportService(empty).importExcel(path);
    EXPECT_EQ(second.inspectorsAdded, 0);
    EXPECT_EQ(second.inspectorsUpdated, 2);
    // Metrel and Fluke are found by serial number. Gossen is added once more, which brings the
    // total from 3 to 4.
    EXPECT_EQ(second.instrumentsAdded, 1);
    EXPECT_EQ(second.instrumentsUpdated, 2);
    EXPECT_EQ(empty.stores().company().getCompanyInspectors().size(), 2u);
    EXPECT_EQ(empty.stores().company().getAllMeasurementInstruments().size(), 4u);
}

// Uses one installation with data and a workbook with deviating case, spaces, column order and
// incomplete rows, to fix which row updates something, which adds and which is skipped.
TEST(CompanyDetailsExportServiceTest, MatchingByNameAndSerialIgnoringCase)
{
    Fixture f;
    const qint64 jan =
        f.db.stores().company().insertCompanyInspector(CompanyInspector({}, "Jan", "Oud", "c2lnbg=="));
    const qint64 kees = f.db.stores().company().insertCompanyInspector(CompanyInspector({}, "Kees", "", ""));
    // Linked to Kees, who is not in the sheet, so that a kept link can be told from one set by the
    // import.
    f.db.stores().company().insertMeasurementInstrument(instrument("Metrel", "ab-1", kees, "Oud"));

    XlsxWorkbook book;
    // Headings are compared without their spaces and without regard to case, and so are the names
    // below them.
    addSheet(book, "Inspecteurs",
             {{" NAAM ", "functie"},
              {" jan ", "Hoofdinspecteur"}, // existing, by name ignoring case: function updated
              {"Nieuw", "Een"},
              {"nieuw", "Twee"}, // matches only inspectors of before the import: inserted too
              {"", "zonder naam"}});
    // The columns are in another order than in the export and several are missing: the headings
    // decide which value a cell holds.
    addSheet(book, "Meetinstrumenten",
             {{"Serienummer", "Fabrikant", "INSPECTEUR", "Status", "Model"},
              {"AB-1", "Metrel", "", "Nieuw", "MI3152"}, // matched: keeps its inspector
              {"X", "Fluke", "NIEUW", "", ""},           // the later of the two new inspectors
              {"", "", "", "leeg", ""},                  // make, model and serial empty: skipped
              {"Y", "Chauvin", "Onbekend", "", ""}});    // unknown inspector: none
    const CompanyDetailsImportResult r = CompanyDetailsExportService(f.db).importWorkbook(book);
    EXPECT_FALSE(r.companyUpdated);
    // "Nieuw" and "nieuw" are the two added ones, as neither was there before the import. The row
    // without a name counts nowhere.
    EXPECT_EQ(r.inspectorsAdded, 2);
    EXPECT_EQ(r.inspectorsUpdated, 1);
    // X and Y are added and AB-1 is updated. The row with only a status is skipped, so four rows
    // give three results.
    EXPECT_EQ(r.instrumentsAdded, 2);
    EXPECT_EQ(r.instrumentsUpdated, 1);
    // Without a company sheet no details may be created, not even an empty row.
    EXPECT_FALSE(f.db.stores().company().getCompanyDetails());

    // The match changes the function but keeps the stored spelling "Jan" and the signature, which
    // the workbook could not have supplied.
    EXPECT_EQ(inspectorTexts(f.db),
              QStringList({"Jan|Hoofdinspecteur|c2lnbg==", "Kees||", "Nieuw|Een|", "nieuw|Twee|"}));
    const std::vector<CompanyInspector> inspectors = f.db.stores().company().getCompanyInspectors();
    // The list above fixes the order, so index 3 is "nieuw", the second of the two added
    // inspectors. "NIEUW" in the instrument sheet fits both names, and the later one wins; it also
    // shows that inspectors added by this import can be linked to right away.
    const qint64 later = *inspectors[3].id();
    const std::vector<MeasurementInstrument> instruments =
        f.db.stores().company().getAllMeasurementInstruments();
    ASSERT_EQ(instruments.size(), 3u);
    // Y was the last row of the sheet but comes first here, being the instrument without an
    // inspector.
    EXPECT_EQ(instruments[0].serienummer(), "Y");
    EXPECT_EQ(instruments[0].inspectorId(), std::nullopt);
    EXPECT_EQ(instruments[1].serienummer(), "AB-1");
    // An empty inspector cell leaves the link of a matched instrument in place, unlike the other
    // fields, which are overwritten even with nothing.
    EXPECT_EQ(instruments[1].inspectorId(), kees);
    EXPECT_EQ(instruments[1].model(), "MI3152");
    EXPECT_EQ(instruments[1].status(), "Nieuw");
    // Every field comes from the row: what the row lacks becomes empty.
    EXPECT_EQ(instruments[1].certificaatnummer(), "");
    EXPECT_EQ(instruments[2].serienummer(), "X");
    EXPECT_EQ(instruments[2].inspectorId(), later);
    (void)jan;
}

TEST(CompanyDetailsExportServiceTest, CompanySheetLabelsLogosAndPostcodePlaats)
{
    struct Case
    {
        const char *name;
        Rows rows;
        // Expected after the import; an empty zadur means that no path was stored.
        QString postalCode, city, zadur;
    };
    Fixture f;
    const QString zadur = f.touch("zadur.png");
    const QString scios = f.touch("scios.png");
    // The combined value is split after the postcode, with or without a space inside it, and the
    // postcode becomes upper case: "3511ab Utrecht" gives "3511AB" and "Utrecht". In the second
    // case the city still comes from the combined label while the postcode comes from its own. The
    // last two paths name nothing or a folder, so no logo is stored.
    const std::vector<Case> cases = {
        {"combined postcode and city", {{"Postcode/Plaats", "3511ab Utrecht"}}, "3511AB", "Utrecht", ""},
        {"a separate postcode wins",
         {{"postcode/plaats", "3511 AB Utrecht"}, {"POSTCODE", "9999 ZZ"}},
         "9999 ZZ",
         "Utrecht",
         ""},
        {"the exported ZADUR label", {{" Logo ZADUR pad ", zadur}}, "", "", zadur},
        {"the older ZADUR label", {{"logo scios pad", scios}}, "", "", scios},
        {"a ZADUR logo that is no file", {{"Logo ZADUR pad", f.env.filePath("weg.png")}}, "", "", ""},
        {"a folder is no logo", {{"Logo ZADUR pad", f.env.path()}}, "", "", ""},
    };
    for (const Case &c : cases) {
        // Each case gets a database file named after it, so no value from an earlier case remains
        // and f.db is still unused for the part after the loop.
        TestDatabase db(f.env.filePath(QString::fromLatin1(c.name) + ".db"));
        XlsxWorkbook book;
        addSheet(book, "Bedrijfsgegevens", c.rows);
        // True for the refused logos as well: a known label on the sheet is enough for the details
        // to be saved.
        EXPECT_TRUE(CompanyDetailsExportService(db).importWorkbook(book).companyUpdated) << c.name;
        const CompanyDetails read = *db.stores().company().getCompanyDetails();
        EXPECT_EQ(read.postalCode(), c.postalCode) << c.name;
        EXPECT_EQ(read.city(), c.city) << c.name;
        EXPECT_EQ(read.logoZadurPath().value_or(QString()), c.zadur) << c.name;
    }

    // A label present with an empty value (or no second cell) empties the field; other fields stay.
    CompanyDetailsChanges start;
    start.companyName = "Oud";
    start.phone = "010";
    start.email = "a@b.nl";
    f.db.stores().company().saveCompanyDetails(CompanyDetails().copyWith(start));
    XlsxWorkbook book;
    // The two known labels have no second cell. The row without a label and the row with an
    // unknown one are passed over without stopping the import.
    addSheet(book, "Bedrijfsgegevens", {{"Telefoon"}, {"E-mail"}, {"", "geen label"}, {"Onbekend", "x"}});
    EXPECT_TRUE(CompanyDetailsExportService(f.db).importWorkbook(book).companyUpdated);
    const CompanyDetails read = *f.db.stores().company().getCompanyDetails();
    // The sheet has no row for the name, so the stored one remains: a missing label is not the
    // same as an empty value.
    EXPECT_EQ(read.companyName(), "Oud");
    EXPECT_EQ(read.phone(), "");
    EXPECT_EQ(read.email(), "");

    // A sheet without labels changes nothing.
    XlsxWorkbook blank;
    addSheet(blank, "Bedrijfsgegevens", {{"", "x"}});
    EXPECT_FALSE(CompanyDetailsExportService(f.db).importWorkbook(blank).companyUpdated);
}

TEST(CompanyDetailsExportServiceTest, LayoutSheetAndWorkbooksWithoutTheSheets)
{
    Fixture f;
    const CompanyDetailsImportResult none = CompanyDetailsExportService(f.db).importWorkbook(XlsxWorkbook());
    EXPECT_FALSE(none.companyUpdated);
    EXPECT_FALSE(none.layoutUpdated);
    // The counts cannot cancel each other out, so a sum of 0 means that each of the four is 0.
    EXPECT_EQ(none.inspectorsAdded + none.inspectorsUpdated + none.instrumentsAdded + none.instrumentsUpdated,
              0);
    // Reads the stored defaults, which must stay absent when the workbook has no layout sheet.
    EXPECT_FALSE(f.db.stores().reportSettings().getTitlePageLayoutDefaults());

    TitlePageChanges c;
    c.photoX = 0.3;
    c.logoW = 0.25;
    XlsxWorkbook book;
    // Adds the layout sheet to an otherwise empty workbook, so the import has nothing else to take
    // over and companyUpdated must stay false.
    schrijfTitelpaginaLayout(book, TitlePage(0).copyWith(c));
    // Goes through a file so that the numbers are also encoded and decoded; 0.3 and 0.25 have to
    // come back exactly, as they are compared without a margin.
    const QString path = f.write("layout.xlsx", book);
    const CompanyDetailsImportResult r = CompanyDetailsExportService(f.db).importExcel(path);
    EXPECT_TRUE(r.layoutUpdated);
    EXPECT_FALSE(r.companyUpdated);
    EXPECT_EQ(f.db.stores().reportSettings().getTitlePageLayout().photoX(), 0.3);
    EXPECT_EQ(f.db.stores().reportSettings().getTitlePageLayout().logoW(), 0.25);
}

// A file that does not exist and one that is no workbook both end in an AppException. Reading has
// to succeed before anything is stored, so the database is still empty afterwards.
TEST(CompanyDetailsExportServiceTest, UnreadableFilesAndNoWorkbookWriteNothing)
{
    Fixture f;
    QFile text(f.env.filePath("geen.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("dit is geen werkboek");
    // Closed first, so that the text is on disk when the import opens the file.
    text.close();
    for (const QString &path : {f.env.filePath("bestaat-niet.xlsx"), text.fileName()}) {
        EXPECT_THROW(CompanyDetailsExportService(f.db).importExcel(path), AppException) << path.toStdString();
    }
    EXPECT_FALSE(f.db.stores().company().getCompanyDetails());
    EXPECT_TRUE(f.db.stores().company().getCompanyInspectors().empty());
}
