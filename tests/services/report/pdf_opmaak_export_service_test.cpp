// The layout workbook: what the export writes (read back by openpyxl too), the round trip, and the
// reading rules of every sheet.
#include "models/pdf_layout_def.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/readers/xlsx_workbook.h"
#include "services/report/pdf_opmaak_export_service.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "utils/errors.h"
#include "utils/hex_kleur.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

struct Fixture
{
    // The platform is handed the documents path before that directory exists; the body creates it,
    // so it is there before a test exports anything.
    Fixture() : db(env.filePath("a.db")), platform(env.filePath("documents"))
    {
        QDir().mkpath(env.filePath("documents"));
    }
    // Encodes the workbook into the test directory and returns its full path for importExcel. The
    // local QFile is flushed and closed by its destructor on return, so the importer sees complete
    // content.
    QString write(const QString &name, const XlsxWorkbook &workbook)
    {
        QFile file(env.filePath(name));
        // EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a
        // function that returns void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(workbook.encode());
        return file.fileName();
    }
    // The cast is unchecked: it holds only while the fake share sheet is the installed one, so
    // call this on a live fixture.
    FakeShareSheet &share() { return static_cast<FakeShareSheet &>(Platform::shareSheet()); }

    // Declaration order matters: db and platform are built from paths that env hands out, so env
    // has to be constructed first and destroyed last.
    TestEnv env;
    TestDatabase db;
    ScopedFakePlatform platform;
};

// A workbook of text cells; a null text is an empty cell.
XlsxWorkbook workbookOf(const QList<std::pair<QString, QList<QStringList>>> &sheets)
{
    XlsxWorkbook workbook;
    for (const auto &[name, rows] : sheets) {
        XlsxSheet &sheet = workbook.sheet(name);
        for (const QStringList &row : rows) {
            SheetRow cells;
            // A null QString and an empty one differ here: QString() gives a cell without content,
            // "" gives a text cell holding empty text. The tests use both to stand for an emptied
            // cell.
            for (const QString &text : row)
                cells.append(text.isNull() ? SheetCell() : SheetCell::text(text));
            sheet.appendRow(cells);
        }
    }
    // Done after the named sheets are added, so the result holds just those. A sheet passed in
    // under the default name would be removed as well.
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    return workbook;
}

// Flattens a row to text so it can be compared in one expectation. The cell type is lost on the
// way, which is why tests that care about numbers also check isNumber().
QStringList cellsOf(const SheetRow &row)
{
    QStringList out;
    for (const SheetCell &cell : row)
        out << cell.toText();
    return out;
}

// Sums the definitions over all groups, so the expected row count follows the definitions instead
// of a fixed number.
int tekstDefinities()
{
    int n = 0;
    for (const PdfTekstGroep &groep : pdfTekstGroepen())
        n += int(groep.definities().size());
    return n;
}

} // namespace

