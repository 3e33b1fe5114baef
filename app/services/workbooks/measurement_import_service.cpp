/*
 * Turns the sheets of a measurement workbook into stored groups and readings. The bytes are
 * decoded into plain rows of cells, each sheet's rows are walked once from top to bottom to
 * collect groups, and the result is inserted group by group inside a single transaction. The walk
 * keeps one piece of state, the group that following readings belong to. The small cell helpers
 * treat a column beyond the end of a row as empty, so rows of different lengths need no checks of
 * their own.
 */
#include "services/workbooks/measurement_import_service.h"

#include "services/database/database_service.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/readers/xls_biff_decoder.h"
#include "services/readers/xlsx_workbook.h"
#include "utils/errors.h"
#include "utils/library_errors.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

// Hands out a reference, either into the row or to one shared empty cell, so the row must outlive
// the result. Only the upper bound is checked: the column may not be negative.
const SheetCell &cellAt(const SheetRow &row, int column)
{
    static const SheetCell empty;
    return column < row.size() ? row.at(column) : empty;
}

bool cellEmpty(const SheetRow &row, int column)
{
    const SheetCell &cell = cellAt(row, column);
    return cell.isEmpty() || (cell.kind() == SheetCell::Kind::Text && cell.textValue().trimmed().isEmpty());
}

QString cellStr(const SheetRow &row, int column)
{
    const SheetCell &cell = cellAt(row, column);
    if (cell.isEmpty())
        return QString();
    // Numbers go through formatNumber, so a cell holding 3.0 reads "3" and matches what a text
    // cell "3" would give.
    if (cell.isNumber())
        return MeasurementImportService::formatNumber(cell.numberValue());
    return cell.toText().trimmed();
}

bool cellIsNum(const SheetRow &row, int column)
{
    const SheetCell &cell = cellAt(row, column);
    if (cell.isNumber())
        return true;
    if (cell.kind() != SheetCell::Kind::Text)
        return false;
    const QString text = cell.textValue().trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    // Accepts a decimal comma: "0,35" is tested as "0.35", while "1.234,5" becomes "1.234.5" and
    // is no number. The replacement works on a copy; the cell text itself keeps its comma.
    QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok;
}

// The cells after a row's stored ones are empty: a far cell elsewhere in the sheet costs nothing here.
bool rowEmpty(const SheetRow &row)
{
    for (int c = 0; c < row.storedCount(); ++c)
        if (!cellEmpty(row, c))
            return false;
    return true;
}

} // namespace

