// Switchboards, measurement groups and readings.
#include "models/measurement.h"
#include "models/switchboard.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/store_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "utils/errors.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

using namespace store_test;

namespace {

// Builds a switchboard without an id, which it gets on insert. Boards made without a sortOrder
// share position 0 and are then listed in order of creation.
Switchboard board(qint64 inspectionId, const QString &name, qint64 sortOrder = 0)
{
    SwitchboardFields f;
    f.name = name;
    f.sortOrder = sortOrder;
    return Switchboard(inspectionId, f);
}

// With std::nullopt as switchboardId the group belongs to the inspection itself; with an id it
// belongs to that switchboard. The store lists and deletes these two kinds separately. Returns the
// id of the new row.
qint64 addGroup(TestDatabase &service, qint64 inspectionId, std::optional<qint64> switchboardId,
                qint64 volgorde = 0)
{
    MeasurementGroup::Fields f;
    f.switchboardId = switchboardId;
    f.volgorde = volgorde;
    return service.stores().switchboards().insertMeasurementGroup(MeasurementGroup(inspectionId, f));
}

// Gives each reading exactly one measured value, which the comparison of the grouped and the
// single reads counts on.
qint64 addReading(TestDatabase &service, qint64 groupId, const QString &type = "Riso", qint64 volgorde = 0)
{
    MeasurementReading::Fields f;
    f.metingType = type;
    f.volgorde = volgorde;
    f.waarden = {MeasurementValue("L1-N", "0,5", "MΩ")};
    return service.stores().switchboards().insertMeasurementReading(MeasurementReading(groupId, f));
}

QStringList names(const std::vector<Switchboard> &boards)
{
    QStringList out;
    for (const Switchboard &b : boards)
        out << b.name();
    return out;
}

// Dereferences the id of each record without a check, so it may only be given records that were
// read from the store, not ones that were just built.
template <typename Record> std::vector<qint64> ids(const std::vector<Record> &records)
{
    std::vector<qint64> out;
    for (const Record &r : records)
        out.push_back(*r.id());
    return out;
}

} // namespace

// A and C share position 1, so their order shows the fallback to creation. B comes first with 0
// although it was added second, and D comes last with 7.
TEST(SwitchboardsStoreTest, ListsBySortOrderThenCreationAndReordersWithoutStamp)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();
    const qint64 a = service.stores().switchboards().insertSwitchboard(board(id, "A", 1));
    const qint64 b = service.stores().switchboards().insertSwitchboard(board(id, "B", 0));
    const qint64 c = service.stores().switchboards().insertSwitchboard(board(id, "C", 1));
    const qint64 d = service.stores().switchboards().insertSwitchboard(board(id, "D", 7));
    // Belongs to another inspection id, so it must stay out of the list. No inspection with that
    // id is created here, and the insert is still expected to succeed.
    service.stores().switchboards().insertSwitchboard(board(id + 1, "Elders"));
    EXPECT_EQ(names(service.stores().switchboards().getSwitchboards(id)), QStringList({"B", "A", "C", "D"}));
    EXPECT_EQ(service.stores().switchboards().getSwitchboard(a)->name(), "A");
    // An unknown id gives an empty optional, not an exception.
    EXPECT_FALSE(service.stores().switchboards().getSwitchboard(9999).has_value());

    // Planted after the inserts, so that only the reordering can move the stamp that is checked
    // next.
    plantStamp(service, id);
    // Each board gets its index in the list as its position: C 0, A 1, B 2. D is not in the list
    // and keeps 7, so it still comes last.
    service.stores().switchboards().updateSwitchboardOrder({c, a, b});
    EXPECT_FALSE(stampMoved(service, id));
    EXPECT_EQ(service.stores().switchboards().getSwitchboard(c)->sortOrder(), 0);
    EXPECT_EQ(service.stores().switchboards().getSwitchboard(a)->sortOrder(), 1);
    EXPECT_EQ(service.stores().switchboards().getSwitchboard(b)->sortOrder(), 2);
    EXPECT_EQ(service.stores().switchboards().getSwitchboard(d)->sortOrder(), 7);
    EXPECT_EQ(names(service.stores().switchboards().getSwitchboards(id)), QStringList({"C", "A", "B", "D"}));
}

