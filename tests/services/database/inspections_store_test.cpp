// Operations on the table inspections.
#include "models/defect.h"
#include "models/inspection.h"
#include "models/switchboard.h"
#include "models/title_page.h"
#include "services/database/database_service.h"
#include "services/store_test_support.h"
#include "support/test_env.h"

using namespace store_test;

namespace {

RowMap inspectionRow(DatabaseService &service, qint64 id)
{
    return service.database()
        .rawQuery(QStringLiteral("SELECT * FROM inspections WHERE id = ?"), {id})
        .front();
}

} // namespace

TEST(InspectionsStoreTest, CreatesADraftWithoutTitlePage)
{
    TestEnv env;
    DatabaseService service(env.filePath("inspections.db"));
    const qint64 id = service.createInspection();

    const RowMap row = inspectionRow(service, id);
    EXPECT_EQ(row.text("status"), "draft");
    EXPECT_EQ(row.text("sync_status"), "pending");
    EXPECT_EQ(row.text("hidden_modules"), "");
    EXPECT_EQ(row.text("type"), "");
    EXPECT_EQ(row.text("created_at"), row.text("updated_at"));
    EXPECT_FALSE(row.text("created_at").isEmpty());

    const auto inspection = service.getInspection(id);
    ASSERT_TRUE(inspection.has_value());
    EXPECT_EQ(inspection->id(), id);
    EXPECT_FALSE(inspection->isBrandmeld());
    EXPECT_FALSE(service.getTitlePage(id).has_value());
    EXPECT_EQ(countRows(service, "title_pages"), 0);
    EXPECT_FALSE(service.getInspection(id + 1).has_value());
}

TEST(InspectionsStoreTest, FireAlarmInspectionGetsOneTitledPageInTheCompanyLayout)
{
    TestEnv env;
    DatabaseService service(env.filePath("inspections.db"));
    saveLogoTopLeftLayout(service);
    const qint64 id = service.createInspection("brandmeld");

    EXPECT_EQ(inspectionRow(service, id).text("type"), "brandmeld");
    EXPECT_EQ(countRows(service, "title_pages"), 1);
    const auto page = service.getTitlePage(id);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->title(), "Rapport van onderhoud");
    EXPECT_EQ(page->subtitle(), "");
    EXPECT_DOUBLE_EQ(page->logoX(), 0.1);
    EXPECT_DOUBLE_EQ(page->logoW(), 0.2);
    EXPECT_DOUBLE_EQ(page->titleY(), 0.15);
    EXPECT_TRUE(page->layoutLocked());
}

TEST(InspectionsStoreTest, ListsNewestFirst)
{
    TestEnv env;
    DatabaseService service(env.filePath("inspections.db"));
    EXPECT_TRUE(service.getInspections().empty());
    const qint64 a = service.createInspection();
    const qint64 b = service.createInspection();
    const qint64 c = service.createInspection();
    const std::vector<std::pair<qint64, QString>> created = {
        {a, "2024-05-01T10:00:00.000"}, {b, "2024-05-03T09:00:00.000"}, {c, "2024-05-02T23:59:59.999"}};
    for (const auto &[id, when] : created)
        service.database().execute("UPDATE inspections SET created_at = ? WHERE id = ?", {when, id});

    std::vector<qint64> order;
    for (const Inspection &inspection : service.getInspections())
        order.push_back(*inspection.id());
    EXPECT_EQ(order, (std::vector<qint64>{b, c, a}));
}

TEST(InspectionsStoreTest, StatusAndHiddenModulesSetTheChangeTime)
{
    TestEnv env;
    DatabaseService service(env.filePath("inspections.db"));
    const qint64 id = service.createInspection();

    plantStamp(service, id);
    service.updateInspectionStatus(id, "completed");
    EXPECT_TRUE(stampMoved(service, id));
    EXPECT_EQ(service.getInspection(id)->status(), "completed");

    plantStamp(service, id);
    service.updateInspectionHiddenModules(id, {"solar", "brandmeld", "solar"});
    EXPECT_TRUE(stampMoved(service, id));
    EXPECT_EQ(service.getInspection(id)->hiddenModules(), "solar,brandmeld");

    service.updateInspectionHiddenModules(id, {});
    EXPECT_EQ(service.getInspection(id)->hiddenModules(), "");
    EXPECT_TRUE(service.getInspection(id)->hiddenModuleSet().isEmpty());

    // An id without row: nothing changes, no error.
    service.updateInspectionStatus(id + 100, "exported");
    service.updateInspectionHiddenModules(id + 100, {"solar"});
    EXPECT_EQ(countRows(service, "inspections"), 1);
}

TEST(InspectionsStoreTest, DeleteRemovesTheRowThermogramsAndSketchOnly)
{
    TestEnv env;
    DatabaseService service(env.filePath("inspections.db"));
    const qint64 id = service.createInspection("brandmeld");
    const qint64 other = service.createInspection();
    SqlDatabase &db = service.database();
    for (qint64 owner : {id, other}) {
        db.insert("thermogrammen", {{"inspection_id", owner}});
        db.insert("digitale_schetsen", {{"inspection_id", owner}});
        service.insertDefect(Defect(owner));
        service.insertSwitchboard(Switchboard(owner));
    }

    service.deleteInspection(id);

    EXPECT_FALSE(service.getInspection(id).has_value());
    EXPECT_TRUE(service.getInspection(other).has_value());
    EXPECT_EQ(countRows(service, "thermogrammen", "inspection_id = ?", {id}), 0);
    EXPECT_EQ(countRows(service, "digitale_schetsen", "inspection_id = ?", {id}), 0);
    EXPECT_EQ(countRows(service, "thermogrammen"), 1);
    EXPECT_EQ(countRows(service, "digitale_schetsen"), 1);
    // Rows of every other table stay where they are.
    EXPECT_EQ(service.getDefects(id).size(), 1u);
    EXPECT_EQ(service.getSwitchboards(id).size(), 1u);
    EXPECT_TRUE(service.getTitlePage(id).has_value());
}
