// What the readers of packages, XML, workbooks and ZIP archives say about damaged input: Dutch,
// with line and column where the library gives them, never the library's own English.
#include "services/database/database_service.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/exchange/inspection_package_service.h"
#include "services/exchange/xml_import_service.h"
#include "services/photos/photo_service.h"
#include "services/readers/xls_biff_decoder.h"
#include "services/readers/xlsx_workbook.h"
#include "services/readers/zip_archive_reader.h"
#include "services/sql/sql_database.h"
#include "services/workbooks/measurement_import_service.h"
#include "support/failure_text.h"
#include "support/library_english.h"
#include "support/qt_print.h"
#include "support/sheet_json.h"
#include "support/test_env.h"
#include "utils/errors.h"
#include "utils/library_errors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

#include <functional>
#include <list>
#include <zip.h>

namespace {

// libzip writes to a path here, so the archive is made in a temporary folder and read back into
// memory. The folder and the archive disappear when the function returns; the returned bytes are
// independent of them.
QByteArray makeZip(const std::vector<std::pair<QString, QByteArray>> &entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.zip"));
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // zip_source_buffer does not copy the bytes, and its last argument 0 leaves their ownership
    // here. libzip reads them during zip_close, so they must stay alive until then. A list does
    // not move its elements when it grows.
    std::list<QByteArray> keep;
    for (const auto &[name, bytes] : entries) {
        keep.push_back(bytes);
        zip_source_t *src =
            zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    }
    // Until this call the entries are merely registered; it compresses and writes them. Reading
    // the file earlier would find no finished archive.
    EXPECT_EQ(zip_close(z), 0);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(LibraryErrorMessagesTest, DamagedInputOfEveryReaderIsReportedInDutch)
{
    TestEnv env;
    DatabaseService database(env.databasePath());
    database.ensureInspectionSchemas();
    PhotoService::instance();
    // Returns a function and does not import yet, so that an exception arises inside failureOf and
    // not while the table of cases is being built. The bytes are captured by value because the
    // argument is often a temporary; the database outlives the cases and is captured by reference.
    const auto importPackage = [&](const QByteArray &zip) {
        return [&database, zip] {
            ZipArchiveReader archive(zip);
            InspectionPackageService(database).importFromArchive(archive);
        };
    };
    // A stored entry whose bytes were changed after the archive was made: the checksum fails.
    QByteArray changed = makeZip({{QStringLiteral("inspection.json"), QByteArray(4000, ' ') + "{}"}});
    changed[changed.indexOf(QByteArray(100, ' ')) + 50] = 'x';

    struct Case
    {
        const char *name;
        std::function<void()> read;
        const char *starts; // the message begins so
    };
    // Columns count from 1. In {"format": rovelin} the brace is 1, the quoted key 2 to 9, the
    // colon 10, the space 11, so the bad value starts at 12. The text {"tables": [ has 12
    // characters, so its end is reported at 13. The XML prefixes stop after "kolom " and leave the
    // exact column open.
    const Case cases[] = {
        {"package: manifest is no JSON",
         importPackage(makeZip({{QStringLiteral("inspection.json"), "{\"format\": rovelin}"}})),
         "inspection.json is onleesbaar: ongeldige waarde op regel 1, kolom 12"},
        {"package: manifest cut off",
         importPackage(makeZip({{QStringLiteral("inspection.json"), "{\"tables\": ["}})),
         "inspection.json is onleesbaar: de tekst houdt onverwacht op op regel 1, kolom 13"},
        {"package: entry with a wrong checksum", importPackage(changed), ""},
        {"package: no archive", [] { ZipArchiveReader archive(QByteArray("geen zip")); },
         "Geen geldig ZIP-archief"},
        {"zip file: no archive",
         [&env] {
             // The text is longer than the 22 bytes of the smallest possible ZIP file, so its
             // length alone does not rule it out.
             QFile file(env.filePath(QStringLiteral("geen.zip")));
             file.open(QIODevice::WriteOnly);
             file.write("geen zip, maar een tekst die lang genoeg is om te lezen");
             // Closing flushes what QFile still holds in its buffer; without it the reader could
             // meet an empty file.
             file.close();
             ZipArchiveReader::openFile(file.fileName());
         },
         "Geen geldig ZIP-archief"},
        {"zip file: missing", [&env] { ZipArchiveReader::openFile(env.filePath(QStringLiteral("weg.zip"))); },
         "Bestand "},
        {"xml: tags do not match",
         [] { XmlImportService::_parse(QStringLiteral("<inspection><id>1</inspection>")); },
         "XML-bestand is ongeldig: begin- en eindtag komen niet overeen op regel 1, kolom "},
        {"xml: cut off", [] { XmlImportService::_parse(QStringLiteral("<inspection>\n<id>1</id>")); },
         "XML-bestand is ongeldig: het document houdt onverwacht op op regel 2, kolom "},
        {"xml: bad character", [] { XmlImportService::_parse(QStringLiteral("<a>\u0001</a>")); },
         "XML-bestand is ongeldig: onverwachte inhoud op regel 1, kolom "},
        {"workbook: bad XML",
         [] { XlsxWorkbook::decode(sheetFixture(QStringLiteral("damaged_bad_xml.xlsx"))); },
         "Geen geldig .xlsx-bestand: onleesbare XML in xl/sheet1.xml: begin- en eindtag komen niet overeen "
         "op regel "},
        {"workbook: cut off",
         [] { XlsxWorkbook::decode(sheetFixture(QStringLiteral("damaged_truncated.xlsx"))); },
         "Geen geldig .xlsx-bestand"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = failureOf(c.read);
        // Input that is read without complaint must fail the test as well, apart from the wording
        // of the message.
        EXPECT_NE(message, QStringLiteral("(geen fout)"));
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.starts))) << message.toStdString();
        EXPECT_FALSE(hasLibraryEnglish(message)) << message.toStdString();
    }
}