QString MeasurementImportService::formatNumber(double value)
{
    // The bound keeps the cast to qint64 well inside its range; infinities and NaN fall through to
    // the text form below.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'f', 4);
    // Trailing zeros go only when there is a decimal point, so those of the whole part stay: 2.5
    // passes through "2.5000" to "2.5", and 1e15 loses its four decimals and then the point.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString MeasurementImportService::normalizeUnit(const QString &unit)
{
    if (unit == QStringLiteral("ê"))
        return QStringLiteral("Ω");
    if (unit == QStringLiteral("Mê"))
        return QStringLiteral("MΩ");
    if (unit == QStringLiteral("kê"))
        return QStringLiteral("kΩ");
    return unit;
}

QList<MeasurementSheet> MeasurementImportService::decode(const QByteArray &bytes, const QString &extension)
{
    const QString ext = extension.toLower();
    QList<MeasurementSheet> sheets;
    if (ext == QStringLiteral(".xlsx")) {
        const XlsxWorkbook book = XlsxWorkbook::decode(bytes);
        for (const XlsxSheet &sheet : book.sheets())
            sheets.append({sheet.name(), sheet.rows()});
    } else if (ext == QStringLiteral(".xls")) {
        // The non-const reference lets the name and rows be moved out of the decoded sheet instead
        // of copied.
        for (XlsSheet &sheet : XlsBiffDecoder::decodeBytes(bytes))
            sheets.append({std::move(sheet.name), std::move(sheet.rows)});
    } else {
        throw FormatException(unsupportedMessage);
    }
    return sheets;
}

QList<ParsedMeasurementGroup> MeasurementImportService::parseSheet(const QString &sheetName,
                                                                   const QList<SheetRow> &rows)
{
    // Stays -1 when no row starts with "L" and "P"; the walk below then begins at row 0 and covers
    // the whole sheet.
    int header = -1;
    for (int r = 0; r < rows.size(); ++r) {
        if (cellStr(rows[r], 0) == QStringLiteral("L") && cellStr(rows[r], 1) == QStringLiteral("P")) {
            header = r;
            break;
        }
    }
    QString label = sheetName;
    // A header in row 0 has no row above it, so the sheet name remains the label.
    if (header > 0) {
        const QString above = cellStr(rows[header - 1], 0);
        if (!above.isEmpty() && above.toLower() != QStringLiteral("opmerking"))
            label = above;
    }

    QList<ParsedMeasurementGroup> groups;
    // An index rather than a pointer, because appending to the list may move its elements.
    int current = -1;
    for (int r = header + 1; r < rows.size(); ++r) {
        const SheetRow &row = rows[r];
        if (rowEmpty(row))
            continue;
        const bool firstEmpty = cellEmpty(row, 0);
        const QString t = cellStr(row, 2);
        // Two numbers followed by a text open a new group; readings leave the first column empty,
        // which tells the two apart.
        if (!firstEmpty && cellIsNum(row, 0) && cellIsNum(row, 1) && !t.isEmpty()) {
            groups.append({label, cellStr(row, 0), cellStr(row, 1), t, {}});
            current = int(groups.size()) - 1;
            continue;
        }
        // Tested before the reading rule, which would otherwise take such a caption for a reading
        // when its second column is numeric.
        if (firstEmpty && t.toLower() == QStringLiteral("metingen"))
            continue;
        if (firstEmpty && cellIsNum(row, 1) && !t.isEmpty()) {
            QList<MeasurementValue> values;
            // From column 3 on the cells come in threes: name, value, unit, so 3, 4, 5 and then 6,
            // 7, 8. A triple without a name is passed over, and later ones are still read.
            for (int k = 3; k < row.storedCount(); k += 3) {
                const QString name = cellStr(row, k);
                if (name.isEmpty())
                    continue;
                const QString unit = k + 2 < row.size() ? normalizeUnit(cellStr(row, k + 2)) : QString();
                values.append(MeasurementValue(name, cellStr(row, k + 1), unit));
            }
            // A reading before the first group row gets a placeholder group, so it is kept instead
            // of dropped; further readings join it until a real group starts.
            if (current < 0) {
                groups.append({label, QString(), QString(), QStringLiteral("(onbekend)"), {}});
                current = int(groups.size()) - 1;
            }
            groups[current].readings.append({cellStr(row, 1), t, values});
        }
    }
    return groups;
}

int MeasurementImportService::importFile(const QString &path, qint64 inspectionId)
{
    const QFileInfo info(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("Bestand kan niet worden gelezen: %1").arg(fileErrorText(file)));
    const QByteArray bytes = file.readAll();
    file.close();
    // suffix() gives the part after the last dot without that dot, while decode expects it
    // included.
    const QString suffix = info.suffix();
    const QList<MeasurementSheet> sheets =
        decode(bytes, suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);

    const QString fileName = info.fileName();
    int count = 0;
    // One transaction: an import cut off (a failure, a killed process) leaves no part of the file
    // behind that would look whole and double at the next import.
    m_db.transaction([&] {
        for (const MeasurementSheet &sheet : sheets) {
            for (const ParsedMeasurementGroup &parsed : parseSheet(sheet.name, sheet.rows)) {
                MeasurementGroup::Fields fields;
                fields.bronBestand = fileName;
                fields.label = parsed.label;
                fields.groepNummer = parsed.groepNummer;
                fields.puntNummer = parsed.puntNummer;
                fields.omschrijving = parsed.omschrijving;
                // Numbered across the whole file, not per sheet: sheets with 3 and 2 groups give 0
                // to 4.
                fields.volgorde = count;
                const qint64 groupId = m_db.stores().switchboards().insertMeasurementGroup(
                    MeasurementGroup(inspectionId, fields));
                // Starts again at 0 for each group. The group is inserted first because its
                // readings need the new id.
                qint64 order = 0;
                for (const ParsedMeasurementGroup::Reading &reading : parsed.readings) {
                    MeasurementReading::Fields rf;
                    rf.puntNummer = reading.puntNummer;
                    rf.metingType = reading.metingType;
                    rf.waarden = reading.waarden;
                    rf.volgorde = order++;
                    m_db.stores().switchboards().insertMeasurementReading(MeasurementReading(groupId, rf));
                }
                ++count;
            }
        }
    });
    return count;
}
