/*
 * Turns failures reported by the JSON, XML, file, ZIP and process libraries into short Dutch
 * reasons. Where a library gives an error kind or number, that mostly decides the text; where it
 * gives words alone, known fragments of them are searched for. For files and archives a full disk
 * is considered first, by error number or by the free room at the path, before other causes are
 * named. What is not recognised ends in a general text, the bare number or, for a reason passed in
 * as text, that reason itself.
 */
#include "utils/library_errors.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QXmlStreamReader>

#include <nlohmann/json.hpp>
#include <zip.h>

#include <cerrno>
#include <cstring>

namespace {

// Below this much free room a failed write is taken for a full disk.
constexpr qint64 kFullBelowBytes = 1024 * 1024;

QString position(qint64 line, qint64 column)
{
    return QStringLiteral(" op regel %1, kolom %2").arg(line).arg(column);
}

// The folder a path lies in (the path itself when it is a folder).
QString folderOf(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    // A file that does not exist yet is no folder either, so it gives the folder it was meant for.
    return QDir::toNativeSeparators(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}

QString diskFullText(int errorNumber, const QString &folder)
{
    const QString where = folder.isEmpty() ? QString() : QStringLiteral(" in %1").arg(folder);
    // Numbers other than EDQUOT get the general text, which callers also use when the free room,
    // not an error number, showed the disk to be full.
    if (errorNumber == EDQUOT)
        return QStringLiteral("de schijf is vol: de toegestane schijfruimte%1 is op").arg(where);
    return QStringLiteral("de schijf is vol: er is geen ruimte meer%1").arg(where);
}

// The error numbers whose texts the libraries pass on, with the texts of the C library in its
// default language and in the running one.
const int kKnownErrors[] = {ENOSPC, EDQUOT, ENOENT, EACCES, EPERM,  EROFS,  EISDIR,       ENOTDIR,
                            EEXIST, EIO,    EMFILE, ENFILE, EFBIG,  ENOMEM, ENAMETOOLONG, EBUSY,
                            ETXTBSY, EXDEV, ELOOP,  EINVAL, EAGAIN, ENOTEMPTY};

// The words are searched for in library messages, so they have to match the C library's own texts
// letter for letter, apart from case.
const char *englishText(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC: return "No space left on device";
    case EDQUOT: return "Disk quota exceeded";
    case ENOENT: return "No such file or directory";
    case EACCES: return "Permission denied";
    case EPERM: return "Operation not permitted";
    case EROFS: return "Read-only file system";
    case EISDIR: return "Is a directory";
    case ENOTDIR: return "Not a directory";
    case EEXIST: return "File exists";
    case EIO: return "Input/output error";
    case EMFILE: return "Too many open files";
    case ENFILE: return "Too many open files in system";
    case EFBIG: return "File too large";
    case ENOMEM: return "Cannot allocate memory";
    case ENAMETOOLONG: return "File name too long";
    case EBUSY: return "Device or resource busy";
    case ETXTBSY: return "Text file busy";
    case EXDEV: return "Invalid cross-device link";
    case ELOOP: return "Too many levels of symbolic links";
    case EINVAL: return "Invalid argument";
    case EAGAIN: return "Resource temporarily unavailable";
    case ENOTEMPTY: return "Directory not empty";
    default: return nullptr;
    }
}

// The error number whose text a library message carries, or 0.
int errorNumberIn(const QString &message)
{
    // The first match wins. The text of EMFILE is the beginning of that of ENFILE, so an English
    // message about either gives EMFILE; systemErrorText has the same words for both.
    for (const int number : kKnownErrors) {
        if (const char *english = englishText(number);
            english && message.contains(QLatin1String(english), Qt::CaseInsensitive))
            return number;
        // strerror follows the running language and its character encoding, unlike the fixed
        // English words above.
        const QString local = QString::fromLocal8Bit(std::strerror(number));
        if (!local.isEmpty() && message.contains(local, Qt::CaseInsensitive))
            return number;
    }
    return 0;
}

QString jsonParseReason(const std::string &what)
{
    // The order of the tests matters: the bare "unexpected" is also part of "unexpected end of
    // input", so it comes after the narrower ones. A message with none of the fragments is called
    // a syntax error.
    const auto has = [&](const char *part) { return what.find(part) != std::string::npos; };
    if (has("unexpected end of input"))
        return QStringLiteral("de tekst houdt onverwacht op");
    if (has("invalid literal"))
        return QStringLiteral("ongeldige waarde");
    if (has("invalid number"))
        return QStringLiteral("ongeldig getal");
    if (has("invalid string") || has("control character"))
        return QStringLiteral("ongeldige tekenreeks");
    if (has("\\u"))
        return QStringLiteral("ongeldige \\u-code in een tekenreeks");
    if (has("UTF-8") || has("utf-8"))
        return QStringLiteral("ongeldige UTF-8-tekens");
    if (has("object key"))
        return QStringLiteral("naam van een veld verwacht");
    if (has("object separator"))
        return QStringLiteral("':' verwacht");
    if (has("end of input; expected"))
        return QStringLiteral("meer tekst na het einde van de JSON");
    if (has("unexpected"))
        return QStringLiteral("onverwacht teken");
    return QStringLiteral("syntaxfout");
}

} // namespace

