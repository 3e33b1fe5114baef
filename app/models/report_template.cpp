/*
 * Converts a report template to and from a database row by expanding one column list for the
 * names, the reads and the writes, so a column added to that list reaches all three.
 */
#include "models/report_template.h"

const QStringList &ReportTemplate::textColumns()
{
    static const QStringList columns = {
#define ROVELIN_X(name, column, ...) QStringLiteral(column),
        ROVELIN_REPORT_TEMPLATE_COLUMNS(ROVELIN_X)
#undef ROVELIN_X
    };
    return columns;
}

ReportTemplate ReportTemplate::fromMap(const RowMap &row)
{
    ReportTemplateFields f;
    f.id = row.optInt(QStringLiteral("id"));
    ROVELIN_REPORT_TEMPLATE_COLUMNS(ROVELIN_RECORD_READ)
    return ReportTemplate(std::move(f));
}

RowMap ReportTemplate::toMap() const
{
    RowMap map;
    // An unset id leaves the key out of the map altogether.
    if (m_f.id)
        map.insert(QStringLiteral("id"), *m_f.id);
    ROVELIN_REPORT_TEMPLATE_COLUMNS(ROVELIN_RECORD_WRITE)
    return map;
}
