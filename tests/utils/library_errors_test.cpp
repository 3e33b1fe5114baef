/*
 * Provokes failures in the JSON, XML, zip, file and image libraries and checks the Dutch text made
 * from each. Where the wording is fixed, the test compares it; elsewhere it only requires that
 * hasLibraryEnglish finds no library wording in the result. The failure has to happen first,
 * because the functions for XML, files and images read the error from the reader or file object
 * that failed. The system and zip functions take bare error numbers instead, with an optional path
 * for the message about a full disk.
 */
#include "utils/library_errors.h"

#include "support/library_english.h"
#include "support/qt_print.h"
#include "utils/errors.h"
#include "utils/json.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cerrno>
#include <zip.h>

namespace {

TEST(LibraryErrorsTest, DamagedJsonSaysWhatAndWhereInDutch)
{
    struct Case
    {
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {"", "Ongeldige JSON: de tekst houdt onverwacht op op regel 1, kolom 1"},
        {"x", "Ongeldige JSON: ongeldige waarde op regel 1, kolom 1"},
        {"{", "Ongeldige JSON: de tekst houdt onverwacht op op regel 1, kolom 2"},
        {"[1,", "Ongeldige JSON: de tekst houdt onverwacht op op regel 1, kolom 4"},
        {"{\"a\" 1}", "Ongeldige JSON: ':' verwacht op regel 1, kolom 6"},
        {"{1: 2}", "Ongeldige JSON: naam van een veld verwacht op regel 1, kolom 2"},
        {"\"abc", "Ongeldige JSON: ongeldige tekenreeks op regel 1, kolom 5"},
        {"[1] x", "Ongeldige JSON: ongeldige waarde op regel 1, kolom 5"},
        {"1e", "Ongeldige JSON: ongeldig getal op regel 1, kolom 3"},
        {"{\n  \"a\": tru\n}", "Ongeldige JSON: ongeldige waarde op regel 3, kolom 0"},
        {"\"\\u12\"", "Ongeldige JSON: ongeldige tekenreeks op regel 1, kolom 6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            jsonDecode(QString::fromUtf8(c.text));
            ADD_FAILURE() << "no error";
        } catch (const FormatException &e) {
            // The whole message is compared, position included, so a parser that counts columns
            // differently fails here.
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            EXPECT_FALSE(hasLibraryEnglish(e.message())) << e.message().toStdString();
        }
    }
    // A value of the wrong kind.
    try {
        // The text is valid JSON, but asking an array for a key throws. This covers an error that
        // does not come from parsing.
        Json::parse("[1]").at("a");
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        EXPECT_FALSE(hasLibraryEnglish(jsonErrorText(e)));
    }
    // An exception from outside the JSON library gets a fixed text, and its own message "kapot" is
    // not passed on.
    EXPECT_EQ(jsonErrorText(std::runtime_error("kapot")), "onleesbare JSON");
}

TEST(LibraryErrorsTest, DamagedXmlSaysWhatAndWhereInDutch)
{
    struct Case
    {
        const char *text;
        const char *message;
    };
    // The columns in this table are informative: the check below cuts each message at " op regel "
    // and compares the part before it. For the first case that is "begin- en eindtag komen niet
    // overeen".
    const Case cases[] = {
        {"<a></b>", "begin- en eindtag komen niet overeen op regel 1, kolom 7"},
        {"<a>\n<b>tekst</b>", "het document houdt onverwacht op op regel 2, kolom 13"},
        {"", "het document houdt onverwacht op op regel 1, kolom 0"},
        {"<a/><b/>", "er staat nog inhoud na het einde van het document op regel 1, kolom 6"},
        {"<a x='1' x='2'/>", "een attribuut staat twee keer in één element op regel 1, kolom 16"},
        {"<a>&onbekend;</a>", "onbekende of niet toegestane entiteit op regel 1, kolom 13"},
        {"<p:a/>", "ongeldige of onbekende namespace op regel 1, kolom 6"},
        {"<?xml version='9.0'?><a/>", "ongeldige XML-declaratie op regel 1, kolom 19"},
        {"<a>\x01</a>", "onverwachte inhoud op regel 1, kolom 4"},
        {"tekst", "begintag verwacht op regel 1, kolom 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QXmlStreamReader reader(QByteArray(c.text));
        // atEnd() also becomes true after an error, so the loop ends on damaged input; the
        // assertion after it makes sure that it ended for that reason.
        while (!reader.atEnd())
            reader.readNext();
        ASSERT_TRUE(reader.hasError());
        const QString text = xmlErrorText(reader);
        EXPECT_FALSE(hasLibraryEnglish(text)) << reader.errorString().toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral(" op regel "))) << text.toStdString();
        // The kind of error; the exact column is Qt's.
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.message).section(QStringLiteral(" op regel "), 0, 0)))
            << text.toStdString() << " / " << reader.errorString().toStdString();
    }
    // An error the application raised keeps its own text.
    QXmlStreamReader own(QByteArray("<a/>"));
    // The reader keeps a raised text as its error string. xmlErrorText has to pass it on unchanged
    // and only add the position.
    own.raiseError(QStringLiteral("te diep genest"));
    EXPECT_TRUE(xmlErrorText(own).startsWith(QStringLiteral("te diep genest op regel ")));
}

