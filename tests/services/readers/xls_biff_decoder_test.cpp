#include "services/readers/xls_biff_decoder.h"

#include "support/qt_print.h"
#include "support/sheet_json.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

namespace {

Json decodeJson(const QByteArray &bytes)
{
    Json out = Json::object();
    for (const XlsSheet &sheet : XlsBiffDecoder::decodeBytes(bytes))
        out[sheet.name.toStdString()] = sheetRowsJson(sheet.rows);
    return out;
}

// The workbook of our own writer: split shared string, inline labels, RK and MULRK values, an
// embedded chart, a BOUNDSHEET that matches no record ("Verloren" is left out), a chart sheet
// listed without cells.
const char *rawWorkbook = R"({
  "Gegevens": [["Hallo", "Split tekst Ω", "", null],
               ["Inline tekst", "Inline ß ŵ", null, null],
               [3.25, 5.0, null, null],
               [5.0, 0.05, -1.0, 1.0],
               [null, 7.5, null, null]],
  "Tweede": [[42.0, "Tweede"]],
  "Grafiek": []
})";

struct ReadCase
{
    const char *file;
    const char *expected;
};

class XlsFixtureTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(XlsFixtureTest, ReadsTheValuesOfItsFormat)
{
    const QByteArray bytes = sheetFixture(QString::fromUtf8(GetParam().file));
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(decodeJson(bytes), Json::parse(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, XlsFixtureTest,
    ::testing::Values(ReadCase{"raw_workbook.xls", rawWorkbook},
                      // Stream "BOOK" in a file of 4096-byte sectors.
                      ReadCase{"raw_book_4096.xls", rawWorkbook},
                      // A workbook stream below the cut-off lives in the mini stream.
                      ReadCase{"raw_ministream.xls", R"({"Klein": [["mini", 2.5]]})"},
                      // Cells at A1, B2 and C5 only: five rows of three cells.
                      ReadCase{"raw_a1_b2_c5.xls", R"({"Rand": [["A1", null, null], [null, "B2", null],
                               [null, null, null], [null, null, null], [null, null, "C5"]]})"},
                      // Chains that loop and a stream size far beyond the file: every sector is read once.
                      ReadCase{"damaged_sector_loop.xls", rawWorkbook},
                      // A DIFAT sector naming itself as the next one, with header counts of 2^32-1.
                      ReadCase{"damaged_difat_loop.xls", rawWorkbook},
                      // The stream's chain leaves the file inside the first sheet: the cells before
                      // the cut are read, the sheets behind it are left out.
                      ReadCase{"damaged_chain_outside.xls", R"({"Gegevens": [["Hallo", "Split tekst Ω"]]})"}),
    [](const auto &info) {
        std::string name = info.param.file;
        for (char &c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(XlsBiffDecoderTest, ReadsAWorkbookOfTheUsualWriterWithoutBooleansFormulasOrDateFormats)
{
    const Json sheets = decodeJson(sheetFixture(QStringLiteral("xlwt_workbook.xls")));
    ASSERT_EQ(sheets.size(), 4u);
    EXPECT_EQ(sheets["Metingen"], Json::parse(R"([
        ["L", "P", "Omschrijving", null, null],
        [1.0, 2.0, "Groep één Ω", null, null],
        [null, 18.0, 0.35, null, -1234.5],
        [45351.0, null, null, "L", null]])"));
    EXPECT_EQ(sheets["Leeg"], Json::array());
    // Cells at A1 and C5: five rows of three cells each.
    EXPECT_EQ(sheets["Rand"], Json::parse(R"([["A1", null, null], [null, null, null], [null, null, null],
                                              [null, null, null], [null, null, "C5"]])"));
    EXPECT_EQ(sheets.begin().key(), "Metingen");
}

TEST(XlsBiffDecoderTest, EveryRowOfASheetReachesItsHighestUsedColumn)
{
    const QList<XlsSheet> sheets =
        XlsBiffDecoder::decodeBytes(sheetFixture(QStringLiteral("xlwt_workbook.xls")));
    const XlsSheet &far = sheets.at(3);
    EXPECT_EQ(far.name, QStringLiteral("Ver weg"));
    ASSERT_EQ(far.rows.size(), 65536);
    for (const SheetRow &row : far.rows)
        ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(far.rows.first().first(), SheetCell::real(1));
    EXPECT_EQ(far.rows.last().last(), SheetCell::text(QStringLiteral("laatste")));
    EXPECT_TRUE(far.rows.at(1).first().isEmpty());
}

// A1 and IV65536: the far cell is in place and every row is as wide as the sheet, but only what
// the sheet stores takes memory.
TEST(XlsBiffDecoderTest, ASheetWithOneFarCellReadsWithoutItsEmptyGrid)
{
    const QList<XlsSheet> sheets = XlsBiffDecoder::decodeBytes(sheetFixture(QStringLiteral("raw_far_cell.xls")));
    ASSERT_EQ(sheets.size(), 1);
    const XlsSheet &far = sheets.front();
    ASSERT_EQ(far.rows.size(), 65536);
    qsizetype stored = 0;
    for (const SheetRow &row : far.rows) {
        ASSERT_EQ(row.size(), 256);
        stored += row.storedCount();
    }
    EXPECT_LE(stored, 1 + 256);
    EXPECT_EQ(far.rows.first().first(), SheetCell::real(1));
    EXPECT_EQ(far.rows.last().last(), SheetCell::text(QStringLiteral("laatste")));
    EXPECT_TRUE(far.rows.at(40000).at(100).isEmpty());
}

struct FailureCase
{
    const char *file;
    const char *message;
};

class XlsDamagedTest : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(XlsDamagedTest, FailsWithAClearMessage)
{
    const QByteArray bytes = sheetFixture(QString::fromUtf8(GetParam().file));
    ASSERT_FALSE(bytes.isEmpty());
    try {
        XlsBiffDecoder::decodeBytes(bytes);
        FAIL() << "no error";
    } catch (const FormatException &e) {
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(GetParam().message)))
            << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, XlsDamagedTest,
    ::testing::Values(
        FailureCase{"damaged_wrong_magic.xls", "Geen geldig OLE2/CFB-bestand (.xls verwacht)"},
        FailureCase{"damaged_tiny.xls", "Geen geldig OLE2/CFB-bestand (.xls verwacht)"},
        FailureCase{"damaged_no_workbook.xls", "Geen Workbook-stream gevonden in .xls bestand"},
        // The directory lies in the part that was cut off.
        FailureCase{"damaged_truncated.xls", "Geen Workbook-stream gevonden in .xls bestand"},
        FailureCase{"damaged_difat_outside.xls", "Beschadigd .xls-bestand: DIFAT-sector 100000"},
        FailureCase{"damaged_short_record.xls", "Beschadigd .xls-bestand: record 0x0204"},
        FailureCase{"damaged_too_many_cells.xls", "Werkmap te groot: meer dan 5.000.000 cellen"},
        FailureCase{"damaged_nested_sheets.xls", "Beschadigd .xls-bestand: bladen overlappen elkaar"}),
    [](const auto &info) {
        std::string name = info.param.file;
        for (char &c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// Every cut and many single-byte changes of a good file end in a result or a FormatException.
TEST(XlsBiffDecoderTest, CutAndChangedFilesNeverBreakTheReader)
{
    for (const char *name : {"raw_workbook.xls", "xlwt_workbook.xls", "raw_book_4096.xls"}) {
        const QByteArray good = sheetFixture(QString::fromUtf8(name));
        ASSERT_FALSE(good.isEmpty());
        for (qsizetype cut = 0; cut < good.size(); cut += 61) {
            try {
                XlsBiffDecoder::decodeBytes(good.left(cut));
            } catch (const FormatException &) {
            }
        }
        quint32 seed = 12345;
        for (int i = 0; i < 400; ++i) {
            QByteArray changed = good;
            seed = seed * 1103515245u + 12345u;
            const qsizetype at = qsizetype((seed >> 8) % quint32(good.size()));
            seed = seed * 1103515245u + 12345u;
            changed[at] = char(seed >> 16);
            try {
                XlsBiffDecoder::decodeBytes(changed);
            } catch (const FormatException &) {
            }
        }
    }
}

} // namespace
