#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <initializer_list>
#include <iterator>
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

// A row of a sheet: its cells from column 0 on. The rows of one read sheet all have the same width,
// up to the highest used column of the sheet; a cell without a value is empty. A row keeps only the
// cells up to its last stored one: the empty cells after it up to the width are not allocated, so a
// sheet with one far cell costs what it stores. Every position below the width reads as a cell.
class SheetRow
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = SheetCell;
        using difference_type = qsizetype;
        using pointer = const SheetCell *;
        using reference = const SheetCell &;

        const_iterator() = default;
        const_iterator(const SheetRow *row, qsizetype index) : m_row(row), m_index(index) {}
        reference operator*() const { return m_row->at(m_index); }
        pointer operator->() const { return &m_row->at(m_index); }
        reference operator[](difference_type n) const { return m_row->at(m_index + n); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++m_index;
            return old;
        }
        const_iterator &operator--()
        {
            --m_index;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator old = *this;
            --m_index;
            return old;
        }
        const_iterator &operator+=(difference_type n)
        {
            m_index += n;
            return *this;
        }
        const_iterator &operator-=(difference_type n)
        {
            m_index -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b)
        {
            return a.m_index - b.m_index;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b)
        {
            return a.m_index == b.m_index;
        }
        friend auto operator<=>(const const_iterator &a, const const_iterator &b)
        {
            return a.m_index <=> b.m_index;
        }

    private:
        const SheetRow *m_row = nullptr;
        qsizetype m_index = 0;
    };
    using iterator = const_iterator;
    using value_type = SheetCell;
    using size_type = qsizetype;

    SheetRow() = default;
    // A row of count empty cells.
    explicit SheetRow(qsizetype count) : m_cells(count), m_width(count) {}
    SheetRow(std::initializer_list<SheetCell> cells) : m_cells(cells), m_width(m_cells.size()) {}
    explicit SheetRow(QList<SheetCell> cells) : m_cells(std::move(cells)), m_width(m_cells.size()) {}

    // The row's width: the stored cells and the empty ones after them.
    qsizetype size() const { return m_width; }
    qsizetype count() const { return m_width; }
    qsizetype length() const { return m_width; }
    bool isEmpty() const { return m_width == 0; }
    bool empty() const { return m_width == 0; }
    // The cells that take memory: up to the last one given a value or a position.
    qsizetype storedCount() const { return m_cells.size(); }

    // The cell at a position below the width; an empty cell beyond the stored ones.
    const SheetCell &at(qsizetype i) const;
    const SheetCell &operator[](qsizetype i) const { return at(i); }
    const SheetCell &first() const { return at(0); }
    const SheetCell &front() const { return at(0); }
    const SheetCell &last() const { return at(m_width - 1); }
    const SheetCell &back() const { return at(m_width - 1); }
    // The cell at i, or an empty cell beyond the width.
    SheetCell value(qsizetype i) const { return i >= 0 && i < m_width ? at(i) : SheetCell(); }
    // The cell at a position below the width, to write; the cells before it are stored from then on.
    SheetCell &operator[](qsizetype i);

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_width}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    void append(SheetCell cell);
    void push_back(SheetCell cell) { append(std::move(cell)); }
    void reserve(qsizetype count) { m_cells.reserve(count); }
    // Sets the width; the cells beyond a smaller width go, a larger one adds empty cells.
    void resize(qsizetype count);
    // The same width without allocating the new empty cells: only ever widens.
    void widen(qsizetype count) { m_width = std::max(m_width, count); }
    // Puts a cell at a position, widening the row when it lies beyond the width.
    void set(qsizetype i, SheetCell cell);

    bool operator==(const SheetRow &other) const;

private:
    QList<SheetCell> m_cells;
    qsizetype m_width = 0;
};

// Fills the rows of a sheet cell by cell while reading a file, and bounds what a file can make
// the reader allocate: every row and every cell a row stores (the cells before a row's last value
// included) counts against one budget shared by all sheets of the workbook. The empty cells that
// pad a row to the sheet's width cost nothing, so a far cell does not make the sheet large.
class SheetRowsBuilder
{
public:
    // Cells (and rows) one workbook may allocate.
    static constexpr qint64 maxCells = 5'000'000;

    explicit SheetRowsBuilder(qint64 &budget) : m_budget(budget) {}
    // Puts a cell at a 0-based position, replacing what was there. Throws FormatException when
    // the workbook goes over the budget.
    void set(int row, int column, SheetCell cell);
    // The rows of the sheet, each as wide as the sheet.
    QList<SheetRow> take();

private:
    void charge(qint64 count);

    qint64 &m_budget;
    int m_columns = 0;
    QList<SheetRow> m_rows;
};
