/*
 * Checks that a ZIP reader lists and reads entries by name within a caller-given byte limit, and
 * that a missing entry, an oversized one and bytes that are no archive each give their own
 * FormatException.
 */
#include "services/readers/zip_archive_reader.h"

#include "support/qt_print.h"
#include "support/sheet_json.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

namespace {

TEST(ZipArchiveReaderTest, ListsAndReadsEntriesWithinTheLimit)
{
    const ZipArchiveReader zip(sheetFixture(QStringLiteral("raw_features.xlsx")));
    EXPECT_EQ(zip.entryNames().first(), QStringLiteral("[Content_Types].xml"));
    EXPECT_TRUE(zip.contains(QStringLiteral("xl/werkmap.xml")));
    // Entry names are found regardless of case.
    EXPECT_TRUE(zip.contains(QStringLiteral("XL/Werkmap.xml")));
    EXPECT_FALSE(zip.contains(QStringLiteral("xl/workbook.xml")));
    const QByteArray workbook = zip.read(QStringLiteral("xl/werkmap.xml"), 10'000);
    EXPECT_TRUE(workbook.contains("<sheets>"));
    // The limit is inclusive: an entry of exactly that many bytes is still read, while the test
    // below asks for one byte less and is refused.
    EXPECT_EQ(zip.read(QStringLiteral("xl/werkmap.xml"), workbook.size()), workbook);
}

TEST(ZipArchiveReaderTest, FailsOnMissingOrOversizedEntriesAndOnNoArchive)
{
    const ZipArchiveReader zip(sheetFixture(QStringLiteral("raw_features.xlsx")));
    const qint64 size = zip.read(QStringLiteral("xl/werkmap.xml"), 10'000).size();
    // Runs a call and returns the text of its FormatException, or "geen fout" if it ends normally,
    // so that a missing error shows as a plain text difference.
    const auto message = [&](auto &&call) {
        try {
            call();
        } catch (const FormatException &e) {
            return e.message();
        }
        return QStringLiteral("geen fout");
    };
    EXPECT_EQ(message([&] { zip.read(QStringLiteral("xl/weg.xml"), 100); }),
              QStringLiteral("Onderdeel xl/weg.xml ontbreekt in het ZIP-archief"));
    EXPECT_EQ(
        message([&] { zip.read(QStringLiteral("xl/werkmap.xml"), size - 1); }),
        QStringLiteral("Onderdeel xl/werkmap.xml van het ZIP-archief is groter dan %1 bytes").arg(size - 1));
    // The constructor itself must refuse the bytes, so no reader exists without a valid archive.
    EXPECT_EQ(message([&] { ZipArchiveReader reader{QByteArray("geen archief")}; }),
              QStringLiteral("Geen geldig ZIP-archief"));
    EXPECT_EQ(message([&] { ZipArchiveReader reader{QByteArray()}; }),
              QStringLiteral("Geen geldig ZIP-archief"));
}

} // namespace
