/*
 * Checks a workbook reader and writer against each other and against files from elsewhere.
 * Fixtures and freshly encoded bytes go through decode, and the result is compared as JSON, so
 * that one comparison covers sheet names, row widths, gaps and values. Broken, cut or oversized
 * archives have to end in a FormatException whose Dutch text is checked where the cause is known.
 * On the writing side the tests cover padding, number notation under another locale and the
 * largest values a cell takes. One shared sample workbook is read back both by this reader and by
 * LibreOffice.
 */
#include "services/readers/xlsx_workbook.h"

#include "support/qt_print.h"
#include "support/sheet_json.h"
#include "utils/errors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <zip.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Builds one JSON object with the sheet name as key and the rows as value. Two sheets of the same
// name would fall together, the later one replacing the earlier, so a comparison through this
// function cannot show a duplicate name.
Json workbookJson(const XlsxWorkbook &workbook)
{
    Json out = Json::object();
    for (const XlsxSheet &sheet : workbook.sheets())
        out[sheet.name().toStdString()] = sheetRowsJson(sheet.rows());
    return out;
}

// Makes a file name usable as a GoogleTest parameter name, which may hold ASCII letters, digits
// and underscores: "damaged_bad_xml.xlsx" becomes "damaged_bad_xml_xlsx". Names that differ in
// punctuation alone would become equal, and GoogleTest demands unique ones.
std::string testName(const char *file)
{
    std::string name = file;
    // The cast matters for bytes above 127: where char is signed they are negative, and isalnum is
    // undefined for negative values other than EOF.
    for (char &c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// The expected rows also fix the shape of the result: a blank row between used rows stays as a row
// of nulls, short rows are filled up to the widest one, and a sheet without cells gives an empty
// array, not a row of nulls.
TEST(XlsxWorkbookTest, ReadsAWorkbookOfTheUsualWriter)
{
    // Dates are numbers with a date style: their serial number, here an integer.
    EXPECT_EQ(workbookJson(XlsxWorkbook::decode(sheetFixture(QStringLiteral("openpyxl_workbook.xlsx")))),
              Json::parse(R"({
        "Gegevens": [["Naam", "Aantal", "Waarde", "Datum", "Goed"],
                     ["Groep één Ω", 18, 0.35, 45351, true],
                     ["Tweede", -7, 1.5e-7, null, false],
                     [null, null, null, null, null],
                     [null, "na een lege rij", null, null, null]],
        "Tweede": [[null, null, null], [null, null, "alleen C2"]],
        "Leeg": []})"));
}

TEST(XlsxWorkbookTest, ReadsRichInlineAndFormulaTextsAndTheNumberRule)
{
    // Kept in a variable because findSheet further on returns a pointer, which is used for as long
    // as the cell checks run.
    const XlsxWorkbook workbook = XlsxWorkbook::decode(sheetFixture(QStringLiteral("raw_features.xlsx")));
    // Sheets in the workbook's order, not in the order of their parts; a shared-string index beyond
    // the table gives the empty text; the phonetic run is no part of the text.
    EXPECT_EQ(workbookJson(workbook), Json::parse(R"({
        "Eerste": [["Gewoon", "Vet en gewoon", "Regel 1\r\nRegel 2", "", null, null, null, null],
                   ["Inline", "Inline rijk", "Inline!", 2, "#DIV/0!", null, null, null],
                   [18, 18.0, 1000.0, -0.25, true, false, null, "2024-02-29"],
                   [1, 2, null, null, 5, 6, null, null],
                   [null, null, null, null, null, null, null, null],
                   [null, null, null, null, null, null, null, null],
                   [null, 1e20, null, null, null, null, null, null]],
        "Tweede": [[1]]})"));
    const XlsxSheet *sheet = workbook.findSheet(QStringLiteral("Eerste"));
    ASSERT_NE(sheet, nullptr);
    // The kinds are asked of the cells themselves, as 18 and 18.0 are the same number in a JSON
    // comparison. Row 2 holds both next to each other: column 0 is an Integer, column 1 a Real
    // whose text keeps its ".0".
    EXPECT_EQ(sheet->cell(2, 0).kind(), SheetCell::Kind::Integer);
    EXPECT_EQ(sheet->cell(2, 1).kind(), SheetCell::Kind::Real);
    EXPECT_EQ(sheet->cell(2, 1).toText(), QStringLiteral("18.0"));
    EXPECT_EQ(sheet->cell(2, 4).toText(), QStringLiteral("true"));
    EXPECT_EQ(sheet->columnCount(), 8);
    // Positions outside the sheet, here column 40 of 8 and row 40 of 7, give an empty cell, so
    // callers need no bounds check before asking for one.
    EXPECT_TRUE(sheet->cell(0, 40).isEmpty());
    EXPECT_TRUE(sheet->cell(40, 0).isEmpty());
    // Sheet names are matched with their case: "eerste" does not find "Eerste", and a missing
    // sheet is a null pointer, not an exception.
    EXPECT_EQ(workbook.findSheet(QStringLiteral("eerste")), nullptr);
}

// The rows are written with 1, 2, 0, 0 and 3 cells and come back with 3 cells each, the width set
// by C5. The two empty rows in the middle must survive as well, otherwise C5 would move up to row
// 3.
TEST(XlsxWorkbookTest, EveryRowOfASheetReachesItsHighestUsedColumn)
{
    XlsxWorkbook written;
    XlsxSheet &sheet = written.sheet(QStringLiteral("Rand"));
    sheet.appendRow({SheetCell::text(QStringLiteral("A1"))});
    sheet.appendRow({SheetCell(), SheetCell::text(QStringLiteral("B2"))});
    sheet.appendRow({});
    sheet.appendRow({});
    sheet.appendRow({SheetCell(), SheetCell(), SheetCell::text(QStringLiteral("C5"))});
    // The default sheet was not deleted from the written workbook, which is why the result is
    // looked up by name and not taken as the first sheet.
    const XlsxWorkbook read = XlsxWorkbook::decode(written.encode());
    const XlsxSheet *rand = read.findSheet(QStringLiteral("Rand"));
    ASSERT_NE(rand, nullptr);
    EXPECT_EQ(sheetRowsJson(rand->rows()), Json::parse(R"([["A1", null, null], [null, "B2", null],
        [null, null, null], [null, null, null], [null, null, "C5"]])"));
}

// A1 and one far cell (IV65536 written here, XFD1048576 in the fixture): the far cell is in place
// and every row is as wide as the sheet, but only what the sheet stores takes memory.
TEST(XlsxWorkbookTest, ASheetWithOneFarCellReadsWithoutItsEmptyGrid)
{
    // Pairs the bytes of a workbook with the grid size expected of it, so that the written file
    // and the fixture pass through the same checks.
    struct Case
    {
        QByteArray bytes;
        qsizetype rows;
        qsizetype columns;
    };
    XlsxWorkbook written;
    XlsxSheet &sheet = written.sheet(QStringLiteral("Ver"));
    sheet.appendRow({SheetCell::integer(1)});
    // Adds 65534 empty rows after the first one, which makes 65535; the row appended after the
    // loop is then number 65536.
    for (int r = 1; r < 65535; ++r)
        sheet.appendRow({});
    // Index 255 of a row of 256 cells is column IV, since 9 x 26 + 22 = 256 counted from 1.
    SheetRow last(256);
    last[255] = SheetCell::text(QStringLiteral("laatste"));
    sheet.appendRow(last);
    // Without this the written file would hold two sheets, and the check for exactly one sheet
    // would stop the test.
    written.deleteSheet(XlsxWorkbook::defaultSheetName);
    for (const Case &c : {Case{written.encode(), 65536, 256},
                          Case{sheetFixture(QStringLiteral("raw_far_cell.xlsx")), 1048576, 16384}}) {
        const XlsxWorkbook read = XlsxWorkbook::decode(c.bytes);
        ASSERT_EQ(read.sheets().size(), 1u);
        const XlsxSheet &far = read.sheets().front();
        ASSERT_EQ(far.rowCount(), c.rows);
        // Counts the cells that take memory, apart from the width a row reports. The bound leaves
        // room for A1 and one fully stored last row: 1 + 16384 for the fixture, against a grid of
        // 1048576 x 16384 = 17179869184 cells.
        qsizetype stored = 0;
        for (const SheetRow &row : far.rows()) {
            ASSERT_EQ(row.size(), c.columns);
            stored += row.storedCount();
        }
        EXPECT_LE(stored, 1 + c.columns);
        EXPECT_EQ(far.cell(0, 0), SheetCell::integer(1));
        EXPECT_EQ(far.cell(int(c.rows - 1), int(c.columns - 1)), SheetCell::text(QStringLiteral("laatste")));
        // Row 40000, column 100 lies inside both grids but between the two filled cells, so this
        // reads a position that has a place in the sheet and no stored value.
        EXPECT_TRUE(far.cell(40000, 100).isEmpty());
        EXPECT_EQ(far.columnCount(), c.columns);
    }
}

// A fixture with the text its error must start with. Both members point to string literals, so the
// cases can be copied freely by GoogleTest.
struct FailureCase
{
    const char *file;
    const char *message;
};

// Adds nothing to the GoogleTest base; it exists so that TEST_P and the instantiation below have a
// common suite to refer to.
class XlsxDamagedTest : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(XlsxDamagedTest, FailsWithAClearMessage)
{
    const QByteArray bytes = sheetFixture(QString::fromUtf8(GetParam().file));
    // An empty byte array is no ZIP archive either. Without this check a fixture that could not be
    // found might pass as one of the damaged archives.
    ASSERT_FALSE(bytes.isEmpty());
    try {
        XlsxWorkbook::decode(bytes);
        FAIL() << "no error";
    } catch (const FormatException &e) {
        // Compared as a prefix, so a case may leave out the tail of a message. An exception of
        // another type is not caught here and is reported by GoogleTest as a failure.
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(GetParam().message)))
            << e.message().toStdString();
    }
}

