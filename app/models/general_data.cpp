/*
 * Maps the general data of an inspection between a database row and a value object. Most texts go
 * straight through the column list, but the client, the inspection address and the inspector each
 * have a postcode and a city that a row can hold in separate columns or joined in one. Reading
 * prefers the separate columns and splits the joined one only when both are empty; writing fills
 * both forms.
 */
#include "models/general_data.h"

#include "utils/postcode_plaats.h"

GeneralData::GeneralData(qint64 inspectionId, std::optional<qint64> id) : m_id(id), m_inspectionId(inspectionId) {}

// One filled column is enough to choose the separate form. _postcode and _plaats both ask this, so
// the two halves of an address come from the same source. With a city of "Utrecht", no postcode
// and a joined "1234 AB Delft", the result is Utrecht with an empty postcode, not a mix of the
// two.
bool GeneralData::_heeftGesplitst(const RowMap &row, const QString &prefix)
{
    return !row.text(prefix + QStringLiteral("_postal_code")).isEmpty()
        || !row.text(prefix + QStringLiteral("_city")).isEmpty();
}

QString GeneralData::_postcode(const RowMap &row, const QString &prefix)
{
    if (_heeftGesplitst(row, prefix))
        return row.text(prefix + QStringLiteral("_postal_code"));
    return splitsPostcodePlaats(row.text(prefix + QStringLiteral("_postal_city"))).postcode;
}

QString GeneralData::_plaats(const RowMap &row, const QString &prefix)
{
    if (_heeftGesplitst(row, prefix))
        return row.text(prefix + QStringLiteral("_city"));
    return splitsPostcodePlaats(row.text(prefix + QStringLiteral("_postal_city"))).plaats;
}

GeneralData GeneralData::fromMap(const RowMap &row)
{
    GeneralData r(row.requireInt(QStringLiteral("inspection_id")), row.optInt(QStringLiteral("id")));
#define ROVELIN_X(name, column, definition, when) r.m_##name = row.text(QStringLiteral(column));
    ROVELIN_GENERAL_DATA_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    const QString client = QStringLiteral("client");
    const QString address = QStringLiteral("inspection_address");
    const QString inspector = QStringLiteral("inspector");
    // Has to come after the column list, which also assigns the city fields from their own
    // columns; run earlier, the values split from a joined column would be overwritten.
    r.m_clientPostalCode = _postcode(row, client);
    r.m_clientCity = _plaats(row, client);
    r.m_inspectionAddressPostalCode = _postcode(row, address);
    r.m_inspectionAddressCity = _plaats(row, address);
    r.m_inspectorPostalCode = _postcode(row, inspector);
    r.m_inspectorCity = _plaats(row, inspector);
    return r;
}

RowMap GeneralData::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    // Field order, with each address's joined postal-city column after its city.
#define ROVELIN_X(name, column, definition, when)                                                                           \
    map.insert(QStringLiteral(column), m_##name);                                                         \
    if (QLatin1String(column) == QLatin1String("client_city"))                                            \
        map.insert(QStringLiteral("client_postal_city"), clientPostalCity());                             \
    else if (QLatin1String(column) == QLatin1String("inspection_address_city"))                           \
        map.insert(QStringLiteral("inspection_address_postal_city"), inspectionAddressPostalCity());      \
    else if (QLatin1String(column) == QLatin1String("inspector_city"))                                    \
        map.insert(QStringLiteral("inspector_postal_city"), inspectorPostalCity());
    // The column comparisons run in each expansion, and the joined column is written only beside a
    // city column with exactly that name. Renaming one in the list without changing the text above
    // would silently drop its joined column.
    ROVELIN_GENERAL_DATA_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    return map;
}

GeneralData GeneralData::copyWith(const GeneralDataChanges &c) const
{
    GeneralData r = *this;
// A given empty text clears the field; an omitted member leaves the copied value.
#define ROVELIN_X(name, column, definition, when)                                                                           \
    if (c.name)                                                                                           \
        r.m_##name = *c.name;
    ROVELIN_GENERAL_DATA_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    return r;
}

// Computed from the two fields on each call and not stored, so the joined text follows a copyWith
// that changes only the postcode or the city.
QString GeneralData::clientPostalCity() const
{
    return combineerPostcodePlaats(m_clientPostalCode, m_clientCity);
}

QString GeneralData::inspectionAddressPostalCity() const
{
    return combineerPostcodePlaats(m_inspectionAddressPostalCode, m_inspectionAddressCity);
}

QString GeneralData::inspectorPostalCity() const
{
    return combineerPostcodePlaats(m_inspectorPostalCode, m_inspectorCity);
}
