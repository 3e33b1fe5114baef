// Storage of the solar tree: guards, the inverter retry, cascades and the change time.
#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/sql/sql_database.h"
#include "support/store_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "utils/errors.h"

#include <QStringList>
#include <functional>
#include <vector>

using namespace storetest;

namespace {

// Takes a list of any record type that has an optional id. A record without one shows up as -1,
// which keeps the list as long as the records and makes a comparison with real ids fail.
std::vector<qint64> idsOf(const auto &records)
{
    std::vector<qint64> ids;
    for (const auto &r : records)
        ids.push_back(r.id().value_or(-1));
    return ids;
}

// The names come in table order, so columns added later stand at the end and can be picked out by
// position. A table that does not exist gives an empty list.
QStringList columnList(TestDatabase &service, const QString &table)
{
    QStringList names;
    for (const RowMap &row : service.rawQuery(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        names << row.text(QStringLiteral("name"));
    return names;
}

// Keeps the ids of what was inserted, so that children can still be looked up after their parent
// row has been deleted.
struct Tree
{
    qint64 installation = 0;
    std::vector<qint64> inverters;
};

// One installation with two inverters of two string measurements each and two bonding rows.
Tree addTree(TestDatabase &service, qint64 inspectionId)
{
    Tree tree;
    tree.installation = service.stores().solar().insertSolarInstallation(SolarInstallation(inspectionId));
    // The counter also numbers the bonding rows, which become 1 and 2. They belong to the
    // installation and not to the inverter made in the same round.
    for (int i = 0; i < 2; ++i) {
        const qint64 inverter =
            service.stores().solar().insertSolarInverter(SolarInverter(tree.installation));
        tree.inverters.push_back(inverter);
        service.stores().solar().insertSolarStringMeasurement(SolarStringMeasurement(inverter));
        service.stores().solar().insertSolarStringMeasurement(SolarStringMeasurement(inverter));
        service.stores().solar().insertSolarVereffening(SolarVereffening(tree.installation, i + 1));
    }
    return tree;
}

} // namespace

TEST(SolarStoreTest, FirstReadsAddTheGuardedColumnsAndTables)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 inspection = addInspection(service);

    // The state before the first read. Without these checks the test could not tell that the reads
    // below do the adding.
    EXPECT_FALSE(columnList(service, "solar_installations").contains("location_a"));
    EXPECT_FALSE(service.tableExists("solar_inverters"));
    EXPECT_FALSE(service.tableExists("solar_string_measurements"));

    // The read returns nothing, but it runs the guard on the table.
    EXPECT_TRUE(service.stores().solar().getSolarInstallations(inspection).empty());
    const QStringList installationColumns = columnList(service, "solar_installations");
    EXPECT_EQ(installationColumns.size(), 27);
    // The first 12 columns were there before; the 15 after them bring the total to 27. Their order
    // is part of the check.
    EXPECT_EQ(installationColumns.mid(12),
              QStringList({"location_a", "location_b", "building_type", "roof_type", "orientation",
                           "tilt_angle", "frame", "cloud_cover", "temperature", "layout_plan", "ballast_plan",
                           "cable_plan", "construction_declaration", "installation_data", "is_gemarkeerd"}));

    // No inverter or installation with id 1 is needed: the read is made for its effect on the
    // schema.
    EXPECT_TRUE(service.stores().solar().getSolarInverters(1).empty());
    const QStringList inverterColumns = columnList(service, "solar_inverters");
    EXPECT_EQ(inverterColumns.size(), 31);
    // Positions 29 and 30 of 31: the two guarded columns stand at the end of the new table.
    EXPECT_EQ(inverterColumns.mid(29), QStringList({"location_a", "location_b"}));

    EXPECT_TRUE(service.stores().solar().getSolarStringMeasurements(1).empty());
    EXPECT_TRUE(service.tableExists("solar_string_measurements"));

    // An insert afterwards stores the guarded columns.
    const qint64 id = service.stores().solar().insertSolarInstallation(
        SolarInstallation(inspection).copyWith({.locationA = QStringLiteral("Dak noord")}));
    const auto stored = service.stores().solar().getSolarInstallation(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->locationA(), "Dak noord");
    EXPECT_FALSE(stored->isGemarkeerd());
    // An unknown id gives an empty result and no exception.
    EXPECT_FALSE(service.stores().solar().getSolarInstallation(id + 100));
}

// The guard has run; then the table loses a guarded column. The write fails once on the
// missing column, the guard looks again and the retry succeeds.
TEST(SolarStoreTest, InverterWriteOnATableThatLostAGuardedColumnIsRetriedAfterTheGuard)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 inspection = addInspection(service);
    const qint64 installation =
        service.stores().solar().insertSolarInstallation(SolarInstallation(inspection));
    EXPECT_TRUE(service.stores().solar().getSolarInverters(installation).empty()); // the guard runs here

