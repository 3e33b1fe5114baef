#include "models/standard.h"

Standard Standard::fromMap(const RowMap &row)
{
    return Standard(row.optInt(QStringLiteral("id")), row.requireText(QStringLiteral("category")),
                    row.requireText(QStringLiteral("value")), row.requireText(QStringLiteral("display_name")));
}

RowMap Standard::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("category"), m_category);
    map.insert(QStringLiteral("value"), m_value);
    map.insert(QStringLiteral("display_name"), m_displayName);
    return map;
}
