#pragma once

#include "models/title_page.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/sql/sql_database.h"
#include "support/test_database.h"

#include <QString>

// Helpers for the storage tests: read and plant an inspection's change time and count rows.
namespace store_test {

inline const QString kOldStamp = QStringLiteral("2000-01-01T00:00:00.000");

inline void plantStamp(TestDatabase &service, qint64 inspectionId)
{
    service.database().execute(QStringLiteral("UPDATE inspections SET updated_at = ? WHERE id = ?"),
                               {kOldStamp, inspectionId});
}

inline QString stampOf(TestDatabase &service, qint64 inspectionId)
{
    const auto rows = service.database().rawQuery(
        QStringLiteral("SELECT updated_at FROM inspections WHERE id = ?"), {inspectionId});
    return rows.empty() ? QString() : rows.front().text(QStringLiteral("updated_at"));
}

inline bool stampMoved(TestDatabase &service, qint64 inspectionId)
{
    return stampOf(service, inspectionId) != kOldStamp;
}

// Table name from a fixed list in the test.
inline qint64 countRows(TestDatabase &service, const QString &table, const QString &where = QString(),
                        const SqlArgs &args = {})
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + SqlDatabase::checkIdentifier(table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return service.database().scalarInt(sql, args);
}

// Saves a company title-page layout whose logo block is at (0.1, 0.1, 0.2, 0.1).
inline void saveLogoTopLeftLayout(TestDatabase &service)
{
    TitlePageChanges logo;
    logo.logoX = 0.1;
    logo.logoY = 0.1;
    logo.logoW = 0.2;
    logo.logoH = 0.1;
    service.stores().reportSettings().saveTitlePageLayoutDefaults(TitlePage(0).copyWith(logo));
}

} // namespace store_test