    // Changes the table behind the back of the store, which has already run its guard and so does
    // not expect a missing column.
    service.execute("ALTER TABLE solar_inverters DROP COLUMN location_b");
    // The test means nothing if the column is still there, as the insert would then succeed at
    // once.
    ASSERT_FALSE(columnList(service, "solar_inverters").contains("location_b"));
    const qint64 id = service.stores().solar().insertSolarInverter(
        SolarInverter(installation)
            .copyWith({.locationA = QStringLiteral("A"), .locationB = QStringLiteral("B")}));
    // The column is back, so the guard ran a second time. The value checked below shows that the
    // write was repeated with all its fields and was not reduced to the columns that were left.
    EXPECT_TRUE(columnList(service, "solar_inverters").contains("location_b"));
    auto stored = service.stores().solar().getSolarInverter(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->locationB(), "B");

    // The same for an update, after the guard ran again.
    service.execute("ALTER TABLE solar_inverters DROP COLUMN cable_length");
    // cable_length is not one of the two columns at the end of the table, so the guard also
    // restores columns from the earlier part of the list. The record still carries the values read
    // before the column was dropped.
    service.stores().solar().updateSolarInverter(stored->copyWith({.cableLength = QStringLiteral("15")}));
    stored = service.stores().solar().getSolarInverter(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->cableLength(), "15");
}

TEST(SolarStoreTest, OnlyMissingColumnErrorsAreRetriedAndOnlyOnce)
{
    // Each case throws the same error on every call, so the number of calls shows whether a retry
    // took place.
    struct Case
    {
        const char *error;
        int expectedCalls;
        bool expectFailure;
    };
    // Two wordings count as a missing column: one for an insert and one for a reference to an
    // unknown column. They give two calls, the first try and one retry. The constraint error gives
    // one, since adding columns would not help.
    const std::vector<Case> cases = {
        {"table solar_inverters has no column named location_b", 2, true},
        {"no such column: cable_length", 2, true},
        {"NOT NULL constraint failed: solar_inverters.solar_installation_id", 1, true},
    };
    for (const Case &c : cases) {
        TestEnv env;
        TestDatabase service(env.filePath("inspections.db"));
        int calls = 0;
        bool failed = false;
        try {
            // The helper is called directly with a function that fails at will, because a real
            // table would be repaired by the guard before the second try.
            service.stores().solar()._withSolarInverterColumns([&] {
                ++calls;
                throw DatabaseException(QString::fromUtf8(c.error));
            });
        } catch (const DatabaseException &e) {
            failed = true;
            // The error reaches the caller with its own message, also after a retry.
            EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
        }
        EXPECT_EQ(calls, c.expectedCalls) << c.error;
        EXPECT_EQ(failed, c.expectFailure) << c.error;
    }

    // A column error the first time and success the second time: the result comes through.
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    int calls = 0;
    // Fails on call 1 and succeeds on call 2. An exception that still came out would fail the
    // test.
    service.stores().solar()._withSolarInverterColumns([&] {
        if (++calls == 1)
            throw DatabaseException("table solar_inverters has no column named x");
    });
    EXPECT_EQ(calls, 2);
    // An error of another kind is not retried.
    calls = 0;
    // The text would qualify, but the type does not: a retry needs a DatabaseException as well as
    // a matching message.
    EXPECT_THROW(service.stores().solar()._withSolarInverterColumns([&] {
        ++calls;
        throw std::runtime_error("no such column");
    }),
                 std::runtime_error);
    EXPECT_EQ(calls, 1);
}

