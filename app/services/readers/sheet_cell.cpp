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
        if (!text.contains(u'.') && !text.contains(u'e'))
            text += QStringLiteral(".0");
        return text;
    }
    }
    return QString();
}

void SheetRowsBuilder::set(int row, int column, SheetCell cell)
{
    if (row < 0 || column < 0)
        return;
    const qint64 rows = std::max<qint64>(m_rows.size(), qint64(row) + 1);
    const qint64 columns = std::max<qint64>(m_columns, qint64(column) + 1);
    if (rows * columns != m_spent) {
        // The grid only grows: what it adds is charged before anything is allocated.
        const qint64 grid = rows * columns;
        if (m_budget + (grid - m_spent) > maxCells)
            throw FormatException(QStringLiteral("Werkmap te groot: meer dan %1 cellen")
                                      .arg(QLocale(QLocale::Dutch).toString(maxCells)));
        m_budget += grid - m_spent;
        m_spent = grid;
        m_columns = int(columns);
    }
    if (row >= m_rows.size())
        m_rows.resize(row + 1);
    SheetRow &cells = m_rows[row];
    if (column == cells.size()) {
        // Cells mostly come in column order: appended, without an empty cell first.
        if (cells.isEmpty())
            cells.reserve(m_columns); // most rows are as wide as the rows before
        cells.append(std::move(cell));
        return;
    }
    if (column > cells.size()) {
        if (cells.isEmpty())
            cells.reserve(m_columns);
        cells.resize(column + 1);
    }
    cells[column] = std::move(cell);
}

QList<SheetRow> SheetRowsBuilder::take()
{
    for (SheetRow &cells : m_rows)
        if (cells.size() < m_columns)
            cells.resize(m_columns);
    m_spent = 0;
    m_columns = 0;
    return std::move(m_rows);
}
