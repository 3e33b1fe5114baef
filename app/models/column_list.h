#pragma once

#include "utils/row_map.h"

#include <optional>

// A record's column list is an X-macro: one line per stored column, in the order of the
// table,
//
//     X(field, "column", "definition", when, ...)
//
// with the field's name, its column, the column's SQL definition and `when`: kCreated when
// the table's CREATE TABLE holds the column, kLater when it is added to the table afterwards
// (by the upkeep at every open or by the table's guard), so that it follows the table's
// constraints. Further arguments are the record's own (a default, a clear flag). The record
// generates its fields, getters, map conversion and copyWith changes from the list; the
// schema (services/database/schema_tables.h) generates the table's CREATE TABLE and the
// adding of missing columns from the same list. Adding a column is one line here plus the
// schema version step that adds it to older files.

// Kinds of field for lists that name one (as their last argument): the field's type, what
// its getter returns, its replacement in a record's changes, and how a row is read.
namespace column_kind {

// A text; null or missing reads as empty.
struct Text
{
    using Value = QString;
    using Get = const QString &;
    using Change = std::optional<QString>;
    static Value read(const RowMap &row, const QString &column) { return row.text(column); }
};

// A text or null.
struct OptText
{
    using Value = std::optional<QString>;
    using Get = const std::optional<QString> &;
    using Change = std::optional<QString>;
    static Value read(const RowMap &row, const QString &column) { return row.optText(column); }
};

// A flag stored as an integer; only 1 is true.
struct Flag
{
    using Value = bool;
    using Get = bool;
    using Change = std::optional<bool>;
    static Value read(const RowMap &row, const QString &column) { return row.optInt(column) == 1; }
};

// A given replacement takes the field's place; an omitted one keeps it.
template <typename T> void applyChange(T &field, const std::optional<T> &change)
{
    if (change)
        field = *change;
}

template <typename T> void applyChange(std::optional<T> &field, const std::optional<T> &change)
{
    if (change)
        field = change;
}

} // namespace column_kind

// Skips a list entry (for columns that a record stores but does not hold as a field).
#define ROVELIN_NO_COLUMN(...)
