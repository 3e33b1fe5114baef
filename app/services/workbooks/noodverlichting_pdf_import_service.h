#pragma once

#include "services/readers/test_report_parser.h"

#include <QString>

#include <exception>
#include <functional>

class DatabaseService;
class PhotoService;
class QObject;

// What an import of a test report added.
struct NoodverlichtingPdfImportResult
{
    // Units added: every unit of the report.
    int componentCount = 0;
    // Photo files saved for the units (the title photo not counted).
    int photoCount = 0;
};

// The location of a unit in its three parts.
struct NoodverlichtingLocatie
{
    QString location;
    QString locationA;
    QString locationB;
};

// Applies an emergency-lighting test report to one inspection: every unit of the report
// becomes a unit record with its photos, and the inspection's general data and title page get
// the report's client, address, author, number, date and title photo where they are still
// empty. Also runs the parse of the file on a short-lived worker.
class NoodverlichtingPdfImportService
{
public:
    NoodverlichtingPdfImportService(DatabaseService &database, PhotoService &photos)
        : m_database(database), m_photos(photos)
    {
    }

    using ParseDone = std::function<void(NoodverlichtingPdfReport)>;
    using ParseFailed = std::function<void(std::exception_ptr)>;

    // Parses the PDF at path on a worker thread of its own. The outcome comes back on the
    // receiver's thread: done with the report, or failed with the parse's error (a
    // FormatException with the reader's Dutch message, or the reader's own error). Neither
    // runs when the receiver is gone by then.
    static void parse(QObject *receiver, const QString &path, ParseDone done, ParseFailed failed);

    // Adds the report's units to the inspection (after its existing ones), or, with replace,
    // puts them in place of its units (with their defect and repair rows). The photo files
    // are written first; the units are removed and inserted in one transaction, so a failure
    // leaves the inspection's units as they were and removes the photo files this import
    // wrote. Then fills the empty fields of the general data and the title page. Blocks:
    // callers run it off the UI thread. Throws AppException (or a database error).
    NoodverlichtingPdfImportResult importReport(const NoodverlichtingPdfReport &report, qint64 inspectionId,
                                                bool replace);

    // Splits a location text at its floor: the text before it, the floor, the text after it,
    // each trimmed; without a floor the whole text trimmed and two empty parts.
    static NoodverlichtingLocatie splitLocation(const QString &text);

    // "3/7/2024" and "3-7-2024" give "03-07-2024"; a text of other than three parts is only
    // trimmed.
    static QString _normalizeDate(const QString &text);

private:
    void _fillGeneralData(const NoodverlichtingPdfReport &report, qint64 inspectionId);
    void _fillTitlePage(const NoodverlichtingPdfReport &report, qint64 inspectionId,
                        const QString &inspectionDate);

    DatabaseService &m_database;
    PhotoService &m_photos;
};
