/*
 * Turns an SQLite result code, the errno that came with it and the database path into a text for
 * the user. sqliteErrorText chooses by the primary code and then refines the choice by errno or by
 * the extended code. Constraint failures go on to constraintText, which adds the column names cut
 * out of SQLite's English message. Codes without a Dutch text fall back to that English message.
 * isSqliteFileFailure switches on the same masked code, so its list has to be kept in step with
 * the cases of sqliteErrorText.
 */
#include "services/sql/sql_error_text.h"

#include "utils/library_errors.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

#include <cerrno>

namespace {

// A relative path is resolved against the working directory, and the file need not exist:
// "/data/db/a.sqlite" gives "/data/db" in the separators of the platform.
QString folderOf(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}

QString fileOf(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// Keeps an exceeded quota apart from a full disk. Any other errno, 0 included, becomes ENOSPC,
// because the caller has already established that room ran out.
QString diskFull(int systemError, const QString &path)
{
    return systemErrorText(systemError == EDQUOT ? EDQUOT : ENOSPC, folderOf(path));
}

// The columns a constraint message names ("UNIQUE constraint failed: standards.category, …").
QString constraintColumns(const QString &englishMessage)
{
    // Anchored to the end and limited to name characters, so a message without a colon, or with an
    // expression such as "a > 0" after it, gives no match. The pattern is compiled once.
    static const QRegularExpression names(
        QStringLiteral(":\\s*([A-Za-z0-9_.]+(?:,\\s*[A-Za-z0-9_.]+)*)\\s*$"));
    const QRegularExpressionMatch match = names.match(englishMessage);
    // The leading space belongs to the result, so callers can append it directly and an empty
    // result leaves no gap.
    return match.hasMatch() ? QStringLiteral(" (%1)").arg(match.captured(1)) : QString();
}

// Needs the unmasked code: a plain SQLITE_CONSTRAINT says nothing about the kind of rule and ends
// in the default text.
QString constraintText(int code, const QString &englishMessage)
{
    const QString columns = constraintColumns(englishMessage);
    switch (code) {
    case SQLITE_CONSTRAINT_TRIGGER:
        // RAISE() in a trigger of our own schema: its text is the program's own.
        return englishMessage;
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return QStringLiteral("de gegevens zijn niet opgeslagen: deze waarde bestaat al%1").arg(columns);
    case SQLITE_CONSTRAINT_NOTNULL:
        return QStringLiteral("de gegevens zijn niet opgeslagen: een verplicht veld is leeg%1").arg(columns);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return QStringLiteral(
            "de gegevens zijn niet opgeslagen: ze verwijzen naar een record dat niet bestaat");
    case SQLITE_CONSTRAINT_CHECK:
        return QStringLiteral("de gegevens zijn niet opgeslagen: een waarde is niet toegestaan%1")
            .arg(columns);
    default:
        return QStringLiteral(
                   "de gegevens zijn niet opgeslagen: ze voldoen niet aan een regel van de database%1")
            .arg(columns);
    }
}

} // namespace

bool isSqliteFileFailure(int code)
{
    // The low byte holds the primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is
    // 19, SQLITE_CONSTRAINT. Out of memory and interruption have a Dutch text too, but give false
    // here.
    switch (code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_CONSTRAINT:
        return true;
    default:
        return false;
    }
}

QString sqliteErrorText(int code, int systemError, const QString &path, const QString &englishMessage)
{
    const QString file = fileOf(path);
    const QString folder = folderOf(path);
    switch (code & 0xff) {
    case SQLITE_FULL:
        return diskFull(systemError, path);
    // The test for a full disk comes first, and diskFullAt is asked only when errno does not
    // settle it.
    case SQLITE_IOERR:
        // A write that found no room comes back as an I/O error of the write or of its sync.
        if (systemError == ENOSPC || systemError == EDQUOT || diskFullAt(path))
            return diskFull(systemError, path);
        if (systemError == EROFS)
            return QStringLiteral("de database %1 kan niet worden beschreven: de schijf is alleen-lezen")
                .arg(file);
        if (systemError == EACCES || systemError == EPERM)
            return QStringLiteral("de database %1 kan niet worden beschreven: geen toegang tot de map %2")
                .arg(file, folder);
        return QStringLiteral("lees- of schrijffout van de schijf bij de database %1%2")
            .arg(file, systemError ? QStringLiteral(" (%1)").arg(systemErrorText(systemError)) : QString());
    case SQLITE_READONLY:
        // Compares the whole code, since the mask in the switch drops the part that tells a moved
        // file from other read-only failures.
        if (code == SQLITE_READONLY_DBMOVED)
            return QStringLiteral(
                       "de database %1 is verplaatst of verwijderd terwijl Rovelin ermee werkte; start "
                       "Rovelin opnieuw")
                .arg(file);
        return QStringLiteral("de database is alleen-lezen: het bestand %1 of de map %2 kan niet worden "
                              "beschreven")
            .arg(file, folder);
    case SQLITE_CORRUPT:
        return QStringLiteral("de database %1 is beschadigd").arg(file);
    case SQLITE_NOTADB:
        return QStringLiteral("het bestand %1 is geen database van Rovelin").arg(file);
    case SQLITE_CANTOPEN:
        if (systemError == ENOSPC || systemError == EDQUOT)
            return diskFull(systemError, path);
        if (systemError == EACCES || systemError == EPERM || systemError == EROFS)
            return QStringLiteral("de database %1 kan niet worden geopend: de map %2 is alleen-lezen of niet "
                                  "toegankelijk")
                .arg(file, folder);
        // With errno 0 there is no system text to show, so the folder is named as the cause
        // instead.
        return QStringLiteral("de database %1 kan niet worden geopend: %2")
            .arg(file, systemError
                           ? systemErrorText(systemError)
                           : QStringLiteral("de map %1 bestaat niet of is niet toegankelijk").arg(folder));
    case SQLITE_PERM:
        return QStringLiteral("geen toegang tot de database %1 (onvoldoende rechten)").arg(file);
    case SQLITE_CONSTRAINT:
        return constraintText(code, englishMessage);
    case SQLITE_NOMEM:
        return QStringLiteral("onvoldoende geheugen voor de database");
    case SQLITE_INTERRUPT:
        return QStringLiteral("de databasebewerking is afgebroken");
    // The message is passed on untranslated; sqlite3_errstr supplies a general text for the code
    // when it is empty.
    default:
        return englishMessage.isEmpty() ? QString::fromUtf8(sqlite3_errstr(code)) : englishMessage;
    }
}