QString jsonErrorText(const std::exception &error)
{
    // The documents are ordered_json, but both JSON types of the library share these exception
    // classes, so the cast recognises errors of either.
    const auto *json = dynamic_cast<const nlohmann::json::exception *>(&error);
    if (!json)
        return QStringLiteral("onleesbare JSON");
    const std::string what = json->what();
    if (dynamic_cast<const nlohmann::json::parse_error *>(json)) {
        static const QRegularExpression at(QStringLiteral("at line (\\d+), column (\\d+)"));
        const QRegularExpressionMatch m = at.match(QString::fromStdString(what));
        QString text = jsonParseReason(what);
        if (m.hasMatch())
            text += position(m.captured(1).toLongLong(), m.captured(2).toLongLong());
        return text;
    }
    if (dynamic_cast<const nlohmann::json::type_error *>(json))
        return QStringLiteral("een waarde is van een onverwachte soort");
    if (dynamic_cast<const nlohmann::json::out_of_range *>(json))
        return QStringLiteral("een waarde of veld ontbreekt of valt buiten het bereik");
    return QStringLiteral("onleesbare JSON");
}

QString xmlErrorText(const QXmlStreamReader &reader)
{
    const QString where = position(reader.lineNumber(), reader.columnNumber());
    // A CustomError carries the text given to raiseError, which is passed on as it is; the two
    // kinds after it are clear without looking at the words.
    if (reader.error() == QXmlStreamReader::CustomError)
        return reader.errorString() + where;
    if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return QStringLiteral("het document houdt onverwacht op") + where;
    if (reader.error() == QXmlStreamReader::UnexpectedElementError)
        return QStringLiteral("onverwacht element") + where;
    const QString english = reader.errorString();
    const auto has = [&](const char *part) { return english.contains(QLatin1String(part), Qt::CaseInsensitive); };
    QString text;
    // The first fragment found decides. "Start tag expected" has to come before "Expected", which
    // would match it too; as case is ignored, "Expected" also fits "unexpected". A text with no
    // known fragment is called badly formed XML.
    if (has("tag mismatch"))
        text = QStringLiteral("begin- en eindtag komen niet overeen");
    else if (has("Premature end"))
        text = QStringLiteral("het document houdt onverwacht op");
    else if (has("Extra content"))
        text = QStringLiteral("er staat nog inhoud na het einde van het document");
    else if (has("incorrectly encoded") || has("encoding"))
        text = QStringLiteral("onbekende of verkeerde tekencodering");
    else if (has("Invalid XML character") || has("character"))
        text = QStringLiteral("ongeldig teken");
    else if (has("Namespace") || has("namespace"))
        text = QStringLiteral("ongeldige of onbekende namespace");
    else if (has("redefined"))
        text = QStringLiteral("een attribuut staat twee keer in één element");
    else if (has("entity") || has("Entity"))
        text = QStringLiteral("onbekende of niet toegestane entiteit");
    else if (has("XML version") || has("XML declaration") || has("standalone"))
        text = QStringLiteral("ongeldige XML-declaratie");
    else if (has("Start tag expected"))
        text = QStringLiteral("begintag verwacht");
    else if (has("processing instruction"))
        text = QStringLiteral("ongeldige verwerkingsinstructie");
    else if (has("Expected") || has("Unexpected"))
        text = QStringLiteral("onverwachte inhoud");
    else
        text = QStringLiteral("de XML is niet goed opgebouwd");
    return text + where;
}