// Stores one text override and one block position, exports, and checks the shared file sheet by
// sheet against those two changes and the defaults around them.
TEST(PdfOpmaakExportServiceTest, ExportWritesFiveSheetsAndSharesTheFileAlone)
{
    Fixture f;
    // The first key of the first group, so its row is expected directly below the header of
    // Teksten.
    const QString sleutel = pdfTekstGroepen().front().definities().front().sleutel();
    f.db.stores().reportSettings().savePdfTekst(sleutel, "Eigen tekst {pagina}");
    // The arguments are x, y, width, height and visibility. The values differ from one another, so
    // a swapped column would show up in the Layouts row checked below.
    f.db.stores().reportSettings().savePdfOpmaak(f.db.stores().reportSettings().getPdfOpmaak().metPositie(
        "constatering", pdfLayout("constatering")->blokken()[0].sleutel(),
        PdfBlokPositie(0.25, 0.5, 0.3, 0.2, false)));

    PdfOpmaakExportService(f.db).exportExcelAndShare();
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(f.share().requests.size(), 1u);
    const ShareRequest &request = f.share().requests[0];
    ASSERT_EQ(request.files.size(), 1);
    EXPECT_TRUE(request.text.isEmpty());
    EXPECT_TRUE(request.subject.isEmpty());
    const QString path = request.files[0];
    // The digits differ per export, so the name is matched by pattern; the anchors rule out
    // anything before or after it.
    EXPECT_TRUE(
        QRegularExpression("^pdf_opmaak_\\d{13}\\.xlsx$").match(QFileInfo(path).fileName()).hasMatch());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const XlsxWorkbook workbook = XlsxWorkbook::decode(file.readAll());
    EXPECT_EQ(workbook.sheetNames(),
              QStringList({"Teksten", "Opmaak", "Onderdelen", "Titelpagina layout", "Layouts"}));

    const XlsxSheet &teksten = *workbook.findSheet("Teksten");
    EXPECT_EQ(cellsOf(teksten.rows()[0]),
              QStringList({"Sleutel", "Groep", "Omschrijving", "Standaardtekst", "Tekst"}));
    // One header row plus one row per definition: texts without an override are exported too.
    EXPECT_EQ(teksten.rowCount(), 1 + tekstDefinities());
    EXPECT_EQ(teksten.rows()[1][0].toText(), sleutel);
    EXPECT_EQ(teksten.rows()[1][4].toText(), "Eigen tekst {pagina}");

    const XlsxSheet &opmaak = *workbook.findSheet("Opmaak");
    // One header, three colours, eleven numbers and two choices make 17 rows. So colours sit at
    // index 1 to 3, numbers at 4 to 14 and choices at 15 and 16, which the indexes below rely on.
    ASSERT_EQ(opmaak.rowCount(), 1 + 3 + 11 + 2);
    EXPECT_EQ(cellsOf(opmaak.rows()[1]), QStringList({"accentKleur", "Kleur paginatitels", "#1976D2"}));
    // Only the first two cells are compared as text; the value is checked as a number right after,
    // independent of how a size is formatted.
    EXPECT_EQ(cellsOf(opmaak.rows()[4]).mid(0, 2),
              QStringList({"sectieTitelGrootte", "Lettergrootte paginatitel (pt) (12\u201328)"}));
    EXPECT_TRUE(opmaak.rows()[4][2].isNumber());
    EXPECT_EQ(opmaak.rows()[4][2].numberValue(), 18);
    EXPECT_EQ(cellsOf(opmaak.rows()[11]),
              QStringList({"constateringenMetFoto", "Constateringen met foto (1\u20134)", "2"}));
    EXPECT_TRUE(opmaak.rows()[11][2].isNumber());
    EXPECT_EQ(cellsOf(opmaak.rows()[15]),
              QStringList({"logoUitlijning", "Plaats logo (links, midden, rechts)", "rechts"}));
    EXPECT_EQ(cellsOf(opmaak.rows()[16]), QStringList({"paginanummers", "Paginanummers (Ja/Nee)", "Nee"}));

    const XlsxSheet &onderdelen = *workbook.findSheet("Onderdelen");
    // A header and fourteen sections.
    EXPECT_EQ(onderdelen.rowCount(), 15);
    EXPECT_EQ(cellsOf(onderdelen.rows()[7]), QStringList({"zonnestroom", "Zonnestroom-installaties", "Ja"}));

    const XlsxSheet &layouts = *workbook.findSheet("Layouts");
    // A header and twenty rows, one for each block of each layout.
    ASSERT_EQ(layouts.rowCount(), 21);
    const PdfLayoutDef &constatering = *pdfLayout("constatering");
    // Finds the first row of constatering: start at 1 to skip the header and add the block count
    // of every layout that comes before it. With earlier layouts of 3 and 4 blocks, for example,
    // it would be row 8.
    int row = 1;
    for (const PdfLayoutDef &layout : pdfLayouts()) {
        // Compares addresses, not keys, so pdfLayout() has to return a pointer into the same list
        // that pdfLayouts() walks. Otherwise the loop would run to the end and leave row past the
        // last one.
        if (&layout == &constatering)
            break;
        row += int(layout.blokken().size());
    }
    // The first "Nee" is the free-layout column: storing a position does not by itself make the
    // layout free. The last "Nee" is the block's own visibility, stored as false above.
    EXPECT_EQ(cellsOf(layouts.rows()[row]),
              QStringList({"constatering", constatering.blokken()[0].sleutel(),
                           constatering.titel() + " \u2013 " + constatering.blokken()[0].label(), "Nee",
                           "0.25", "0.5", "0.3", "0.2", "Nee"}));
    EXPECT_EQ(workbook.findSheet("Titelpagina layout")->rows()[0][0].toText(), "Element");

    // openpyxl reads the same five sheets, sizes as reals and counts as integers.
    QProcess python;
    // The path follows the -c script and so arrives as sys.argv[1]. Spreadsheet rows count from 1,
    // so C5, C12 and C2 are indexes 4, 11 and 1 above. The == accepts both 18 and 18.0, while repr
    // would print 2.0 if the count came back as a float.
    python.start("/usr/bin/python3", {"-c",
                                      "import sys, openpyxl\n"
                                      "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                      "print(wb.sheetnames)\n"
                                      "ws = wb['Opmaak']\n"
                                      "print(ws['C5'].value == 18, repr(ws['C12'].value), ws['C2'].value)\n",
                                      path});
    // Also false when the interpreter could not be started, so a machine without it fails here and
    // not on the output comparison.
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()),
              "['Teksten', 'Opmaak', 'Onderdelen', 'Titelpagina layout', 'Layouts']\nTrue 2 #1976D2\n")
        << python.readAllStandardError().toStdString();
}

