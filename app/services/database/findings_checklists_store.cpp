// The company-wide findings library, the checklists of an inspection and the standard
// checklists. None of these writes touches the inspection's change time.
#include "services/database/findings_checklists_store.h"
#include "models/checklist.h"
#include "models/rapport_constatering.h"
#include "services/database/store_support.h"
#include "services/sql/sql_database.h"

using namespace store;

namespace {
const QString kFindings = QStringLiteral("rapport_constateringen");
const QString kChecklists = QStringLiteral("checklists");
const QString kTemplates = QStringLiteral("checklist_templates");
const QString kId = QStringLiteral("id");
const QString kWhereId = QStringLiteral("id = ?");
} // namespace

// ---- Findings library ----

FindingsChecklistsStore::FindingsChecklistsStore(StoreHandle &handle) : Store(handle) {}

std::vector<RapportConstatering> FindingsChecklistsStore::getRapportConstateringen()
{
    // Each findings method passes this guard before its first statement on the table; the
    // checklist and template methods below go straight to the database.
    _ensureSchema(SchemaGuard::rapportConstateringen);
    QueryOptions options;
    // There is no third sort key, so entries equal in both group and description come back in no
    // promised order.
    options.orderBy = QStringLiteral("groep ASC, beschrijving ASC");
    return recordsOf<RapportConstatering>(database().query(kFindings, options), kFindings);
}

// Matches on group and description exactly (case and blanks count); a match takes every
// value of the entry and keeps its id.
bool FindingsChecklistsStore::upsertRapportConstatering(const RapportConstatering &constatering)
{
    _ensureSchema(SchemaGuard::rapportConstateringen);
    SqlDatabase &db = database();
    QueryOptions options;
    options.where = QStringLiteral("groep = ? AND beschrijving = ?");
    options.whereArgs = {constatering.groep(), constatering.beschrijving()};
    // The query has no limit and no order: if several entries match, only the first one returned
    // is updated and the others stay as they are.
    const auto rows = db.query(kFindings, options);
    if (!rows.empty()) {
        const qint64 id = rows.front().requireInt(kId);
        // The stored id goes into the copy before it becomes a row, so the id the caller's object
        // carries does not end up in the update.
        db.update(kFindings, constatering.copyWith(id).toMap(), kWhereId, {id});
        // False tells the caller that an existing entry was overwritten, true that a new one was
        // added.
        return false;
    }
    db.insert(kFindings, constatering.toMap());
    return true;
}

// Unlike the upsert, this does not look for an entry with the same group and description first. It
// also answers the result of the insert, which the upsert drops.
qint64 FindingsChecklistsStore::insertRapportConstatering(const RapportConstatering &constatering)
{
    _ensureSchema(SchemaGuard::rapportConstateringen);
    return database().insert(kFindings, constatering.toMap());
}

// Finds the row by id alone, so group and description may change here too. The result of the
// update is not passed on: a caller does not learn whether a row had this id.
void FindingsChecklistsStore::updateRapportConstatering(const RapportConstatering &constatering)
{
    _ensureSchema(SchemaGuard::rapportConstateringen);
    database().update(kFindings, constatering.toMap(), kWhereId, idArgs(constatering.id()));
}

void FindingsChecklistsStore::deleteRapportConstatering(qint64 id)
{
    _ensureSchema(SchemaGuard::rapportConstateringen);
    database().remove(kFindings, kWhereId, {id});
}

void FindingsChecklistsStore::deleteAllRapportConstateringen()
{
    _ensureSchema(SchemaGuard::rapportConstateringen);
    // Without a where clause the delete covers every row of the table.
    database().remove(kFindings);
}

// ---- Checklists of an inspection ----

std::vector<Checklist> FindingsChecklistsStore::getChecklists(qint64 inspectionId)
{
    // The id settles equal places: rows with (sort_order, id) of (1, 7), (1, 4) and (0, 9) come
    // back as 9, 4, 7.
    return recordsOf<Checklist>(
        database().query(kChecklists, whereEquals(QStringLiteral("inspection_id"), inspectionId,
                                                  QStringLiteral("sort_order ASC, id ASC"))),
        kChecklists);
}

// The checklist is stored with the values it carries; no free place in the order is worked out
// here.
qint64 FindingsChecklistsStore::insertChecklist(const Checklist &checklist)
{
    return database().insert(kChecklists, checklist.toMap());
}

void FindingsChecklistsStore::updateChecklist(const Checklist &checklist)
{
    database().update(kChecklists, checklist.toMap(), kWhereId, idArgs(checklist.id()));
}

// The ids are not checked against an inspection here, so the caller must pass those of the list it
// means to reorder.
void FindingsChecklistsStore::updateChecklistOrder(const std::vector<qint64> &ids)
{
    writeSortOrder(database(), kChecklists, ids);
}

void FindingsChecklistsStore::deleteChecklist(qint64 id)
{
    database().remove(kChecklists, kWhereId, {id});
}

// ---- Standard checklists ----

std::vector<ChecklistTemplate> FindingsChecklistsStore::getChecklistTemplates()
{
    QueryOptions options;
    options.orderBy = QStringLiteral("sort_order ASC, id ASC");
    return recordsOf<ChecklistTemplate>(database().query(kTemplates, options), kTemplates);
}

// Matches on the name exactly; a match takes the new items and keeps its id and its place.
bool FindingsChecklistsStore::upsertChecklistTemplate(const ChecklistTemplate &checklistTemplate)
{
    SqlDatabase &db = database();
    const auto rows = db.query(kTemplates, whereEquals(QStringLiteral("name"), checklistTemplate.name()));
    if (!rows.empty()) {
        const RowMap &stored = rows.front();
        const qint64 id = stored.requireInt(kId);
        // Only the id and the place come from the stored row, the rest from the argument. With a
        // stored id 5 at place 2 and an argument at place 0, the row is written as id 5, place 2.
        const ChecklistTemplate kept =
            checklistTemplate.copyWith({.id = id, .sortOrder = stored.integer(QStringLiteral("sort_order"))});
        db.update(kTemplates, kept.toMap(), kWhereId, {id});
        return false;
    }
    // A new name has no stored place to keep, so the argument's own sort order is used.
    db.insert(kTemplates, checklistTemplate.toMap());
    return true;
}

qint64 FindingsChecklistsStore::insertChecklistTemplate(const ChecklistTemplate &checklistTemplate)
{
    return database().insert(kTemplates, checklistTemplate.toMap());
}

// Here the sort order of the argument is written as well, unlike in the upsert, so an object read
// before a reordering puts its old place back.
void FindingsChecklistsStore::updateChecklistTemplate(const ChecklistTemplate &checklistTemplate)
{
    database().update(kTemplates, checklistTemplate.toMap(), kWhereId, idArgs(checklistTemplate.id()));
}

void FindingsChecklistsStore::updateChecklistTemplateOrder(const std::vector<qint64> &ids)
{
    writeSortOrder(database(), kTemplates, ids);
}

void FindingsChecklistsStore::deleteChecklistTemplate(qint64 id)
{
    database().remove(kTemplates, kWhereId, {id});
}
