// Operations on the pick-list values (table standards).
#include "models/standard.h"
#include "utils/errors.h"
#include "services/database/database_service.h"
#include "support/test_env.h"

namespace {

QStringList displayNames(const std::vector<Standard> &values)
{
    QStringList names;
    for (const Standard &s : values)
        names << s.displayName();
    return names;
}

} // namespace

TEST(StandardsStoreTest, ListsAddsChangesAndDeletesInInsertionOrder)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    EXPECT_TRUE(service.getStandards("noodverlichting_merk").empty());
    EXPECT_TRUE(service.getStandards("onbekend").empty());

    const qint64 first =
        service.insertStandard(Standard(std::nullopt, "noodverlichting_merk", "Zeta", "Zeta"));
    const qint64 second =
        service.insertStandard(Standard(std::nullopt, "noodverlichting_merk", "Alfa", "Alfa"));
    // The same value again is a second, equal row.
    service.insertStandard(Standard(std::nullopt, "noodverlichting_merk", "Alfa", "Alfa"));
    EXPECT_EQ(displayNames(service.getStandards("noodverlichting_merk")),
              QStringList({"Zeta", "Alfa", "Alfa"}));
    EXPECT_EQ(service.getStandardsCount(), 111);

    service.updateStandard(Standard(first, "noodverlichting_merk", "Zeta", "Zeta 2"));
    service.deleteStandard(second);
    EXPECT_EQ(displayNames(service.getStandards("noodverlichting_merk")), QStringList({"Zeta 2", "Alfa"}));

    // An id that is taken is refused by the engine.
    EXPECT_THROW(service.insertStandard(Standard(first, "system", "X", "X")), DatabaseException);
    // Updating or deleting an id without row changes nothing.
    service.updateStandard(Standard(9999, "system", "X", "X"));
    service.deleteStandard(9999);
    EXPECT_EQ(service.getStandardsCount(), 110);

    service.deleteAllStandards("noodverlichting_merk");
    EXPECT_TRUE(service.getStandards("noodverlichting_merk").empty());
    EXPECT_EQ(service.getStandards("system").size(), 3u);
    service.deleteAllStandardsEverywhere();
    EXPECT_EQ(service.getStandardsCount(), 0);
}

TEST(StandardsStoreTest, UpdateWithoutIdChangesNoRow)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    const QStringList before = displayNames(service.getStandards("system"));
    service.updateStandard(Standard(std::nullopt, "system", "TT", "Anders"));
    EXPECT_EQ(displayNames(service.getStandards("system")), before);
    EXPECT_EQ(service.getStandardsCount(), 108);
}

TEST(StandardsStoreTest, UpsertMatchesCategoryAndValueExactly)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    // An existing value with another display name: only that name changes.
    EXPECT_FALSE(service.upsertStandard(Standard(std::nullopt, "system", "TN-S", "TN-S stelsel")));
    EXPECT_EQ(displayNames(service.getStandards("system")), QStringList({"TT", "TN-S stelsel", "TN-C"}));
    EXPECT_EQ(service.getStandards("system")[1].value(), "TN-S");
    // Letter case counts: a new row.
    EXPECT_TRUE(service.upsertStandard(Standard(std::nullopt, "system", "tn-s", "tn-s")));
    EXPECT_EQ(service.getStandards("system").size(), 4u);
    // The same value in another category is another key.
    EXPECT_TRUE(service.upsertStandard(Standard(std::nullopt, "aarding", "TT", "TT")));
    EXPECT_EQ(service.getStandardsCount(), 110);
}