// A new damaged file needs a line here and nothing else; the function at the end derives the name
// of the test from the file name, so that a failing case can be recognised in the output.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, XlsxDamagedTest,
    ::testing::Values(
        FailureCase{"damaged_truncated.xlsx", "Geen geldig .xlsx-bestand: Geen geldig ZIP-archief"},
        FailureCase{"damaged_wrong_magic.xlsx", "Geen geldig .xlsx-bestand: Geen geldig ZIP-archief"},
        FailureCase{"damaged_no_workbook.xlsx",
                    "Geen geldig .xlsx-bestand: onderdeel xl/elders.xml ontbreekt"},
        // Entity declarations, internal or external, are never expanded: a DTD is refused.
        FailureCase{"damaged_entities.xlsx", "Geen geldig .xlsx-bestand: xl/sharedStrings.xml bevat een DTD"},
        FailureCase{"damaged_external_entity.xlsx",
                    "Geen geldig .xlsx-bestand: xl/sharedStrings.xml bevat een DTD"},
        FailureCase{"damaged_too_many_cells.xlsx", "Werkmap te groot: meer dan 5.000.000 cellen"},
        FailureCase{"damaged_too_many_strings.xlsx",
                    "Geen geldig .xlsx-bestand: meer dan 1000000 gedeelde teksten"},
        FailureCase{"damaged_bad_reference.xlsx",
                    "Geen geldig .xlsx-bestand: ongeldige celverwijzing \"A0\""},
        FailureCase{"damaged_bad_xml.xlsx", "Geen geldig .xlsx-bestand: onleesbare XML in xl/sheet1.xml"}),
    [](const auto &info) { return testName(info.param.file); });