// The folder is used for a full disk or an exhausted quota and has no effect on the other texts. A
// number without a text of its own is shown as it is: 200 gives "systeemfout 200".
QString systemErrorText(int errorNumber, const QString &folder)
{
    switch (errorNumber) {
    case 0: return QStringLiteral("onbekende fout");
    case ENOSPC:
    case EDQUOT: return diskFullText(errorNumber, folder);
    case ENOENT: return QStringLiteral("het bestand of de map bestaat niet");
    case EACCES:
    case EPERM: return QStringLiteral("geen toegang (onvoldoende rechten)");
    case EROFS: return QStringLiteral("de schijf is alleen-lezen");
    case EISDIR: return QStringLiteral("dit is een map, geen bestand");
    case ENOTDIR: return QStringLiteral("een deel van het pad is geen map");
    case EEXIST: return QStringLiteral("het bestand bestaat al");
    case EIO: return QStringLiteral("lees- of schrijffout van de schijf");
    case EMFILE:
    case ENFILE: return QStringLiteral("te veel geopende bestanden");
    case EFBIG: return QStringLiteral("het bestand is te groot");
    case ENOMEM: return QStringLiteral("onvoldoende geheugen");
    case ENAMETOOLONG: return QStringLiteral("de naam is te lang");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("het bestand is in gebruik");
    case EXDEV: return QStringLiteral("verplaatsen naar een andere schijf is niet mogelijk");
    case ELOOP: return QStringLiteral("te veel symbolische koppelingen");
    case EINVAL: return QStringLiteral("ongeldige bewerking");
    case EAGAIN: return QStringLiteral("tijdelijk niet beschikbaar");
    case ENOTEMPTY: return QStringLiteral("de map is niet leeg");
    default: return QStringLiteral("systeemfout %1").arg(errorNumber);
    }
}

bool diskFullAt(const QString &path)
{
    if (path.isEmpty())
        return false;
    // The nearest folder that exists: a file that could not be made is not there.
    QFileInfo info(path);
    QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    // For /data/a/b/x.pdf with only /data present, folder goes from /data/a/b to /data/a to /data.
    // The root is its own parent, and the comparison ends the loop there.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    const QStorageInfo storage(folder);
    // A volume that cannot be asked is not reported as full, so the caller goes on to the other
    // causes.
    if (!storage.isValid() || !storage.isReady())
        return false;
    const qint64 available = storage.bytesAvailable();
    // bytesAvailable counts the room open to this user and gives -1 when unknown, which must not
    // pass for a full disk. With 1,048,575 bytes left the disk counts as full, with 1,048,576 it
    // does not.
    return available >= 0 && available < kFullBelowBytes;
}

// An error number for a full disk is the surest sign and goes first. The free room is asked next,
// so on a nearly full disk it outweighs another recognised number. A reason without a known number
// comes back unchanged.
QString fileErrorText(const QString &path, const QString &reason)
{
    const int number = errorNumberIn(reason);
    if (number == ENOSPC || number == EDQUOT)
        return diskFullText(number, folderOf(path));
    if (diskFullAt(path))
        return diskFullText(ENOSPC, folderOf(path));
    if (number != 0)
        return systemErrorText(number);
    return reason;
}

