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

// What a kind writes into a row: the field itself, for every kind but those that a record
// stores as JSON text (which declare their own read and write).
template <typename V> struct Plain
{
    static const V &write(const V &value) { return value; }
};

// A text; null or missing reads as the default (empty unless the list names one).
struct Text : Plain<QString>
{
    using Value = QString;
    using Get = const QString &;
    using Change = std::optional<QString>;
    static Value read(const RowMap &row, const QString &column, const Value &def = {})
    {
        return row.text(column, def);
    }
};

// A text that the row must hold (TypeError otherwise).
struct ReqText : Plain<QString>
{
    using Value = QString;
    using Get = const QString &;
    using Change = std::optional<QString>;
    static Value read(const RowMap &row, const QString &column, const Value & = {})
    {
        return row.requireText(column);
    }
};

// A text or null.
struct OptText : Plain<std::optional<QString>>
{
    using Value = std::optional<QString>;
    using Get = const std::optional<QString> &;
    using Change = std::optional<QString>;
    static Value read(const RowMap &row, const QString &column, const Value & = {})
    {
        return row.optText(column);
    }
};

// A flag stored as an integer; only 1 is true, so null or missing reads as false whatever
// the field's default.
struct Flag : Plain<bool>
{
    using Value = bool;
    using Get = bool;
    using Change = std::optional<bool>;
    static Value read(const RowMap &row, const QString &column, Value = false)
    {
        return row.optInt(column) == 1;
    }
};

// A flag of which only 0 is false: null or missing reads as true.
struct FlagOn : Plain<bool>
{
    using Value = bool;
    using Get = bool;
    using Change = std::optional<bool>;
    static Value read(const RowMap &row, const QString &column, Value = true)
    {
        return row.optInt(column) != 0;
    }
};

// An integer; null or missing reads as the default.
struct Int : Plain<qint64>
{
    using Value = qint64;
    using Get = qint64;
    using Change = std::optional<qint64>;
    static Value read(const RowMap &row, const QString &column, Value def = 0)
    {
        return row.integer(column, def);
    }
};

// An integer or null.
struct OptInt : Plain<std::optional<qint64>>
{
    using Value = std::optional<qint64>;
    using Get = std::optional<qint64>;
    using Change = std::optional<qint64>;
    static Value read(const RowMap &row, const QString &column, const Value & = {})
    {
        return row.optInt(column);
    }
};

// A real; null or missing reads as the default.
struct Real : Plain<double>
{
    using Value = double;
    using Get = double;
    using Change = std::optional<double>;
    static Value read(const RowMap &row, const QString &column, Value def = 0.0)
    {
        return row.real(column, def);
    }
};