// An entry that inflates beyond the limit is refused before it is read whole.
TEST(XlsxWorkbookTest, RefusesAPartThatInflatesBeyondTheLimit)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("bom.xlsx")).toUtf8();
    // The buffer is 129 MiB of spaces, not of zero bytes. Such uniform data deflates to a small
    // fraction, which the check that the file stays under 1 MiB confirms: the refusal must come
    // from the inflated size, not from the size of the file.
    const QByteArray zeros(129 * 1024 * 1024, ' ');
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    // The last argument 0 means that libzip neither copies nor frees the data. It is read during
    // zip_close, so the buffer has to live until then.
    zip_source_t *source = zip_source_buffer(archive, zeros.constData(), zip_uint64_t(zeros.size()), 0);
    ASSERT_GE(zip_file_add(archive, "xl/workbook.xml", source, 0), 0);
    // libzip compresses and writes the file at this point; before it there is nothing on disk to
    // read back.
    ASSERT_EQ(zip_close(archive), 0);
    QFile file(QString::fromUtf8(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_LT(bytes.size(), 1024 * 1024);
    try {
        // The archive holds this one part and nothing else a workbook needs, yet the error has to
        // name its size and not a missing part.
        XlsxWorkbook::decode(bytes);
        FAIL() << "no error";
    } catch (const FormatException &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("xl/workbook.xml van het ZIP-archief is groter dan")))
            << e.message().toStdString();
    }
}

