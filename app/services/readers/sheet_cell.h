#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <variant>

// One cell of a spreadsheet as the workbook readers and the writer see it: empty, a text, an integer,
// a floating-point number or a boolean. The .xls reader gives only empty cells, texts and reals.
class SheetCell
{
public:
    enum class Kind { Empty, Text, Integer, Real, Boolean };

    SheetCell() = default;
    static SheetCell text(const QString &value) { return SheetCell(Value(value)); }
    static SheetCell integer(qint64 value) { return SheetCell(Value(value)); }
    static SheetCell real(double value) { return SheetCell(Value(value)); }
    static SheetCell boolean(bool value) { return SheetCell(Value(value)); }

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }
    // An integer or a real.
    bool isNumber() const { return kind() == Kind::Integer || kind() == Kind::Real; }

    // The text of a text cell; the empty text for every other kind.
    QString textValue() const;
    // The integer of an integer cell, a real cut to its whole part, else 0.
    qint64 integerValue() const;
    // The number of an integer or real cell, else 0.
    double numberValue() const;
    // The boolean of a boolean cell, else false.
    bool booleanValue() const;

    // The cell's value as text: a text unchanged, an integer's digits, a real's shortest decimal
    // form with ".0" when it has no fraction (18.0 gives "18.0"), "true" or "false", and the
    // empty text for an empty cell.
    QString toText() const;

    bool operator==(const SheetCell &other) const = default;

private:
    using Value = std::variant<std::monostate, QString, qint64, double, bool>;
    explicit SheetCell(Value value) : m_value(std::move(value)) {}
    Value m_value;
};

// A row holds its cells from column 0 on. The rows of one sheet all have the same number of
// cells, up to the highest used column of the sheet; a cell without a value is empty.
using SheetRow = QList<SheetCell>;

// Fills the rows of a sheet cell by cell while reading a file, and bounds what a file can make
// the reader allocate: the sheet's whole grid (highest used row by highest used column) counts
// against one budget shared by all sheets of the workbook.
class SheetRowsBuilder
{
public:
    // Cells one workbook may occupy, the empty cells of its padded rows included.
    static constexpr qint64 maxCells = 5'000'000;

    explicit SheetRowsBuilder(qint64 &budget) : m_budget(budget) {}
    // Puts a cell at a 0-based position, replacing what was there. Throws FormatException when
    // the workbook's grids go over the budget.
    void set(int row, int column, SheetCell cell);
    // The rows of the sheet, each padded with empty cells to the width of the sheet.
    QList<SheetRow> take();

private:
    qint64 &m_budget;
    qint64 m_spent = 0; // rows * columns of this sheet, already counted in the budget
    int m_columns = 0;
    QList<SheetRow> m_rows;
};
