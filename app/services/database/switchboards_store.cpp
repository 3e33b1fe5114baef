// Switchboards with their measurement groups and readings. Deletes remove the dependent rows
// themselves; only the switchboard writes stamp the inspection.
#include "services/database/switchboards_store.h"
#include "services/database/store_support.h"
#include "services/sql/sql_database.h"

#include <algorithm>
#include <utility>

namespace {

const QString kSwitchboards = QStringLiteral("switchboards");
const QString kGroups = QStringLiteral("measurement_groups");
const QString kReadings = QStringLiteral("measurement_readings");
const QString kById = QStringLiteral("id = ?");
const QString kByGroup = QStringLiteral("group_id = ?");
// The id settles equal volgorde values, so that such rows come back in the same order at each
// read.
const QString kOrderByVolgorde = QStringLiteral("volgorde ASC, id ASC");

// Reads the rows that match the condition as records of the given type. Each ? in where takes its
// value from args, in order.
template <typename Record>
std::vector<Record> readAll(SqlDatabase &db, const QString &table, const QString &where, const SqlArgs &args,
                            const QString &orderBy)
{
    QueryOptions options;
    options.where = where;
    options.whereArgs = args;
    options.orderBy = orderBy;
    return store::readRecords<Record>(db, table, options);
}

// Puts one parent's rows in the order of kOrderByVolgorde. The batch reads sort here rather than in
// SQL: their rows already come parent by parent, and SQLite would sort every row whole.
template <typename Record> void sortByVolgorde(std::vector<Record> &records)
{
    std::sort(records.begin(), records.end(), [](const Record &a, const Record &b) {
        // Has to give the same order as kOrderByVolgorde, or the batch reads would differ from the
        // single ones. Pairs compare volgorde first and id second: (2, 7), (1, 9), (1, 4) becomes
        // (1, 4), (1, 9), (2, 7). A record without an id counts as 0. The id matters here too, as
        // std::sort does not keep the order of equal elements.
        return std::pair(a.volgorde(), a.id().value_or(0)) < std::pair(b.volgorde(), b.id().value_or(0));
    });
}

} // namespace

// ---- Switchboards ----

SwitchboardsStore::SwitchboardsStore(StoreHandle &handle) : Store(handle) {}

std::vector<Switchboard> SwitchboardsStore::getSwitchboards(qint64 inspectionId)
{
    // Switchboards are ordered by sort_order, which updateSwitchboardOrder writes; groups and
    // readings use volgorde.
    return readAll<Switchboard>(database(), kSwitchboards, QStringLiteral("inspection_id = ?"),
                                {inspectionId}, QStringLiteral("sort_order ASC, id ASC"));
}

std::optional<Switchboard> SwitchboardsStore::getSwitchboard(qint64 id)
{
    QueryOptions options;
    options.where = kById;
    options.whereArgs = {id};
    const auto rows = database().query(kSwitchboards, options);
    // An unknown id is no error: the caller gets an empty optional.
    if (rows.empty())
        return std::nullopt;
    return store::recordOf<Switchboard>(rows.front(), kSwitchboards);
}

qint64 SwitchboardsStore::insertSwitchboard(const Switchboard &switchboard)
{
    qint64 id = 0;
    // The new id leaves the callback through the captured variable, so it can be returned only
    // after _writeStamped has run the insert.
    _writeStamped(switchboard.inspectionId(),
                  [&](SqlDatabase &db) { id = db.insert(kSwitchboards, switchboard.toMap()); });
    return id;
}

void SwitchboardsStore::updateSwitchboard(const Switchboard &switchboard)
{
    // Writes the whole record, sort_order included, so the position in the given record replaces
    // the stored one. Use updateSwitchboardDetails when that position may be out of date.
    _writeStamped(switchboard.inspectionId(), [&](SqlDatabase &db) {
        db.update(kSwitchboards, switchboard.toMap(), kById, {switchboard.id()});
    });
}

void SwitchboardsStore::updateSwitchboardDetails(const Switchboard &switchboard)
{
    RowMap row = switchboard.toMap();
    // The record may have been read before a reorder. If it still holds position 3 while the list
    // has since moved the switchboard to 0, writing the full map would put it back at 3.
    row.remove(QStringLiteral("sort_order"));
    // The row is found by the id in the condition, so the id need not be among the written
    // columns.
    row.remove(QStringLiteral("id"));
    _writeStamped(switchboard.inspectionId(),
                  [&](SqlDatabase &db) { db.update(kSwitchboards, row, kById, {switchboard.id()}); });
}

// Makes the place in the list the new sort_order, counted from 0: {12, 5, 9} gives switchboard 12
// position 0, 5 position 1 and 9 position 2. A switchboard that is not in the list keeps its old
// value, so pass all those of the inspection. This write sets no stamp.
void SwitchboardsStore::updateSwitchboardOrder(const std::vector<qint64> &ids)
{
    SqlBatch batch;
    for (std::size_t i = 0; i < ids.size(); ++i)
        batch.update(kSwitchboards, {{QStringLiteral("sort_order"), qint64(i)}}, kById, {ids[i]});
    database().commitBatch(batch);
}

