// Storage of emergency-lighting units: the lazy tables, repaired units, deletes with their
// child rows, the manual order and the change time.
#include "models/noodverlichting_installation.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/stores.h"
#include "services/sql/sql_database.h"
#include "support/store_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <functional>
#include <vector>

using namespace storetest;

namespace {

// Writes the repair row directly into the table, past the store. The table exists only after a
// first store operation, so insert the unit through the store before calling this. Calling it
// twice for one unit gives two rows.
void addHerstel(TestDatabase &service, qint64 unitId, bool hersteld)
{
    service.insert("noodverlichting_herstel",
                   {{"noodverlichting_installation_id", unitId}, {"is_hersteld", hersteld ? 1 : 0}});
}

// Fills in only the link to the unit, which is enough for counting and deleting. As with
// addHerstel, a store operation must have created the table first.
void addDefect(TestDatabase &service, qint64 unitId)
{
    service.insert("noodverlichting_defecten", {{"noodverlichting_installation_id", unitId}});
}

// Keeps the order in which the store lists the units, so a comparison with the result checks the
// order as well as which units are there. Units read from the database carry an id, which is why
// it is dereferenced without a check.
std::vector<qint64> unitIds(TestDatabase &service, qint64 inspectionId)
{
    std::vector<qint64> ids;
    for (const NoodverlichtingInstallation &unit :
         service.stores().noodverlichting().getNoodverlichtingInstallations(inspectionId))
        ids.push_back(*unit.id());
    return ids;
}

} // namespace

TEST(NoodverlichtingStoreTest, FirstOperationCreatesTheThreeTables)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 inspection = addInspection(service);
    // Opening the database and adding an inspection must leave these tables uncreated.
    for (const char *table :
         {"noodverlichting_installations", "noodverlichting_defecten", "noodverlichting_herstel"})
        EXPECT_FALSE(service.tableExists(table)) << table;

    // A read is enough to create the tables, and on a fresh table it gives an empty list instead
    // of an SQL error.
    EXPECT_TRUE(service.stores().noodverlichting().getNoodverlichtingInstallations(inspection).empty());
    for (const char *table :
         {"noodverlichting_installations", "noodverlichting_defecten", "noodverlichting_herstel"})
        EXPECT_TRUE(service.tableExists(table)) << table;
    // An unknown id gives an empty result, not an exception.
    EXPECT_FALSE(service.stores().noodverlichting().getNoodverlichtingInstallation(1));
}

TEST(NoodverlichtingStoreTest, RepairedIdsAreOnlyRepairedUnitsOfThatInspectionEachOnce)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 inspection = addInspection(service);
    const qint64 other = addInspection(service);
    // The five units cover one repaired row, one row marked not repaired, two repaired rows, no
    // row at all, and a repaired unit of another inspection.
    const qint64 repaired = service.stores().noodverlichting().insertNoodverlichtingInstallation(
        NoodverlichtingInstallation(inspection));
    const qint64 notRepaired = service.stores().noodverlichting().insertNoodverlichtingInstallation(
        NoodverlichtingInstallation(inspection));
    const qint64 twice = service.stores().noodverlichting().insertNoodverlichtingInstallation(
        NoodverlichtingInstallation(inspection));
    const qint64 withoutRow = service.stores().noodverlichting().insertNoodverlichtingInstallation(
        NoodverlichtingInstallation(inspection));
    const qint64 elsewhere = service.stores().noodverlichting().insertNoodverlichtingInstallation(
        NoodverlichtingInstallation(other));
    addHerstel(service, repaired, true);
    addHerstel(service, notRepaired, false);
    addHerstel(service, twice, true);
    addHerstel(service, twice, true);
    addHerstel(service, elsewhere, true);
    // This unit only has to exist without a repair row. Its id is not needed, and the macro
    // silences the unused-variable warning.
    Q_UNUSED(withoutRow);

    // The unit with two repaired rows appears once. A plain join on the repair table would list it
    // twice.
    EXPECT_EQ(service.stores().noodverlichting().getHersteldeNoodverlichtingIds(inspection),
              (std::vector<qint64>{repaired, twice}));
    EXPECT_EQ(service.stores().noodverlichting().getHersteldeNoodverlichtingIds(other),
              std::vector<qint64>{elsewhere});

    // Deleting a unit takes its repair rows with it.
    service.stores().noodverlichting().deleteNoodverlichtingInstallation(repaired);
    EXPECT_EQ(service.stores().noodverlichting().getHersteldeNoodverlichtingIds(inspection),
              std::vector<qint64>{twice});
    EXPECT_FALSE(service.stores().noodverlichting().getNoodverlichtingInstallation(repaired));
}

