#pragma once

#include "services/xlsx_workbook.h"

#include <QHash>
#include <QString>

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
    QString text(int row, const QString &header) const;

private:
    explicit WorkbookImportSheet(XlsxSheet sheet);

    XlsxSheet m_sheet;
    QHash<QString, int> m_columns;
};