// Writes an archive of XML entries, each an element holding blanks, of about the given size.
QByteArray blankArchive(const QString &path, const QStringList &names, qsizetype size)
{
    // One buffer serves as the source of each entry and must outlive zip_close, as libzip keeps a
    // pointer to it. The element adds 7 bytes to the given size and makes the content well-formed
    // XML.
    const QByteArray blanks = "<x>" + QByteArray(size, ' ') + "</x>";
    int error = 0;
    zip_t *archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return QByteArray();
    for (const QString &name : names) {
        zip_source_t *source = zip_source_buffer(archive, blanks.constData(), zip_uint64_t(blanks.size()), 0);
        zip_file_add(archive, name.toUtf8().constData(), source, 0);
    }
    // An empty result stands for a failure to create, close or open the archive; the caller
    // asserts that it is not empty.
    if (zip_close(archive) != 0)
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// All parts together may not inflate beyond a limit either, however small each of them is.
TEST(XlsxWorkbookTest, RefusesPartsThatTogetherInflateBeyondTheLimit)
{
    // Three parts of 100 MiB make 300 MiB together, while each one stays under the 129 MiB that
    // the test of a single part uses. The message is matched without a part name, so the order in
    // which the parts are read is left open.
    QTemporaryDir dir;
    QByteArray bytes = blankArchive(dir.filePath(QStringLiteral("veel.xlsx")),
                                    {QStringLiteral("xl/workbook.xml"), QStringLiteral("_rels/.rels"),
                                     QStringLiteral("xl/_rels/workbook.xml.rels")},
                                    100 * 1024 * 1024);
    ASSERT_FALSE(bytes.isEmpty());
    try {
        XlsxWorkbook::decode(bytes);
        FAIL() << "no error";
    } catch (const FormatException &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("is groter dan"))) << e.message().toStdString();
    }
}

// Every cut and many single-byte changes of a good file end in a workbook or a FormatException.
TEST(XlsxWorkbookTest, CutAndChangedFilesNeverBreakTheReader)
{
    for (const char *name : {"raw_features.xlsx", "openpyxl_workbook.xlsx"}) {
        const QByteArray good = sheetFixture(QString::fromUtf8(name));
        ASSERT_FALSE(good.isEmpty());
        // Cuts are taken at lengths 0, 37, 74 and so on below the full size, so empty input is
        // among them. Reaching the end of the loop is the check: a crash or an exception of
        // another type fails the test.
        for (qsizetype cut = 0; cut < good.size(); cut += 37) {
            try {
                XlsxWorkbook::decode(good.left(cut));
            } catch (const FormatException &) {
            }
        }
        // A fixed seed gives the same 300 changes on each run, so a failure can be repeated.
        quint32 seed = 777;
        for (int i = 0; i < 300; ++i) {
            QByteArray changed = good;
            // The generator counts modulo 2^32 through unsigned overflow: 777 becomes 2732865806.
            // Shifted right by 8 that is 10675257, and the remainder by the file size gives the
            // position. The shifts skip the lowest bits, which repeat after a short period in this
            // kind of generator.
            seed = seed * 1103515245u + 12345u;
            const qsizetype at = qsizetype((seed >> 8) % quint32(good.size()));
            seed = seed * 1103515245u + 12345u;
            // Takes bits 16 to 23 of the second draw as the new byte. It may equal the old one, in
            // which case the file is decoded unchanged.
            changed[at] = char(seed >> 16);
            try {
                XlsxWorkbook::decode(changed);
            } catch (const FormatException &) {
            }
        }
    }
}

