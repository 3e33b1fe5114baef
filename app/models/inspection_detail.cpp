/*
 * Reads, writes and copies the inspection details by expanding the header's column list once in
 * each method. Field and column name come from the same list line, so a text read from a column is
 * written back under that same column.
 */
#include "models/inspection_detail.h"

InspectionDetail::InspectionDetail(qint64 inspectionId, std::optional<qint64> id)
    : m_id(id), m_inspectionId(inspectionId)
{
}

InspectionDetail InspectionDetail::fromMap(const RowMap &row)
{
    // The owner id is required, while id may be absent; the texts are filled in afterwards.
    InspectionDetail r(row.requireInt(QStringLiteral("inspection_id")), row.optInt(QStringLiteral("id")));
#define ROVELIN_X(name, column, definition, when) r.m_##name = row.text(QStringLiteral(column));
    ROVELIN_INSPECTION_DETAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    return r;
}

RowMap InspectionDetail::toMap() const
{
    RowMap map;
    // A record without an id gives a row without the id key, not one holding a null.
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
#define ROVELIN_X(name, column, definition, when) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_INSPECTION_DETAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    return map;
}

InspectionDetail InspectionDetail::copyWith(const InspectionDetailChanges &c) const
{
    InspectionDetail r = *this;
#define ROVELIN_X(name, column, definition, when)                                                                           \
    if (c.name)                                                                                           \
        r.m_##name = *c.name;
    ROVELIN_INSPECTION_DETAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    return r;
}