// A real or null.
struct OptReal : Plain<std::optional<double>>
{
    using Value = std::optional<double>;
    using Get = std::optional<double>;
    using Change = std::optional<double>;
    static Value read(const RowMap &row, const QString &column, const Value & = {})
    {
        return row.optReal(column);
    }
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

// Lists of the full record shape,
//
//     X(field, "column", "definition", when, Kind, default, use)
//
// name the field's kind (above), its default (an expression, `{}` for none) and its use:
// Edit (copyWith takes a replacement), Own (copyWith takes one but applies it by its own
// rule, written out in the record), Keep (copyWith keeps it), Read (read from a row but
// never written by toMap nor changed: the storage keeps it), Check (no field: a row's value
// is only checked for its kind) or Hand (the column holds several fields, which the record
// reads and writes itself; only the schema takes it from the list). The macros below generate a
// record's parts from such a list; `f` is the record's field struct, `c` its changes.
#define ROVELIN_RECORD_FIELD(name, column, definition, when, kind, def, use)                                 \
    ROVELIN_RECORD_FIELD_##use(kind, name, def)
#define ROVELIN_RECORD_FIELD_Edit(kind, name, def) column_kind::kind::Value name = def;
#define ROVELIN_RECORD_FIELD_Own(kind, name, def) column_kind::kind::Value name = def;
#define ROVELIN_RECORD_FIELD_Keep(kind, name, def) column_kind::kind::Value name = def;
#define ROVELIN_RECORD_FIELD_Read(kind, name, def) column_kind::kind::Value name = def;
#define ROVELIN_RECORD_FIELD_Check(kind, name, def)
#define ROVELIN_RECORD_FIELD_Hand(kind, name, def)
#define ROVELIN_RECORD_GETTER(name, column, definition, when, kind, def, use)                                \
    ROVELIN_RECORD_GETTER_##use(kind, name)
#define ROVELIN_RECORD_GETTER_Edit(kind, name)                                                               \
    column_kind::kind::Get name() const                                                                      \
    {                                                                                                        \
        return m_f.name;                                                                                     \
    }
#define ROVELIN_RECORD_GETTER_Own(kind, name) ROVELIN_RECORD_GETTER_Edit(kind, name)
#define ROVELIN_RECORD_GETTER_Keep(kind, name) ROVELIN_RECORD_GETTER_Edit(kind, name)
#define ROVELIN_RECORD_GETTER_Read(kind, name) ROVELIN_RECORD_GETTER_Edit(kind, name)
#define ROVELIN_RECORD_GETTER_Check(kind, name)
#define ROVELIN_RECORD_GETTER_Hand(kind, name)
#define ROVELIN_RECORD_CHANGE(name, column, definition, when, kind, def, use)                                \
    ROVELIN_RECORD_CHANGE_##use(kind, name)
#define ROVELIN_RECORD_CHANGE_Edit(kind, name) column_kind::kind::Change name;
#define ROVELIN_RECORD_CHANGE_Own(kind, name) column_kind::kind::Change name;
#define ROVELIN_RECORD_CHANGE_Keep(kind, name)
#define ROVELIN_RECORD_CHANGE_Read(kind, name)
#define ROVELIN_RECORD_CHANGE_Check(kind, name)
#define ROVELIN_RECORD_CHANGE_Hand(kind, name)
#define ROVELIN_RECORD_READ(name, column, definition, when, kind, def, use)                                  \
    ROVELIN_RECORD_READ_##use(kind, name, column, def)
#define ROVELIN_RECORD_READ_Edit(kind, name, column, def)                                                    \
    f.name = column_kind::kind::read(row, QStringLiteral(column), def);
#define ROVELIN_RECORD_READ_Own(kind, name, column, def) ROVELIN_RECORD_READ_Edit(kind, name, column, def)
#define ROVELIN_RECORD_READ_Keep(kind, name, column, def) ROVELIN_RECORD_READ_Edit(kind, name, column, def)
#define ROVELIN_RECORD_READ_Read(kind, name, column, def) ROVELIN_RECORD_READ_Edit(kind, name, column, def)
#define ROVELIN_RECORD_READ_Check(kind, name, column, def)                                                   \
    column_kind::kind::read(row, QStringLiteral(column), def);
#define ROVELIN_RECORD_READ_Hand(kind, name, column, def)
#define ROVELIN_RECORD_WRITE(name, column, definition, when, kind, def, use)                                 \
    ROVELIN_RECORD_WRITE_##use(kind, name, column)
#define ROVELIN_RECORD_WRITE_Edit(kind, name, column)                                                        \
    map.insert(QStringLiteral(column), column_kind::kind::write(m_f.name));
#define ROVELIN_RECORD_WRITE_Own(kind, name, column) ROVELIN_RECORD_WRITE_Edit(kind, name, column)
#define ROVELIN_RECORD_WRITE_Keep(kind, name, column) ROVELIN_RECORD_WRITE_Edit(kind, name, column)
#define ROVELIN_RECORD_WRITE_Read(kind, name, column)
#define ROVELIN_RECORD_WRITE_Check(kind, name, column)
#define ROVELIN_RECORD_WRITE_Hand(kind, name, column)
#define ROVELIN_RECORD_APPLY(name, column, definition, when, kind, def, use) ROVELIN_RECORD_APPLY_##use(name)
#define ROVELIN_RECORD_APPLY_Edit(name) column_kind::applyChange(f.name, c.name);
#define ROVELIN_RECORD_APPLY_Own(name)
#define ROVELIN_RECORD_APPLY_Keep(name)
#define ROVELIN_RECORD_APPLY_Read(name)
#define ROVELIN_RECORD_APPLY_Check(name)
#define ROVELIN_RECORD_APPLY_Hand(name)

// Lists of the shape X(field, column, definition, when, Kind, default) for a record that keeps
// the field as m_<field>: reading the column into the field of the record `r` being built from
// `row`, and writing the field into `map`.
#define ROVELIN_KIND_READ(name, column, definition, when, kind, def)                                         \
    r.m_##name = column_kind::kind::read(row, QStringLiteral(column), def);
#define ROVELIN_KIND_WRITE(name, column, definition, when, kind, def)                                        \
    map.insert(QStringLiteral(column), column_kind::kind::write(m_##name));

// Skips a list entry (for columns that a record stores but does not hold as a field).
#define ROVELIN_NO_COLUMN(...)
