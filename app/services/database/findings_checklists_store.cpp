// The company-wide findings library, the checklists of an inspection and the standard
// checklists. None of these writes touches the inspection's change time.
#include "models/checklist.h"
#include "models/rapport_constatering.h"
#include "services/database/store_support.h"
#include "services/database_service.h"

using namespace store;

namespace {
const QString kFindings = QStringLiteral("rapport_constateringen");
const QString kChecklists = QStringLiteral("checklists");
const QString kTemplates = QStringLiteral("checklist_templates");
const QString kId = QStringLiteral("id");
const QString kWhereId = QStringLiteral("id = ?");
} // namespace

// ---- Findings library ----

std::vector<RapportConstatering> DatabaseService::getRapportConstateringen()
{
    _ensureRapportConstateringenSchema();
    QueryOptions options;
    options.orderBy = QStringLiteral("groep ASC, beschrijving ASC");
    return recordsOf<RapportConstatering>(database().query(kFindings, options));
}

// Matches on group and description exactly (case and blanks count); a match takes every
// value of the entry and keeps its id.
bool DatabaseService::upsertRapportConstatering(const RapportConstatering &constatering)
{
    _ensureRapportConstateringenSchema();
    SqlDatabase &db = database();
    QueryOptions options;
    options.where = QStringLiteral("groep = ? AND beschrijving = ?");
    options.whereArgs = {constatering.groep(), constatering.beschrijving()};
    const auto rows = db.query(kFindings, options);
    if (!rows.empty()) {
        const qint64 id = rows.front().requireInt(kId);
        db.update(kFindings, constatering.copyWith(id).toMap(), kWhereId, {id});
        return false;
    }
    db.insert(kFindings, constatering.toMap());
    return true;
}

qint64 DatabaseService::insertRapportConstatering(const RapportConstatering &constatering)
{
    _ensureRapportConstateringenSchema();
    return database().insert(kFindings, constatering.toMap());
}

void DatabaseService::updateRapportConstatering(const RapportConstatering &constatering)
{
    _ensureRapportConstateringenSchema();
    database().update(kFindings, constatering.toMap(), kWhereId, idArgs(constatering.id()));
}

void DatabaseService::deleteRapportConstatering(qint64 id)
{
    _ensureRapportConstateringenSchema();
    database().remove(kFindings, kWhereId, {id});
}

void DatabaseService::deleteAllRapportConstateringen()
{
    _ensureRapportConstateringenSchema();
    database().remove(kFindings);
}

// ---- Checklists of an inspection ----

std::vector<Checklist> DatabaseService::getChecklists(qint64 inspectionId)
{
    return recordsOf<Checklist>(
        database().query(kChecklists, whereEquals(QStringLiteral("inspection_id"), inspectionId,
                                                  QStringLiteral("sort_order ASC, id ASC"))));
}

qint64 DatabaseService::insertChecklist(const Checklist &checklist)
{
    return database().insert(kChecklists, checklist.toMap());
}

void DatabaseService::updateChecklist(const Checklist &checklist)
{
    database().update(kChecklists, checklist.toMap(), kWhereId, idArgs(checklist.id()));
}

void DatabaseService::updateChecklistOrder(const std::vector<qint64> &ids)
{
    writeSortOrder(database(), kChecklists, ids);
}

void DatabaseService::deleteChecklist(qint64 id)
{
    database().remove(kChecklists, kWhereId, {id});
}

// ---- Standard checklists ----

std::vector<ChecklistTemplate> DatabaseService::getChecklistTemplates()
{
    QueryOptions options;
    options.orderBy = QStringLiteral("sort_order ASC, id ASC");
    return recordsOf<ChecklistTemplate>(database().query(kTemplates, options));
}

// Matches on the name exactly; a match takes the new items and keeps its id and its place.
bool DatabaseService::upsertChecklistTemplate(const ChecklistTemplate &checklistTemplate)
{
    SqlDatabase &db = database();
    const auto rows = db.query(kTemplates, whereEquals(QStringLiteral("name"), checklistTemplate.name()));
    if (!rows.empty()) {
        const RowMap &stored = rows.front();
        const qint64 id = stored.requireInt(kId);
        const ChecklistTemplate kept =
            checklistTemplate.copyWith({.id = id, .sortOrder = stored.integer(QStringLiteral("sort_order"))});
        db.update(kTemplates, kept.toMap(), kWhereId, {id});
        return false;
    }
    db.insert(kTemplates, checklistTemplate.toMap());
    return true;
}

qint64 DatabaseService::insertChecklistTemplate(const ChecklistTemplate &checklistTemplate)
{
    return database().insert(kTemplates, checklistTemplate.toMap());
}

void DatabaseService::updateChecklistTemplate(const ChecklistTemplate &checklistTemplate)
{
    database().update(kTemplates, checklistTemplate.toMap(), kWhereId, idArgs(checklistTemplate.id()));
}

void DatabaseService::updateChecklistTemplateOrder(const std::vector<qint64> &ids)
{
    writeSortOrder(database(), kTemplates, ids);
}

void DatabaseService::deleteChecklistTemplate(qint64 id)
{
    database().remove(kTemplates, kWhereId, {id});
}
