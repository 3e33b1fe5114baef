// Tables generated from their column lists: the CREATE TABLE text, and the columns that each
// upkeep adds to an older form of the table.
#include "services/database/database_service.h"
#include "services/database/schema_tables.h"
#include "services/database/schema_upgrade.h"
#include "services/sql/sql_database.h"
#include "support/test_env.h"
#include "utils/errors.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace {

using namespace schema;

// The flags cover the cases the tests tell apart. A column without kLater is part of the CREATE
// text; one with kLater is left out of it and comes with the upkeep named beside it. The column
// name has kGuard without kLater, so a new table has it from the start and an older table gets it
// from the guard.
constexpr Column kSampleColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"owner_id", "INTEGER NOT NULL"},
    {"name", "TEXT DEFAULT ''", kGuard},
    {"note", "TEXT DEFAULT ''", kLater | kUpkeep},
    {"flag", "INTEGER NOT NULL DEFAULT 0", kLater | kGuard},
};
constexpr Table kSample{"sample", kSampleColumns, "FOREIGN KEY (owner_id) REFERENCES owners (id)"};

QStringList columnNames(SqlDatabase &db, const QString &table)
{
    QStringList names;
    for (const RowMap &row : db.rawQuery(QString("PRAGMA table_info(%1)").arg(table)))
        names << row.text("name");
    return names;
}

// SQLite keeps the CREATE statement in sqlite_master and rewrites it when a column is added, so
// this text shows where an added column ended up. The first row is read without a check: the table
// has to exist.
QString statementOf(SqlDatabase &db, const QString &table)
{
    return db.rawQuery(QString("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(table))
        .front()
        .text("sql");
}

} // namespace

TEST(SchemaColumnsTest, CreateTextHoldsTheCreatedColumnsThenTheConstraints)
{
    // note and flag are missing here because both carry kLater.
    EXPECT_EQ(createColumnsText(kSample),
              "id INTEGER PRIMARY KEY AUTOINCREMENT, owner_id INTEGER NOT NULL, "
              "name TEXT DEFAULT '', FOREIGN KEY (owner_id) REFERENCES owners (id)");
}

TEST(SchemaColumnsTest, EachUpkeepAddsOnlyItsMissingColumnsInListOrder)
{
    struct Case
    {
        unsigned by;
        QStringList columns;
    };
    // With both upkeeps, note comes before flag because the column list has them in that order.
    // With kGuard alone, note stays out.
    const std::vector<Case> cases = {
        {kCreated, {"id", "owner_id", "name"}},
        {kUpkeep, {"id", "owner_id", "name", "note"}},
        {kGuard, {"id", "owner_id", "name", "flag"}},
        {kUpkeep | kGuard, {"id", "owner_id", "name", "note", "flag"}},
    };
    for (const Case &c : cases) {
        // A new folder for each case, so that the table starts without the columns an earlier case
        // added.
        TestEnv env;
        auto db = SqlDatabase::openPlain(env.filePath("sample.db"));
        ensureTable(*db, kSample, c.by);
        EXPECT_EQ(columnNames(*db, "sample"), c.columns) << c.by;
    }
}

// An added column stands before the constraints, as it would in the CREATE TABLE.
TEST(SchemaColumnsTest, AddedColumnsReadAsIfCreatedWithTheTable)
{
    TestEnv env;
    auto db = SqlDatabase::openPlain(env.filePath("sample.db"));
    ensureTable(*db, kSample, kUpkeep | kGuard);
    EXPECT_EQ(statementOf(*db, "sample"),
              "CREATE TABLE sample (id INTEGER PRIMARY KEY AUTOINCREMENT, owner_id INTEGER NOT NULL, "
              "name TEXT DEFAULT '', note TEXT DEFAULT '', flag INTEGER NOT NULL DEFAULT 0, "
              "FOREIGN KEY (owner_id) REFERENCES owners (id))");
}

TEST(SchemaColumnsTest, OlderFormGetsItsColumnsAndAMissingTableFails)
{
    TestEnv env;
    auto db = SqlDatabase::openPlain(env.filePath("sample.db"));
    db->execute("CREATE TABLE sample (id INTEGER PRIMARY KEY AUTOINCREMENT, owner_id INTEGER NOT NULL)");
    // The guard adds name as well as flag, since both carry kGuard, and passes over note, which
    // belongs to the other upkeep.
    addMissingColumns(*db, kSample, kGuard);
    EXPECT_EQ(columnNames(*db, "sample"), QStringList({"id", "owner_id", "name", "flag"}));

    db->execute("DROP TABLE sample");
    EXPECT_THROW(addMissingColumns(*db, kSample, kGuard), DatabaseException);
    // The same call on the dropped table neither throws nor creates it.
    addMissingColumnsIfPresent(*db, kSample, kGuard);
    EXPECT_FALSE(db->tableExists("sample"));
}

TEST(SchemaColumnsTest, EveryVersionBelowTheCurrentHasOneStep)
{
    std::vector<int> versions;
    for (const SchemaUpgrade::Step &step : SchemaUpgrade::steps)
        versions.push_back(step.version);
    // Steps may be listed in another order, so they are sorted first. A gap and a repeated version
    // both make the lists differ.
    std::sort(versions.begin(), versions.end());
    std::vector<int> expected;
    // The bound is exclusive: with a current version of 5 the expected steps would be 2, 3 and 4.
    for (int v = 2; v < DatabaseService::schemaVersion; ++v)
        expected.push_back(v);
    EXPECT_EQ(versions, expected);
}
