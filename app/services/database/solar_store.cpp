// The solar tree of an inspection: installations, their inverters and bonding rows, and the
// string measurements of each inverter. Insert and update of an installation stamp the
// inspection; the writes of the children and every delete do not. A delete removes exactly
// the row it names; only deleteAllSolarInstallations removes the children too.
#include "services/database/solar_store.h"
#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "services/database/store_support.h"
#include "services/sql/sql_database.h"
#include "utils/errors.h"

using namespace store;

namespace {
const QString kInstallations = QStringLiteral("solar_installations");
const QString kInverters = QStringLiteral("solar_inverters");
const QString kStrings = QStringLiteral("solar_string_measurements");
const QString kVereffening = QStringLiteral("solar_vereffeningsrijen");
const QString kInstallationId = QStringLiteral("solar_installation_id");
const QString kWhereId = QStringLiteral("id = ?");

// SQLite's texts for a statement that names a column the table lacks (insert and update/query).
bool isMissingColumn(const DatabaseException &e)
{
    // A missing table has another text (no such table) and so does not match.
    return e.message().contains(QLatin1String("no column named")) ||
           e.message().contains(QLatin1String("no such column"));
}
} // namespace

// ---- Installations ----

SolarStore::SolarStore(StoreHandle &handle) : Store(handle) {}

// The guard runs before the query, as in the other reads of this class.
// deleteAllSolarInstallations relies on this call for the guard of the installations table.
std::vector<SolarInstallation> SolarStore::getSolarInstallations(qint64 inspectionId)
{
    _ensureSchema(SchemaGuard::solarInstallation);
    return recordsOf<SolarInstallation>(
        database().query(kInstallations, whereEquals(QStringLiteral("inspection_id"), inspectionId)),
        kInstallations);
}

std::optional<SolarInstallation> SolarStore::getSolarInstallation(qint64 id)
{
    _ensureSchema(SchemaGuard::solarInstallation);
    return firstRecordOf<SolarInstallation>(
        database().query(kInstallations, whereEquals(QStringLiteral("id"), id)), kInstallations);
}

qint64 SolarStore::insertSolarInstallation(const SolarInstallation &installation)
{
    _ensureSchema(SchemaGuard::solarInstallation);
    // The write runs inside a callback without a result, so the new id comes out through this
    // captured variable.
    qint64 id = 0;
    _writeStamped(installation.inspectionId(),
                  [&](SqlDatabase &db) { id = db.insert(kInstallations, installation.toMap()); });
    return id;
}

void SolarStore::updateSolarInstallation(const SolarInstallation &installation)
{
    _ensureSchema(SchemaGuard::solarInstallation);
    // The inspection to stamp comes from the object passed in, not from the stored row.
    _writeStamped(installation.inspectionId(), [&](SqlDatabase &db) {
        db.update(kInstallations, installation.toMap(), kWhereId, idArgs(installation.id()));
    });
}

// The installation's row only: its inverters, string measurements and bonding rows stay.
void SolarStore::deleteSolarInstallation(qint64 id)
{
    // The condition needs the id column alone, and no schema guard runs first.
    database().remove(kInstallations, kWhereId, {id});
}

// The whole tree of the inspection, statement by statement (no transaction): a failure stops
// the sequence and leaves what was deleted so far deleted.
void SolarStore::deleteAllSolarInstallations(qint64 inspectionId)
{
    // These guards cover the three child tables; the installations table gets its guard in
    // getSolarInstallations below.
    _ensureSchema(SchemaGuard::solarInverter);
    _ensureSchema(SchemaGuard::solarStringMeasurement);
    _ensureSchema(SchemaGuard::solarVereffening);
    SqlDatabase &db = database();
    // The installations are read into a vector before the first delete, so the deletes do not
    // disturb the loop.
    for (const SolarInstallation &installation : getSolarInstallations(inspectionId)) {
        // Without an id the children cannot be looked up; the row itself still goes with the last
        // delete, which selects by inspection.
        if (!installation.id())
            continue;
        const qint64 installationId = *installation.id();
        // String measurements are tied to an inverter, not to the installation, so they must go
        // while the inverter rows can still be read.
        for (const SolarInverter &inverter : getSolarInverters(installationId))
            db.remove(kStrings, QStringLiteral("solar_inverter_id = ?"), idArgs(inverter.id()));
        db.remove(kInverters, QStringLiteral("solar_installation_id = ?"), {installationId});
        db.remove(kVereffening, QStringLiteral("solar_installation_id = ?"), {installationId});
    }
    // The installations go last because the children are found through them. If an earlier
    // statement fails, a second call still finds the remaining trees and can finish the work.
    db.remove(kInstallations, QStringLiteral("inspection_id = ?"), {inspectionId});
}