// Runs each write against a freshly planted stamp and checks whether the stamp moved. Inserting or
// updating a switchboard moves it; deleting one does not, nor do the writes to groups and
// readings.
TEST(SwitchboardsStoreTest, OnlySwitchboardWritesStamp)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();
    const qint64 sb = service.stores().switchboards().insertSwitchboard(board(id, "HVK"));
    const qint64 group = addGroup(service, id, std::nullopt);
    const qint64 reading = addReading(service, group);
    // Only the id is set: the update needs it to find its row, and the other fields keep their
    // defaults because just the stamp is checked.
    MeasurementGroup::Fields gf;
    gf.id = group;
    MeasurementReading::Fields rf;
    rf.id = reading;

    // The order matters, because the cases share one database. The updates need rows that the
    // deletes at the end remove, and the reading goes before its group. The OV1 board from the
    // first case is still there for deleteAllSwitchboards once sb is gone.
    const std::vector<std::tuple<const char *, std::function<void()>, bool>> cases = {
        {"insertSwitchboard", [&] { service.stores().switchboards().insertSwitchboard(board(id, "OV1")); },
         true},
        {"updateSwitchboard",
         [&] {
             // Reads the row when the case runs and dereferences the result, so sb must still
             // exist by then. No field is changed, and the write stamps all the same.
             service.stores().switchboards().updateSwitchboard(
                 service.stores().switchboards().getSwitchboard(sb)->copyWith({}));
         },
         true},
        {"updateSwitchboard without id",
         [&] { service.stores().switchboards().updateSwitchboard(board(id, "Nieuw")); }, true},
        {"insertMeasurementGroup", [&] { addGroup(service, id, sb); }, false},
        {"updateMeasurementGroup",
         [&] { service.stores().switchboards().updateMeasurementGroup(MeasurementGroup(id, gf)); }, false},
        {"insertMeasurementReading", [&] { addReading(service, group); }, false},
        {"updateMeasurementReading",
         [&] { service.stores().switchboards().updateMeasurementReading(MeasurementReading(group, rf)); },
         false},
        {"deleteMeasurementReading",
         [&] { service.stores().switchboards().deleteMeasurementReading(reading); }, false},
        {"deleteMeasurementGroup", [&] { service.stores().switchboards().deleteMeasurementGroup(group); },
         false},
        {"deleteSwitchboard", [&] { service.stores().switchboards().deleteSwitchboard(sb); }, false},
        {"deleteAllSwitchboards", [&] { service.stores().switchboards().deleteAllSwitchboards(id); }, false},
    };
    for (const auto &[name, write, stamps] : cases) {
        // Planted again for each case; otherwise a stamp moved by an earlier write would count for
        // the next one.
        plantStamp(service, id);
        write();
        EXPECT_EQ(stampMoved(service, id), stamps) << name;
    }
    // The update without id changed no row.
    EXPECT_EQ(countRows(service, "switchboards", "name = ?", {"Nieuw"}), 0);
}

// Follows the same path for a switchboard, a group and a reading: read the stored record, change
// it with copyWith, write it back and read it again. The copy carries the id of its source, and
// that is how the update finds the row.
TEST(SwitchboardsStoreTest, UpdatesRewriteTheRow)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();
    const qint64 sb = service.stores().switchboards().insertSwitchboard(board(id, "HVK"));
    SwitchboardChanges changes;
    changes.name = "Hoofdverdeler";
    service.stores().switchboards().updateSwitchboard(
        service.stores().switchboards().getSwitchboard(sb)->copyWith(changes));
    EXPECT_EQ(service.stores().switchboards().getSwitchboard(sb)->name(), "Hoofdverdeler");

    const qint64 group = addGroup(service, id, sb);
    // front() needs a list that is not empty; the group added just above is the only one of this
    // switchboard.
    service.stores().switchboards().updateMeasurementGroup(
        service.stores().switchboards().getMeasurementGroupsForSwitchboard(sb).front().copyWith("3", "3.1",
                                                                                                "WCD"));
    EXPECT_EQ(service.stores().switchboards().getMeasurementGroupsForSwitchboard(sb).front().omschrijving(),
              "WCD");

    addReading(service, group);
    const MeasurementReading reading = service.stores().switchboards().getMeasurementReadings(group).front();
    // Replaces the measured values along with the type, but only the type is checked afterwards.
    service.stores().switchboards().updateMeasurementReading(
        reading.copyWith("Zs", "3.1", {MeasurementValue("Zs", "0,8", "Ω")}));
    EXPECT_EQ(service.stores().switchboards().getMeasurementReadings(group).front().metingType(), "Zs");

    // The copy still carries the id of the stored row, so inserting it collides with that row,
    // while the same copy would be accepted as an update.
    EXPECT_THROW(service.stores().switchboards().insertSwitchboard(
                     service.stores().switchboards().getSwitchboard(sb)->copyWith({})),
                 DatabaseException);
}

