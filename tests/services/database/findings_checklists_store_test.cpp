// Storage of the findings library, the checklists of an inspection and the standard
// checklists: natural-key upserts, manual order in one transaction, no change time.
#include "models/checklist.h"
#include "models/rapport_constatering.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/stores.h"
#include "services/sql/sql_database.h"
#include "support/store_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QStringList>
#include <functional>
#include <vector>

using namespace storetest;

namespace {

// Makes an entry without an id, as the insert and upsert calls here need. Group and description
// together form the natural key; the text is the part that an upsert may change.
RapportConstatering finding(const QString &groep, const QString &beschrijving, const QString &tekst = {})
{
    return RapportConstatering({.groep = groep, .beschrijving = beschrijving, .tekst = tekst});
}

// Turns a listing into its ids without changing the order, with -1 for a record that has none, so
// that order checks can compare plain vectors.
template <typename T> std::vector<qint64> idsOf(const std::vector<T> &records)
{
    std::vector<qint64> ids;
    for (const T &r : records)
        ids.push_back(r.id().value_or(-1));
    return ids;
}

} // namespace

TEST(FindingsChecklistsStoreTest, ANewDatabaseHasEmptyLists)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    EXPECT_TRUE(service.stores().findingsChecklists().getRapportConstateringen().empty());
    // No inspection has been added to this database, so an inspection id that does not exist gives
    // an empty list and no error.
    EXPECT_TRUE(service.stores().findingsChecklists().getChecklists(1).empty());
    EXPECT_TRUE(service.stores().findingsChecklists().getChecklistTemplates().empty());
}

// The upsert returns true when it inserted a new entry and false when it found the key and updated
// the stored one. The key is compared exactly, without folding case or trimming blanks.
TEST(FindingsChecklistsStoreTest, UpsertOfAFindingMatchesGroupAndDescriptionExactly)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    ASSERT_TRUE(
        service.stores().findingsChecklists().upsertRapportConstatering(finding("Kabels", "Los", "eerste")));
    // The library holds one entry at this point, so the front one is the entry just added. Its id
    // is kept to prove later that the update did not replace the row.
    const qint64 id = *service.stores().findingsChecklists().getRapportConstateringen().front().id();

    struct Case
    {
        RapportConstatering entry;
        bool inserted;
    };
    // The cases run against the same library, which grows as they go. Each of the last three
    // differs from the first entry in one respect and must therefore add a row.
    const std::vector<Case> cases = {
        {finding("Kabels", "Los", "tweede"), false}, // same key: updates the stored entry
        {finding("kabels", "Los"), true},            // case counts
        {finding("Kabels", "Los "), true},           // blanks count
        {finding("Kabels", "los"), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(service.stores().findingsChecklists().upsertRapportConstatering(c.entry), c.inserted)
            << c.entry.groep().toStdString() << "/" << c.entry.beschrijving().toStdString();

    // One entry from the start plus three inserted by the cases makes four; the case with the same
    // key adds none.
    const auto all = service.stores().findingsChecklists().getRapportConstateringen();
    ASSERT_EQ(all.size(), 4u);
    // The entry is looked up by id because its place in the list depends on the sorting of the
    // other keys. Finding it with the new text shows that the upsert kept the id.
    const auto match = std::find_if(all.begin(), all.end(), [&](const auto &r) { return r.id() == id; });
    ASSERT_NE(match, all.end());
    EXPECT_EQ(match->tekst(), "tweede");
    EXPECT_EQ(match->beschrijving(), "Los");
}

TEST(FindingsChecklistsStoreTest, LibraryIsOrderedByGroupThenDescriptionInByteOrder)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    // The entries go in unsorted, with the empty group in the middle, so insertion order cannot
    // pass for the expected order.
    for (const auto &[g, b] :
         std::vector<std::pair<QString, QString>>{{"b", "x"}, {"B", "y"}, {"B", "a"}, {"", "z"}, {"a", "a"}})
        service.stores().findingsChecklists().insertRapportConstatering(finding(g, b));
    QStringList order;
    for (const RapportConstatering &r : service.stores().findingsChecklists().getRapportConstateringen())
        order << r.groep() + "/" + r.beschrijving();
    // The empty group comes first, then B (66), a (97) and b (98). Within group B, description a
    // comes before y although it was inserted later.
    EXPECT_EQ(order, QStringList({"/z", "B/a", "B/y", "a/a", "b/x"}));
}

