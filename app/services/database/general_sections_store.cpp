// General sections of an inspection: title page, general data, inspection details, final
// assessment and sampling items.
#include "services/database/general_sections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/store_support.h"
#include "services/sql/sql_database.h"
#include "utils/errors.h"

namespace {

// readSection and updateById take the table name and the record type separately, and the compiler
// does not check that they belong together. Pass each record type with its own table.
const QString kTitlePages = QStringLiteral("title_pages");
const QString kGeneralData = QStringLiteral("general_data");
const QString kInspectionDetails = QStringLiteral("inspection_details");
const QString kFinalAssessment = QStringLiteral("final_assessment");
const QString kSteekproefItems = QStringLiteral("steekproef_items");
const QString kById = QStringLiteral("id = ?");
const QString kByInspection = QStringLiteral("inspection_id = ?");

// The first row of the inspection's section, if any.
std::optional<RowMap> firstRowOf(SqlDatabase &db, const QString &table, qint64 inspectionId)
{
    // No order is set, so the answer is only well defined while the inspection has at most one row
    // in the table.
    QueryOptions options;
    options.where = kByInspection;
    options.whereArgs = {inspectionId};
    auto rows = db.query(table, options);
    if (rows.empty())
        return std::nullopt;
    // The vector is local and about to be destroyed, so its row is moved out instead of copied.
    return std::move(rows.front());
}

// Record needs a static fromMap that accepts a RowMap. No row gives nullopt, which callers can
// tell apart from a stored section with empty fields.
template <typename Record>
std::optional<Record> readSection(SqlDatabase &db, const QString &table, qint64 inspectionId)
{
    const auto row = firstRowOf(db, table, inspectionId);
    if (!row)
        return std::nullopt;
    return Record::fromMap(*row);
}

// A record without id matches no row.
template <typename Record> void updateById(SqlDatabase &db, const QString &table, const Record &record)
{
    // The id alone selects the row. The record's inspection id plays no part in the condition.
    db.update(table, record.toMap(), kById, {record.id()});
}

} // namespace

// ---- Title page ----

GeneralSectionsStore::GeneralSectionsStore(StoreHandle &handle, ReportSettingsStore &reportSettings)
    : Store(handle), m_reportSettings(reportSettings)
{
}

// Only reads: an inspection without a title page gives nullopt, where getOrCreateTitlePage would
// insert one.
std::optional<TitlePage> GeneralSectionsStore::getTitlePage(qint64 inspectionId)
{
    return readSection<TitlePage>(database(), kTitlePages, inspectionId);
}

// The read and the insert run in one transaction, so two overlapping calls for the same
// inspection leave one page.
TitlePage GeneralSectionsStore::getOrCreateTitlePage(qint64 inspectionId)
{
    // Fetched before the transaction starts, so that it covers only the work on this inspection.
    // The layout is therefore read even when a page exists and it goes unused.
    const TitlePage layout = m_reportSettings.getTitlePageLayout();
    std::optional<TitlePage> page;
    database().transaction([&](SqlDatabase &db) {
        page = readSection<TitlePage>(db, kTitlePages, inspectionId);
        // This return leaves only the lambda. The page found is already in the captured variable,
        // and the inspection is not stamped because nothing changed.
        if (page)
            return;
        db.insert(kTitlePages, TitlePage(inspectionId).withLayoutFrom(layout).toMap());
        store::stampInspection(db, inspectionId);
        // Read back so that the caller gets the page as stored, including the id it needs for a
        // later updateTitlePage.
        page = readSection<TitlePage>(db, kTitlePages, inspectionId);
    });
    // Empty here only when the row just inserted could not be read back; the dereference below
    // relies on this check.
    if (!page)
        throw DatabaseException(
            QStringLiteral("De titelpagina van inspectie %1 kon niet worden gelezen.").arg(inspectionId));
    return *page;
}

qint64 GeneralSectionsStore::insertTitlePage(const TitlePage &page)
{
    qint64 id = 0;
    // The lambda sets the local id by reference, so it has to run before _writeStamped returns. It
    // writes through the db it is handed, not through database().
    _writeStamped(page.inspectionId(), [&](SqlDatabase &db) { id = db.insert(kTitlePages, page.toMap()); });
    return id;
}

