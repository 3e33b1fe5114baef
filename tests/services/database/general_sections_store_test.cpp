// Title page, general data, inspection details, final assessment and sampling items.
#include "models/final_assessment.h"
#include "models/general_data.h"
#include "models/inspection_detail.h"
#include "models/title_page.h"
#include "services/database/database_service.h"
#include "services/store_test_support.h"
#include "support/test_env.h"

#include <functional>
#include <thread>

using namespace store_test;

TEST(GeneralSectionsStoreTest, MissingSectionsReadAsNothing)
{
    TestEnv env;
    DatabaseService service(env.filePath("inspections.db"));
    const qint64 id = service.createInspection();
    EXPECT_FALSE(service.getTitlePage(id).has_value());
    EXPECT_FALSE(service.getGeneralData(id).has_value());
    EXPECT_FALSE(service.getInspectionDetail(id).has_value());
    EXPECT_FALSE(service.database().tableExists("final_assessment"));
    EXPECT_FALSE(service.getFinalAssessment(id).has_value());
    EXPECT_TRUE(service.database().tableExists("final_assessment"));
    EXPECT_TRUE(service.getSteekproefItems(id).empty());
}

TEST(GeneralSectionsStoreTest, GetOrCreateTitlePageInsertsOnceWithBuiltInLayout)
{
    TestEnv env;
    DatabaseService service(env.filePath("inspections.db"));
    const qint64 id = service.createInspection();
    plantStamp(service, id);

    const TitlePage page = service.getOrCreateTitlePage(id);
    EXPECT_TRUE(stampMoved(service, id));
    ASSERT_TRUE(page.id().has_value());
    EXPECT_EQ(page.inspectionId(), id);
    EXPECT_EQ(page.title(), "");
    EXPECT_EQ(page.identificationCode(), "");
    EXPECT_FALSE(page.photoPath().has_value());
    EXPECT_DOUBLE_EQ(page.logoX(), 0.82);
    EXPECT_DOUBLE_EQ(page.addressNameY(), 0.72);
    const RowMap row = service.database().rawQuery("SELECT * FROM title_pages").front();
    EXPECT_EQ(row.integer("show_zadur_logo"), 1);
    EXPECT_EQ(row.integer("date_color_white"), 0);
    EXPECT_EQ(row.integer("code_color_white"), 0);
    EXPECT_EQ(row.integer("project_color_white"), 0);
    EXPECT_EQ(row.integer("layout_locked"), 1);

    plantStamp(service, id);
    EXPECT_EQ(service.getOrCreateTitlePage(id).id(), page.id());
    EXPECT_FALSE(stampMoved(service, id));
    EXPECT_EQ(countRows(service, "title_pages"), 1);
}

TEST(GeneralSectionsStoreTest, GetOrCreateTitlePageTakesTheSavedCompanyLayout)
{
    TestEnv env;
    DatabaseService service(env.filePath("inspections.db"));
    const qint64 before = service.createInspection();
    service.getOrCreateTitlePage(before);
    saveLogoTopLeftLayout(service);
    const qint64 after = service.createInspection();

    const TitlePage page = service.getOrCreateTitlePage(after);
    EXPECT_DOUBLE_EQ(page.logoX(), 0.1);
    EXPECT_DOUBLE_EQ(page.logoY(), 0.1);
    EXPECT_DOUBLE_EQ(page.logoW(), 0.2);
    EXPECT_DOUBLE_EQ(page.logoH(), 0.1);
    EXPECT_DOUBLE_EQ(page.titleW(), 0.8);
    // A page made before the save keeps its stored geometry.
    EXPECT_DOUBLE_EQ(service.getTitlePage(before)->logoX(), 0.82);
}

TEST(GeneralSectionsStoreTest, OverlappingGetOrCreateTitlePageLeavesOneRow)
{
    TestEnv env;
    DatabaseService service(env.filePath("inspections.db"));
    const qint64 id = service.createInspection();
    std::vector<std::optional<qint64>> ids(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < ids.size(); ++i)
        threads.emplace_back([&, i] { ids[i] = service.getOrCreateTitlePage(id).id(); });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(countRows(service, "title_pages"), 1);
    for (const auto &pageId : ids)
        EXPECT_EQ(pageId, ids.front());
}

