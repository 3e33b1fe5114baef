/*
 * Converts a pick-list value between its table row and its record; both directions run the same
 * column list, so a column added there is read and written alike.
 */
#include "models/standard.h"

// The column macro gets only column details, so it relies on the names row and f here; renaming
// either local breaks its expansion.
Standard Standard::fromMap(const RowMap &row)
{
    StandardFields f;
    f.id = row.optInt(QStringLiteral("id"));
    ROVELIN_STANDARD_COLUMNS(ROVELIN_RECORD_READ)
    return Standard(std::move(f));
}

RowMap Standard::toMap() const
{
    RowMap map;
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    ROVELIN_STANDARD_COLUMNS(ROVELIN_RECORD_WRITE)
    return map;
}
