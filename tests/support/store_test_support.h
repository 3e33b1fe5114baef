#pragma once

// Helpers of the storage tests: an inspection row to own records, and its change time.

#include "services/sql/sql_database.h"
#include "support/test_database.h"

#include <QString>

namespace storetest {

inline const QString kOldTime = QStringLiteral("2000-01-01T00:00:00.000");

// A bare inspection row whose change time lies far in the past.
inline qint64 addInspection(TestDatabase &service)
{
    return service.database().insert(
        QStringLiteral("inspections"),
        {{QStringLiteral("created_at"), kOldTime}, {QStringLiteral("updated_at"), kOldTime}});
}

inline QString updatedAt(TestDatabase &service, qint64 inspectionId)
{
    const auto rows = service.database().rawQuery(
        QStringLiteral("SELECT updated_at FROM inspections WHERE id = ?"), {inspectionId});
    return rows.empty() ? QString() : rows.front().text(QStringLiteral("updated_at"));
}

inline void resetUpdatedAt(TestDatabase &service, qint64 inspectionId)
{
    service.database().update(QStringLiteral("inspections"), {{QStringLiteral("updated_at"), kOldTime}},
                              QStringLiteral("id = ?"), {inspectionId});
}

// Whether the operation moved the inspection's change time.
template <typename F> bool stamps(TestDatabase &service, qint64 inspectionId, F &&operation)
{
    resetUpdatedAt(service, inspectionId);
    operation();
    return updatedAt(service, inspectionId) != kOldTime;
}

inline qint64 count(TestDatabase &service, const QString &table, const QString &where = {},
                    const SqlArgs &args = {})
{
    return service.database().scalarInt(QStringLiteral("SELECT COUNT(*) FROM ") + table +
                                            (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                                        args);
}

} // namespace storetest
