#pragma once

#include "services/readers/sheet_cell.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>

// One sheet of an .xlsx workbook: a name and its rows. Row 0 is the sheet's first row. A decoded
// sheet gives every row the same number of cells, column 0 to the highest used column; a sheet
// built for writing may have rows of any length. Every cell beyond a row's end reads as empty.
class XlsxSheet
{
public:
    explicit XlsxSheet(QString name, QList<SheetRow> rows = {})
        : m_name(std::move(name)), m_rows(std::move(rows))
    {
    }

    const QString &name() const { return m_name; }
    const QList<SheetRow> &rows() const { return m_rows; }
    int rowCount() const { return int(m_rows.size()); }
    // The sheet's width: one past the highest column that holds a cell in any row.
    int columnCount() const;
    // The cell at a 0-based position; empty beyond the rows or beyond the row's end.
    SheetCell cell(int row, int column) const;

    // Appends a row after the last one (an empty row list gives an empty row).
    void appendRow(SheetRow cells) { m_rows.append(std::move(cells)); }

private:
    QString m_name;
    QList<SheetRow> m_rows;
};

// A spreadsheet workbook read from or written to .xlsx bytes. A new workbook, like the writer's,
// starts with the one sheet "Sheet1"; the exports take it out again with
// deleteSheet(defaultSheetName) once their own sheets are there.
class XlsxWorkbook
{
public:
    static inline const QString defaultSheetName = QStringLiteral("Sheet1");

    // A new workbook holding the default sheet.
    XlsxWorkbook();

    // Reads .xlsx bytes: the workbook's sheets in workbook order with their cells. A number without
    // fraction or exponent reads as an integer cell, any other as a real; a boolean as a boolean;
    // shared, inline and formula texts as text. Throws FormatException with a Dutch message when the
    // bytes are no readable .xlsx workbook or hold more than the readers' limits.
    static XlsxWorkbook decode(const QByteArray &bytes);

    // Writes the workbook as .xlsx bytes. Throws FormatException when a sheet name or a cell cannot
    // be written (a name that .xlsx forbids, a text longer than a cell holds, a number that is not
    // finite).
    QByteArray encode() const;

    const std::deque<XlsxSheet> &sheets() const { return m_sheets; }
    QStringList sheetNames() const;
    // The sheet of that exact name, or nullptr.
    const XlsxSheet *findSheet(const QString &name) const;
    // The sheet of that exact name, created after the last sheet when missing. The reference stays
    // valid until a sheet is deleted.
    XlsxSheet &sheet(const QString &name);
    // Takes the sheet of that name out of the workbook. Does nothing when the workbook holds only
    // that one sheet or no sheet of that name.
    void deleteSheet(const QString &name);

private:
    struct Decoded
    {
    };
    explicit XlsxWorkbook(Decoded) {}
    std::deque<XlsxSheet> m_sheets;
};
