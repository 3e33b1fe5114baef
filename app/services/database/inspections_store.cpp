// Inspections: the table inspections.
#include "services/database_service.h"
#include "utils/timestamp.h"

namespace {
const QString kTable = QStringLiteral("inspections");
const QString kById = QStringLiteral("id = ?");
} // namespace

std::vector<Inspection> DatabaseService::getInspections()
{
    QueryOptions options;
    options.orderBy = QStringLiteral("created_at DESC");
    std::vector<Inspection> result;
    for (const RowMap &row : database().query(kTable, options))
        result.push_back(Inspection::fromMap(row));
    return result;
}

std::optional<Inspection> DatabaseService::getInspection(qint64 id)
{
    QueryOptions options;
    options.where = kById;
    options.whereArgs = {id};
    const auto rows = database().query(kTable, options);
    if (rows.empty())
        return std::nullopt;
    return Inspection::fromMap(rows.front());
}

qint64 DatabaseService::createInspection(const QString &type)
{
    SqlDatabase &db = database();
    const QString now = nowIsoTimestamp();
    const qint64 id = db.insert(kTable, {{QStringLiteral("created_at"), now},
                                         {QStringLiteral("updated_at"), now},
                                         {QStringLiteral("status"), QStringLiteral("draft")},
                                         {QStringLiteral("sync_status"), QStringLiteral("pending")},
                                         {QStringLiteral("type"), type}});
    // A fire-alarm inspection has one title page from the start; a failure here leaves the
    // new inspection in place.
    if (type == QLatin1String("brandmeld")) {
        TitlePageChanges changes;
        changes.title = QStringLiteral("Rapport van onderhoud");
        updateTitlePage(getOrCreateTitlePage(id).copyWith(changes));
    }
    return id;
}

void DatabaseService::updateInspectionStatus(qint64 id, const QString &status)
{
    database().update(kTable,
                      {{QStringLiteral("status"), status}, {QStringLiteral("updated_at"), nowIsoTimestamp()}},
                      kById, {id});
}

void DatabaseService::updateInspectionHiddenModules(qint64 id, const QStringList &moduleKeys)
{
    QStringList keys;
    for (const QString &key : moduleKeys)
        if (!keys.contains(key))
            keys << key;
    database().update(kTable,
                      {{QStringLiteral("hidden_modules"), keys.join(QLatin1Char(','))},
                       {QStringLiteral("updated_at"), nowIsoTimestamp()}},
                      kById, {id});
}

void DatabaseService::deleteInspection(qint64 id)
{
    SqlDatabase &db = database();
    db.remove(kTable, kById, {id});
    db.remove(QStringLiteral("thermogrammen"), QStringLiteral("inspection_id = ?"), {id});
    db.remove(QStringLiteral("digitale_schetsen"), QStringLiteral("inspection_id = ?"), {id});
}
