#pragma once

#include "models/noodverlichting_installation.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class DatabaseService;
class WorkProgress;
class XlsxWorkbook;

// The emergency-lighting units of an inspection as a workbook of one sheet "Noodverlichting":
// a header row of 25 columns, then one row per unit in the stored order; photos are not part
// of it. The import reads such a workbook back and adds its rows as units of an inspection
// (it never replaces). The methods block: callers run them off the UI thread.
class NoodverlichtingExportService
{
public:
    static inline const QString sheetName = QStringLiteral("Noodverlichting");

    explicit NoodverlichtingExportService(DatabaseService &database) : m_database(database) {}

    // The 25 column headers in their order.
    static const QStringList &headers();
    // The workbook of the units, rows in list order, without the default sheet.
    static XlsxWorkbook buildWorkbook(const std::vector<NoodverlichtingInstallation> &units);

    // Writes the inspection's units to the exports folder as noodverlichting_<ms since the
    // epoch>.xlsx and answers the path. Throws AppException when the file cannot be written.
    QString generateExcel(qint64 inspectionId);
    // The same into another folder (tools, tests).
    QString generateExcel(qint64 inspectionId, const QString &folder);
    // generateExcel, then the one file to the share sheet without text or subject.
    void exportExcelAndShare(qint64 inspectionId);

    // Adds every row of the workbook's first sheet that has a "Naam" or a "Naam code" as a
    // unit of the inspection, after its existing units; answers the number added. Throws
    // AppException when the file cannot be read, FormatException when it is no workbook or its
    // header row has neither "Naam" nor "Naam code" (the message names the expected columns not
    // found). All rows are stored in one transaction: on a failure none is.
    // With a progress: the rows to store as its total and those stored as done; a request to stop
    // ends the import with a CancelledException, nothing stored.
    int importExcel(const QString &path, qint64 inspectionId, WorkProgress *progress = nullptr);

    // A status cell to its letter: "rood"/"r" R, "oranje"/"o" O, "grijs"/"x" X (trimmed, any
    // case), anything else G.
    static QString _statusCode(const QString &cell);
    // A status letter to its word: R Rood, O Oranje, X Grijs, anything else Groen.
    static QString _statusWord(const QString &status);
    // A "Component nr" cell's text to a number: an integer, a real rounded half away from
    // zero; none when empty, not a number, or outside the integer range.
    static std::optional<qint64> _componentNr(const QString &cell);

private:
    DatabaseService &m_database;
};
