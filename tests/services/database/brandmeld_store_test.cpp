// Storage of fire-alarm installations: whole rows, the order of the list and the change time.
#include "models/brandmeld_installatie.h"
#include "services/database/brandmeld_store.h"
#include "services/database/stores.h"
#include "services/sql/sql_database.h"
#include "support/store_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <functional>
#include <vector>

using namespace storetest;

namespace {

// A document whose keys are deliberately not in alphabetical order, with accents and an
// escaped quote, in the compact form in which the record writes it.
const QString kDocument = QString::fromUtf8(
    R"({"velden":{"z_laatste":"Één","a_eerste":"2 \"x\"","m_midden":""},)"
    R"("beoordelingen":{"bmi_b_dienst":{"voldoet":"Nee","opmerking":"Accu vervangen","omschrijving":""},)"
    R"("bmi_a_dienst":{"voldoet":"Ja","opmerking":"","omschrijving":"volgens NEN 2654-1"}},)"
    R"("lijsten":{"zones":["Z2","Z1"],"afwijkingen":[]},)"
    R"("voedingen":[{"spanning":"24","capaciteit":"7,2 Ah"}],)"
    R"("draadloze_componenten":[{"element_nummer":"12","element_tekst":"Melder hal","datum_accu":"01-2024"}],)"
    R"("foto_paden":["/tmp/b.jpg","/tmp/a.jpg"]})");

// Reads the column with plain SQL instead of through the record class, so the comparison is with
// the text in the file and not with what a parse and a rewrite make of it. A missing row gives an
// empty string, which fails the comparison with a document.
QString storedDocument(TestDatabase &service, qint64 id)
{
    const auto rows =
        service.rawQuery(QStringLiteral("SELECT data_json FROM brandmeld_installaties WHERE id = ?"), {id});
    return rows.empty() ? QString() : rows.front().text(QStringLiteral("data_json"));
}

} // namespace

TEST(BrandmeldStoreTest, WrittenAndReadBackKeepsTheDocumentByteForByte)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 inspection = addInspection(service);

    // The map has no id, so the row gets its id from the insert, which returns it. The document
    // goes in as text, as it would come from a row.
    const BrandmeldInstallatie original = BrandmeldInstallatie::fromMap(
        {{"inspection_id", inspection}, {"naam", "BMI 1"}, {"data_json", kDocument}, {"sort_order", 0}});
    const qint64 id = service.stores().brandmeld().insertBrandmeldInstallatie(original);
    // The column is compared first and the record read back after it. If key order, accents or the
    // escaped quote change, the first comparison that fails tells whether writing or reading did
    // it.
    EXPECT_EQ(storedDocument(service, id), kDocument);

    const auto read = service.stores().brandmeld().getBrandmeldInstallatie(id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toMap().text("data_json"), kDocument);
    EXPECT_EQ(read->naam(), "BMI 1");

    // An update writes the whole document again; a new field goes to the end.
    service.stores().brandmeld().updateBrandmeldInstallatie(read->metVeld("b_nieuw", "3"));
    // The pattern occurs once, at the end of the "velden" object, so the replacement puts b_nieuw
    // after m_midden. In alphabetical order it would come directly after a_eerste; a document
    // written with sorted keys therefore fails here.
    QString expected = kDocument;
    expected.replace(R"("m_midden":""})", R"("m_midden":"","b_nieuw":"3"})");
    EXPECT_EQ(storedDocument(service, id), expected);
    // The list read is checked as well as the read by id, since both must give back the same
    // document.
    const auto reread = service.stores().brandmeld().getBrandmeldInstallaties(inspection);
    ASSERT_EQ(reread.size(), 1u);
    EXPECT_EQ(reread.front().toMap().text("data_json"), expected);
}

// The rows are made in the order B (1), C (0), D (0), and the expected list is C, D, B. Neither
// the order of insertion nor that of the names gives this result; C comes before D because its id
// is lower.
TEST(BrandmeldStoreTest, ListsBySortOrderThenIdAndReadsANullDocumentAsEmpty)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 inspection = addInspection(service);
    const qint64 other = addInspection(service);

    const qint64 late =
        service.stores().brandmeld().insertBrandmeldInstallatie(BrandmeldInstallatie(inspection, {}, "B", 1));
    const qint64 first =
        service.stores().brandmeld().insertBrandmeldInstallatie(BrandmeldInstallatie(inspection, {}, "C", 0));
    // Goes in through the general insert, so that the column holds a null and not the document
    // that a record would write.
    const qint64 nullDocument = service.insert(
        "brandmeld_installaties",
        {{"inspection_id", inspection}, {"naam", "D"}, {"data_json", nullptr}, {"sort_order", 0}});
    // Has the lowest sort order too, so it would show up in the list if the read did not keep to
    // one inspection.
    service.stores().brandmeld().insertBrandmeldInstallatie(BrandmeldInstallatie(other, {}, "E", 0));

    std::vector<qint64> ids;
    for (const BrandmeldInstallatie &b : service.stores().brandmeld().getBrandmeldInstallaties(inspection))
        ids.push_back(*b.id());
    EXPECT_EQ(ids, (std::vector<qint64>{first, nullDocument, late}));

    const auto empty = service.stores().brandmeld().getBrandmeldInstallatie(nullDocument);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->velden().isEmpty());
    EXPECT_TRUE(empty->fotoPaden().isEmpty());

    // An id without a row gives an empty optional, and an inspection without rows an empty list;
    // neither is an error.
    EXPECT_FALSE(service.stores().brandmeld().getBrandmeldInstallatie(9999));
    EXPECT_TRUE(service.stores().brandmeld().getBrandmeldInstallaties(9999).empty());
}

TEST(BrandmeldStoreTest, InsertAndUpdateStampTheInspectionDeleteDoesNot)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 inspection = addInspection(service);
    // The steps share this id by reference: insert fills it, update and delete read it when they
    // run. A copy taken while the vector is built would still be 0.
    qint64 id = 0;
    struct Step
    {
        const char *name;
        std::function<void()> run;
        bool stamps;
    };
    const std::vector<Step> steps = {
        {"insert",
         [&] {
             id = service.stores().brandmeld().insertBrandmeldInstallatie(
                 BrandmeldInstallatie(inspection, {}, "A"));
         },
         true},
        {"update",
         [&] {
             service.stores().brandmeld().updateBrandmeldInstallatie(
                 BrandmeldInstallatie(inspection, id, "B"));
         },
         true},
        {"delete", [&] { service.stores().brandmeld().deleteBrandmeldInstallatie(id); }, false},
    };
    // The order of the steps matters, since update and delete need the row that insert made.
    for (const Step &step : steps)
        EXPECT_EQ(stamps(service, inspection, step.run), step.stamps) << step.name;
    // Shows that the delete did remove the row, so the missing stamp is not that of a delete that
    // did nothing.
    EXPECT_FALSE(service.stores().brandmeld().getBrandmeldInstallatie(id));
}
