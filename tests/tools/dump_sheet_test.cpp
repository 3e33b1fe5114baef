// The command line and output of dump_sheet.
#include "support/qt_print.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct DumpRun
{
    int exitCode;
    QString out;
    QString err;
};

// Runs the built program on one file of the sheets fixtures. Both directory macros must be string
// literals, as they are joined to the path at compile time. The output is read only after the
// wait, and the two streams are kept apart so that a test can check that one of them stayed empty.
DumpRun dumpSheet(const QString &fixture)
{
    QProcess process;
    process.start(QStringLiteral(ROVELIN_TOOLS_DIR "/dump_sheet"),
                  {QStringLiteral(ROVELIN_FIXTURES_DIR "/sheets/") + fixture});
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The second case proves the order: sorted by name, "Leeg" would come before "Tweede". The cases
// also fix that empty cells and rows before the last used one are kept as null: A1, B2 and C5 give
// five rows of three cells.
TEST(DumpSheetTest, PrintsOneJsonObjectOfSheetsInWorkbookOrder)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("raw_ministream.xls"), QStringLiteral("{\"Klein\":[[\"mini\",2.5]]}\n")},
        {QStringLiteral("openpyxl_workbook.xlsx"),
         QStringLiteral(
             "{\"Gegevens\":[[\"Naam\",\"Aantal\",\"Waarde\",\"Datum\",\"Goed\"],"
             "[\"Groep één Ω\",18,0.35,45351,true],[\"Tweede\",-7,1.5e-07,null,false],"
             "[null,null,null,null,null],[null,\"na een lege rij\",null,null,null]],"
             "\"Tweede\":[[null,null,null],[null,null,\"alleen C2\"]],\"Leeg\":[]}\n")},
        {QStringLiteral("raw_a1_b2_c5.xls"),
         QStringLiteral("{\"Rand\":[[\"A1\",null,null],[null,\"B2\",null],[null,null,null],"
                        "[null,null,null],[null,null,\"C5\"]]}\n")},
    };
    for (const auto &[file, json] : cases) {
        const DumpRun run = dumpSheet(file);
        EXPECT_EQ(run.exitCode, 0) << file.toStdString();
        EXPECT_EQ(run.out, json);
        EXPECT_EQ(run.err, QString());
    }
}

// Standard output must stay empty, because the JSON is printed only once the whole workbook has
// been read. The last case needs a file that exists: dump_sheet opens it before looking at the
// suffix, so a missing one would give the message for an unreadable file instead.
TEST(DumpSheetTest, ADamagedFilePrintsTheDutchErrorAndExitsWithOne)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("damaged_wrong_magic.xls"),
         QStringLiteral("Geen geldig OLE2/CFB-bestand (.xls verwacht)\n")},
        {QStringLiteral("damaged_no_workbook.xls"),
         QStringLiteral("Geen Workbook-stream gevonden in .xls bestand\n")},
        {QStringLiteral("damaged_truncated.xlsx"),
         QStringLiteral("Geen geldig .xlsx-bestand: Geen geldig ZIP-archief\n")},
        {QStringLiteral("make_xls_fixtures.py"),
         QStringLiteral("Alleen .xlsx en .xls bestanden worden ondersteund\n")},
    };
    for (const auto &[file, message] : cases) {
        const DumpRun run = dumpSheet(file);
        EXPECT_EQ(run.exitCode, 1) << file.toStdString();
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(run.err, message);
    }
}

} // namespace