TEST(GeneralSectionsStoreTest, InsertsAndUpdatesRoundTrip)
{
    TestEnv env;
    DatabaseService service(env.filePath("inspections.db"));
    const qint64 id = service.createInspection();

    GeneralDataChanges g;
    g.clientCompany = "Acme BV";
    g.clientPostalCode = "1234 AB";
    g.clientCity = "Utrecht";
    const qint64 gid = service.insertGeneralData(GeneralData(id).copyWith(g));
    g.clientCompany = "Acme Holding";
    service.updateGeneralData(GeneralData(id, gid).copyWith(g));
    const auto data = service.getGeneralData(id);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->id(), gid);
    EXPECT_EQ(data->clientCompany(), "Acme Holding");
    EXPECT_EQ(data->clientCity(), "Utrecht");

    InspectionDetailChanges d;
    d.bouwjaar = "1975";
    const qint64 did = service.insertInspectionDetail(InspectionDetail(id).copyWith(d));
    EXPECT_EQ(service.getInspectionDetail(id)->id(), did);
    EXPECT_EQ(service.getInspectionDetail(id)->bouwjaar(), "1975");

    const qint64 fid = service.insertFinalAssessment(FinalAssessment(id).copyWith("Goedgekeurd", "5 jaar"));
    service.updateFinalAssessment(FinalAssessment(id, fid).copyWith("Afgekeurd", std::nullopt));
    EXPECT_EQ(service.getFinalAssessment(id)->eindbeoordeling(), "Afgekeurd");
    EXPECT_EQ(service.getFinalAssessment(id)->volgendInspectie(), "");

    const qint64 s1 = service.insertSteekproefItem(SteekproefItem(std::nullopt, id, "WCD", 200, 32, 1, 2));
    const qint64 s2 =
        service.insertSteekproefItem(SteekproefItem(std::nullopt, id, "Armaturen", 50, 8, 0, 1));
    service.insertSteekproefItem(SteekproefItem(std::nullopt, id + 1, "Elders", 1, 1, 0, 1));
    auto items = service.getSteekproefItems(id);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id(), s1);
    EXPECT_EQ(items[1].id(), s2);
    service.deleteSteekproefItem(s1);
    items = service.getSteekproefItems(id);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].beschrijving(), "Armaturen");
}

TEST(GeneralSectionsStoreTest, OnlyTitlePageGeneralDataAndDetailsStamp)
{
    TestEnv env;
    DatabaseService service(env.filePath("inspections.db"));
    const qint64 id = service.createInspection();
    const qint64 titleId = service.insertTitlePage(TitlePage(id));
    const qint64 dataId = service.insertGeneralData(GeneralData(id));
    const qint64 detailId = service.insertInspectionDetail(InspectionDetail(id));
    const qint64 assessmentId = service.insertFinalAssessment(FinalAssessment(id));
    const qint64 itemId = service.insertSteekproefItem(SteekproefItem(std::nullopt, id, "A", 1, 1, 0, 1));

    const std::vector<std::tuple<const char *, std::function<void()>, bool>> cases = {
        {"insertTitlePage", [&] { service.insertTitlePage(TitlePage(id)); }, true},
        {"updateTitlePage", [&] { service.updateTitlePage(TitlePage(id, titleId)); }, true},
        {"insertGeneralData", [&] { service.insertGeneralData(GeneralData(id)); }, true},
        {"updateGeneralData", [&] { service.updateGeneralData(GeneralData(id, dataId)); }, true},
        {"insertInspectionDetail", [&] { service.insertInspectionDetail(InspectionDetail(id)); }, true},
        {"updateInspectionDetail", [&] { service.updateInspectionDetail(InspectionDetail(id, detailId)); },
         true},
        {"insertFinalAssessment", [&] { service.insertFinalAssessment(FinalAssessment(id)); }, false},
        {"updateFinalAssessment", [&] { service.updateFinalAssessment(FinalAssessment(id, assessmentId)); },
         false},
        {"insertSteekproefItem",
         [&] { service.insertSteekproefItem(SteekproefItem(std::nullopt, id, "B", 1, 1, 0, 1)); }, false},
        {"deleteSteekproefItem", [&] { service.deleteSteekproefItem(itemId); }, false},
    };
    for (const auto &[name, write, stamps] : cases) {
        plantStamp(service, id);
        write();
        EXPECT_EQ(stampMoved(service, id), stamps) << name;
    }
}

TEST(GeneralSectionsStoreTest, UpdateWithoutMatchingRowChangesNothingButStillStamps)
{
    TestEnv env;
    DatabaseService service(env.filePath("inspections.db"));
    const qint64 id = service.createInspection();
    GeneralDataChanges g;
    g.clientCompany = "Eerste";
    service.insertGeneralData(GeneralData(id).copyWith(g));

    g.clientCompany = "Tweede";
    for (const std::optional<qint64> &rowId : {std::optional<qint64>(), std::optional<qint64>(999)}) {
        plantStamp(service, id);
        service.updateGeneralData(GeneralData(id, rowId).copyWith(g));
        EXPECT_TRUE(stampMoved(service, id));
    }
    EXPECT_EQ(countRows(service, "general_data"), 1);
    EXPECT_EQ(service.getGeneralData(id)->clientCompany(), "Eerste");
}