QString fileErrorText(const QFileDevice &file)
{
    const QString path = file.fileName();
    int number = errorNumberIn(file.errorString());
    // QSaveFile's own words for a folder standing under the file's name.
    if (number == 0 && file.errorString().contains(QLatin1String("refers to a directory")))
        number = EISDIR;
    if (number == ENOSPC || number == EDQUOT)
        return diskFullText(number, folderOf(path));
    // An OpenError with a recognised number keeps that cause: "Permission denied" on a nearly full
    // disk stays a matter of access. For an OpenError the free room is asked when no number was
    // found.
    if (file.error() != QFileDevice::NoError && file.error() != QFileDevice::OpenError && diskFullAt(path))
        return diskFullText(ENOSPC, folderOf(path));
    if (file.error() == QFileDevice::OpenError && number == 0 && diskFullAt(path))
        return diskFullText(ENOSPC, folderOf(path));
    if (number != 0)
        return systemErrorText(number);
    // Reached when the words gave no known number; the kind of failure is then what is left to
    // tell.
    switch (file.error()) {
    case QFileDevice::ReadError: return QStringLiteral("lezen mislukt");
    case QFileDevice::WriteError: return QStringLiteral("schrijven mislukt");
    case QFileDevice::FatalError: return QStringLiteral("onherstelbare fout");
    case QFileDevice::ResourceError: return QStringLiteral("onvoldoende systeemmiddelen");
    case QFileDevice::OpenError: return QStringLiteral("openen mislukt");
    case QFileDevice::AbortError: return QStringLiteral("afgebroken");
    case QFileDevice::TimeOutError: return QStringLiteral("de bewerking duurde te lang");
    case QFileDevice::RemoveError: return QStringLiteral("verwijderen mislukt");
    case QFileDevice::RenameError: return QStringLiteral("hernoemen mislukt");
    case QFileDevice::PositionError: return QStringLiteral("positioneren in het bestand mislukt");
    case QFileDevice::ResizeError: return QStringLiteral("grootte wijzigen mislukt");
    case QFileDevice::PermissionsError: return QStringLiteral("rechten wijzigen mislukt");
    case QFileDevice::CopyError: return QStringLiteral("kopiëren mislukt");
    case QFileDevice::NoError:
    case QFileDevice::UnspecifiedError: break;
    }
    return QStringLiteral("onbekende fout");
}

