#pragma once

#include "utils/errors.h"
#include "utils/row_map.h"

#include <QString>
#include <optional>

// Turning a stored row into its record can fail on a text the record reads as JSON (nested too
// deep, or not JSON at all). The user is told which stored record is unreadable: the table, the
// record's id and the column, after the reader's own words.

// The first text column of the row whose JSON a reader refuses for its nesting (deeper than
// kJsonMaxDepth), or nothing.
std::optional<QString> tooDeeplyNestedColumn(const RowMap &row);

// The reader's message with the table, the record and the column where they are known:
// "Ongeldige JSON: meer dan 128 niveaus genest (tabel switchboards, record 7, kolom data_json)".
QString recordReadFailureText(const QString &table, const RowMap &row, const QString &message);

// Runs read (a record's fromMap on row); a format or type failure comes back naming the table,
// the record and the column, as the same kind of exception.
template <typename Read> auto readRecordNamed(const QString &table, const RowMap &row, Read &&read)
{
    try {
        return read();
    } catch (const TypeError &e) {
        throw TypeError(recordReadFailureText(table, row, e.message()));
    } catch (const FormatException &e) {
        throw FormatException(recordReadFailureText(table, row, e.message()));
    }
}
