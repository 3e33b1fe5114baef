#pragma once

#include <QString>

#include <exception>

class QFileDevice;
class QImageReader;
class QProcess;
class QXmlStreamReader;

// Dutch texts for the failures of the libraries that read and write our files. Their own messages
// are English ("[json.exception.parse_error.101] parse error at line 1, column 1: …", "Opening and
// ending tag mismatch.", "Failure to create temporary file: Success"); a user sees these texts
// instead, with the line and column where the library gives them. Each text is a lower-case
// phrase that goes after the action's own words ("Ongeldige JSON: …").

// A JSON text that the parser or a value access refused: what was wrong and, for a parse error,
// where ("ongeldige waarde op regel 1, kolom 1"). Any other exception gives "onleesbare JSON".
QString jsonErrorText(const std::exception &error);

// The error of an XML reader that stopped, with its line and column ("begin- en eindtag komen
// niet overeen op regel 3, kolom 12"). An error the application raised itself keeps its text.
QString xmlErrorText(const QXmlStreamReader &reader);

// An error number of the system (errno) as a Dutch phrase; ENOSPC and EDQUOT name the folder
// when one is given.
QString systemErrorText(int errorNumber, const QString &folder = QString());

// Why opening, reading, writing or committing a file (QFile, QSaveFile) failed. The reason comes
// from the system's error where it survived; a full disk is said as such, naming the folder,
// also when the library lost the error ("Unknown error", "Failure to create temporary file:
// Success", "Input/output error").
QString fileErrorText(const QFileDevice &file);

// A failure with a file whose library error is lost or vague: "de schijf is vol" with the folder
// when the folder of path has no room left, else the given reason.
QString fileErrorText(const QString &path, const QString &reason);

// A libzip error: its code (ZIP_ER_…) and the system error number it carries, for the file or
// folder at path (may be empty).
QString zipErrorText(int zipError, int systemError, const QString &path = QString());

// Why an image reader could not read its picture ("het bestandsformaat wordt niet ondersteund").
QString imageReaderErrorText(const QImageReader &reader);

// Why a program run through QProcess failed: one text per kind of failure, and for a program that
// did not start whether it is missing or may not be run ("het programma /opt/x is niet gevonden").
QString processErrorText(const QProcess &process);

// Whether the file system holding path (a file or a folder, existing or not) has no room left.
bool diskFullAt(const QString &path);
