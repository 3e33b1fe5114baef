// Switchboards with their measurement groups and readings. Deletes remove the dependent rows
// themselves; only the switchboard writes stamp the inspection.
#include "services/database/switchboards_store.h"
#include "services/sql/sql_database.h"

namespace {

const QString kSwitchboards = QStringLiteral("switchboards");
const QString kGroups = QStringLiteral("measurement_groups");
const QString kReadings = QStringLiteral("measurement_readings");
const QString kById = QStringLiteral("id = ?");
const QString kByGroup = QStringLiteral("group_id = ?");
const QString kOrderByVolgorde = QStringLiteral("volgorde ASC, id ASC");

template <typename Record>
std::vector<Record> readAll(SqlDatabase &db, const QString &table, const QString &where, const SqlArgs &args,
                            const QString &orderBy)
{
    QueryOptions options;
    options.where = where;
    options.whereArgs = args;
    options.orderBy = orderBy;
    std::vector<Record> result;
    for (const RowMap &row : db.query(table, options))
        result.push_back(Record::fromMap(row));
    return result;
}

} // namespace

// ---- Switchboards ----

SwitchboardsStore::SwitchboardsStore(StoreHandle &handle) : Store(handle) {}

std::vector<Switchboard> SwitchboardsStore::getSwitchboards(qint64 inspectionId)
{
    return readAll<Switchboard>(database(), kSwitchboards, QStringLiteral("inspection_id = ?"),
                                {inspectionId}, QStringLiteral("sort_order ASC, id ASC"));
}

std::optional<Switchboard> SwitchboardsStore::getSwitchboard(qint64 id)
{
    QueryOptions options;
    options.where = kById;
    options.whereArgs = {id};
    const auto rows = database().query(kSwitchboards, options);
    if (rows.empty())
        return std::nullopt;
    return Switchboard::fromMap(rows.front());
}

qint64 SwitchboardsStore::insertSwitchboard(const Switchboard &switchboard)
{
    const qint64 id = database().insert(kSwitchboards, switchboard.toMap());
    _updateInspectionTimestamp(switchboard.inspectionId());
    return id;
}

void SwitchboardsStore::updateSwitchboard(const Switchboard &switchboard)
{
    database().update(kSwitchboards, switchboard.toMap(), kById, {switchboard.id()});
    _updateInspectionTimestamp(switchboard.inspectionId());
}

void SwitchboardsStore::updateSwitchboardDetails(const Switchboard &switchboard)
{
    RowMap row = switchboard.toMap();
    row.remove(QStringLiteral("sort_order"));
    row.remove(QStringLiteral("id"));
    database().update(kSwitchboards, row, kById, {switchboard.id()});
    _updateInspectionTimestamp(switchboard.inspectionId());
}

void SwitchboardsStore::updateSwitchboardOrder(const std::vector<qint64> &ids)
{
    SqlBatch batch;
    for (std::size_t i = 0; i < ids.size(); ++i)
        batch.update(kSwitchboards, {{QStringLiteral("sort_order"), qint64(i)}}, kById, {ids[i]});
    database().commitBatch(batch);
}

void SwitchboardsStore::deleteSwitchboard(qint64 id)
{
    deleteMeasurementGroupsForSwitchboard(id);
    database().remove(kSwitchboards, kById, {id});
}

void SwitchboardsStore::deleteAllSwitchboards(qint64 inspectionId)
{
    for (const Switchboard &switchboard : getSwitchboards(inspectionId))
        if (switchboard.id())
            deleteMeasurementGroupsForSwitchboard(*switchboard.id());
    database().remove(kSwitchboards, QStringLiteral("inspection_id = ?"), {inspectionId});
}

void SwitchboardsStore::deleteMeasurementGroupsForSwitchboard(qint64 switchboardId)
{
    SqlDatabase &db = database();
    for (const MeasurementGroup &group : getMeasurementGroupsForSwitchboard(switchboardId))
        db.remove(kReadings, kByGroup, {group.id()});
    db.remove(kGroups, QStringLiteral("switchboard_id = ?"), {switchboardId});
}

// ---- Measurement groups (no stamp) ----

std::vector<MeasurementGroup> SwitchboardsStore::getMeasurementGroups(qint64 inspectionId)
{
    return readAll<MeasurementGroup>(database(), kGroups,
                                     QStringLiteral("inspection_id = ? AND switchboard_id IS NULL"),
                                     {inspectionId}, kOrderByVolgorde);
}

std::vector<MeasurementGroup> SwitchboardsStore::getMeasurementGroupsForSwitchboard(qint64 switchboardId)
{
    return readAll<MeasurementGroup>(database(), kGroups, QStringLiteral("switchboard_id = ?"),
                                     {switchboardId}, kOrderByVolgorde);
}

qint64 SwitchboardsStore::insertMeasurementGroup(const MeasurementGroup &group)
{
    return database().insert(kGroups, group.toMap());
}

void SwitchboardsStore::updateMeasurementGroup(const MeasurementGroup &group)
{
    database().update(kGroups, group.toMap(), kById, {group.id()});
}

void SwitchboardsStore::deleteMeasurementGroup(qint64 id)
{
    SqlDatabase &db = database();
    db.remove(kReadings, kByGroup, {id});
    db.remove(kGroups, kById, {id});
}

void SwitchboardsStore::deleteMeasurementGroupsForInspection(qint64 inspectionId)
{
    SqlDatabase &db = database();
    for (const MeasurementGroup &group : getMeasurementGroups(inspectionId))
        db.remove(kReadings, kByGroup, {group.id()});
    db.remove(kGroups, QStringLiteral("inspection_id = ? AND switchboard_id IS NULL"), {inspectionId});
}

// ---- Measurement readings (no stamp) ----

std::vector<MeasurementReading> SwitchboardsStore::getMeasurementReadings(qint64 groupId)
{
    return readAll<MeasurementReading>(database(), kReadings, kByGroup, {groupId}, kOrderByVolgorde);
}

QHash<qint64, std::vector<MeasurementReading>>
SwitchboardsStore::getMeasurementReadingsForGroups(const std::vector<qint64> &groupIds)
{
    QHash<qint64, std::vector<MeasurementReading>> byGroup;
    if (groupIds.empty())
        return byGroup;
    // The ids go in as one JSON list, so that the statement text stays the same for any number.
    QByteArray list = "[";
    for (std::size_t i = 0; i < groupIds.size(); ++i) {
        if (i)
            list += ',';
        list += QByteArray::number(groupIds[i]);
    }
    list += ']';
    const std::vector<RowMap> rows = database().rawQuery(
        QStringLiteral(
            "SELECT * FROM measurement_readings WHERE group_id IN (SELECT value FROM json_each(?)) "
            "ORDER BY group_id, volgorde ASC, id ASC"),
        {QString::fromLatin1(list)});
    for (const RowMap &row : rows) {
        MeasurementReading reading = MeasurementReading::fromMap(row);
        byGroup[reading.groupId()].push_back(std::move(reading));
    }
    return byGroup;
}

qint64 SwitchboardsStore::insertMeasurementReading(const MeasurementReading &reading)
{
    return database().insert(kReadings, reading.toMap());
}

void SwitchboardsStore::updateMeasurementReading(const MeasurementReading &reading)
{
    database().update(kReadings, reading.toMap(), kById, {reading.id()});
}

void SwitchboardsStore::deleteMeasurementReading(qint64 id)
{
    database().remove(kReadings, kById, {id});
}