TEST(LibraryErrorsTest, SystemAndZipErrorsAreDutchAndAFullDiskNamesTheFolder)
{
    // The last two numbers test the fallback: 0 means no error and 12345 is no known error number,
    // yet both must give text without library English.
    for (const int number : {ENOENT, EACCES, EPERM, EROFS, EISDIR, ENOTDIR, EEXIST, EIO, EMFILE, ENFILE,
                             EFBIG, ENOMEM, ENAMETOOLONG, EBUSY, EXDEV, ELOOP, EINVAL, ENOTEMPTY, 0, 12345}) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(hasLibraryEnglish(systemErrorText(number))) << systemErrorText(number).toStdString();
    }
    EXPECT_EQ(systemErrorText(ENOSPC, QStringLiteral("/data/photos")),
              "de schijf is vol: er is geen ruimte meer in /data/photos");
    // A used-up quota is told apart from a full disk, though both messages start the same and name
    // the folder.
    EXPECT_EQ(systemErrorText(EDQUOT, QStringLiteral("/data/photos")),
              "de schijf is vol: de toegestane schijfruimte in /data/photos is op");
    for (int code = 0; code <= 33; ++code) {
        SCOPED_TRACE(code);
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        // Copied into a QString at once, because the text belongs to the zip error and is gone
        // after zip_error_fini.
        const QString english = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        // Only the code for a failed open is given a system error as well; the others get 0, so
        // their text has to come from the zip code alone.
        const QString dutch = zipErrorText(code, code == ZIP_ER_OPEN ? ENOENT : 0);
        EXPECT_FALSE(hasLibraryEnglish(dutch)) << dutch.toStdString();
        EXPECT_FALSE(dutch.contains(english)) << english.toStdString();
    }
    // The path given is that of the zip file, but the message names the folder it is in,
    // /data/exports.
    EXPECT_EQ(zipErrorText(ZIP_ER_WRITE, ENOSPC, QStringLiteral("/data/exports/pakket.zip")),
              "de schijf is vol: er is geen ruimte meer in /data/exports");
    // The zip error comes first and the system error follows after a colon as the cause.
    EXPECT_EQ(zipErrorText(ZIP_ER_OPEN, ENOENT), "het bestand kan niet worden geopend: het bestand of de map bestaat niet");
}

TEST(LibraryErrorsTest, FileFailuresAreDutch)
{
    QTemporaryDir dir;
    QFile missing(dir.filePath(QStringLiteral("weg.txt")));
    ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_EQ(fileErrorText(missing), "het bestand of de map bestaat niet");

    QFile folder(dir.path());
    // A folder cannot be opened for writing, which gives a failure that does not depend on the
    // user's rights.
    ASSERT_FALSE(folder.open(QIODevice::WriteOnly));
    EXPECT_EQ(fileErrorText(folder), "dit is een map, geen bestand");

    // QSaveFile writes to a temporary file beside the target, so a missing parent folder already
    // makes open() fail.
    QSaveFile nowhere(dir.filePath(QStringLiteral("geen/map/bestand.txt")));
    ASSERT_FALSE(nowhere.open(QIODevice::WriteOnly));
    EXPECT_FALSE(hasLibraryEnglish(fileErrorText(nowhere))) << nowhere.errorString().toStdString();

    // Here there is only the library's English sentence to go by. It has to be recognised as a
    // full disk, and without a path the message names no folder.
    EXPECT_EQ(fileErrorText(QString(), QStringLiteral("No space left on device")),
              "de schijf is vol: er is geen ruimte meer");
    EXPECT_EQ(fileErrorText(QString(), QStringLiteral("Permission denied")), "geen toegang (onvoldoende rechten)");

    QImageReader notAnImage(dir.filePath(QStringLiteral("weg.png")));
    // The reader has an error to report only after a read was tried, so this must come before the
    // text is asked for.
    EXPECT_TRUE(notAnImage.read().isNull());
    EXPECT_FALSE(hasLibraryEnglish(imageReaderErrorText(notAnImage)));
}

} // namespace
