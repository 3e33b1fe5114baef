/*
 * Checks the version upgrade of an inspection database file: which steps run, in what order, and
 * what they leave behind. The tests make a current file and write an older number into its
 * user_version, so the next open through TestDatabase upgrades a file that already has the newer
 * schema, except where a test took parts away first. An observer records the bound of each step
 * that runs, and dumps of schema and row counts show what changed. Relabelling and inspecting go
 * through SqlDatabase::openPlain, which does not upgrade, so they can surround an open without
 * disturbing it.
 */
#include "models/standard.h"
#include "services/database/migrations.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "services/sql/sql_database.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "utils/errors.h"

#include <QFile>
#include <QStringList>
#include <vector>

namespace {

// Schema and row counts of every table: what an upgrade may change.
QStringList dumpOf(const QString &path)
{
    auto db = SqlDatabase::openPlain(path);
    QStringList out;
    for (const RowMap &row :
         db->rawQuery("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        const QString name = row.text("name");
        // Only the number of rows is kept, so a changed cell in an existing row does not show up
        // in a comparison.
        out << name + ": " + row.text("sql") + " rows=" +
                   QString::number(db->scalarInt(QString("SELECT COUNT(*) FROM \"%1\"").arg(name)));
    }
    return out;
}

void setVersion(const QString &path, int version)
{
    auto db = SqlDatabase::openPlain(path);
    db->setUserVersion(version);
}

int versionOf(const QString &path)
{
    return SqlDatabase::openPlain(path)->userVersion();
}

// The upgrade runs inside database(), so the observer has to be set before that call. It refers to
// the local vector and is therefore cleared before the function returns.
std::vector<int> stepsWhenOpening(const QString &path)
{
    std::vector<int> steps;
    setUpgradeStepObserver([&](int bound) { steps.push_back(bound); });
    TestDatabase service(path);
    service.database();
    setUpgradeStepObserver({});
    return steps;
}

QString currentFile(TestEnv &env)
{
    const QString path = env.filePath("inspections.db");
    TestDatabase(path).database();
    return path;
}

} // namespace

TEST(DatabaseMigrationsTest, NewFileHoldsTheBuildingConditionSeedOnce)
{
    TestEnv env;
    const QString path = currentFile(env);
    // This is the second open of the file, so the counts below also show that opening again does
    // not repeat the seed.
    TestDatabase service(path);
    SqlDatabase &db = service.database();
    EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM nen_elementcodes"), 5);
    EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM nen_gebrekenlijst"), 4);
    const auto meta = db.rawQuery("SELECT id, data_version FROM nen2767_seed_meta");
    ASSERT_EQ(meta.size(), 1u);
    EXPECT_EQ(meta[0].integer("id"), 1);
    EXPECT_EQ(meta[0].integer("data_version"), 2);
    const auto first = db.rawQuery("SELECT * FROM nen_gebrekenlijst ORDER BY id LIMIT 1");
    EXPECT_EQ(first[0].text("elementomschrijving"),
              "Centrale elektrotechnische voorzieningen,energie,noodstroom,eigen "
              "energieopwekking,noodstroomaggregaten");
    EXPECT_EQ(db.rawQuery("SELECT groep FROM nen_elementcodes WHERE elementcode = '112000'")[0].text("groep"),
              "water");

    // A file relabelled before the building-condition steps runs the seeding again: it stays as it is.
    const QStringList before = dumpOf(path);
    // Bounds above 23 run again: 24 to 32, then 35, 34 and 33. The dump leaves out user_version,
    // so the version's return to 36 does not affect the comparison.
    setVersion(path, 23);
    stepsWhenOpening(path);
    EXPECT_EQ(dumpOf(path), before);
}

TEST(DatabaseMigrationsTest, CurrentFileRelabelledVersionTwoGainsOnlyTheEarthingValues)
{
    TestEnv env;
    const QString path = currentFile(env);
    const QStringList before = dumpOf(path);
    setVersion(path, 2);

    std::vector<int> expected;
    for (int b = 3; b <= 32; ++b)
        if (b != 6 && b != 7)
            expected.push_back(b);
    // The loop yields 3, 4, 5, 8 and so on, so index 3 is the place of 8 and the pair lands just
    // before it.
    expected.insert(expected.begin() + 3, {7, 6}); // 3, 4, 5, 7, 6, 8, ...
    expected.insert(expected.end(), {35, 34, 33});
    EXPECT_EQ(stepsWhenOpening(path), expected);
    EXPECT_EQ(versionOf(path), 36);

    const QStringList after = dumpOf(path);
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        // The standards table grows from 108 to 116 rows. SQLite keeps its AUTOINCREMENT counters
        // in sqlite_sequence, so that table is left out as well.
        if (after[i].startsWith("standards:") || after[i].startsWith("sqlite_sequence:"))
            continue;
        EXPECT_EQ(after[i], before[i]);
    }
    TestDatabase service(path);
    const auto aarding = service.stores().standards().getStandards("aarding");
    ASSERT_EQ(aarding.size(), 8u);
    EXPECT_EQ(aarding.front().value(), "Van HAR naar gasleiding");
    EXPECT_EQ(aarding.back().displayName(), "Van HAR naar Medische lucht");
    EXPECT_EQ(service.stores().standards().getStandardsCount(), 108 + 8);
}

