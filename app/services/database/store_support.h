#pragma once

// Small helpers shared by the store files: turning result rows into records and writing a
// manual order.

#include "services/sql/sql_database.h"
#include "utils/timestamp.h"

#include <optional>
#include <vector>

namespace store {

// Every row through the record's fromMap, in the order of the rows.
template <typename T> std::vector<T> recordsOf(const std::vector<RowMap> &rows)
{
    std::vector<T> records;
    records.reserve(rows.size());
    for (const RowMap &row : rows)
        records.push_back(T::fromMap(row));
    return records;
}

// The first row through fromMap, or nothing when there is no row.
template <typename T> std::optional<T> firstRecordOf(const std::vector<RowMap> &rows)
{
    if (rows.empty())
        return std::nullopt;
    return T::fromMap(rows.front());
}

inline QueryOptions whereEquals(const QString &column, const SqlValue &value, const QString &orderBy = {})
{
    QueryOptions options;
    options.where = column + QStringLiteral(" = ?");
    options.whereArgs = {value};
    options.orderBy = orderBy;
    return options;
}

// The arguments of "id = ?" for a record's id; a record without id matches no row.
inline SqlArgs idArgs(const std::optional<qint64> &id)
{
    SqlArgs args(1);
    if (id)
        args.front() = SqlValue(*id);
    return args;
}

// Sets sort_order to each id's position (from 0) in one batch committed as one transaction.
inline void writeSortOrder(SqlDatabase &db, const QString &table, const std::vector<qint64> &ids)
{
    SqlBatch batch;
    for (std::size_t i = 0; i < ids.size(); ++i)
        batch.update(table, {{QStringLiteral("sort_order"), qint64(i)}}, QStringLiteral("id = ?"), {ids[i]});
    db.commitBatch(batch);
}

// Sets the inspection's change time to now.
inline void stampInspection(SqlDatabase &db, qint64 inspectionId)
{
    db.update(QStringLiteral("inspections"), {{QStringLiteral("updated_at"), nowIsoTimestamp()}},
              QStringLiteral("id = ?"), {inspectionId});
}

} // namespace store
