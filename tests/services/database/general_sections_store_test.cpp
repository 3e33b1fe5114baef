// Title page, general data, inspection details, final assessment and sampling items.
#include "models/final_assessment.h"
#include "models/general_data.h"
#include "models/inspection_detail.h"
#include "models/title_page.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/sql/sql_database.h"
#include "services/store_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <functional>
#include <optional>
#include <thread>
#include <vector>

using namespace store_test;

// A new inspection has no section rows. The single sections then read as an empty optional and the
// sampling items as an empty list, so callers have to handle a missing section themselves.
TEST(GeneralSectionsStoreTest, MissingSectionsReadAsNothing)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();
    EXPECT_FALSE(service.stores().generalSections().getTitlePage(id).has_value());
    EXPECT_FALSE(service.stores().generalSections().getGeneralData(id).has_value());
    EXPECT_FALSE(service.stores().generalSections().getInspectionDetail(id).has_value());
    // This table does not come with a new database; the read on the next line creates it and still
    // returns nothing. The check must come before that read, because afterwards the table exists.
    EXPECT_FALSE(service.tableExists("final_assessment"));
    EXPECT_FALSE(service.stores().generalSections().getFinalAssessment(id).has_value());
    EXPECT_TRUE(service.tableExists("final_assessment"));
    EXPECT_TRUE(service.stores().generalSections().getSteekproefItems(id).empty());
}

TEST(GeneralSectionsStoreTest, GetOrCreateTitlePageInsertsOnceWithBuiltInLayout)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();
    // Sets the change time that stampMoved is compared with, so it has to be called right before
    // the write being checked.
    plantStamp(service, id);

    // Nothing is stored yet, so this call inserts the page, and that counts as a change to the
    // inspection.
    const TitlePage page = service.stores().generalSections().getOrCreateTitlePage(id);
    EXPECT_TRUE(stampMoved(service, id));
    ASSERT_TRUE(page.id().has_value());
    EXPECT_EQ(page.inspectionId(), id);
    EXPECT_EQ(page.title(), "");
    EXPECT_EQ(page.identificationCode(), "");
    EXPECT_FALSE(page.photoPath().has_value());
    // Without a saved company layout the new page takes its geometry from the built-in values.
    EXPECT_DOUBLE_EQ(page.logoX(), 0.82);
    EXPECT_DOUBLE_EQ(page.addressNameY(), 0.72);
    // The raw row is read to check the flags as stored, as 0 or 1. The table holds one page, so no
    // filter on the inspection is needed.
    const RowMap row = service.rawQuery("SELECT * FROM title_pages").front();
    EXPECT_EQ(row.integer("show_zadur_logo"), 1);
    EXPECT_EQ(row.integer("date_color_white"), 0);
    EXPECT_EQ(row.integer("code_color_white"), 0);
    EXPECT_EQ(row.integer("project_color_white"), 0);
    EXPECT_EQ(row.integer("layout_locked"), 1);

    // The first call moved the stamp, so it is planted again. The second call finds the page and
    // must act as a pure read: same id, same change time, still one row.
    plantStamp(service, id);
    EXPECT_EQ(service.stores().generalSections().getOrCreateTitlePage(id).id(), page.id());
    EXPECT_FALSE(stampMoved(service, id));
    EXPECT_EQ(countRows(service, "title_pages"), 1);
}

TEST(GeneralSectionsStoreTest, GetOrCreateTitlePageTakesTheSavedCompanyLayout)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    // This page has to exist before the layout is saved. It shows at the end that saving a layout
    // affects only pages made later, since the geometry is copied into the page when it is
    // created.
    const qint64 before = service.stores().inspections().createInspection();
    service.stores().generalSections().getOrCreateTitlePage(before);
    saveLogoTopLeftLayout(service);
    const qint64 after = service.stores().inspections().createInspection();

    const TitlePage page = service.stores().generalSections().getOrCreateTitlePage(after);
    EXPECT_DOUBLE_EQ(page.logoX(), 0.1);
    EXPECT_DOUBLE_EQ(page.logoY(), 0.1);
    EXPECT_DOUBLE_EQ(page.logoW(), 0.2);
    EXPECT_DOUBLE_EQ(page.logoH(), 0.1);
    EXPECT_DOUBLE_EQ(page.titleW(), 0.8);
    // A page made before the save keeps its stored geometry.
    EXPECT_DOUBLE_EQ(service.stores().generalSections().getTitlePage(before)->logoX(), 0.82);
}

