#pragma once

#include "services/readers/xlsx_workbook.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The first sheet of an import workbook read through its header row: the header cells, trimmed
// (case kept), name their columns (a later equal header replaces an earlier one); a cell is the
// trimmed text of its value, empty when its column has no header or the row is shorter.
class WorkbookImportSheet
{
public:
    // Reads the whole file (bounded in size) and takes its first sheet, whatever its name. Throws
    // AppException when the file cannot be read, FormatException when it is no workbook or has no
    // sheet.
    static WorkbookImportSheet read(const QString &path);
    // Reads the whole file (bounded in size) as a workbook with all its sheets. Throws AppException
    // when the file cannot be read, FormatException when it is no workbook.
    static XlsxWorkbook readWorkbook(const QString &path);

    int rowCount() const { return m_sheet.rowCount(); }
    // The header row (empty for an empty sheet).
    SheetRow headerRow() const;
    QString text(int row, const QString &header) const;

private:
    explicit WorkbookImportSheet(XlsxSheet sheet);

    XlsxSheet m_sheet;
    QHash<QString, int> m_columns;
};

// The expected column titles that a header row lacks (its cells trimmed, case kept), in the order
// of expected.
QStringList missingColumns(const SheetRow &header, const QStringList &expected);

// Throws FormatException naming every expected column that the header row lacks, when it lacks all
// of the key columns, without one of which no row can be read: "Verwachte kolommen niet gevonden:
// "Naam", "Naam code", …".
void requireKeyColumn(const SheetRow &header, const QStringList &keyColumns, const QStringList &expected);