TEST(DatabaseMigrationsTest, StepsRunByTheirBoundsInOrder)
{
    struct Case
    {
        int oldVersion;
        std::vector<int> steps;
    };
    std::vector<int> from6 = {7};
    for (int b = 8; b <= 32; ++b)
        from6.push_back(b);
    from6.insert(from6.end(), {35, 34, 33});
    // A step runs when its bound is above the old version: 6 begins at 7, 32 leaves only the last
    // three, and 35 leaves none, though the version still moves to 36.
    const std::vector<Case> cases = {{6, from6}, {32, {35, 34, 33}}, {35, {}}};
    for (const Case &c : cases) {
        TestEnv env;
        const QString path = currentFile(env);
        setVersion(path, c.oldVersion);
        EXPECT_EQ(stepsWhenOpening(path), c.steps) << "old version " << c.oldVersion;
        EXPECT_EQ(versionOf(path), 36);
    }
}

TEST(DatabaseMigrationsTest, OldFileGetsItsMissingColumnsAndTables)
{
    TestEnv env;
    const QString path = currentFile(env);
    {
        // The plain connection lives only in this block, so it is gone before the service opens
        // the file.
        auto db = SqlDatabase::openPlain(path);
        db->execute("DROP TABLE brandmeld_installaties");
        db->execute("DROP TABLE checklists");
        db->execute("ALTER TABLE inspections DROP COLUMN type");
        db->execute("ALTER TABLE general_data DROP COLUMN client_email");
        db->setUserVersion(25);
    }
    TestDatabase service(path);
    SqlDatabase &db = service.database();
    EXPECT_TRUE(db.tableExists("checklists"));
    EXPECT_TRUE(db.tableExists("brandmeld_installaties"));
    EXPECT_TRUE(db.tableColumns("inspections").count("type"));
    EXPECT_TRUE(db.tableColumns("general_data").count("client_email"));
}

TEST(DatabaseMigrationsTest, FailingStepLeavesTheFileAtItsOldVersion)
{
    TestEnv env;
    const QString path = currentFile(env);
    // Step 2 adds has_annotations without a test: on this file the column exists, so it fails.
    setVersion(path, 1);
    const QStringList before = dumpOf(path);
    setVersion(path, 1);
    TestDatabase service(path);
    try {
        service.database();
        FAIL() << "the open should fail";
    } catch (const DatabaseException &e) {
        EXPECT_TRUE(e.message().contains("duplicate column name")) << e.message().toStdString();
    }
    // Both the number and the contents must be unchanged, so a later open starts again from
    // version 1.
    EXPECT_EQ(versionOf(path), 1);
    EXPECT_EQ(dumpOf(path), before);
}
