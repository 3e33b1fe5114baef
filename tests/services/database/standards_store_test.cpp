// Operations on the pick-list values (table standards).
#include "models/standard.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "utils/errors.h"

#include <QStringList>
#include <vector>

namespace {

// Keeps the order and the duplicates of the values, so one comparison with a literal list checks
// both which rows came back and in what order.
QStringList displayNames(const std::vector<Standard> &values)
{
    QStringList names;
    for (const Standard &s : values)
        names << s.displayName();
    return names;
}

} // namespace

// Takes one database through a chain of writes in which each count builds on the one before: 108
// rows at the start, 111 after three inserts, 110 after one delete, 108 once the category is
// emptied and 0 at the end. A write added halfway shifts the counts after it.
TEST(StandardsStoreTest, ListsAddsChangesAndDeletesInInsertionOrder)
{
    TestEnv env;
    TestDatabase service(env.databasePath());
    EXPECT_TRUE(service.stores().standards().getStandards("noodverlichting_merk").empty());
    // A category that no row uses gives an empty list, not an exception.
    EXPECT_TRUE(service.stores().standards().getStandards("onbekend").empty());

    // Zeta goes in before Alfa, so a list sorted by name would differ from one in insertion order.
    const qint64 first = service.stores().standards().insertStandard(
        Standard(std::nullopt, "noodverlichting_merk", "Zeta", "Zeta"));
    const qint64 second = service.stores().standards().insertStandard(
        Standard(std::nullopt, "noodverlichting_merk", "Alfa", "Alfa"));
    // The same value again is a second, equal row.
    service.stores().standards().insertStandard(
        Standard(std::nullopt, "noodverlichting_merk", "Alfa", "Alfa"));
    EXPECT_EQ(displayNames(service.stores().standards().getStandards("noodverlichting_merk")),
              QStringList({"Zeta", "Alfa", "Alfa"}));
    EXPECT_EQ(service.stores().standards().getStandardsCount(), 111);

    // The row is found by its id and keeps its first place, although its display name changes.
    service.stores().standards().updateStandard(Standard(first, "noodverlichting_merk", "Zeta", "Zeta 2"));
    // Two rows hold the value Alfa; the delete goes by id, so the other one stays.
    service.stores().standards().deleteStandard(second);
    EXPECT_EQ(displayNames(service.stores().standards().getStandards("noodverlichting_merk")),
              QStringList({"Zeta 2", "Alfa"}));

    // An id that is taken is refused by the engine.
    EXPECT_THROW(service.stores().standards().insertStandard(Standard(first, "system", "X", "X")),
                 DatabaseException);
    // Updating or deleting an id without row changes nothing.
    service.stores().standards().updateStandard(Standard(9999, "system", "X", "X"));
    service.stores().standards().deleteStandard(9999);
    // Still 110: the refused insert left no row behind, and neither call for id 9999 made one.
    EXPECT_EQ(service.stores().standards().getStandardsCount(), 110);

    service.stores().standards().deleteAllStandards("noodverlichting_merk");
    EXPECT_TRUE(service.stores().standards().getStandards("noodverlichting_merk").empty());
    // Clearing one category leaves the rows of another alone.
    EXPECT_EQ(service.stores().standards().getStandards("system").size(), 3u);
    service.stores().standards().deleteAllStandardsEverywhere();
    EXPECT_EQ(service.stores().standards().getStandardsCount(), 0);
}

TEST(StandardsStoreTest, UpdateWithoutIdChangesNoRow)
{
    TestEnv env;
    TestDatabase service(env.databasePath());
    const QStringList before = displayNames(service.stores().standards().getStandards("system"));
    // The value TT exists in this category, so an update that fell back to matching on category
    // and value would rename it to Anders and break the comparison below.
    service.stores().standards().updateStandard(Standard(std::nullopt, "system", "TT", "Anders"));
    EXPECT_EQ(displayNames(service.stores().standards().getStandards("system")), before);
    EXPECT_EQ(service.stores().standards().getStandardsCount(), 108);
}

// The return value tells the two outcomes apart: false when a row with this category and value was
// found and changed, true when a row was added. Two of the three calls add one, which takes the
// count from 108 to 110.
TEST(StandardsStoreTest, UpsertMatchesCategoryAndValueExactly)
{
    TestEnv env;
    TestDatabase service(env.databasePath());
    // An existing value with another display name: only that name changes.
    EXPECT_FALSE(service.stores().standards().upsertStandard(
        Standard(std::nullopt, "system", "TN-S", "TN-S stelsel")));
    // The changed row is still the second of three, so it was updated in place and not added anew
    // at the end.
    EXPECT_EQ(displayNames(service.stores().standards().getStandards("system")),
              QStringList({"TT", "TN-S stelsel", "TN-C"}));
    EXPECT_EQ(service.stores().standards().getStandards("system")[1].value(), "TN-S");
    // Letter case counts: a new row.
    EXPECT_TRUE(
        service.stores().standards().upsertStandard(Standard(std::nullopt, "system", "tn-s", "tn-s")));
    EXPECT_EQ(service.stores().standards().getStandards("system").size(), 4u);
    // The same value in another category is another key.
    EXPECT_TRUE(service.stores().standards().upsertStandard(Standard(std::nullopt, "aarding", "TT", "TT")));
    EXPECT_EQ(service.stores().standards().getStandardsCount(), 110);
}