TEST(PdfOpmaakExportServiceTest, AnUnchangedRoundTripChangesNothingAndEmptiedTextsRemoveOverrides)
{
    Fixture f;
    const std::vector<PdfTekstDef> &eerste = pdfTekstGroepen().front().definities();
    f.db.stores().reportSettings().savePdfTekst(eerste[0].sleutel(), "Aangepast");
    // A fractional margin and page numbers switched on, so the round trip has to carry a decimal
    // and a yes/no value.
    const PdfOpmaak opmaak =
        f.db.stores().reportSettings().getPdfOpmaak().copyWith({.marge = 30.5, .paginanummers = true});
    f.db.stores().reportSettings().savePdfOpmaak(opmaak);
    const TitlePage titel = f.db.stores().reportSettings().getTitlePageLayout();

    PdfOpmaakExportService service(f.db);
    const QString path = service.generateExcel();
    const PdfOpmaakImportResultaat same = service.importExcel(path);
    // A text equal to the stored one does not count as changed, although its row was read.
    EXPECT_EQ(same.tekstenGewijzigd, 0);
    // Tells that the workbook held layout settings to store, not that any of them differ: here
    // they are the same and the flag is still true.
    EXPECT_TRUE(same.opmaakBijgewerkt);
    // The same settings; the section order is now written out in full.
    EXPECT_EQ(f.db.stores().reportSettings().getPdfOpmaak(),
              opmaak.copyWith({.onderdelen = opmaak.volgorde()}));
    EXPECT_EQ(f.db.stores().reportSettings().getTitlePageLayout().toMap(), titel.toMap());
    EXPECT_EQ(f.db.stores().reportSettings().getPdfTeksten().aangepast().value(eerste[0].sleutel()),
              "Aangepast");

    // Emptied cells: the override goes and counts; a text without override counts for nothing.
    const XlsxWorkbook emptied = workbookOf(
        {{"Teksten", {{"Sleutel", "Tekst"}, {eerste[0].sleutel(), ""}, {eerste[1].sleutel(), QString()}}}});
    // This workbook has one sheet with two of the five exported columns. That is enough, since
    // columns are found by their header and absent sheets are skipped.
    const PdfOpmaakImportResultaat result = service.importExcel(f.write("leeg.xlsx", emptied));
    // Only the first key had an override to remove. The second cell is empty as well, but there
    // was nothing stored for it.
    EXPECT_EQ(result.tekstenGewijzigd, 1);
    EXPECT_FALSE(result.opmaakBijgewerkt);
    EXPECT_TRUE(f.db.stores().reportSettings().getPdfTeksten().aangepast().isEmpty());
}

