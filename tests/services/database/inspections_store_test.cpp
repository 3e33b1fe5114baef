// Operations on the table inspections.
#include "models/defect.h"
#include "models/inspection.h"
#include "models/switchboard.h"
#include "models/title_page.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/sql/sql_database.h"
#include "services/store_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <vector>

using namespace store_test;

namespace {

// Reads the stored columns directly, without the Inspection model in between. The id must exist:
// front() on an empty result is undefined behaviour.
RowMap inspectionRow(TestDatabase &service, qint64 id)
{
    return service.database()
        .rawQuery(QStringLiteral("SELECT * FROM inspections WHERE id = ?"), {id})
        .front();
}

} // namespace

TEST(InspectionsStoreTest, CreatesADraftWithoutTitlePage)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();

    const RowMap row = inspectionRow(service, id);
    EXPECT_EQ(row.text("status"), "draft");
    EXPECT_EQ(row.text("sync_status"), "pending");
    EXPECT_EQ(row.text("hidden_modules"), "");
    EXPECT_EQ(row.text("type"), "");
    // Both times are equal down to the stored text, which two separate readings of the clock would
    // not guarantee.
    EXPECT_EQ(row.text("created_at"), row.text("updated_at"));
    EXPECT_FALSE(row.text("created_at").isEmpty());

    const auto inspection = service.stores().inspections().getInspection(id);
    ASSERT_TRUE(inspection.has_value());
    EXPECT_EQ(inspection->id(), id);
    EXPECT_FALSE(inspection->isBrandmeld());
    // Asking for the title page of a plain inspection finds none, and the count after it shows
    // that the question did not create one.
    EXPECT_FALSE(service.stores().generalSections().getTitlePage(id).has_value());
    EXPECT_EQ(countRows(service, "title_pages"), 0);
    // An unknown id gives an empty optional, not an exception, so callers have to test the result
    // before using it.
    EXPECT_FALSE(service.stores().inspections().getInspection(id + 1).has_value());
}

TEST(InspectionsStoreTest, FireAlarmInspectionGetsOneTitledPageInTheCompanyLayout)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    // Stored before the inspection is made, so that the layout is there when the title page gets
    // its positions.
    saveLogoTopLeftLayout(service);
    const qint64 id = service.stores().inspections().createInspection("brandmeld");

    EXPECT_EQ(inspectionRow(service, id).text("type"), "brandmeld");
    // Counted before getTitlePage is called, which shows that creating the inspection made the
    // page and not the later read.
    EXPECT_EQ(countRows(service, "title_pages"), 1);
    const auto page = service.stores().generalSections().getTitlePage(id);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->title(), "Rapport van onderhoud");
    EXPECT_EQ(page->subtitle(), "");
    // The positions are doubles, hence the comparison that tolerates a rounding difference in the
    // last digits.
    EXPECT_DOUBLE_EQ(page->logoX(), 0.1);
    EXPECT_DOUBLE_EQ(page->logoW(), 0.2);
    EXPECT_DOUBLE_EQ(page->titleY(), 0.15);
    EXPECT_TRUE(page->layoutLocked());
}

TEST(InspectionsStoreTest, ListsNewestFirst)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    // Without inspections the list is empty; that is no error.
    EXPECT_TRUE(service.stores().inspections().getInspections().empty());
    const qint64 a = service.stores().inspections().createInspection();
    const qint64 b = service.stores().inspections().createInspection();
    const qint64 c = service.stores().inspections().createInspection();
    // Rows created right after each other have nearly the same time, so fixed times are written
    // over them. The newest is b, made second: sorting by id from high to low would give c, b, a
    // and fail. The time of c is one millisecond before midnight, which keeps it just under the
    // day of b.
    const std::vector<std::pair<qint64, QString>> created = {
        {a, "2024-05-01T10:00:00.000"}, {b, "2024-05-03T09:00:00.000"}, {c, "2024-05-02T23:59:59.999"}};
    // The times are texts in one fixed format from year to millisecond, so their alphabetical
    // order is also their order in time.
    for (const auto &[id, when] : created)
        service.database().execute("UPDATE inspections SET created_at = ? WHERE id = ?", {when, id});

    std::vector<qint64> order;
    for (const Inspection &inspection : service.stores().inspections().getInspections())
        order.push_back(*inspection.id());
    // 3 May, 2 May, 1 May.
    EXPECT_EQ(order, (std::vector<qint64>{b, c, a}));
}

