/*
 * Converts a ready-made finding to and from a database row by expanding the column list of the
 * header, so a text column added there is read and written here too.
 */
#include "models/rapport_constatering.h"

RapportConstatering RapportConstatering::fromMap(const RowMap &row)
{
    Fields f;
    f.id = row.optInt(QStringLiteral("id"));
#define ROVELIN_X(name, column, definition, when, def)                                                         \
    f.name = row.text(QStringLiteral(column), QStringLiteral(def));
    ROVELIN_RAPPORT_CONSTATERING_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    return RapportConstatering(std::move(f));
}

RowMap RapportConstatering::toMap() const
{
    RowMap map;
    // Without an id the column is left out of the map altogether.
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
#define ROVELIN_X(name, column, definition, when, def) map.insert(QStringLiteral(column), m_f.name);
    ROVELIN_RAPPORT_CONSTATERING_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    return map;
}

// An empty id keeps the current one, so this cannot clear it.
RapportConstatering RapportConstatering::copyWith(std::optional<qint64> id) const
{
    Fields f = m_f;
    if (id)
        f.id = id;
    return RapportConstatering(std::move(f));
}