void GeneralSectionsStore::updateTitlePage(const TitlePage &page)
{
    // The stamp goes to the inspection the page names, while the row is found by the page's id, so
    // both must belong to the same stored page.
    _writeStamped(page.inspectionId(), [&](SqlDatabase &db) { updateById(db, kTitlePages, page); });
}

// ---- General data ----

std::optional<GeneralData> GeneralSectionsStore::getGeneralData(qint64 inspectionId)
{
    // The get, insert and update of this section each call the guard before touching the table, so
    // any of them may be the first one used.
    _ensureSchema(SchemaGuard::generalData);
    return readSection<GeneralData>(database(), kGeneralData, inspectionId);
}

qint64 GeneralSectionsStore::insertGeneralData(const GeneralData &data)
{
    _ensureSchema(SchemaGuard::generalData);
    qint64 id = 0;
    _writeStamped(data.inspectionId(), [&](SqlDatabase &db) { id = db.insert(kGeneralData, data.toMap()); });
    return id;
}

void GeneralSectionsStore::updateGeneralData(const GeneralData &data)
{
    _ensureSchema(SchemaGuard::generalData);
    _writeStamped(data.inspectionId(), [&](SqlDatabase &db) { updateById(db, kGeneralData, data); });
}

// ---- Inspection details ----

std::optional<InspectionDetail> GeneralSectionsStore::getInspectionDetail(qint64 inspectionId)
{
    // This section has its own guard, separate from the one for general data; a new method on this
    // table needs the same call first.
    _ensureSchema(SchemaGuard::inspectionDetailMethode);
    return readSection<InspectionDetail>(database(), kInspectionDetails, inspectionId);
}

qint64 GeneralSectionsStore::insertInspectionDetail(const InspectionDetail &detail)
{
    _ensureSchema(SchemaGuard::inspectionDetailMethode);
    qint64 id = 0;
    _writeStamped(detail.inspectionId(),
                  [&](SqlDatabase &db) { id = db.insert(kInspectionDetails, detail.toMap()); });
    return id;
}

void GeneralSectionsStore::updateInspectionDetail(const InspectionDetail &detail)
{
    _ensureSchema(SchemaGuard::inspectionDetailMethode);
    _writeStamped(detail.inspectionId(),
                  [&](SqlDatabase &db) { updateById(db, kInspectionDetails, detail); });
}

// ---- Final assessment (does not stamp the inspection) ----

std::optional<FinalAssessment> GeneralSectionsStore::getFinalAssessment(qint64 inspectionId)
{
    _ensureSchema(SchemaGuard::finalAssessment);
    return readSection<FinalAssessment>(database(), kFinalAssessment, inspectionId);
}

qint64 GeneralSectionsStore::insertFinalAssessment(const FinalAssessment &assessment)
{
    _ensureSchema(SchemaGuard::finalAssessment);
    // With no stamp to write alongside, this is a single insert without a lambda, and its id is
    // returned directly.
    return database().insert(kFinalAssessment, assessment.toMap());
}

void GeneralSectionsStore::updateFinalAssessment(const FinalAssessment &assessment)
{
    _ensureSchema(SchemaGuard::finalAssessment);
    updateById(database(), kFinalAssessment, assessment);
}

// ---- Sampling items (do not stamp the inspection) ----

std::vector<SteekproefItem> GeneralSectionsStore::getSteekproefItems(qint64 inspectionId)
{
    QueryOptions options;
    options.where = kByInspection;
    options.whereArgs = {inspectionId};
    // Unlike the other sections this one can have many rows; sorting by id gives the same sequence
    // on every read. No rows give an empty vector.
    options.orderBy = QStringLiteral("id ASC");
    std::vector<SteekproefItem> result;
    for (const RowMap &row : database().query(kSteekproefItems, options))
        result.push_back(SteekproefItem::fromMap(row));
    return result;
}

qint64 GeneralSectionsStore::insertSteekproefItem(const SteekproefItem &item)
{
    return database().insert(kSteekproefItems, item.toMap());
}

void GeneralSectionsStore::deleteSteekproefItem(qint64 id)
{
    // The item's own id is enough to find it; an id without a row deletes nothing.
    database().remove(kSteekproefItems, kById, {id});
}