TEST(PdfOpmaakExportServiceTest, ReadingTheSheets)
{
    // Hides bijlagen beforehand, so the sections part below can show that a row makes it visible
    // again.
    const PdfOpmaak huidig = PdfOpmaak().copyWith({.verborgen = QStringList{"bijlagen"}});
    const TitlePage titel(0);
    // Every call starts from the same huidig and titel, so results do not build up from one
    // workbook to the next. leesWerkboek is static and gets the current values as arguments, so no
    // database is needed here.
    auto lees = [&](const QList<std::pair<QString, QList<QStringList>>> &sheets) {
        return PdfOpmaakExportService::leesWerkboek(workbookOf(sheets), huidig, titel);
    };
    const QStringList kop{"Instelling", "Omschrijving", "Waarde"};

    const PdfOpmaakImport getallen = lees({{"Opmaak",
                                            {kop,
                                             {"marge", "", "10"},
                                             {"constateringenMetFoto", "", "2,6"},
                                             {"constateringenZonderFoto", "", "-3,5"},
                                             {"tekstGrootte", "", "1e999"},
                                             {"tabelGrootte", "", "nan"},
                                             {"logoHoogte", "", "inf"},
                                             {"labelBreedte", "", " +1.5e2 "},
                                             {"accentKleur", "", "1976d2"},
                                             {"tabelkopKleur", "", "#00FF00AA"},
                                             {"meldingKleur", "", " #abcdef"},
                                             {"logoUitlijning", "", "Midden"},
                                             {"paginanummers", "", "waar"}}}});
    ASSERT_TRUE(getallen.opmaak);
    // 10 lies below the range and is raised to its lower bound, 20, rather than rejected.
    EXPECT_EQ(getallen.opmaak->marge(), 20);
    // A decimal comma is accepted and counts are rounded: "2,6" is read as 2.6 and becomes 3.
    EXPECT_EQ(getallen.opmaak->constateringenMetFoto(), 3);
    // A negative count ends at the lower bound, 1.
    EXPECT_EQ(getallen.opmaak->constateringenZonderFoto(), 1);
    // 1e999 is too large for a double, yet it is treated as a very large number and limited to the
    // upper bound, 14. The literal words "nan" and "inf" are not numbers here and leave the
    // current value in place.
    EXPECT_EQ(getallen.opmaak->tekstGrootte(), 14);
    EXPECT_EQ(getallen.opmaak->tabelGrootte(), huidig.tabelGrootte());
    EXPECT_EQ(getallen.opmaak->logoHoogte(), huidig.logoHoogte());
    // Surrounding blanks, a plus sign and an exponent are all accepted: " +1.5e2 " is 150.
    EXPECT_EQ(getallen.opmaak->labelBreedte(), 150);
    // The # is optional and so is upper case; the alpha byte is filled in as FF.
    EXPECT_EQ(getallen.opmaak->accentKleur(), 0xFF1976D2u);
    // Eight digits are not read as a colour with alpha; the cell is ignored and the current colour
    // stays.
    EXPECT_EQ(getallen.opmaak->tabelkopKleur(), huidig.tabelkopKleur());
    EXPECT_EQ(getallen.opmaak->meldingKleur(), 0xFFABCDEFu);
    // The word is matched without regard to case.
    EXPECT_EQ(getallen.opmaak->logoUitlijning(), PdfLogoUitlijning::midden);
    EXPECT_TRUE(getallen.opmaak->paginanummers());

    // A leading blank in the alignment, a word outside both lists, headers in capitals and other order.
    const PdfOpmaakImport koppen = lees({{"Opmaak",
                                          {{" WAARDE ", "INSTELLING"},
                                           {" links", "logoUitlijning"},
                                           {"misschien", "paginanummers"},
                                           {"1976D2", "AccentKleur"}}}});
    ASSERT_TRUE(koppen.opmaak);
    // Unlike the header " WAARDE " and the colours, the alignment word is not trimmed, so " links"
    // is not recognised and the current value stays.
    EXPECT_EQ(koppen.opmaak->logoUitlijning(), huidig.logoUitlijning());
    EXPECT_EQ(koppen.opmaak->paginanummers(), huidig.paginanummers());
    EXPECT_EQ(koppen.opmaak->accentKleur(), huidig.accentKleur()); // keys match exactly

    // A sheet with only a header, or with rows that have no key, gives no settings at all. A row
    // with an unknown key does give a result, even though that key sets nothing.
    EXPECT_FALSE(lees({{"Opmaak", {kop}}}).opmaak);
    EXPECT_FALSE(lees({{"Opmaak", {kop, {"", "", "12"}}}}).opmaak);
    EXPECT_TRUE(lees({{"Opmaak", {kop, {"onbekend", "", "12"}}}}).opmaak);

    // Sections: a partial list in its order, the rest placed by the layout's own rule.
    const PdfOpmaakImport onderdelen = lees({{"Onderdelen",
                                              {{"Sleutel", "Zichtbaar"},
                                               {"bijlagen", "waar"},
                                               {"inleiding", "0"},
                                               {"Titelpagina", "Nee"},
                                               {"eindbeoordeling", "soms"}}}});
    ASSERT_TRUE(onderdelen.opmaak);
    // Only the first three are checked. The listed sections keep their order from the sheet, and
    // titelpagina comes before them although its row is spelled with a capital and stands third.
    EXPECT_EQ(onderdelen.opmaak->volgorde().mid(0, 3), QStringList({"titelpagina", "bijlagen", "inleiding"}));
    EXPECT_TRUE(onderdelen.opmaak->toont("bijlagen"));
    // "0" is read as no, just as "waar" is read as yes for bijlagen.
    EXPECT_FALSE(onderdelen.opmaak->toont("inleiding"));
    EXPECT_TRUE(onderdelen.opmaak->toont("titelpagina"));
    // "soms" is neither yes nor no, so the section stays visible.
    EXPECT_TRUE(onderdelen.opmaak->toont("eindbeoordeling"));

    // Layouts: clamps, "Vrije layout" from a row with an empty X, default rows removing stored positions.
    const PdfLayoutDef &layout = *pdfLayout("melding_p1");
    const PdfBlokDef &eerste = layout.blokken()[0];
    const PdfBlokDef &tweede = layout.blokken()[1];
    // Both blocks start with a stored position, so the result can show one being replaced and the
    // other being removed.
    const PdfOpmaak metPosities =
        huidig.metPositie("melding_p1", eerste.sleutel(), PdfBlokPositie(0.1, 0.1, 0.1, 0.1))
            .metPositie("melding_p1", tweede.sleutel(), PdfBlokPositie(0.2, 0.2, 0.2, 0.2));
    const PdfBlokPositie d = tweede.standaard();
    const QStringList layoutKop{"Layout", "Blok", "Vrije layout", "X", "Y", "Breedte", "Hoogte", "Zichtbaar"};
    // Defaults are written with 17 significant digits, enough to get the same double back. With
    // fewer, a default row could come back slightly different and be kept as a position of its
    // own.
    const PdfOpmaakImport layouts = PdfOpmaakExportService::leesWerkboek(
        workbookOf({{"Layouts",
                     {layoutKop,
                      {"melding_p1", eerste.sleutel(), "ja", "1,5", "0.5", "0", "0.4", ""},
                      {"melding_p1", tweede.sleutel(), "", QString::number(d.x(), 'g', 17),
                       QString::number(d.y(), 'g', 17), QString::number(d.w(), 'g', 17),
                       QString::number(d.h(), 'g', 17), d.zichtbaar() ? "Ja" : "Nee"},
                      {"onbekend", eerste.sleutel(), "ja", "0.5", "0.5", "0.5", "0.5", "Ja"},
                      {"melding_p1", "onbekend", "nee", "0.5", "0.5", "0.5", "0.5", "Ja"},
                      {"constatering", pdfLayout("constatering")->blokken()[0].sleutel(), "ja", "", "0.5",
                       "0.5", "0.5", "Ja"}}}}),
        metPosities, titel);
    ASSERT_TRUE(layouts.opmaak);
    // "1,5" is limited to 1 and a width of 0 is raised to 0.01, so a block never loses its width.
    // An empty visibility cell gives visible.
    EXPECT_EQ(layouts.opmaak->positie("melding_p1", eerste.sleutel()),
              PdfBlokPositie(1, 0.5, 0.01, 0.4, true));
    EXPECT_EQ(layouts.opmaak->positie("melding_p1", tweede.sleutel()), d);
    // Only the first block is left: the second equals its default and is dropped instead of
    // stored, and the unknown block adds nothing.
    EXPECT_EQ(layouts.opmaak->blokPosities().find("melding_p1")->size(), 1);
    // The "ja" of the first row stands: the empty cell in the second row and the "nee" on the
    // unknown block do not undo it.
    EXPECT_TRUE(layouts.opmaak->isVrij("melding_p1"));
    // The two columns are read separately: the row with the empty X still makes constatering free,
    // but without a full set of coordinates it stores no position.
    EXPECT_TRUE(layouts.opmaak->isVrij("constatering"));
    EXPECT_FALSE(layouts.opmaak->blokPosities().contains("constatering"));

    // An emptied layout disappears from the stored positions.
    const PdfOpmaakImport terug = PdfOpmaakExportService::leesWerkboek(
        workbookOf({{"Layouts",
                     {layoutKop,
                      {"melding_p1", eerste.sleutel(), "", QString::number(eerste.standaard().x(), 'g', 17),
                       QString::number(eerste.standaard().y(), 'g', 17),
                       QString::number(eerste.standaard().w(), 'g', 17),
                       QString::number(eerste.standaard().h(), 'g', 17),
                       eerste.standaard().zichtbaar() ? "Ja" : "Nee"}}}}),
        huidig.metPositie("melding_p1", eerste.sleutel(), PdfBlokPositie(0.1, 0.1, 0.1, 0.1)), titel);
    ASSERT_TRUE(terug.opmaak);
    // The layout's own entry has to go too; contains() would still be true if an empty map were
    // left under the key.
    EXPECT_FALSE(terug.opmaak->blokPosities().contains("melding_p1"));

    // Texts: known keys only, exact; a later row replaces the earlier; first-appearance order.
    const QString a = pdfTekstGroepen().front().definities()[0].sleutel();
    const QString b = pdfTekstGroepen().front().definities()[1].sleutel();
    const PdfOpmaakImport teksten =
        lees({{"Teksten",
               {{"TEKST", "sleutel"}, {"x", b}, {"y", a}, {"z", b}, {"w", " " + a}, {"v", "onbekend"}}}});
    // The key with a leading blank and the unknown key are both dropped. b appears first and keeps
    // that place, even though its value comes from the third row.
    EXPECT_EQ(teksten.teksten.keys(), QStringList({b, a}));
    EXPECT_EQ(teksten.teksten.value(b), "z");
    // Without their sheets the settings and title page are absent rather than filled with
    // defaults, so a caller can tell "not in the workbook" from "set to the default".
    EXPECT_FALSE(teksten.opmaak);
    EXPECT_FALSE(teksten.titelpagina);
}