// ---- Inverters ----

void SolarStore::_withSolarInverterColumns(const std::function<void()> &action)
{
    // The action may run twice, so it must be repeatable: a variable it increments could be raised
    // twice. Only a missing-column error leads to the second run; other exceptions leave at once.
    _ensureSchema(SchemaGuard::solarInverter);
    try {
        action();
        return;
    } catch (const DatabaseException &e) {
        if (!isMissingColumn(e))
            throw;
    }
    // The table lost a column after the guard ran: let the guard look again, then retry once.
    m_handle.forgetSchema(SchemaGuard::solarInverter);
    _ensureSchema(SchemaGuard::solarInverter);
    // This run is outside the try block, so a second failure reaches the caller instead of
    // starting another round.
    action();
}

std::vector<SolarInverter> SolarStore::getSolarInverters(qint64 solarInstallationId)
{
    // Reads use the plain guard and do not retry on a missing column; the retry is for inverter
    // inserts and updates.
    _ensureSchema(SchemaGuard::solarInverter);
    return recordsOf<SolarInverter>(
        database().query(kInverters, whereEquals(kInstallationId, solarInstallationId)), kInverters);
}

std::optional<SolarInverter> SolarStore::getSolarInverter(qint64 id)
{
    _ensureSchema(SchemaGuard::solarInverter);
    return firstRecordOf<SolarInverter>(database().query(kInverters, whereEquals(QStringLiteral("id"), id)),
                                        kInverters);
}

qint64 SolarStore::insertSolarInverter(const SolarInverter &inverter)
{
    qint64 id = 0;
    // The id is assigned by whichever run succeeds, since a run that throws does not reach the
    // assignment.
    _withSolarInverterColumns([&] { id = database().insert(kInverters, inverter.toMap()); });
    return id;
}

void SolarStore::updateSolarInverter(const SolarInverter &inverter)
{
    _withSolarInverterColumns(
        [&] { database().update(kInverters, inverter.toMap(), kWhereId, idArgs(inverter.id())); });
}

// String measurements of this inverter stay behind, and deleteAllSolarInstallations reaches them
// only through the inverter row. A caller that wants them gone removes them first.
void SolarStore::deleteSolarInverter(qint64 id)
{
    database().remove(kInverters, kWhereId, {id});
}

// ---- String measurements ----

std::vector<SolarStringMeasurement> SolarStore::getSolarStringMeasurements(qint64 solarInverterId)
{
    // The key is the inverter's id, one level below the installation.
    _ensureSchema(SchemaGuard::solarStringMeasurement);
    return recordsOf<SolarStringMeasurement>(
        database().query(kStrings, whereEquals(QStringLiteral("solar_inverter_id"), solarInverterId)),
        kStrings);
}

qint64 SolarStore::insertSolarStringMeasurement(const SolarStringMeasurement &measurement)
{
    // Unlike an inverter write, a missing-column error here goes straight to the caller.
    _ensureSchema(SchemaGuard::solarStringMeasurement);
    return database().insert(kStrings, measurement.toMap());
}

void SolarStore::updateSolarStringMeasurement(const SolarStringMeasurement &measurement)
{
    _ensureSchema(SchemaGuard::solarStringMeasurement);
    database().update(kStrings, measurement.toMap(), kWhereId, idArgs(measurement.id()));
}

void SolarStore::deleteSolarStringMeasurement(qint64 id)
{
    database().remove(kStrings, kWhereId, {id});
}

// ---- Equipotential-bonding rows ----

std::vector<SolarVereffening> SolarStore::getSolarVereffeningsrijen(qint64 solarInstallationId)
{
    _ensureSchema(SchemaGuard::solarVereffening);
    // Sorted by volgnummer, the one read in this class that passes an order of its own.
    return recordsOf<SolarVereffening>(database().query(
        kVereffening, whereEquals(kInstallationId, solarInstallationId, QStringLiteral("volgnummer ASC"))));
}

qint64 SolarStore::insertSolarVereffening(const SolarVereffening &rij)
{
    // A bonding row hangs directly under the installation, beside the inverters, and its insert
    // does not stamp the inspection.
    _ensureSchema(SchemaGuard::solarVereffening);
    return database().insert(kVereffening, rij.toMap());
}

void SolarStore::updateSolarVereffening(const SolarVereffening &rij)
{
    _ensureSchema(SchemaGuard::solarVereffening);
    database().update(kVereffening, rij.toMap(), kWhereId, idArgs(rij.id()));
}

void SolarStore::deleteSolarVereffening(qint64 id)
{
    database().remove(kVereffening, kWhereId, {id});
}