// A damaged legacy workbook, picked for a measurement import: read from its file and decoded.
TEST(LibraryErrorMessagesTest, DamagedXlsFilesAreReportedInDutch)
{
    TestEnv env;
    DatabaseService database(env.databasePath());
    database.ensureInspectionSchemas();
    // A measurement import needs an inspection to import into, so the cases get as far as reading
    // the workbook.
    const qint64 inspectionId = database.stores().inspections().createInspection();
    const auto importCopy = [&](const char *fixture) {
        const QString path = env.filePath(QString::fromUtf8(fixture));
        // QFile::copy refuses to overwrite, so an earlier copy with this name has to go first.
        QFile::remove(path);
        EXPECT_TRUE(
            QFile::copy(QStringLiteral(ROVELIN_FIXTURES_DIR "/sheets/") + QString::fromUtf8(fixture), path));
        return failureOf([&] { MeasurementImportService(database).importFile(path, inspectionId); });
    };
    struct Case
    {
        const char *fixture;
        const char *starts;
    };
    // Different damage can end in the same message. A wrong signature and a file that is too small
    // are both no OLE2/CFB file; a cut-off file and one without the stream both lack a Workbook
    // stream. The prefixes with a sector or record number check that the message names the damaged
    // spot.
    const Case cases[] = {
        {"damaged_wrong_magic.xls", "Geen geldig OLE2/CFB-bestand (.xls verwacht)"},
        {"damaged_tiny.xls", "Geen geldig OLE2/CFB-bestand (.xls verwacht)"},
        {"damaged_no_workbook.xls", "Geen Workbook-stream gevonden in .xls bestand"},
        {"damaged_truncated.xls", "Geen Workbook-stream gevonden in .xls bestand"},
        {"damaged_difat_outside.xls", "Beschadigd .xls-bestand: DIFAT-sector 100000"},
        {"damaged_short_record.xls", "Beschadigd .xls-bestand: record 0x0204"},
        {"damaged_too_many_cells.xls", "Werkmap te groot: meer dan 5.000.000 cellen"},
        {"damaged_nested_sheets.xls", "Beschadigd .xls-bestand: bladen overlappen elkaar"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString message = importCopy(c.fixture);
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.starts))) << message.toStdString();
        EXPECT_FALSE(hasLibraryEnglish(message)) << message.toStdString();
    }
    // A file that is gone, and a folder with the name of a workbook.
    QDir(env.path()).mkpath(QStringLiteral("map.xls"));
    for (const QString &path :
         {env.filePath(QStringLiteral("weg.xls")), env.filePath(QStringLiteral("map.xls"))}) {
        SCOPED_TRACE(path.toStdString());
        const QString message =
            failureOf([&] { MeasurementImportService(database).importFile(path, inspectionId); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("Bestand kan niet worden gelezen: ")))
            << message.toStdString();
        EXPECT_FALSE(hasLibraryEnglish(message)) << message.toStdString();
    }
    // Every cut of a good workbook, and a changed byte every so often.
    for (const char *name : {"raw_workbook.xls", "xlwt_workbook.xls"}) {
        const QByteArray good = sheetFixture(QString::fromUtf8(name));
        ASSERT_FALSE(good.isEmpty());
        // Each step tries two inputs: the file cut off at this position and the whole file with
        // one byte changed there. The first step cuts at 0, which is empty input; the next ones at
        // 97, 194 and so on.
        for (qsizetype at = 0; at < good.size(); at += 97) {
            QByteArray changed = good;
            // Inverting all bits makes the byte different whatever it was, for example 0x00
            // becomes 0xFF; a fixed value could happen to be there already. Writing to the copy
            // detaches it, so good stays intact for the next step.
            changed[at] = char(~changed[at]);
            for (const QByteArray &bytes : {good.left(at), changed}) {
                const QString message = failureOf([&] { XlsBiffDecoder::decodeBytes(bytes); });
                // A changed byte can fall in a place that does not matter, and then decoding
                // succeeds. That is why success is accepted here and the wording alone is checked.
                EXPECT_FALSE(hasLibraryEnglish(message))
                    << name << " at " << at << ": " << message.toStdString();
            }
        }
    }
    // The failed imports above may not leave a half-imported group behind.
    EXPECT_EQ(database.database().scalarInt("SELECT COUNT(*) FROM measurement_groups"), 0);
}