TEST(NoodverlichtingStoreTest, DeletesRemoveTheUnitsChildRowsAndNothingElse)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 inspection = addInspection(service);
    const qint64 other = addInspection(service);
    std::vector<qint64> units;
    // Three units for the first inspection and one for the other, each with one defect row and one
    // repair row, so both child tables start with four rows.
    for (qint64 owner : {inspection, inspection, inspection, other}) {
        const qint64 unit = service.stores().noodverlichting().insertNoodverlichtingInstallation(
            NoodverlichtingInstallation(owner));
        addDefect(service, unit);
        addHerstel(service, unit, true);
        units.push_back(unit);
    }
    const QString byUnit = QStringLiteral("noodverlichting_installation_id = ?");

    service.stores().noodverlichting().deleteNoodverlichtingInstallation(units[0]);
    EXPECT_EQ(count(service, "noodverlichting_defecten", byUnit, {units[0]}), 0);
    EXPECT_EQ(count(service, "noodverlichting_herstel", byUnit, {units[0]}), 0);
    // Four rows minus the one of the deleted unit. This catches a delete that clears the child
    // table without looking at the unit.
    EXPECT_EQ(count(service, "noodverlichting_defecten"), 3);

    // units[0] is already gone, so this removes units[1] and units[2]. Of the three rows left in
    // each child table, one remains.
    service.stores().noodverlichting().deleteAllNoodverlichtingInstallations(inspection);
    EXPECT_TRUE(service.stores().noodverlichting().getNoodverlichtingInstallations(inspection).empty());
    EXPECT_EQ(count(service, "noodverlichting_defecten"), 1);
    EXPECT_EQ(count(service, "noodverlichting_herstel"), 1);
    // The total of one does not say whose row survived, so the row is also looked up by the unit
    // of the other inspection.
    EXPECT_EQ(count(service, "noodverlichting_defecten", byUnit, {units[3]}), 1);
    EXPECT_EQ(unitIds(service, other), std::vector<qint64>{units[3]});

    // An inspection without units: nothing to delete, no error.
    service.stores().noodverlichting().deleteAllNoodverlichtingInstallations(inspection);
}

TEST(NoodverlichtingStoreTest, OrderIsWrittenInOneTransaction)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 inspection = addInspection(service);
    std::vector<qint64> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(service.stores().noodverlichting().insertNoodverlichtingInstallation(
            NoodverlichtingInstallation(inspection, {}, i)));

    // Despite its name this is a rotation: the third unit comes first, followed by the first and
    // the second. No unit keeps its place from the insertion order, so an update that does nothing
    // cannot pass.
    const std::vector<qint64> reversed = {ids[2], ids[0], ids[1]};
    service.stores().noodverlichting().updateNoodverlichtingInstallationOrder(reversed);
    EXPECT_EQ(unitIds(service, inspection), reversed);
    // Positions are collected in list order, so 0, 1, 2 shows that they are renumbered from zero
    // without gaps.
    std::vector<qint64> positions;
    for (const NoodverlichtingInstallation &unit :
         service.stores().noodverlichting().getNoodverlichtingInstallations(inspection))
        positions.push_back(unit.sortOrder());
    EXPECT_EQ(positions, (std::vector<qint64>{0, 1, 2}));

    // A failure at the last position leaves every position as it was.
    service.execute(QStringLiteral("CREATE TRIGGER weiger BEFORE UPDATE OF sort_order ON "
                                   "noodverlichting_installations WHEN NEW.id = %1 "
                                   "BEGIN SELECT RAISE(ABORT, 'geweigerd'); END")
                        .arg(ids[2]));
    // The trigger refuses the update of ids[2], which is last in this list. By then ids[0] has
    // been given position 0 and ids[1] position 1. RAISE(ABORT) undoes only the failing statement,
    // so those two earlier updates are taken back only by rolling back the transaction.
    EXPECT_ANY_THROW(
        service.stores().noodverlichting().updateNoodverlichtingInstallationOrder({ids[0], ids[1], ids[2]}));
    EXPECT_EQ(unitIds(service, inspection), reversed);
}

TEST(NoodverlichtingStoreTest, OnlyInsertAndUpdateStampTheInspection)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 inspection = addInspection(service);
    // Filled in by the two insert steps while the table below is being run. The lambdas capture by
    // reference, so later steps see the ids, not the zeros.
    qint64 a = 0, b = 0;
    // One store operation: name labels a failed expectation, run performs it, and stamps tells
    // whether the change time of the inspection has to move.
    struct Step
    {
        const char *name;
        std::function<void()> run;
        bool stamps;
    };
    // The order of the steps matters. The update needs a, the reordering needs both a and b, and
    // deleting a leaves b for the last step to remove.
    const std::vector<Step> steps = {
        {"insert",
         [&] {
             a = service.stores().noodverlichting().insertNoodverlichtingInstallation(
                 NoodverlichtingInstallation(inspection));
         },
         true},
        {"update",
         [&] {
             // Starts from the stored unit, so that its id and inspection go along with the
             // changed status.
             service.stores().noodverlichting().updateNoodverlichtingInstallation(
                 service.stores().noodverlichting().getNoodverlichtingInstallation(a)->copyWith(
                     {.status = QStringLiteral("R")}));
         },
         true},
        {"second insert",
         [&] {
             b = service.stores().noodverlichting().insertNoodverlichtingInstallation(
                 NoodverlichtingInstallation(inspection));
         },
         true},
        {"order",
         [&] {
             // Reordering and deleting do change rows, yet they leave the change time of the
             // inspection alone.
             service.stores().noodverlichting().updateNoodverlichtingInstallationOrder({b, a});
         },
         false},
        {"repaired ids",
         [&] { service.stores().noodverlichting().getHersteldeNoodverlichtingIds(inspection); }, false},
        {"delete", [&] { service.stores().noodverlichting().deleteNoodverlichtingInstallation(a); }, false},
        {"delete all",
         [&] { service.stores().noodverlichting().deleteAllNoodverlichtingInstallations(inspection); },
         false},
    };
    // The steps run one after another on the same database, and a failed expectation does not stop
    // the ones after it.
    for (const Step &step : steps)
        EXPECT_EQ(stamps(service, inspection, step.run), step.stamps) << step.name;
}
