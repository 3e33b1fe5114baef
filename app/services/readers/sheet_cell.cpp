/*
 * Implements cells that convert to a neutral value instead of failing, rows that store only their
 * leading cells, and the builder that fills rows under an allocation budget. A row's width may
 * exceed its stored cells, and reads in that gap give one shared empty cell. The builder charges
 * the budget before it grows anything, and take() finally gives the rows a common width.
 */
#include "services/readers/sheet_cell.h"

#include "utils/errors.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

QString SheetCell::textValue() const
{
    if (auto text = std::get_if<QString>(&m_value))
        return *text;
    return QString();
}

qint64 SheetCell::integerValue() const
{
    if (auto i = std::get_if<qint64>(&m_value))
        return *i;
    if (auto d = std::get_if<double>(&m_value)) {
        // Casting a double outside the qint64 range is undefined, and the limit lies just below
        // 2^63. NaN, infinities and larger values give 0; 3.9 gives 3 and -3.9 gives -3.
        if (std::isfinite(*d) && std::fabs(*d) < 9.2e18)
            return static_cast<qint64>(*d);
    }
    return 0;
}

double SheetCell::numberValue() const
{
    if (auto i = std::get_if<qint64>(&m_value))
        return static_cast<double>(*i);
    if (auto d = std::get_if<double>(&m_value))
        return *d;
    return 0;
}

bool SheetCell::booleanValue() const
{
    if (auto b = std::get_if<bool>(&m_value))
        return *b;
    return false;
}

QString SheetCell::toText() const
{
    // kind() is the variant's index, so the order of Kind must match the order of the alternatives
    // in Value.
    switch (kind()) {
    case Kind::Empty:
        return QString();
    case Kind::Text:
        return std::get<QString>(m_value);
    case Kind::Integer:
        return QString::number(std::get<qint64>(m_value));
    case Kind::Boolean:
        return std::get<bool>(m_value) ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Real: {
        const double d = std::get<double>(m_value);
        if (std::isnan(d))
            return QStringLiteral("NaN");
        if (std::isinf(d))
            return d < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
        QString text = QString::number(d, 'g', QLocale::FloatingPointShortest);
        // 18 prints as "18" and becomes "18.0"; a form with an exponent stays as it is.
        if (!text.contains(u'.') && !text.contains(u'e'))
            text += QStringLiteral(".0");
        return text;
    }
    }
    return QString();
}

const SheetCell &SheetRow::at(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < m_width);
    static const SheetCell empty;
    return i < m_cells.size() ? m_cells.at(i) : empty;
}

SheetCell &SheetRow::operator[](qsizetype i)
{
    Q_ASSERT(i >= 0 && i < m_width);
    // Growing may move the cells, so references taken earlier do not survive it. The width stays
    // the same.
    if (i >= m_cells.size())
        m_cells.resize(i + 1);
    return m_cells[i];
}

void SheetRow::append(SheetCell cell)
{
    // The implied empty cells are stored first, else the new cell would land too early: width 5
    // with 2 stored grows to 5, and the cell goes to index 5.
    if (m_cells.size() < m_width)
        m_cells.resize(m_width);
    m_cells.append(std::move(cell));
    ++m_width;
}

void SheetRow::resize(qsizetype count)
{
    count = std::max<qsizetype>(count, 0);
    if (count < m_cells.size())
        m_cells.resize(count);
    m_width = count;
}

void SheetRow::set(qsizetype i, SheetCell cell)
{
    if (i < 0)
        return;
    if (i >= m_cells.size()) {
        if (cell.isEmpty()) {
            // An empty cell past the stored ones only widens the row.
            widen(i + 1);
            return;
        }
        if (i == m_cells.size())
            m_cells.append(std::move(cell));
        else {
            m_cells.resize(i + 1);
            m_cells[i] = std::move(cell);
        }
        widen(i + 1);
        return;
    }
    m_cells[i] = std::move(cell);
    widen(i + 1);
}

bool SheetRow::operator==(const SheetRow &other) const
{
    if (m_width != other.m_width)
        return false;
    // Beyond the longer stored part both rows are empty, so rows that differ only in how much they
    // store compare equal.
    const qsizetype stored = std::max(m_cells.size(), other.m_cells.size());
    for (qsizetype i = 0; i < stored; ++i)
        if (at(i) != other.at(i))
            return false;
    return true;
}

void SheetRowsBuilder::charge(qint64 count)
{
    if (count <= 0)
        return;
    // Charged before anything is allocated.
    if (m_budget + count > maxCells)
        throw FormatException(QStringLiteral("Werkmap te groot: meer dan %1 cellen")
                                  .arg(QLocale(QLocale::Dutch).toString(maxCells)));
    // Reached only when the charge fits; a refused charge leaves the budget unchanged.
    m_budget += count;
}

void SheetRowsBuilder::set(int row, int column, SheetCell cell)
{
    if (row < 0 || column < 0)
        return;
    if (row >= m_rows.size()) {
        // Skipped rows count too: a value at row 9, column 3 of an empty builder costs 10 rows and
        // 4 cells, so 14.
        charge(qint64(row) + 1 - m_rows.size());
        m_rows.resize(row + 1);
    }
    SheetRow &cells = m_rows[row];
    if (!cell.isEmpty() && column >= cells.storedCount())
        charge(qint64(column) + 1 - cells.storedCount());
    m_columns = std::max(m_columns, column + 1);
    cells.set(column, std::move(cell));
}

QList<SheetRow> SheetRowsBuilder::take()
{
    for (SheetRow &cells : m_rows)
        cells.widen(m_columns);
    // Resets the width for a next sheet, while the budget keeps its total for the workbook.
    m_columns = 0;
    return std::move(m_rows);
}