TEST(FindingsChecklistsStoreTest, UpdateDeleteAndDeleteAllOfTheLibrary)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 a = service.stores().findingsChecklists().insertRapportConstatering(finding("G", "A"));
    const qint64 b = service.stores().findingsChecklists().insertRapportConstatering(finding("G", "B"));
    // The id selects the row to update. Only entry a gets a qualification, so the single entry
    // left after the delete can be recognised by it.
    service.stores().findingsChecklists().updateRapportConstatering(
        RapportConstatering({.id = a, .groep = "G", .beschrijving = "A", .kwalificatie = "Or"}));
    service.stores().findingsChecklists().deleteRapportConstatering(b);
    const auto left = service.stores().findingsChecklists().getRapportConstateringen();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().kwalificatie(), "Or");

    service.stores().findingsChecklists().deleteAllRapportConstateringen();
    EXPECT_TRUE(service.stores().findingsChecklists().getRapportConstateringen().empty());
    // The library is empty here, yet the new id must be higher than the last one used. Ids are not
    // handed out again, so an old id cannot come to mean a different finding.
    EXPECT_GT(service.stores().findingsChecklists().insertRapportConstatering(finding("G", "C")), b);
}

TEST(FindingsChecklistsStoreTest, UpsertOfATemplateKeepsItsIdAndPlaceAndTakesTheNewItems)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    // A template at position 0 puts the one under test in second place, so that keeping its place
    // is something the checks can see.
    service.stores().findingsChecklists().insertChecklistTemplate(ChecklistTemplate("Eerste", 0));
    const qint64 id = service.stores().findingsChecklists().insertChecklistTemplate(
        ChecklistTemplate("Keuring", 1, {}, {"oud"}));

    // The name matches, so the items are replaced while the given position 7 is ignored. The next
    // call differs only in its first letter, counts as a new template and does take its own
    // position 5.
    EXPECT_FALSE(service.stores().findingsChecklists().upsertChecklistTemplate(
        ChecklistTemplate("Keuring", 7, {}, {"nieuw 1", "nieuw 2"})));
    EXPECT_TRUE(service.stores().findingsChecklists().upsertChecklistTemplate(
        ChecklistTemplate("keuring", 5, {}, {"x"})));

    const auto all = service.stores().findingsChecklists().getChecklistTemplates();
    ASSERT_EQ(all.size(), 3u);
    // The stored positions are 0, 1 and 5. Had the upsert taken over 7, the new template at 5
    // would have come second and this check would fail.
    EXPECT_EQ(all[1].id(), id);
    EXPECT_EQ(all[1].sortOrder(), 1);
    EXPECT_EQ(all[1].items(), QStringList({"nieuw 1", "nieuw 2"}));
    EXPECT_EQ(all[2].name(), "keuring");
    EXPECT_EQ(all[2].sortOrder(), 5);
}