TEST(PdfOpmaakExportServiceTest, AFileThatIsNoWorkbookStoresNothing)
{
    Fixture f;
    QFile file(f.env.filePath("geen.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("geen werkmap");
    // Closed explicitly because the file object stays in scope: the buffered bytes have to be on
    // disk before the importer opens the path.
    file.close();
    const PdfOpmaak voor = f.db.stores().reportSettings().getPdfOpmaak();
    EXPECT_THROW(PdfOpmaakExportService(f.db).importExcel(file.fileName()), AppException);
    EXPECT_EQ(f.db.stores().reportSettings().getPdfOpmaak(), voor);
    EXPECT_TRUE(f.db.stores().reportSettings().getPdfTeksten().aangepast().isEmpty());
}

TEST(HexKleurTest, WrittenAndRead)
{
    EXPECT_EQ(hexKleur(0xFF1976D2u), "#1976D2");
    // The alpha byte is left out and each part is padded to two digits, so 0x00000A0B becomes
    // #000A0B.
    EXPECT_EQ(hexKleur(0x00000A0Bu), "#000A0B");
    // Blanks around the text are ignored, but one inside makes it invalid. A single # is accepted
    // anywhere, as in "12#3456", while "##123456" is refused. What remains has to be exactly six
    // digits.
    const struct
    {
        const char *text;
        std::optional<quint32> kleur;
    } cases[] = {{"1976d2", 0xFF1976D2u},  {"#1976D2", 0xFF1976D2u},    {" #abcdef ", 0xFFABCDEFu},
                 {"12#3456", 0xFF123456u}, {"#1976D2FF", std::nullopt}, {"#19 76D2", std::nullopt},
                 {"", std::nullopt},       {"##123456", std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(leesHexKleur(QString(c.text)), c.kleur) << c.text;
    EXPECT_EQ(leesHexKleur(std::nullopt), std::nullopt);
}