// Sets up four groups with two readings each, eight readings in all, and follows that number
// through the deletes: 6 after the first switchboard is gone, 2 after the inspection's own groups
// are cleared, 0 after the last switchboard is deleted.
TEST(SwitchboardsStoreTest, GroupsOfTheInspectionAndOfSwitchboardsStayApart)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();
    const qint64 sb1 = service.stores().switchboards().insertSwitchboard(board(id, "OV1"));
    const qint64 sb2 = service.stores().switchboards().insertSwitchboard(board(id, "OV2"));
    // The positions run against the order of creation, so own2 with 1 must be listed before own1
    // with 2.
    const qint64 own1 = addGroup(service, id, std::nullopt, 2);
    const qint64 own2 = addGroup(service, id, std::nullopt, 1);
    const qint64 g1 = addGroup(service, id, sb1);
    const qint64 g2 = addGroup(service, id, sb2);
    for (qint64 g : {own1, own2, g1, g2}) {
        // Riso is added first but gets the later position, so a list in order of creation would
        // put the wrong reading in front.
        addReading(service, g, "Riso", 1);
        addReading(service, g, "Zs", 0);
    }

    // Lists only the groups without a switchboard; g1 and g2 stay out although they belong to the
    // same inspection.
    EXPECT_EQ(ids(service.stores().switchboards().getMeasurementGroups(id)),
              (std::vector<qint64>{own2, own1}));
    EXPECT_EQ(ids(service.stores().switchboards().getMeasurementGroupsForSwitchboard(sb1)),
              (std::vector<qint64>{g1}));
    const auto readings = service.stores().switchboards().getMeasurementReadings(g1);
    // ASSERT and not EXPECT, because the next line indexes the list and must not run on an empty
    // one.
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0].metingType(), "Zs");

    // Deleting a switchboard removes its groups' readings, its groups and itself only.
    service.stores().switchboards().deleteSwitchboard(sb1);
    EXPECT_FALSE(service.stores().switchboards().getSwitchboard(sb1).has_value());
    EXPECT_TRUE(service.stores().switchboards().getMeasurementGroupsForSwitchboard(sb1).empty());
    // Counts in the table itself, since readings left behind without their group would not show up
    // in the group lists.
    EXPECT_EQ(countRows(service, "measurement_readings", "group_id = ?", {g1}), 0);
    EXPECT_EQ(service.stores().switchboards().getMeasurementGroups(id).size(), 2u);
    EXPECT_EQ(countRows(service, "measurement_readings"), 6);

    // Clearing the inspection's own groups leaves the switchboards' groups.
    service.stores().switchboards().deleteMeasurementGroupsForInspection(id);
    EXPECT_TRUE(service.stores().switchboards().getMeasurementGroups(id).empty());
    EXPECT_EQ(ids(service.stores().switchboards().getMeasurementGroupsForSwitchboard(sb2)),
              (std::vector<qint64>{g2}));
    // The two that remain are the readings of g2; the four of own1 and own2 went along with their
    // groups.
    EXPECT_EQ(countRows(service, "measurement_readings"), 2);

    // Goes further than the boards: g2 and its readings have to disappear too, which the two table
    // counts confirm.
    service.stores().switchboards().deleteAllSwitchboards(id);
    EXPECT_TRUE(service.stores().switchboards().getSwitchboards(id).empty());
    EXPECT_EQ(countRows(service, "measurement_groups"), 0);
    EXPECT_EQ(countRows(service, "measurement_readings"), 0);
}

