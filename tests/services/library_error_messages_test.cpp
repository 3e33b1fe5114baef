// What the readers of packages, XML, workbooks and ZIP archives say about damaged input: Dutch,
// with line and column where the library gives them, never the library's own English.
#include "services/database_service.h"
#include "services/inspection_package_service.h"
#include "services/photo_service.h"
#include "services/xlsx_workbook.h"
#include "services/xml_import_service.h"
#include "services/zip_archive_reader.h"
#include "support/library_english.h"
#include "support/qt_print.h"
#include "support/sheet_json.h"
#include "support/test_env.h"
#include "utils/errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <zip.h>

namespace {

// Builds an archive in a temporary folder and returns its bytes, which are read before the folder
// is removed on return. Entries keep the order in which they are given.
QByteArray makeZip(const std::vector<std::pair<QString, QByteArray>> &entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.zip"));
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // libzip reads the buffers only in zip_close, and the last argument 0 of zip_source_buffer
    // leaves their ownership here. A list keeps earlier elements in place while it grows, so the
    // pointers already handed over stay valid.
    std::list<QByteArray> keep;
    for (const auto &[name, bytes] : entries) {
        keep.push_back(bytes);
        zip_source_t *src = zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    }
    EXPECT_EQ(zip_close(z), 0);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the action and returns the text a user would see, or a fixed marker when nothing was
// thrown. The marker lets a reader that wrongly accepts damaged input show up as a failed case.
QString failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &e) {
        return errorText(e);
    }
    return QStringLiteral("(geen fout)");
}

TEST(LibraryErrorMessagesTest, DamagedInputOfEveryReaderIsReportedInDutch)
{
    TestEnv env;
    DatabaseService database(env.databasePath());
    database.ensureInspectionSchemas();
    PhotoService::instance();
    const auto importPackage = [&](const QByteArray &zip) {
        // The reader runs later, from the loop over the cases, so the bytes are captured by value;
        // the parameter is gone by then. The database outlives the cases and is captured by
        // reference.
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
        // An empty text matches every message, so such a case relies on the other two checks in
        // the loop.
        const char *starts; // the message begins so
    };
    // Columns count from 1. In {"format": rovelin} the key fills columns 2 to 9, the colon is 10
    // and the space 11, so the bad value starts at 12. The text {"tables": [ is 12 characters
    // long, so its end is reported at 13. The XML and workbook cases stop before the final number
    // and leave that position open.
    const Case cases[] = {
        {"package: manifest is no JSON",
         importPackage(makeZip({{QStringLiteral("inspection.json"), "{\"format\": rovelin}"}})),
         "inspection.json is onleesbaar: ongeldige waarde op regel 1, kolom 12"},
        {"package: manifest cut off", importPackage(makeZip({{QStringLiteral("inspection.json"), "{\"tables\": ["}})),
         "inspection.json is onleesbaar: de tekst houdt onverwacht op op regel 1, kolom 13"},
        {"package: entry with a wrong checksum", importPackage(changed), ""},
        {"package: no archive", [] { ZipArchiveReader archive(QByteArray("geen zip")); }, "Geen geldig ZIP-archief"},
        {"zip file: no archive",
         [&env] {
             // Written inside the action, so the file exists by the time openFile reads it.
             // Closing it first puts the text on disk.
             QFile file(env.filePath(QStringLiteral("geen.zip")));
             file.open(QIODevice::WriteOnly);
             file.write("geen zip, maar een tekst die lang genoeg is om te lezen");
             file.close();
             ZipArchiveReader::openFile(file.fileName());
         },
         "Geen geldig ZIP-archief"},
        {"zip file: missing",
         [&env] { ZipArchiveReader::openFile(env.filePath(QStringLiteral("weg.zip"))); },
         "Bestand "},
        {"xml: tags do not match", [] { XmlImportService::_parse(QStringLiteral("<inspection><id>1</inspection>")); },
         "XML-bestand is ongeldig: begin- en eindtag komen niet overeen op regel 1, kolom "},
        {"xml: cut off", [] { XmlImportService::_parse(QStringLiteral("<inspection>\n<id>1</id>")); },
         "XML-bestand is ongeldig: het document houdt onverwacht op op regel 2, kolom "},
        {"xml: bad character", [] { XmlImportService::_parse(QStringLiteral("<a>\u0001</a>")); },
         "XML-bestand is ongeldig: onverwachte inhoud op regel 1, kolom "},
        {"workbook: bad XML", [] { XlsxWorkbook::decode(sheetFixture(QStringLiteral("damaged_bad_xml.xlsx"))); },
         "Geen geldig .xlsx-bestand: onleesbare XML in xl/sheet1.xml: begin- en eindtag komen niet overeen op regel "},
        {"workbook: cut off", [] { XlsxWorkbook::decode(sheetFixture(QStringLiteral("damaged_truncated.xlsx"))); },
         "Geen geldig .xlsx-bestand"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = failureOf(c.read);
        // Needed besides the prefix check, because a case with an empty prefix would otherwise
        // pass without any failure.
        EXPECT_NE(message, QStringLiteral("(geen fout)"));
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.starts))) << message.toStdString();
        // Looks at the whole message, since library text could still follow a correct Dutch
        // beginning.
        EXPECT_FALSE(hasLibraryEnglish(message)) << message.toStdString();
    }
}

} // namespace