void SwitchboardsStore::deleteSwitchboard(qint64 id)
{
    // Goes first, so that no group is left pointing at a switchboard that is gone.
    deleteMeasurementGroupsForSwitchboard(id);
    database().remove(kSwitchboards, kById, {id});
}

void SwitchboardsStore::deleteAllSwitchboards(qint64 inspectionId)
{
    // The switchboards have to be read before they are removed, because their groups are found by
    // switchboard id. The groups of the inspection as a whole are not touched;
    // deleteMeasurementGroupsForInspection removes those.
    for (const Switchboard &switchboard : getSwitchboards(inspectionId))
        if (switchboard.id())
            deleteMeasurementGroupsForSwitchboard(*switchboard.id());
    database().remove(kSwitchboards, QStringLiteral("inspection_id = ?"), {inspectionId});
}

void SwitchboardsStore::deleteMeasurementGroupsForSwitchboard(qint64 switchboardId)
{
    SqlDatabase &db = database();
    // Readings know only their group, so the groups are listed while they still exist. With the
    // group rows gone first, nothing would lead to their readings any more.
    for (const MeasurementGroup &group : getMeasurementGroupsForSwitchboard(switchboardId))
        db.remove(kReadings, kByGroup, {group.id()});
    db.remove(kGroups, QStringLiteral("switchboard_id = ?"), {switchboardId});
}

// ---- Measurement groups (no stamp) ----

std::vector<MeasurementGroup> SwitchboardsStore::getMeasurementGroups(qint64 inspectionId)
{
    // The test has to be IS NULL, as a comparison with = is never true for NULL in SQL.
    return readAll<MeasurementGroup>(database(), kGroups,
                                     QStringLiteral("inspection_id = ? AND switchboard_id IS NULL"),
                                     {inspectionId}, kOrderByVolgorde);
}

std::vector<MeasurementGroup> SwitchboardsStore::getMeasurementGroupsForSwitchboard(qint64 switchboardId)
{
    return readAll<MeasurementGroup>(database(), kGroups, QStringLiteral("switchboard_id = ?"),
                                     {switchboardId}, kOrderByVolgorde);
}

// Through the switchboards' inspection, as the per-switchboard read goes by switchboard only.
QHash<qint64, std::vector<MeasurementGroup>>
SwitchboardsStore::getSwitchboardMeasurementGroups(qint64 inspectionId)
{
    store::RecordsByParent<MeasurementGroup> groups;
    // Selects g.* only, because both tables have an id column and the switchboard's must not end
    // up in the group record. The inner join leaves out groups without a switchboard.
    database().rawQueryEach(
        QStringLiteral("SELECT g.* FROM measurement_groups g JOIN switchboards s ON s.id = g.switchboard_id "
                       "WHERE s.inspection_id = ?"),
        {inspectionId}, [&](const RowMap &row) {
            MeasurementGroup group =
                store::recordOf<MeasurementGroup>(row, QStringLiteral("measurement_groups"));
            // Has a value for each row, since the join matched on it. It is read before the move,
            // as the group may be empty afterwards.
            const qint64 switchboardId = *group.switchboardId();
            groups.add(switchboardId, std::move(group));
        });
    QHash<qint64, std::vector<MeasurementGroup>> bySwitchboard = groups.take();
    // The query has no ORDER BY, so each switchboard's list gets its order here, in place.
    for (std::vector<MeasurementGroup> &list : bySwitchboard)
        sortByVolgorde(list);
    return bySwitchboard;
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
    // Readings before their group, as in the other group deletes.
    db.remove(kReadings, kByGroup, {id});
    db.remove(kGroups, kById, {id});
}

void SwitchboardsStore::deleteMeasurementGroupsForInspection(qint64 inspectionId)
{
    SqlDatabase &db = database();
    // Walks the same groups that the statement below removes: both use the inspection id with an
    // empty switchboard_id. Change the two conditions together, or readings would stay behind
    // without a group.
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
    // Without ids there is nothing to look up, so no statement is run.
    if (groupIds.empty())
        return byGroup;
    // The ids go in as one JSON list, so that the statement text stays the same for any number.
    QByteArray list = "[";
    // Writes a comma before each id but the first: 4, 7 and 12 become [4,7,12].
    for (std::size_t i = 0; i < groupIds.size(); ++i) {
        if (i)
            list += ',';
        list += QByteArray::number(groupIds[i]);
    }
    list += ']';
    store::RecordsByParent<MeasurementReading> readings(qsizetype(groupIds.size()));
    // json_each turns the list into rows, one per id. IN only tests membership, so an id given
    // twice does not double its readings.
    database().rawQueryEach(
        QStringLiteral(
            "SELECT * FROM measurement_readings WHERE group_id IN (SELECT value FROM json_each(?))"),
        {QString::fromLatin1(list)}, [&](const RowMap &row) {
            MeasurementReading reading =
                store::recordOf<MeasurementReading>(row, QStringLiteral("measurement_readings"));
            // Copied out first, because the reading itself is moved on the next line.
            const qint64 groupId = reading.groupId();
            readings.add(groupId, std::move(reading));
        });
    byGroup = readings.take();
    // Gives each group the order of getMeasurementReadings, as the rows arrive without one.
    for (std::vector<MeasurementReading> &list : byGroup)
        sortByVolgorde(list);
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