// Sets two writes side by side that both get a copy with an old position. updateSwitchboardDetails
// leaves the stored position alone, while updateSwitchboard overwrites it with the one in the
// copy.
TEST(SwitchboardsStoreTest, DetailWritesKeepTheOrderOfTheList)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();
    const qint64 first = service.stores().switchboards().insertSwitchboard(board(id, "A"));
    const qint64 second = service.stores().switchboards().insertSwitchboard(board(id, "B"));
    // The editor holds its copy from before the list was reordered.
    const Switchboard loaded = *service.stores().switchboards().getSwitchboard(first);
    // Moves A from position 0 to 1, while the copy in loaded still says 0.
    service.stores().switchboards().updateSwitchboardOrder({second, first});
    SwitchboardChanges changes;
    changes.name = "A1";
    service.stores().switchboards().updateSwitchboardDetails(loaded.copyWith(changes));
    EXPECT_EQ(service.stores().switchboards().getSwitchboard(first)->name(), "A1");
    // A value of 0 here would mean that saving the details had undone the reordering.
    EXPECT_EQ(service.stores().switchboards().getSwitchboard(first)->sortOrder(), 1);
    // The whole-row write still writes sort_order for its other callers.
    service.stores().switchboards().updateSwitchboard(loaded);
    EXPECT_EQ(service.stores().switchboards().getSwitchboard(first)->sortOrder(), 0);
}

// Compares the read for many groups with the read for one group, reading by reading, so both must
// give the same content in the same order.
TEST(SwitchboardsStoreTest, ReadingsOfSeveralGroupsInOneQueryMatchThePerGroupReads)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 inspection = service.stores().inspections().createInspection();
    const qint64 other = service.stores().inspections().createInspection();
    const qint64 a = addGroup(service, inspection, std::nullopt);
    const qint64 b = addGroup(service, inspection, std::nullopt, 1);
    // Has no readings, so it must be absent from the result and not present with an empty list.
    const qint64 empty = addGroup(service, inspection, std::nullopt, 2);
    // Belongs to another inspection and is not asked for in any of the cases, so a query that is
    // too wide would show up as one key too many.
    const qint64 foreign = addGroup(service, other, std::nullopt);
    // Readings of a and b interleaved; equal positions fall back to creation order.
    addReading(service, a, "a2", 2);
    addReading(service, b, "b0", 0);
    addReading(service, a, "a0", 0);
    addReading(service, a, "a1", 1);
    addReading(service, b, "b1", 1);
    addReading(service, a, "a1bis", 1);
    addReading(service, foreign, "f0", 0);

    struct Case
    {
        const char *name;
        std::vector<qint64> groups;
        std::vector<qint64> withReadings;
    };
    // withReadings names the keys that are expected, in no particular order. An unknown id is
    // skipped without an error, and an id given twice yields one key whose readings are not
    // doubled.
    const std::vector<Case> cases = {
        {"none", {}, {}},
        {"one", {a}, {a}},
        {"several", {b, empty, a}, {a, b}},
        {"unknown id", {999, b}, {b}},
        {"twice", {a, a}, {a}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto byGroup = service.stores().switchboards().getMeasurementReadingsForGroups(c.groups);
        // Together with the contains check below, the size rules out extra keys as well as missing
        // ones.
        EXPECT_EQ(byGroup.size(), qsizetype(c.withReadings.size()));
        for (const qint64 group : c.withReadings) {
            // Checked first, because value() gives a default, empty list for a missing key and
            // would hide the difference between the two.
            ASSERT_TRUE(byGroup.contains(group));
            const auto &together = byGroup.value(group);
            const auto alone = service.stores().switchboards().getMeasurementReadings(group);
            ASSERT_EQ(together.size(), alone.size());
            for (std::size_t i = 0; i < alone.size(); ++i) {
                // Comparing the maps covers the fields that toMap() writes out, not just the type.
                EXPECT_EQ(together[i].toMap(), alone[i].toMap());
                EXPECT_EQ(together[i].waarden().size(), 1);
            }
        }
    }
    QStringList order;
    // value() returns a copy, and the loop keeps that copy alive; the map it came from is already
    // gone when the first reading is visited.
    for (const MeasurementReading &r :
         service.stores().switchboards().getMeasurementReadingsForGroups({a}).value(a))
        order << r.metingType();
    // a1 and a1bis share position 1 and follow their order of creation; a2 was added first but has
    // position 2, so it closes the list.
    EXPECT_EQ(order, QStringList({"a0", "a1", "a1bis", "a2"}));
}
