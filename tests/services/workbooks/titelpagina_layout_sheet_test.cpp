// The title-page layout sheet: written and read back through .xlsx bytes, and every way a sheet can
// apply a block, apply nothing, or be passed over row by row.
#include "models/title_page.h"
#include "services/workbooks/titelpagina_layout_sheet.h"
#include "services/readers/xlsx_workbook.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const QString kSheet = QStringLiteral("Titelpagina layout");

// A cell from a test value: a QString is text, an int an integer cell, a double a real cell and
// nullptr an empty cell.
struct Cell
{
    Cell(const char *text) : cell(SheetCell::text(QString::fromUtf8(text))) {}
    Cell(const QString &text) : cell(SheetCell::text(text)) {}
    Cell(int value) : cell(SheetCell::integer(value)) {}
    Cell(double value) : cell(SheetCell::real(value)) {}
    Cell(std::nullptr_t) {}
    SheetCell cell;
};

XlsxWorkbook workbookWith(const std::vector<std::vector<Cell>> &rows, const QString &name = kSheet)
{
    XlsxWorkbook workbook;
    XlsxSheet &sheet = workbook.sheet(name);
    for (const auto &row : rows) {
        SheetRow cells;
        for (const Cell &c : row)
            cells.append(c.cell);
        sheet.appendRow(cells);
    }
    return workbook;
}

// A layout whose texts are set, to show that only geometry is replaced.
TitlePage givenLayout()
{
    TitlePageChanges c;
    c.title = QStringLiteral("Rapport");
    c.photoPath = QStringLiteral("/tmp/foto.jpg");
    c.showZadurLogo = false;
    return TitlePage(7, 3).copyWith(c);
}

std::array<double, 4> photo(const TitlePage &p)
{
    return {p.photoX(), p.photoY(), p.photoW(), p.photoH()};
}

} // namespace

TEST(TitelpaginaLayoutSheetTest, WrittenSheetReadsBackThroughXlsxBytes)
{
    TitlePageChanges c;
    c.titleX = 0.1;
    c.titleY = 0.2;
    c.titleW = 0.3;
    c.titleH = 0.4;
    c.logoX = 0.9;
    c.logoH = 0.05;
    c.addressNameY = 0.66;
    const TitlePage source = TitlePage(0).copyWith(c);

    XlsxWorkbook out;
    schrijfTitelpaginaLayout(out, source);
    out.deleteSheet(XlsxWorkbook::defaultSheetName);
    const XlsxWorkbook in = XlsxWorkbook::decode(out.encode());
    ASSERT_EQ(in.sheetNames(), QStringList{kSheet});
    const XlsxSheet &sheet = *in.findSheet(kSheet);
    ASSERT_EQ(sheet.rowCount(), 9);
    EXPECT_EQ(sheet.cell(0, 0).textValue(), "Element");
    EXPECT_EQ(sheet.cell(0, 3).textValue(), "Breedte");
    EXPECT_EQ(sheet.cell(0, 4).textValue(), "Hoogte");
    const QStringList names = {"Titel",          "Subtitel",          "Foto",
                               "Inspectiedatum", "Identificatiecode", "Projectnummer",
                               "Inspectieadres", "Logo (ZADUR)"};
    for (int r = 1; r <= 8; ++r)
        EXPECT_EQ(sheet.cell(r, 0).textValue(), names[r - 1]) << r;
    EXPECT_EQ(sheet.cell(1, 1).numberValue(), 0.1);
    EXPECT_EQ(sheet.cell(8, 4).numberValue(), 0.05);

    // Read onto the built-in layout, it gives the written geometry and keeps the other fields.
    const std::optional<TitlePage> read = leesTitelpaginaLayout(in, givenLayout());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->titleX(), 0.1);
    EXPECT_EQ(read->titleH(), 0.4);
    EXPECT_EQ(read->logoX(), 0.9);
    EXPECT_EQ(read->logoH(), 0.05);
    EXPECT_EQ(read->addressNameY(), 0.66);
    EXPECT_EQ(read->title(), "Rapport");
    EXPECT_EQ(read->photoPath(), "/tmp/foto.jpg");
    EXPECT_FALSE(read->showZadurLogo());
    EXPECT_EQ(read->id(), 3);
    EXPECT_EQ(read->inspectionId(), 7);
}

