#pragma once

// Small helpers shared by the store files: turning result rows into records and writing a
// manual order.

#include "services/database/record_read_error.h"
#include "services/sql/sql_database.h"
#include "utils/timestamp.h"

#include <QHash>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace store {

// The row through the record's fromMap; a row that cannot be read is named (table, record, column).
template <typename T> T recordOf(const RowMap &row, const QString &table = {})
{
    return readRecordNamed(table, row, [&] { return T::fromMap(row); });
}

// Every row through the record's fromMap, in the order of the rows.
template <typename T> std::vector<T> recordsOf(const std::vector<RowMap> &rows, const QString &table = {})
{
    std::vector<T> records;
    records.reserve(rows.size());
    for (const RowMap &row : rows)
        records.push_back(recordOf<T>(row, table));
    return records;
}

// Every row of the read through the record's fromMap, in the order of the rows, each row turned
// into its record as it is read.
template <typename T>
std::vector<T> readRecords(SqlDatabase &db, const QString &table, const QueryOptions &options)
{
    std::vector<T> records;
    db.queryEach(table, options, [&](const RowMap &row) { records.push_back(recordOf<T>(row, table)); });
    return records;
}

// Gathers the records of several parents into a list per parent id, in the order added. Records
// that come parent by parent (as a read by the parent's index gives them) go into their list one
// run at a time, each run given room for as many records as the one before.
template <typename T> class RecordsByParent
{
public:
    explicit RecordsByParent(qsizetype parents = 0) { m_lists.reserve(parents); }

    void add(qint64 parentId, T record)
    {
        if (!m_run.empty() && parentId != m_runParent)
            endRun();
        if (m_run.empty()) {
            m_runParent = parentId;
            m_run.reserve(m_lastRunSize);
        }
        m_run.push_back(std::move(record));
    }

    QHash<qint64, std::vector<T>> take()
    {
        endRun();
        return std::move(m_lists);
    }

private:
    void endRun()
    {
        if (m_run.empty())
            return;
        m_lastRunSize = m_run.size();
        std::vector<T> &list = m_lists[m_runParent];
        if (list.empty())
            list = std::move(m_run);
        else
            std::move(m_run.begin(), m_run.end(), std::back_inserter(list));
        m_run = std::vector<T>();
    }

    QHash<qint64, std::vector<T>> m_lists;
    std::vector<T> m_run;
    qint64 m_runParent = 0;
    std::size_t m_lastRunSize = 0;
};

// The first row through fromMap, or nothing when there is no row.
template <typename T>
std::optional<T> firstRecordOf(const std::vector<RowMap> &rows, const QString &table = {})
{
    if (rows.empty())
        return std::nullopt;
    return recordOf<T>(rows.front(), table);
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
