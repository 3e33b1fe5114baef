/*
 * Loads a workbook from disk under a size limit and gives access to the cells of its first sheet
 * by column title. read goes through readWorkbook, and the private constructor then builds the
 * title-to-column map that text uses for each lookup. The free functions at the end need only a
 * header row, so a caller can reject a wrong sheet before reading its rows.
 */
#include "services/workbooks/workbook_import_sheet.h"

#include "utils/errors.h"
#include "utils/library_errors.h"

#include <QFile>
#include <QSet>

#include <algorithm>

namespace {

// A workbook larger than this is refused before it is read into memory.
constexpr qint64 kMaxFileBytes = 200LL * 1024 * 1024;

} // namespace

WorkbookImportSheet WorkbookImportSheet::read(const QString &path)
{
    XlsxWorkbook workbook = readWorkbook(path);
    if (workbook.sheets().empty())
        throw FormatException(QStringLiteral("Het werkboek heeft geen werkblad"));
    return WorkbookImportSheet(workbook.sheets().front());
}

XlsxWorkbook WorkbookImportSheet::readWorkbook(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("Bestand kan niet worden gelezen: ") + fileErrorText(file));
    if (file.size() > kMaxFileBytes)
        throw FormatException(QStringLiteral("Bestand is te groot"));
    // QIODevice::read sets aside the whole size it is given: ask only for what the file holds
    // (one byte more tells that it grew past the limit meanwhile).
    const QByteArray bytes = file.read(std::min(file.size(), kMaxFileBytes) + 1);
    // A file of 10 bytes is asked for 11 and gives 10. Only a file that grew after the size check
    // can deliver more than the limit.
    if (bytes.size() > kMaxFileBytes)
        throw FormatException(QStringLiteral("Bestand is te groot"));
    return XlsxWorkbook::decode(bytes);
}

WorkbookImportSheet::WorkbookImportSheet(XlsxSheet sheet) : m_sheet(std::move(sheet))
{
    if (m_sheet.rowCount() == 0)
        return;
    const SheetRow &header = m_sheet.rows().front();
    for (int c = 0; c < header.size(); ++c) {
        const QString title = header[c].toText().trimmed();
        // Blank titles are left out, but c still counts their columns, so the stored indexes stay
        // true to the sheet.
        if (!title.isEmpty())
            m_columns.insert(title, c);
    }
}

QString WorkbookImportSheet::text(int row, const QString &header) const
{
    const auto found = m_columns.constFind(header);
    // A missing column gives the same empty text as a blank cell; a caller that must tell them
    // apart checks the header with missingColumns or requireKeyColumn.
    if (found == m_columns.constEnd())
        return QString();
    // Rows count from the top of the sheet, so row 0 is the header and data starts at 1.
    return m_sheet.cell(row, *found).toText().trimmed();
}

SheetRow WorkbookImportSheet::headerRow() const
{
    return m_sheet.rowCount() > 0 ? m_sheet.rows().front() : SheetRow();
}

QStringList missingColumns(const SheetRow &header, const QStringList &expected)
{
    QSet<QString> present;
    for (const SheetCell &cell : header)
        present.insert(cell.toText().trimmed());
    QStringList missing;
    for (const QString &title : expected)
        if (!present.contains(title))
            missing << title;
    return missing;
}

void requireKeyColumn(const SheetRow &header, const QStringList &keyColumns, const QStringList &expected)
{
    const QStringList missingKeys = missingColumns(header, keyColumns);
    // One key column present is enough: with two keys, 1 missing passes and 2 missing throws.
    // keyColumns must not be empty, since 0 < 0 is false and would throw for any header.
    if (missingKeys.size() < keyColumns.size())
        return;
    QStringList quoted;
    // The message draws on expected rather than keyColumns, so the user sees all the absent
    // columns at once.
    for (const QString &title : missingColumns(header, expected))
        quoted << QLatin1Char('"') + title + QLatin1Char('"');
    throw FormatException(QStringLiteral("Verwachte kolommen niet gevonden: ") +
                          quoted.join(QStringLiteral(", ")));
}