TEST(SolarStoreTest, DeleteInstallationLeavesItsChildrenDeleteAllRemovesTheWholeTree)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 a = addInspection(service);
    const qint64 b = addInspection(service);
    // Two trees in the first inspection, so that one can be taken apart by hand, and one in the
    // second inspection that has to come through untouched.
    const Tree a1 = addTree(service, a);
    const Tree a2 = addTree(service, a);
    const Tree b1 = addTree(service, b);

    // One installation: its row only.
    service.stores().solar().deleteSolarInstallation(a2.installation);
    EXPECT_FALSE(service.stores().solar().getSolarInstallation(a2.installation));
    // The inverters are still found under the id of the deleted installation, and so are the rows
    // below them. Removing one row does not cascade, neither in the store nor in the database.
    EXPECT_EQ(idsOf(service.stores().solar().getSolarInverters(a2.installation)), a2.inverters);
    EXPECT_EQ(service.stores().solar().getSolarStringMeasurements(a2.inverters[0]).size(), 2u);
    EXPECT_EQ(service.stores().solar().getSolarVereffeningsrijen(a2.installation).size(), 2u);

    // One inverter: its row only.
    service.stores().solar().deleteSolarInverter(a1.inverters[1]);
    EXPECT_EQ(idsOf(service.stores().solar().getSolarInverters(a1.installation)),
              std::vector<qint64>{a1.inverters[0]});
    // The measurements of the deleted inverter stay too, without a parent.
    EXPECT_EQ(service.stores().solar().getSolarStringMeasurements(a1.inverters[1]).size(), 2u);

    // The inspection's whole tree of listed installations, nothing of another inspection.
    service.stores().solar().deleteAllSolarInstallations(a);
    // The delete works downwards from the installations it can list, to their inverters and then
    // to the measurements of those.
    EXPECT_TRUE(service.stores().solar().getSolarInstallations(a).empty());
    EXPECT_TRUE(service.stores().solar().getSolarInverters(a1.installation).empty());
    EXPECT_TRUE(service.stores().solar().getSolarStringMeasurements(a1.inverters[0]).empty());
    EXPECT_TRUE(service.stores().solar().getSolarVereffeningsrijen(a1.installation).empty());
    // Children of rows deleted one by one before were not listed, so they stay.
    EXPECT_EQ(service.stores().solar().getSolarInverters(a2.installation).size(), 2u);
    // Out of reach for the same reason: their inverter was deleted earlier, so the walk from a1 no
    // longer passes it.
    EXPECT_EQ(service.stores().solar().getSolarStringMeasurements(a1.inverters[1]).size(), 2u);

    // The other inspection is checked at each level, since a delete with too wide a condition
    // could hit the child tables alone.
    EXPECT_EQ(idsOf(service.stores().solar().getSolarInstallations(b)), std::vector<qint64>{b1.installation});
    EXPECT_EQ(idsOf(service.stores().solar().getSolarInverters(b1.installation)), b1.inverters);
    EXPECT_EQ(service.stores().solar().getSolarStringMeasurements(b1.inverters[1]).size(), 2u);
    EXPECT_EQ(service.stores().solar().getSolarVereffeningsrijen(b1.installation).size(), 2u);
}

TEST(SolarStoreTest, DeleteAllOnAnInspectionWithoutInstallationsStillCreatesTheChildTables)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 inspection = addInspection(service);
    // There are no parent ids to go through, but the child tables are prepared before that is
    // known. Code that reads them directly afterwards finds them in place.
    service.stores().solar().deleteAllSolarInstallations(inspection);
    EXPECT_TRUE(service.tableExists("solar_inverters"));
    EXPECT_TRUE(service.tableExists("solar_string_measurements"));
    EXPECT_TRUE(service.tableExists("solar_vereffeningsrijen"));
}

