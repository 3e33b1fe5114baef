#pragma once

#include "services/sql/sql_database.h"

#include <QString>
#include <utility>
#include <vector>

// One table whose rows belong to one inspection: the column that ties a row to its parent row,
// the parent's table ("inspections" for rows that hang directly on the inspection), and the
// further columns that hold ids of rows of other tables (column, table).
class InspectionTable
{
public:
    InspectionTable(QString table, QString parentColumn, QString parentTable,
                    std::vector<std::pair<QString, QString>> idColumns = {})
        : m_table(std::move(table)), m_parentColumn(std::move(parentColumn)),
          m_parentTable(std::move(parentTable)), m_idColumns(std::move(idColumns))
    {
    }

    const QString &table() const { return m_table; }
    const QString &parentColumn() const { return m_parentColumn; }
    const QString &parentTable() const { return m_parentTable; }
    const std::vector<std::pair<QString, QString>> &idColumns() const { return m_idColumns; }

private:
    QString m_table;
    QString m_parentColumn;
    QString m_parentTable;
    std::vector<std::pair<QString, QString>> m_idColumns;
};

// Every per-inspection table, parents before children: walking the list from the top always
// knows the parent ids before it needs them ("nen_bouwdelen" also points to itself, so a walker
// that inserts rows orders those itself). The package export and import and the shared-file
// repair walk it.
const std::vector<InspectionTable> &inspectionTables();

// All rows of the table whose column holds one of the ids, queried in slices of at most 500 ids,
// ordered by "id" within each slice. No ids gives no rows without a query.
std::vector<RowMap> queryWhereIn(SqlDatabase &db, const QString &table, const QString &column,
                                 const std::vector<qint64> &ids);

// Gives every inspection but one its own copy of each file that rows of several inspections
// point to, and answers the number of rows whose path was changed. The keeper is the inspection
// whose photo folder holds the file, else the smallest id. No transaction: an error stops the
// repair and leaves what was done. Touches no "updated_at".
int repairSharedInspectionFiles(SqlDatabase &db);