TEST(GeneralSectionsStoreTest, OverlappingGetOrCreateTitlePageLeavesOneRow)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();
    // The vector has its full size before the threads start, and each thread writes only its own
    // slot, so the results need no lock.
    std::vector<std::optional<qint64>> ids(8);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while the threads are running;
    // the rest can be shared by reference, as it outlives the joins.
    for (std::size_t i = 0; i < ids.size(); ++i)
        threads.emplace_back(
            [&, i] { ids[i] = service.stores().generalSections().getOrCreateTitlePage(id).id(); });
    // All threads must have finished before their results are read.
    for (std::thread &t : threads)
        t.join();
    // One row and one shared id mean that a call which loses the race returns the page made by
    // another and does not insert a second. Looking and inserting therefore have to happen as one
    // step.
    EXPECT_EQ(countRows(service, "title_pages"), 1);
    for (const auto &pageId : ids)
        EXPECT_EQ(pageId, ids.front());
}

TEST(GeneralSectionsStoreTest, InsertsAndUpdatesRoundTrip)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();

    GeneralDataChanges g;
    g.clientCompany = "Acme BV";
    g.clientPostalCode = "1234 AB";
    g.clientCity = "Utrecht";
    const qint64 gid = service.stores().generalSections().insertGeneralData(GeneralData(id).copyWith(g));
    // Only the company changes; the postal code and city set earlier are still in the same object.
    // The update starts from a blank record with the stored id, so the city checked below comes
    // from these changes.
    g.clientCompany = "Acme Holding";
    service.stores().generalSections().updateGeneralData(GeneralData(id, gid).copyWith(g));
    const auto data = service.stores().generalSections().getGeneralData(id);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->id(), gid);
    EXPECT_EQ(data->clientCompany(), "Acme Holding");
    EXPECT_EQ(data->clientCity(), "Utrecht");

    InspectionDetailChanges d;
    d.bouwjaar = "1975";
    const qint64 did =
        service.stores().generalSections().insertInspectionDetail(InspectionDetail(id).copyWith(d));
    EXPECT_EQ(service.stores().generalSections().getInspectionDetail(id)->id(), did);
    EXPECT_EQ(service.stores().generalSections().getInspectionDetail(id)->bouwjaar(), "1975");

    // This is the first use of final assessments in this database, so the insert has to work while
    // the table does not exist yet.
    const qint64 fid = service.stores().generalSections().insertFinalAssessment(
        FinalAssessment(id).copyWith("Goedgekeurd", "5 jaar"));
    // The record is built anew and not from the stored row. Its second value stays blank and
    // overwrites "5 jaar", which shows that an update writes the full record and does not merge
    // with what was stored.
    service.stores().generalSections().updateFinalAssessment(
        FinalAssessment(id, fid).copyWith("Afgekeurd", std::nullopt));
    EXPECT_EQ(service.stores().generalSections().getFinalAssessment(id)->eindbeoordeling(), "Afgekeurd");
    EXPECT_EQ(service.stores().generalSections().getFinalAssessment(id)->volgendInspectie(), "");

    // WCD is added before Armaturen, so the listing checked below follows the order of adding and
    // not the description.
    const qint64 s1 = service.stores().generalSections().insertSteekproefItem(
        SteekproefItem(std::nullopt, id, "WCD", 200, 32, 1, 2));
    const qint64 s2 = service.stores().generalSections().insertSteekproefItem(
        SteekproefItem(std::nullopt, id, "Armaturen", 50, 8, 0, 1));
    // Belongs to the next inspection id, for which no inspection was created here. The item is
    // accepted all the same and must stay out of this inspection's list.
    service.stores().generalSections().insertSteekproefItem(
        SteekproefItem(std::nullopt, id + 1, "Elders", 1, 1, 0, 1));
    auto items = service.stores().generalSections().getSteekproefItems(id);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id(), s1);
    EXPECT_EQ(items[1].id(), s2);
    service.stores().generalSections().deleteSteekproefItem(s1);
    items = service.stores().generalSections().getSteekproefItems(id);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].beschrijving(), "Armaturen");
}