// Sample content shared by the round trip and the LibreOffice test; it has to stay in step with
// exportLikeJson and with the expected CSV texts. The default sheet is still in the result, so
// both callers delete it before encoding. Each sheet is filled before the next one is requested,
// so no reference is used after the workbook has grown.
XlsxWorkbook exportLikeWorkbook()
{
    XlsxWorkbook workbook;
    XlsxSheet &texts = workbook.sheet(QStringLiteral("Teksten"));
    texts.appendRow({SheetCell::text(QStringLiteral("Sleutel")), SheetCell::text(QStringLiteral("Tekst"))});
    texts.appendRow({SheetCell::text(QStringLiteral("algemeen.paginanummer")),
                     SheetCell::text(QStringLiteral("Pagina {pagina} van {totaal} – één Ω"))});
    texts.appendRow({SheetCell::text(QStringLiteral("leeg")), SheetCell::text(QString())});
    texts.appendRow(
        {SheetCell::text(QStringLiteral("regels")), SheetCell::text(QStringLiteral("a\r\nb\tc"))});
    // The text _x0041_ has the form in which xlsx escapes a character, here "A". The writer must
    // mark it as literal text, or it would come back as "A"; the ampersand and the angle brackets
    // test XML escaping in the same cell.
    texts.appendRow(
        {SheetCell::text(QStringLiteral("code")), SheetCell::text(QStringLiteral("_x0041_ & <b>"))});
    XlsxSheet &layout = workbook.sheet(QStringLiteral("Opmaak"));
    layout.appendRow(
        {SheetCell::text(QStringLiteral("Instelling")), SheetCell::text(QStringLiteral("Waarde"))});
    layout.appendRow({SheetCell::text(QStringLiteral("marge")), SheetCell::real(18.0)});
    layout.appendRow({SheetCell::text(QStringLiteral("tekstGrootte")), SheetCell::real(9.5)});
    layout.appendRow({SheetCell::text(QStringLiteral("constateringenMetFoto")), SheetCell::integer(2)});
    layout.appendRow({SheetCell::text(QStringLiteral("klein")), SheetCell::real(-0.000123)});
    layout.appendRow({SheetCell::text(QStringLiteral("groot")), SheetCell::integer(123456789012345)});
    // Leaves row 7 empty, so that the text in the next row has to land in B8 and not one row
    // higher.
    layout.appendRow({});
    layout.appendRow({SheetCell(), SheetCell::text(QStringLiteral("na een gat"))});
    return workbook;
}

// What exportLikeWorkbook looks like after writing and reading. It differs from the input in three
// ways: the empty text is null, 18.0 is the integer 18, and the empty row is filled to two nulls.
const char *exportLikeJson = R"({
    "Teksten": [["Sleutel", "Tekst"],
                ["algemeen.paginanummer", "Pagina {pagina} van {totaal} – één Ω"],
                ["leeg", null],
                ["regels", "a\r\nb\tc"],
                ["code", "_x0041_ & <b>"]],
    "Opmaak": [["Instelling", "Waarde"],
               ["marge", 18],
               ["tekstGrootte", 9.5],
               ["constateringenMetFoto", 2],
               ["klein", -0.000123],
               ["groot", 123456789012345],
               [null, null],
               [null, "na een gat"]]})";