TEST(SolarStoreTest, BondingRowsAreListedByTheirNumber)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 installation =
        service.stores().solar().insertSolarInstallation(SolarInstallation(addInspection(service)));
    // Inserted as 3, 1, 2, so that neither the order of insertion nor its reverse gives the
    // expected list.
    for (qint64 nr : {3, 1, 2})
        service.stores().solar().insertSolarVereffening(SolarVereffening(installation, nr));
    std::vector<qint64> numbers;
    for (const SolarVereffening &rij : service.stores().solar().getSolarVereffeningsrijen(installation))
        numbers.push_back(rij.volgnummer());
    EXPECT_EQ(numbers, (std::vector<qint64>{1, 2, 3}));

    // The row with number 1, although it was inserted second. The update leaves the number alone,
    // so the same row is still in front when it is read again.
    const SolarVereffening first = service.stores().solar().getSolarVereffeningsrijen(installation).front();
    service.stores().solar().updateSolarVereffening(
        first.copyWith({.omschrijving = QStringLiteral("Frame")}));
    EXPECT_EQ(service.stores().solar().getSolarVereffeningsrijen(installation).front().omschrijving(),
              "Frame");
    service.stores().solar().deleteSolarVereffening(*first.id());
    EXPECT_EQ(service.stores().solar().getSolarVereffeningsrijen(installation).size(), 2u);
}

TEST(SolarStoreTest, OnlyInstallationInsertAndUpdateStampTheInspection)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 inspection = addInspection(service);
    // Filled in by the insert steps and read by later ones. The steps capture them by reference
    // and have to run in the order of the list.
    qint64 installation = 0, inverter = 0, measurement = 0, rij = 0;

    struct Step
    {
        const char *name;
        std::function<void()> run;
        // Whether the step should move the change time of the inspection.
        bool stamps;
    };
    // The inserts go from parent to child and the deletes from child to parent, so each step finds
    // the row it works on. The last step runs on an inspection whose only installation is already
    // deleted.
    const std::vector<Step> steps = {
        {"insert installation",
         [&] {
             installation = service.stores().solar().insertSolarInstallation(SolarInstallation(inspection));
         },
         true},
        {"update installation",
         [&] {
             // Writes the record back as it was read: an update counts as a change even when no
             // field differs.
             service.stores().solar().updateSolarInstallation(
                 *service.stores().solar().getSolarInstallation(installation));
         },
         true},
        {"insert inverter",
         [&] { inverter = service.stores().solar().insertSolarInverter(SolarInverter(installation)); },
         false},
        {"update inverter",
         [&] {
             service.stores().solar().updateSolarInverter(
                 *service.stores().solar().getSolarInverter(inverter));
         },
         false},
        {"insert string",
         [&] {
             measurement =
                 service.stores().solar().insertSolarStringMeasurement(SolarStringMeasurement(inverter));
         },
         false},
        {"update string",
         [&] {
             // Built from the ids alone, without reading the stored row first; the second argument
             // is the id of the row to update.
             service.stores().solar().updateSolarStringMeasurement(
                 SolarStringMeasurement(inverter, measurement));
         },
         false},
        {"insert bonding",
         [&] { rij = service.stores().solar().insertSolarVereffening(SolarVereffening(installation, 1)); },
         false},
        {"update bonding",
         [&] { service.stores().solar().updateSolarVereffening(SolarVereffening(installation, 2, rij)); },
         false},
        {"delete string", [&] { service.stores().solar().deleteSolarStringMeasurement(measurement); }, false},
        {"delete bonding", [&] { service.stores().solar().deleteSolarVereffening(rij); }, false},
        {"delete inverter", [&] { service.stores().solar().deleteSolarInverter(inverter); }, false},
        {"delete installation", [&] { service.stores().solar().deleteSolarInstallation(installation); },
         false},
        {"delete all", [&] { service.stores().solar().deleteAllSolarInstallations(inspection); }, false},
    };
    // Each step is handed over as a function, so that the change time can be compared around the
    // call. A failing step is reported by name and the rest still run.
    for (const Step &step : steps)
        EXPECT_EQ(stamps(service, inspection, step.run), step.stamps) << step.name;
}