TEST(TitelpaginaLayoutSheetTest, SheetsThatApplyNothingGiveNone)
{
    const std::vector<std::pair<const char *, XlsxWorkbook>> cases = {
        {"no such sheet",
         workbookWith({{"Element", "X", "Y", "Breedte", "Hoogte"}, {"Foto", 1, 1, 1, 1}}, "Blad1")},
        {"empty sheet", workbookWith({})},
        {"header only", workbookWith({{"Element", "X", "Y", "Breedte", "Hoogte"}})},
        {"no Element column", workbookWith({{"Blok", "X", "Y", "Breedte", "Hoogte"}, {"Foto", 1, 1, 1, 1}})},
        {"unknown element", workbookWith({{"Element", "X", "Y", "Breedte", "Hoogte"}, {"Logo", 1, 1, 1, 1}})},
        {"a missing value",
         workbookWith({{"Element", "X", "Y", "Breedte", "Hoogte"}, {"Foto", 1, 1, nullptr, 1}})},
        {"a short row", workbookWith({{"Element", "X", "Y", "Breedte", "Hoogte"}, {"Foto", 1, 1}})},
        {"a missing column", workbookWith({{"Element", "X", "Y", "Breedte"}, {"Foto", 1, 1, 1}})},
        {"no number", workbookWith({{"Element", "X", "Y", "Breedte", "Hoogte"}, {"Foto", 1, "half", 1, 1}})},
        {"not finite", workbookWith({{"Element", "X", "Y", "Breedte", "Hoogte"},
                                     {"Foto", "inf", 1, 1, 1},
                                     {"Titel", 1, "nan", 1, 1},
                                     {"Subtitel", 1, 1, std::numeric_limits<double>::infinity(), 1}})},
        {"element column beyond the row",
         workbookWith({{"X", "Y", "Breedte", "Hoogte", nullptr, "Element"}, {0.1, 0.1, 0.1, 0.1}})},
        {"empty element", workbookWith({{"Element", "X", "Y", "Breedte", "Hoogte"}, {nullptr, 1, 1, 1, 1}})},
    };
    for (const auto &[name, workbook] : cases)
        EXPECT_FALSE(leesTitelpaginaLayout(workbook, givenLayout())) << name;
}

TEST(TitelpaginaLayoutSheetTest, RowsApplyWholeWithLooseNamesHeadersAndNumbers)
{
    const TitlePage given = givenLayout();
    // Columns in another order, headers in any case with blanks, an extra column; names in any
    // case with blanks; a text with a decimal comma, an integer cell, values outside 0..1.
    const XlsxWorkbook workbook = workbookWith({
        {" hoogte ", "Opmerking", "BREEDTE", "y", " ELEMENT", "X"},
        {0.25, "extra", " 0,5 ", 1, "  foto ", -0.5},
        {1.5, nullptr, 0.2, 0.3, "TITEL", 0.4},
        {0.9, nullptr, nullptr, 0.3, "subtitel", 0.4}, // no width: the whole row is passed over
        {0.11, nullptr, 0.12, 0.13, "Titel", 0.14},    // a later row for a block wins
    });
    const std::optional<TitlePage> read = leesTitelpaginaLayout(workbook, given);
    ASSERT_TRUE(read);
    EXPECT_EQ(photo(*read), (std::array<double, 4>{-0.5, 1.0, 0.5, 0.25}));
    EXPECT_EQ(read->titleX(), 0.14);
    EXPECT_EQ(read->titleY(), 0.13);
    EXPECT_EQ(read->titleW(), 0.12);
    EXPECT_EQ(read->titleH(), 0.11);
    EXPECT_EQ(read->subtitleX(), given.subtitleX());
    EXPECT_EQ(read->subtitleH(), given.subtitleH());
    EXPECT_EQ(read->logoX(), given.logoX());
}

TEST(TitelpaginaLayoutSheetTest, OnlyThePhotoBlockChangesWhenOnlyItIsGiven)
{
    const TitlePage given = givenLayout();
    const std::optional<TitlePage> read = leesTitelpaginaLayout(
        workbookWith({{"Element", "X", "Y", "Breedte", "Hoogte"}, {"Foto", 0.4, 0.45, 0.5, 0.3}}), given);
    ASSERT_TRUE(read);
    EXPECT_EQ(photo(*read), (std::array<double, 4>{0.4, 0.45, 0.5, 0.3}));
    RowMap expected = given.toMap();
    RowMap actual = read->toMap();
    for (const char *column : {"photo_x", "photo_y", "photo_w", "photo_h"}) {
        expected.remove(QString::fromLatin1(column));
        actual.remove(QString::fromLatin1(column));
    }
    EXPECT_EQ(actual, expected);
}