// A program that does not start or does not end well: a Dutch reason instead of QProcess's own
// ("execve: No such file or directory", "Process crashed").
TEST(LibraryErrorMessagesTest, FailedProgramsAreReportedInDutch)
{
    TestEnv env;
    // Created without execute permission but with a valid first line for a script, so that the
    // missing permission is what stops it from starting.
    const QString text = env.filePath(QStringLiteral("tekst"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    QDir(env.path()).mkpath(QStringLiteral("map"));
    struct Case
    {
        QString program;
        QStringList arguments;
        QString expected;
    };
    // Two ways of not being found: a full path without a file, and a bare name that is looked up
    // in PATH. The last case does start; $$ is the process id of the shell, so the shell ends
    // itself with a segmentation fault signal and counts as crashed.
    const Case cases[] = {
        {env.filePath(QStringLiteral("weg")),
         {},
         QStringLiteral("het programma %1 is niet gevonden").arg(env.filePath(QStringLiteral("weg")))},
        {QStringLiteral("rovelin-geen-programma"),
         {},
         QStringLiteral("het programma rovelin-geen-programma is niet gevonden")},
        {text,
         {},
         QStringLiteral("het programma %1 mag niet worden uitgevoerd (onvoldoende rechten)").arg(text)},
        {env.filePath(QStringLiteral("map")),
         {},
         QStringLiteral("%1 is een map, geen programma").arg(env.filePath(QStringLiteral("map")))},
        {QStringLiteral("/bin/sh"),
         {QStringLiteral("-c"), QStringLiteral("kill -SEGV $$")},
         QStringLiteral("het programma is onverwacht gestopt")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        QProcess process;
        process.start(c.program, c.arguments);
        // start() returns at once, so the outcome has to be awaited before the error is read. A
        // program that did not start has nothing to finish and skips the second wait. The crashing
        // shell needs it, because its exit status is known after it has ended.
        if (process.waitForStarted(5000))
            process.waitForFinished(5000);
        // Compared in full, including the path or name of the program that is filled in, not by
        // its first words as in the tests above.
        EXPECT_EQ(processErrorText(process), c.expected);
        EXPECT_FALSE(hasLibraryEnglish(processErrorText(process)));
    }
}

} // namespace
