/*
 * Maps repair records to and from table rows for two owner kinds, which differ in table name and
 * in the column of the owner's id. A record keeps the owner's id but not the kind, so the kind has
 * to be passed on every read and write. The other columns come from one list that reading, writing
 * and copying all expand.
 */
#include "models/herstel.h"

QString herstelBronTable(HerstelBron bron)
{
    return bron == HerstelBron::gebrek ? QStringLiteral("herstel")
                                       : QStringLiteral("noodverlichting_herstel");
}

QString herstelBronOwnerColumn(HerstelBron bron)
{
    return bron == HerstelBron::gebrek ? QStringLiteral("defect_id")
                                       : QStringLiteral("noodverlichting_installation_id");
}

QString herstelBronText(HerstelBron bron)
{
    return bron == HerstelBron::gebrek ? QStringLiteral("HerstelBron.gebrek")
                                       : QStringLiteral("HerstelBron.noodverlichting");
}

Herstel Herstel::fromMap(const RowMap &row, HerstelBron bron)
{
    const qint64 bronId = row.requireInt(herstelBronOwnerColumn(bron));
    Fields f;
    f.id = row.optInt(QStringLiteral("id"));
#define ROVELIN_X(name, column, definition, when, kind) f.name = column_kind::kind::read(row, QStringLiteral(column));
    ROVELIN_HERSTEL_COLUMNS(ROVELIN_X)
#undef ROVELIN_X
    return Herstel(bronId, std::move(f));
}

RowMap Herstel::toMap(HerstelBron bron) const
{
    RowMap map;
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    // Must get the kind used for reading: with the default, the owner id of an emergency-lighting
    // unit would land under defect_id.
    map.insert(herstelBronOwnerColumn(bron), m_bronId);
#define ROVELIN_X(name, column, definition, when, kind) map.insert(QStringLiteral(column), m_f.name);
    ROVELIN_HERSTEL_COLUMNS(ROVELIN_X)
#undef ROVELIN_X
    return map;
}

Herstel Herstel::copyWith(const HerstelChanges &c) const
{
    Fields f = m_f;
    // An id can be added or replaced here but not cleared; the owner id always carries over.
    if (c.id)
        f.id = c.id;
#define ROVELIN_X(name, column, definition, when, kind) column_kind::applyChange(f.name, c.name);
    ROVELIN_HERSTEL_COLUMNS(ROVELIN_X)
#undef ROVELIN_X
    return Herstel(m_bronId, std::move(f));
}