TEST(XlsxWorkbookTest, ANewWorkbookHoldsTheDefaultSheetAndAddsSheetsAtTheEnd)
{
    XlsxWorkbook workbook;
    EXPECT_EQ(workbook.sheetNames(), QStringList{QStringLiteral("Sheet1")});
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName); // the only sheet stays
    EXPECT_EQ(workbook.sheetNames(), QStringList{QStringLiteral("Sheet1")});
    workbook.sheet(QStringLiteral("B"));
    // Asking for a sheet by an unknown name creates it; the second request for "B" must return the
    // sheet that is already there. The row count of 1 and the unchanged order at the end of this
    // part show both.
    workbook.sheet(QStringLiteral("A")).appendRow({SheetCell::integer(1)});
    workbook.sheet(QStringLiteral("B")).appendRow({SheetCell::integer(2)});
    EXPECT_EQ(workbook.sheetNames(),
              (QStringList{QStringLiteral("Sheet1"), QStringLiteral("B"), QStringLiteral("A")}));
    // Deleting an unknown name changes nothing and raises no error. The default sheet can go now,
    // since other sheets remain.
    workbook.deleteSheet(QStringLiteral("Onbekend"));
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    EXPECT_EQ(workbook.sheetNames(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(workbook.findSheet(QStringLiteral("B"))->rows().size(), 1);

    // A workbook of only the default sheet is written with it.
    const XlsxWorkbook only = XlsxWorkbook::decode(XlsxWorkbook().encode());
    EXPECT_EQ(only.sheetNames(), QStringList{QStringLiteral("Sheet1")});
}

TEST(XlsxWorkbookTest, AWrittenWorkbookReadsBackWithTheSameValuesAndNoDefaultSheet)
{
    XlsxWorkbook workbook = exportLikeWorkbook();
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    const QByteArray bytes = workbook.encode();
    // A ZIP file with entries starts with the letters PK, so this tells a real archive from an
    // empty or plain result before it is decoded.
    ASSERT_TRUE(bytes.startsWith("PK"));
    const XlsxWorkbook back = XlsxWorkbook::decode(bytes);
    EXPECT_EQ(back.sheetNames(), (QStringList{QStringLiteral("Teksten"), QStringLiteral("Opmaak")}));
    // An empty text cell is written as no cell and read back as an empty cell of its padded row;
    // 18.0 comes back as the integer 18.
    EXPECT_EQ(workbookJson(back), Json::parse(exportLikeJson));
    EXPECT_EQ(back.findSheet(QStringLiteral("Opmaak"))->cell(1, 1).kind(), SheetCell::Kind::Integer);
}

// The writer formats numbers with the C library; a locale with a decimal comma must not reach the file.
TEST(XlsxWorkbookTest, WritesNumbersWithAPointUnderADecimalCommaLocale)
{
    // The Dutch locale is compiled into a temporary directory, so the test does not depend on the
    // locales installed on the machine.
    QTemporaryDir dir;
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty())
        GTEST_SKIP() << "localedef is missing";
    // The exit code is not judged here, as it goes into the skip message alone; whether a usable
    // locale came out is decided by newlocale.
    const int rc =
        QProcess::execute(localedef, {QStringLiteral("-i"), QStringLiteral("nl_NL"), QStringLiteral("-f"),
                                      QStringLiteral("UTF-8"), dir.filePath(QStringLiteral("nl_NL.UTF-8"))});
    // glibc looks for locales in LOCPATH. The old value is kept to be put back right after
    // newlocale, before the skip can leave the test; a null value means the variable was not set,
    // which differs from set but empty.
    const QByteArray oldPath = qgetenv("LOCPATH");
    qputenv("LOCPATH", dir.path().toUtf8());
    locale_t dutch = nullptr;
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler glibcKeepsTheLocalePath; // newlocale never frees its copy of LOCPATH
#endif
        dutch = newlocale(LC_NUMERIC_MASK, "nl_NL.UTF-8", nullptr);
    }
    if (oldPath.isNull())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", oldPath);
    if (!dutch)
        GTEST_SKIP() << "no Dutch locale could be made (localedef " << rc << ")";
    // Switches the locale of this thread alone, and of that the number notation, as the locale was
    // made with LC_NUMERIC_MASK.
    const locale_t previous = uselocale(dutch);
    char probe[16];
    // Records how the C library writes a number at this moment. If this does not give "0,5", the
    // locale had no effect and a file with decimal points would prove nothing.
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    XlsxWorkbook workbook;
    workbook.sheet(QStringLiteral("Getallen")).appendRow({SheetCell::real(0.5), SheetCell::real(1234.25)});
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    const QByteArray bytes = workbook.encode();
    // The old locale returns before the assertions, since a failing ASSERT leaves the function at
    // once. It also has to be back before freelocale, as a locale in use may not be freed.
    uselocale(previous);
    freelocale(dutch);
    ASSERT_STREQ(probe, "0,5");
    EXPECT_EQ(workbookJson(XlsxWorkbook::decode(bytes)), Json::parse(R"({"Getallen": [[0.5, 1234.25]]})"));
}

// One value or sheet name that cannot be stored, with a label for the output and the start of the
// expected error.
struct WriteFailure
{
    const char *name;
    QString sheet;
    SheetCell cell;
    const char *message;
};