TEST(GeneralSectionsStoreTest, OnlyTitlePageGeneralDataAndDetailsStamp)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();
    // Every section gets a row first, so that the update and delete cases below have a real id to
    // work on.
    const qint64 titleId = service.stores().generalSections().insertTitlePage(TitlePage(id));
    const qint64 dataId = service.stores().generalSections().insertGeneralData(GeneralData(id));
    const qint64 detailId = service.stores().generalSections().insertInspectionDetail(InspectionDetail(id));
    const qint64 assessmentId = service.stores().generalSections().insertFinalAssessment(FinalAssessment(id));
    const qint64 itemId = service.stores().generalSections().insertSteekproefItem(
        SteekproefItem(std::nullopt, id, "A", 1, 1, 0, 1));

    // Each case names a write, the call and whether the change time should move. The six writes to
    // title page, general data and details stamp; final assessments and sampling items do not. The
    // insert cases add to sections that already have a row, which the store accepts.
    const std::vector<std::tuple<const char *, std::function<void()>, bool>> cases = {
        {"insertTitlePage", [&] { service.stores().generalSections().insertTitlePage(TitlePage(id)); }, true},
        {"updateTitlePage",
         [&] { service.stores().generalSections().updateTitlePage(TitlePage(id, titleId)); }, true},
        {"insertGeneralData", [&] { service.stores().generalSections().insertGeneralData(GeneralData(id)); },
         true},
        {"updateGeneralData",
         [&] { service.stores().generalSections().updateGeneralData(GeneralData(id, dataId)); }, true},
        {"insertInspectionDetail",
         [&] { service.stores().generalSections().insertInspectionDetail(InspectionDetail(id)); }, true},
        {"updateInspectionDetail",
         [&] { service.stores().generalSections().updateInspectionDetail(InspectionDetail(id, detailId)); },
         true},
        {"insertFinalAssessment",
         [&] { service.stores().generalSections().insertFinalAssessment(FinalAssessment(id)); }, false},
        {"updateFinalAssessment",
         [&] { service.stores().generalSections().updateFinalAssessment(FinalAssessment(id, assessmentId)); },
         false},
        {"insertSteekproefItem",
         [&] {
             service.stores().generalSections().insertSteekproefItem(
                 SteekproefItem(std::nullopt, id, "B", 1, 1, 0, 1));
         },
         false},
        {"deleteSteekproefItem", [&] { service.stores().generalSections().deleteSteekproefItem(itemId); },
         false},
    };
    // The stamp is planted again for every case, because a move caused by one write would
    // otherwise be counted for the next.
    for (const auto &[name, write, stamps] : cases) {
        plantStamp(service, id);
        write();
        EXPECT_EQ(stampMoved(service, id), stamps) << name;
    }
}

TEST(GeneralSectionsStoreTest, UpdateWithoutMatchingRowChangesNothingButStillStamps)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 id = service.stores().inspections().createInspection();
    GeneralDataChanges g;
    g.clientCompany = "Eerste";
    service.stores().generalSections().insertGeneralData(GeneralData(id).copyWith(g));

    g.clientCompany = "Tweede";
    // Covers a record without an id and one with an id that no row has. Neither may fall back to
    // inserting a row or to finding one by inspection.
    for (const std::optional<qint64> &rowId : {std::optional<qint64>(), std::optional<qint64>(999)}) {
        plantStamp(service, id);
        service.stores().generalSections().updateGeneralData(GeneralData(id, rowId).copyWith(g));
        // The change time moves even though no row was updated, so a moved stamp does not prove
        // that data was written.
        EXPECT_TRUE(stampMoved(service, id));
    }
    // Still one row holding "Eerste": a match by inspection would have stored "Tweede", and a
    // fallback insert would have raised the count.
    EXPECT_EQ(countRows(service, "general_data"), 1);
    EXPECT_EQ(service.stores().generalSections().getGeneralData(id)->clientCompany(), "Eerste");
}
