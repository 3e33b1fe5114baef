// Emergency-lighting units of an inspection. Every operation first brings the three
// emergency-lighting tables to their form through their lazy guard. Insert and update of a
// unit stamp the inspection; order changes and deletes do not.
#include "services/database/noodverlichting_store.h"
#include "models/noodverlichting_installation.h"
#include "services/database/store_support.h"
#include "services/sql/sql_database.h"

#include <set>

using namespace store;

namespace {
const QString kUnits = QStringLiteral("noodverlichting_installations");
const QString kDefecten = QStringLiteral("noodverlichting_defecten");
const QString kHerstel = QStringLiteral("noodverlichting_herstel");
const QString kUnitId = QStringLiteral("noodverlichting_installation_id = ?");
const QString kWhereId = QStringLiteral("id = ?");
} // namespace

NoodverlichtingStore::NoodverlichtingStore(StoreHandle &handle) : Store(handle) {}

std::vector<NoodverlichtingInstallation>
NoodverlichtingStore::getNoodverlichtingInstallations(qint64 inspectionId)
{
    _ensureSchema(SchemaGuard::noodverlichting);
    // The id breaks ties, so the order is stable: units 9 and 4 with the same sort_order come back
    // as 4, then 9.
    return recordsOf<NoodverlichtingInstallation>(
        database().query(kUnits, whereEquals(QStringLiteral("inspection_id"), inspectionId,
                                             QStringLiteral("sort_order ASC, id ASC"))),
        kUnits);
}

std::optional<NoodverlichtingInstallation> NoodverlichtingStore::getNoodverlichtingInstallation(qint64 id)
{
    _ensureSchema(SchemaGuard::noodverlichting);
    return firstRecordOf<NoodverlichtingInstallation>(
        database().query(kUnits, whereEquals(QStringLiteral("id"), id)), kUnits);
}

qint64 NoodverlichtingStore::insertNoodverlichtingInstallation(const NoodverlichtingInstallation &unit)
{
    _ensureSchema(SchemaGuard::noodverlichting);
    // Filled from inside the callback, which captures it by reference, and read only after
    // _writeStamped has returned. The callback writes through the database it is given, so that
    // the insert belongs to the same stamped write.
    qint64 id = 0;
    _writeStamped(unit.inspectionId(), [&](SqlDatabase &db) { id = db.insert(kUnits, unit.toMap()); });
    return id;
}

void NoodverlichtingStore::updateNoodverlichtingInstallation(const NoodverlichtingInstallation &unit)
{
    _ensureSchema(SchemaGuard::noodverlichting);
    // The inspection that gets stamped is the one named in the unit passed in, so that unit must
    // carry the right inspection id. The row itself is found by the unit's own id.
    _writeStamped(unit.inspectionId(),
                  [&](SqlDatabase &db) { db.update(kUnits, unit.toMap(), kWhereId, idArgs(unit.id())); });
}

void NoodverlichtingStore::updateNoodverlichtingInstallationOrder(const std::vector<qint64> &ids)
{
    _ensureSchema(SchemaGuard::noodverlichting);
    // Only unit ids are known here, not their inspection, and the write goes directly to the
    // database instead of through _writeStamped.
    writeSortOrder(database(), kUnits, ids);
}

// Removes the unit's defect and repair rows itself (foreign keys are not enforced), then the
// unit; photo files stay.
void NoodverlichtingStore::deleteNoodverlichtingInstallation(qint64 id)
{
    _ensureSchema(SchemaGuard::noodverlichting);
    SqlDatabase &db = database();
    // Dependent rows go first: if a later statement fails, what remains is a unit without details,
    // not detail rows that point to a missing unit.
    db.remove(kDefecten, kUnitId, {id});
    db.remove(kHerstel, kUnitId, {id});
    db.remove(kUnits, kWhereId, {id});
}

void NoodverlichtingStore::deleteAllNoodverlichtingInstallations(qint64 inspectionId)
{
    _ensureSchema(SchemaGuard::noodverlichting);
    SqlDatabase &db = database();
    // The deletes below find defect and repair rows by unit id, so the units must be read before
    // they are deleted; afterwards their ids would be lost. For units 4 and 9 this makes four
    // deletes, followed by one for the units themselves.
    for (const NoodverlichtingInstallation &unit : getNoodverlichtingInstallations(inspectionId)) {
        // The id is optional in the record, and the calls below dereference it.
        if (!unit.id())
            continue;
        db.remove(kDefecten, kUnitId, {*unit.id()});
        db.remove(kHerstel, kUnitId, {*unit.id()});
    }
    db.remove(kUnits, QStringLiteral("inspection_id = ?"), {inspectionId});
}

std::vector<qint64> NoodverlichtingStore::getHersteldeNoodverlichtingIds(qint64 inspectionId)
{
    _ensureSchema(SchemaGuard::noodverlichting);
    // A repair row is tied to its unit, so the join is what limits the result to this inspection;
    // it also drops repair rows whose unit no longer exists. Rows where is_hersteld is 0 or null
    // do not match.
    const auto rows = database().rawQuery(
        QStringLiteral("SELECT h.noodverlichting_installation_id AS id FROM noodverlichting_herstel h "
                       "JOIN noodverlichting_installations n ON n.id = h.noodverlichting_installation_id "
                       "WHERE n.inspection_id = ? AND h.is_hersteld = 1"),
        {inspectionId});
    std::vector<qint64> ids;
    std::set<qint64> seen;
    for (const RowMap &row : rows) {
        const qint64 id = row.requireInt(QStringLiteral("id"));
        // A unit with several repair rows marked as repaired appears several times in the result.
        // The second member of what insert returns is true only for a value not seen before, so 4,
        // 9, 4 becomes 4, 9.
        if (seen.insert(id).second)
            ids.push_back(id);
    }
    return ids;
}