// The same order operation on both tables: positions 0, 1, 2 and the list follows them; a
// failure at the last position leaves every position as it was.
TEST(FindingsChecklistsStoreTest, OrderOperationsWriteAllPositionsInOneTransaction)
{
    struct Table
    {
        // Serves as a label in failure messages and is also placed in the SQL text below, so it
        // has to be the exact table name.
        const char *name;
        // The inspection is passed for both tables so that one loop can drive them. The template
        // functions ignore it, because templates do not belong to an inspection.
        std::function<qint64(TestDatabase &, qint64 inspection, int i)> insert;
        std::function<void(TestDatabase &, const std::vector<qint64> &)> order;
        std::function<std::vector<qint64>(TestDatabase &, qint64 inspection)> list;
    };
    const std::vector<Table> tables = {
        {"checklists",
         [](TestDatabase &s, qint64 insp, int i) {
             return s.stores().findingsChecklists().insertChecklist(Checklist(insp, "C", i));
         },
         [](TestDatabase &s, const std::vector<qint64> &ids) {
             s.stores().findingsChecklists().updateChecklistOrder(ids);
         },
         [](TestDatabase &s, qint64 insp) {
             return idsOf(s.stores().findingsChecklists().getChecklists(insp));
         }},
        {"checklist_templates",
         [](TestDatabase &s, qint64, int i) {
             return s.stores().findingsChecklists().insertChecklistTemplate(ChecklistTemplate("T", i));
         },
         [](TestDatabase &s, const std::vector<qint64> &ids) {
             s.stores().findingsChecklists().updateChecklistTemplateOrder(ids);
         },
         [](TestDatabase &s, qint64) {
             return idsOf(s.stores().findingsChecklists().getChecklistTemplates());
         }},
    };
    // Each table gets its own environment and database, so the rows and the trigger from the first
    // round cannot affect the second and the trigger name can be used again.
    for (const Table &t : tables) {
        TestEnv env;
        TestDatabase service(env.filePath("inspections.db"));
        const qint64 inspection = addInspection(service);
        std::vector<qint64> ids;
        for (int i = 0; i < 3; ++i)
            ids.push_back(t.insert(service, inspection, i));

        // The rows were inserted with positions 0, 1, 2, so this order changes all three of them
        // and not just ties.
        const std::vector<qint64> reordered = {ids[2], ids[0], ids[1]};
        t.order(service, reordered);
        EXPECT_EQ(t.list(service, inspection), reordered) << t.name;
        // The positions are fetched in the new order, so they must read 0, 1, 2. This checks the
        // stored values apart from the sorting done by the list call.
        std::vector<qint64> positions;
        for (qint64 id : reordered)
            positions.push_back(service.scalarInt(
                QStringLiteral("SELECT sort_order FROM %1 WHERE id = ?").arg(t.name), {id}));
        EXPECT_EQ(positions, (std::vector<qint64>{0, 1, 2})) << t.name;

        t.order(service, {}); // an empty list changes nothing
        EXPECT_EQ(t.list(service, inspection), reordered) << t.name;

        // Blocks the update of the third row only. The table name and the id are filled in as
        // text, since SQL cannot bind a table name and SQLite allows no bound parameters in a
        // trigger.
        service.execute(QStringLiteral("CREATE TRIGGER weiger BEFORE UPDATE OF sort_order ON %1 "
                                       "WHEN NEW.id = %2 BEGIN SELECT RAISE(ABORT, 'geweigerd'); END")
                            .arg(t.name)
                            .arg(ids[2]));
        // The refused row is last. When writing in list order, the first two have already taken 0
        // and 1 by then, and without a rollback the first would share position 0 with the third.
        EXPECT_ANY_THROW(t.order(service, {ids[0], ids[1], ids[2]})) << t.name;
        EXPECT_EQ(t.list(service, inspection), reordered) << t.name;
    }
}

TEST(FindingsChecklistsStoreTest, ChecklistsAreStoredPerInspectionWithoutStamping)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 inspection = addInspection(service);
    const qint64 other = addInspection(service);
    // Filled by the insert step and read by the order step and the final delete, so the insert has
    // to run first.
    qint64 id = 0;
    struct Step
    {
        const char *name;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"insert",
         [&] {
             id = service.stores().findingsChecklists().insertChecklist(Checklist(inspection, "Verdeler", 0));
         }},
        {"update",
         [&] {
             // The stored checklist is read back and copied with new items, so the update carries
             // the id of the existing row. Taking the front one works because this inspection has
             // a single checklist.
             const Checklist stored = service.stores().findingsChecklists().getChecklists(inspection).front();
             service.stores().findingsChecklists().updateChecklist(
                 stored.copyWith({.items = QList<ChecklistItemEntry>{{1, "Deur dicht", "Ja"}}}));
         }},
        {"order", [&] { service.stores().findingsChecklists().updateChecklistOrder({id}); }},
        {"library",
         [&] { service.stores().findingsChecklists().upsertRapportConstatering(finding("G", "B")); }},
        {"template",
         [&] { service.stores().findingsChecklists().upsertChecklistTemplate(ChecklistTemplate("T", 0)); }},
    };
    // The findings library and the templates are shared by all inspections, so there is no
    // inspection to stamp for them. Checklists do belong to one, but their writes leave its change
    // time alone as well.
    for (const Step &step : steps)
        EXPECT_FALSE(stamps(service, inspection, step.run)) << step.name;

    // Added after the steps, so that the size check below proves the listing filters on the
    // inspection.
    service.stores().findingsChecklists().insertChecklist(Checklist(other, "Ander", 0));
    const auto lists = service.stores().findingsChecklists().getChecklists(inspection);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists.front().items().size(), 1);
    EXPECT_EQ(lists.front().items().front().value(), "Ja");

    // Deleting does not stamp either, and the checklist of the other inspection must remain.
    EXPECT_FALSE(
        stamps(service, inspection, [&] { service.stores().findingsChecklists().deleteChecklist(id); }));
    EXPECT_TRUE(service.stores().findingsChecklists().getChecklists(inspection).empty());
    EXPECT_EQ(service.stores().findingsChecklists().getChecklists(other).size(), 1u);
}