TEST(InspectionsStoreTest, StatusAndHiddenModulesSetTheChangeTime)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();

    // Planted again before each change that is checked, so that stampMoved judges that one call
    // and not an earlier one.
    plantStamp(service, id);
    service.stores().inspections().updateInspectionStatus(id, "completed");
    EXPECT_TRUE(stampMoved(service, id));
    EXPECT_EQ(service.stores().inspections().getInspection(id)->status(), "completed");

    plantStamp(service, id);
    // A module named twice is stored once, at the place where it first appeared: solar, brandmeld,
    // solar becomes "solar,brandmeld". The names are not sorted.
    service.stores().inspections().updateInspectionHiddenModules(id, {"solar", "brandmeld", "solar"});
    EXPECT_TRUE(stampMoved(service, id));
    EXPECT_EQ(service.stores().inspections().getInspection(id)->hiddenModules(), "solar,brandmeld");

    // An empty list replaces the stored names, it does not leave them as they were. The set read
    // back must then be empty too, without a nameless module in it.
    service.stores().inspections().updateInspectionHiddenModules(id, {});
    EXPECT_EQ(service.stores().inspections().getInspection(id)->hiddenModules(), "");
    EXPECT_TRUE(service.stores().inspections().getInspection(id)->hiddenModuleSet().isEmpty());

    // An id without row: nothing changes, no error.
    service.stores().inspections().updateInspectionStatus(id + 100, "exported");
    service.stores().inspections().updateInspectionHiddenModules(id + 100, {"solar"});
    // The update of an unknown id may not add a row.
    EXPECT_EQ(countRows(service, "inspections"), 1);
}

TEST(InspectionsStoreTest, DeleteRemovesTheRowThermogramsAndSketchOnly)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    // Of type brandmeld, because that type gets a title page on creation, which is needed for the
    // last check.
    const qint64 id = service.stores().inspections().createInspection("brandmeld");
    const qint64 other = service.stores().inspections().createInspection();
    SqlDatabase &db = service.database();
    // Both inspections get the same rows, so a delete that forgets to filter by inspection is
    // noticed at the second one.
    for (qint64 owner : {id, other}) {
        db.insert("thermogrammen", {{"inspection_id", owner}});
        db.insert("digitale_schetsen", {{"inspection_id", owner}});
        service.stores().defects().insertDefect(Defect(owner));
        service.stores().switchboards().insertSwitchboard(Switchboard(owner));
    }

    service.stores().inspections().deleteInspection(id);

    EXPECT_FALSE(service.stores().inspections().getInspection(id).has_value());
    EXPECT_TRUE(service.stores().inspections().getInspection(other).has_value());
    // First nothing is left for the deleted inspection, then one row remains in each table as a
    // whole: the one of the other inspection.
    EXPECT_EQ(countRows(service, "thermogrammen", "inspection_id = ?", {id}), 0);
    EXPECT_EQ(countRows(service, "digitale_schetsen", "inspection_id = ?", {id}), 0);
    EXPECT_EQ(countRows(service, "thermogrammen"), 1);
    EXPECT_EQ(countRows(service, "digitale_schetsen"), 1);
    // Rows of every other table stay where they are.
    EXPECT_EQ(service.stores().defects().getDefects(id).size(), 1u);
    EXPECT_EQ(service.stores().switchboards().getSwitchboards(id).size(), 1u);
    // The page is still found by the inspection id although the inspection row itself is gone.
    // Deleting an inspection this way therefore leaves rows behind that refer to an id without a
    // row.
    EXPECT_TRUE(service.stores().generalSections().getTitlePage(id).has_value());
}
