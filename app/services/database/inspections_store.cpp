// Inspections: the table inspections.
#include "services/database/inspections_store.h"
#include "services/database/general_sections_store.h"
#include "services/sql/sql_database.h"
#include "utils/timestamp.h"

namespace {
const QString kTable = QStringLiteral("inspections");
const QString kById = QStringLiteral("id = ?");
} // namespace

InspectionsStore::InspectionsStore(StoreHandle &handle, GeneralSectionsStore &generalSections)
    : Store(handle), m_generalSections(generalSections)
{
}

std::vector<Inspection> InspectionsStore::getInspections()
{
    QueryOptions options;
    // Rows with an equal created_at have no further sort key, so their order among themselves is
    // not fixed.
    options.orderBy = QStringLiteral("created_at DESC");
    std::vector<Inspection> result;
    for (const RowMap &row : database().query(kTable, options))
        result.push_back(Inspection::fromMap(row));
    return result;
}

// An unknown id is a normal outcome and gives an empty optional, so callers must test the result
// before using it.
std::optional<Inspection> InspectionsStore::getInspection(qint64 id)
{
    QueryOptions options;
    options.where = kById;
    options.whereArgs = {id};
    const auto rows = database().query(kTable, options);
    if (rows.empty())
        return std::nullopt;
    return Inspection::fromMap(rows.front());
}

qint64 InspectionsStore::createInspection(const QString &type)
{
    SqlDatabase &db = database();
    // Taken once, so that created_at and updated_at of a new inspection are exactly equal.
    const QString now = nowIsoTimestamp();
    const qint64 id = db.insert(kTable, {{QStringLiteral("created_at"), now},
                                         {QStringLiteral("updated_at"), now},
                                         {QStringLiteral("status"), QStringLiteral("draft")},
                                         {QStringLiteral("sync_status"), QStringLiteral("pending")},
                                         {QStringLiteral("type"), type}});
    // A fire-alarm inspection has one title page from the start; a failure here leaves the
    // new inspection in place.
    if (type == QLatin1String("brandmeld")) {
        // The inspection row has to exist first, because the title page is fetched or created
        // under its id. The changes object sets only the title; copyWith applies it to the page
        // just obtained, and the result is then stored.
        TitlePageChanges changes;
        changes.title = QStringLiteral("Rapport van onderhoud");
        m_generalSections.updateTitlePage(m_generalSections.getOrCreateTitlePage(id).copyWith(changes));
    }
    return id;
}

// Status and updated_at go out in one statement, so the status cannot change without the new
// timestamp. An id that matches no row changes nothing.
void InspectionsStore::updateInspectionStatus(qint64 id, const QString &status)
{
    database().update(kTable,
                      {{QStringLiteral("status"), status}, {QStringLiteral("updated_at"), nowIsoTimestamp()}},
                      kById, {id});
}

void InspectionsStore::updateInspectionHiddenModules(qint64 id, const QStringList &moduleKeys)
{
    // The first occurrence of a key decides its place: "a", "b", "a" is stored as "a,b". An empty
    // list stores an empty text. A key must not contain a comma itself, since it could not be told
    // from the separator.
    QStringList keys;
    for (const QString &key : moduleKeys)
        if (!keys.contains(key))
            keys << key;
    database().update(kTable,
                      {{QStringLiteral("hidden_modules"), keys.join(QLatin1Char(','))},
                       {QStringLiteral("updated_at"), nowIsoTimestamp()}},
                      kById, {id});
}

void InspectionsStore::deleteInspection(qint64 id)
{
    SqlDatabase &db = database();
    db.remove(kTable, kById, {id});
    // These two tables are matched on inspection_id rather than on their own id, so one statement
    // takes all the rows the inspection has there.
    db.remove(QStringLiteral("thermogrammen"), QStringLiteral("inspection_id = ?"), {id});
    db.remove(QStringLiteral("digitale_schetsen"), QStringLiteral("inspection_id = ?"), {id});
}