QString zipErrorText(int zipError, int systemError, const QString &path)
{
    // The system's number is read as an errno here; a full disk shown by it outranks whatever the
    // archive library reports.
    if (systemError == ENOSPC || systemError == EDQUOT)
        return diskFullText(systemError, folderOf(path));
    // The free room says something about a failed write, not about a failed read, so it is asked
    // for these kinds alone.
    const bool writing = zipError == ZIP_ER_WRITE || zipError == ZIP_ER_CLOSE || zipError == ZIP_ER_TMPOPEN ||
                         zipError == ZIP_ER_RENAME;
    if (writing && diskFullAt(path))
        return diskFullText(ENOSPC, folderOf(path));
    QString text;
    // Cases that set text and break can get the system's reason after a colon; those that return
    // are complete as they stand. ZIP_ER_OPEN with EACCES gives "het bestand kan niet worden
    // geopend: geen toegang (onvoldoende rechten)".
    switch (zipError) {
    case ZIP_ER_OK: return QStringLiteral("onbekende fout");
    case ZIP_ER_MULTIDISK: text = QStringLiteral("archieven in meerdere delen worden niet ondersteund"); break;
    case ZIP_ER_RENAME: text = QStringLiteral("het tijdelijke bestand kan niet worden hernoemd"); break;
    case ZIP_ER_CLOSE: text = QStringLiteral("het archief kan niet worden gesloten"); break;
    case ZIP_ER_SEEK: text = QStringLiteral("zoeken in het bestand mislukt"); break;
    case ZIP_ER_READ: text = QStringLiteral("lezen mislukt"); break;
    case ZIP_ER_WRITE: text = QStringLiteral("schrijven mislukt"); break;
    case ZIP_ER_CRC: text = QStringLiteral("de controlesom klopt niet"); break;
    case ZIP_ER_ZIPCLOSED: text = QStringLiteral("het archief is al gesloten"); break;
    case ZIP_ER_NOENT: text = QStringLiteral("het bestand bestaat niet"); break;
    case ZIP_ER_EXISTS: text = QStringLiteral("het bestand bestaat al"); break;
    case ZIP_ER_OPEN: text = QStringLiteral("het bestand kan niet worden geopend"); break;
    case ZIP_ER_TMPOPEN: text = QStringLiteral("een tijdelijk bestand kan niet worden gemaakt"); break;
    // With ZIP_ER_ZLIB the second number is a zlib code and not an errno, so systemErrorText must
    // not be asked about it.
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA: return QStringLiteral("de gecomprimeerde gegevens zijn beschadigd");
    case ZIP_ER_MEMORY: return QStringLiteral("onvoldoende geheugen");
    case ZIP_ER_CHANGED: return QStringLiteral("een onderdeel is gewijzigd");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("de compressiemethode wordt niet ondersteund");
    case ZIP_ER_EOF: return QStringLiteral("het bestand houdt onverwacht op");
    case ZIP_ER_INVAL: return QStringLiteral("ongeldig argument");
    case ZIP_ER_NOZIP: return QStringLiteral("geen ZIP-archief");
    case ZIP_ER_INTERNAL: return QStringLiteral("interne fout");
    case ZIP_ER_INCONS: return QStringLiteral("het archief is inconsistent");
    case ZIP_ER_REMOVE: text = QStringLiteral("het bestand kan niet worden verwijderd"); break;
    case ZIP_ER_DELETED: return QStringLiteral("het onderdeel is verwijderd");
    case ZIP_ER_ENCRNOTSUPP: return QStringLiteral("de versleuteling wordt niet ondersteund");
    case ZIP_ER_RDONLY: return QStringLiteral("het archief is alleen-lezen");
    case ZIP_ER_NOPASSWD: return QStringLiteral("geen wachtwoord opgegeven");
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("verkeerd wachtwoord");
    case ZIP_ER_OPNOTSUPP: return QStringLiteral("bewerking wordt niet ondersteund");
    case ZIP_ER_INUSE: return QStringLiteral("het archief is nog in gebruik");
    case ZIP_ER_TELL: text = QStringLiteral("de positie in het bestand kan niet worden bepaald"); break;
    case ZIP_ER_CANCELLED: return QStringLiteral("afgebroken");
    default: return QStringLiteral("ZIP-fout %1").arg(zipError);
    }
    // Zero means that the system gave no cause; without this test "onbekende fout" would be tacked
    // on.
    if (systemError > 0)
        text += QStringLiteral(": ") + systemErrorText(systemError);
    return text;
}

QString processErrorText(const QProcess &process)
{
    const QString program = QDir::toNativeSeparators(process.program());
    switch (process.error()) {
    // This kind does not say why the start failed, so the cause is sought afterwards by looking at
    // the program's file.
    case QProcess::FailedToStart: {
        if (program.isEmpty())
            return QStringLiteral("er is geen programma opgegeven");
        // A bare name is looked up on the search path, as QProcess does.
        const QString found = process.program().contains(QLatin1Char('/'))
                                  ? process.program()
                                  : QStandardPaths::findExecutable(process.program());
        const QFileInfo info(found);
        if (found.isEmpty() || !info.exists())
            return QStringLiteral("het programma %1 is niet gevonden").arg(program);
        // A folder usually has its execute permission set, so it has to be ruled out before
        // isExecutable is asked.
        if (info.isDir())
            return QStringLiteral("%1 is een map, geen programma").arg(program);
        if (!info.isExecutable())
            return QStringLiteral("het programma %1 mag niet worden uitgevoerd (onvoldoende rechten)")
                .arg(program);
        // The file is there and may be run, yet did not start; a script whose interpreter is
        // missing is one such case.
        return QStringLiteral("het programma %1 kon niet worden gestart").arg(program);
    }
    case QProcess::Crashed:
        return QStringLiteral("het programma is onverwacht gestopt");
    case QProcess::Timedout:
        return QStringLiteral("het programma reageerde niet op tijd");
    case QProcess::WriteError:
        return QStringLiteral("er kon niet naar het programma worden geschreven");
    case QProcess::ReadError:
        return QStringLiteral("er kon niet van het programma worden gelezen");
    // QProcess also reports UnknownError when nothing has failed, so this text does not prove a
    // failure.
    case QProcess::UnknownError:
        break;
    }
    return QStringLiteral("onbekende fout van het programma");
}