TEST(XlsxWorkbookTest, RefusesWhatAnXlsxFileCannotHoldInsteadOfDroppingIt)
{
    // The values lie just past a limit where there is one: 32768 characters against 32767, a sheet
    // name of 32 against 31, and 2^53 + 1 = 9007199254740993, the first positive integer that a
    // double cannot represent.
    const std::vector<WriteFailure> cases = {
        {"long text", QStringLiteral("A"), SheetCell::text(QString(32768, u'x')),
         "Tekst te lang voor een cel"},
        {"not finite", QStringLiteral("A"), SheetCell::real(std::nan("")), "Geen eindig getal"},
        {"large integer", QStringLiteral("A"), SheetCell::integer((qint64(1) << 53) + 1),
         "Geheel getal te groot"},
        {"bad sheet name", QStringLiteral("Blad[1]"), SheetCell::integer(1),
         "Ongeldige bladnaam \"Blad[1]\""},
        {"long sheet name", QString(32, u'n'), SheetCell::integer(1), "Ongeldige bladnaam"},
    };
    for (const WriteFailure &c : cases) {
        XlsxWorkbook workbook;
        // Stands outside the try block: the workbook takes the name and the value without
        // complaint, and the refusal is expected from encode. ADD_FAILURE lets the remaining cases
        // run after one that raises no error.
        workbook.sheet(c.sheet).appendRow({c.cell});
        try {
            workbook.encode();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const FormatException &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message)))
                << c.name << ": " << e.message().toStdString();
        }
    }
    // The longest text and the largest integer a cell holds are written whole.
    XlsxWorkbook largest;
    largest.sheet(QStringLiteral("A"))
        .appendRow({SheetCell::text(QString(32767, u'y')), SheetCell::integer(qint64(1) << 53),
                    SheetCell::integer(-(qint64(1) << 53))});
    const XlsxWorkbook back = XlsxWorkbook::decode(largest.encode());
    EXPECT_EQ(back.findSheet(QStringLiteral("A"))->cell(0, 0).textValue().size(), 32767);
    EXPECT_EQ(back.findSheet(QStringLiteral("A"))->cell(0, 1), SheetCell::integer(qint64(1) << 53));
    EXPECT_EQ(back.findSheet(QStringLiteral("A"))->cell(0, 2), SheetCell::integer(-(qint64(1) << 53)));
}

// Gives an empty string for a file that cannot be opened, so a missing CSV shows up as a
// difference from the expected text.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// What the layer writes, a spreadsheet program reads: LibreOffice converts every sheet to CSV.
TEST(XlsxWorkbookTest, LibreOfficeReadsAWrittenWorkbookWithTheSameValues)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QTemporaryDir dir;
    XlsxWorkbook workbook = exportLikeWorkbook();
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    QFile out(dir.filePath(QStringLiteral("werkmap.xlsx")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(workbook.encode());
    // Closing flushes the buffered bytes; LibreOffice opens the file by name in another process
    // and would otherwise find it incomplete.
    out.close();

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A profile of its own inside the temporary directory keeps the run apart from the settings of
    // the user and from a LibreOffice that is already open. The option takes a URL, not a path.
    process.start(
        soffice,
        {QStringLiteral("-env:UserInstallation=") +
             QUrl::fromLocalFile(dir.filePath(QStringLiteral("profiel"))).toString(),
         QStringLiteral("--headless"), QStringLiteral("--convert-to"),
         QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"),
         QStringLiteral("--outdir"), dir.filePath(QStringLiteral("csv")), out.fileName()});
    ASSERT_TRUE(process.waitForFinished(100000)) << process.readAll().toStdString();
    const QString csvDir = dir.filePath(QStringLiteral("csv"));
    // The listing is sorted by name, so "Opmaak" comes first here although it is the second sheet.
    // The part of the names before the dash comes from werkmap.xlsx.
    EXPECT_EQ(QDir(csvDir).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("werkmap-Opmaak.csv"), QStringLiteral("werkmap-Teksten.csv")}))
        << process.readAll().toStdString();
    EXPECT_EQ(readText(csvDir + QStringLiteral("/werkmap-Teksten.csv")),
              QStringLiteral("Sleutel,Tekst\n"
                             "algemeen.paginanummer,Pagina {pagina} van {totaal} – één Ω\n"
                             "leeg,\n"
                             // LibreOffice keeps no carriage return of its own inside a cell.
                             "regels,\"a\nb\tc\"\n"
                             "code,_x0041_ & <b>\n"));
    EXPECT_EQ(readText(csvDir + QStringLiteral("/werkmap-Opmaak.csv")),
              QStringLiteral("Instelling,Waarde\n"
                             "marge,18\n"
                             "tekstGrootte,9.5\n"
                             "constateringenMetFoto,2\n"
                             "klein,-0.000123\n"
                             "groot,123456789012345\n"
                             ",\n"
                             ",na een gat\n"));
}

} // namespace
