// Company details, inspectors and measuring instruments.
#include "models/company_details.h"
#include "services/database/company_store.h"
#include "services/database/stores.h"
#include "services/sql/sql_database.h"
#include "services/store_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QStringList>
#include <optional>
#include <vector>

using namespace store_test;

namespace {

// Keeps the order in which the store lists them, so the comparisons below check the order as well
// as the names.
QStringList inspectorNames(TestDatabase &service)
{
    QStringList out;
    for (const CompanyInspector &inspector : service.stores().company().getCompanyInspectors())
        out << inspector.name();
    return out;
}

// A file from before the inspectors table: company details with the older free list of names.
void plantLegacyCompany(const QString &path, const QString &inspectors)
{
    // Uses only the raw database and no company store, so nothing is moved yet. The handle goes
    // away on return, and a test then opens the file as an existing one.
    TestDatabase service(path);
    // Has just three columns; the first use by the store meets a table that lacks the others.
    service.database().execute("CREATE TABLE company_details (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "company_name TEXT DEFAULT '', inspectors TEXT DEFAULT '')");
    service.database().insert("company_details", {{"company_name", "Oud BV"}, {"inspectors", inspectors}});
}

} // namespace

TEST(CompanyStoreTest, FirstUseCreatesTablesAndSaveKeepsOneRow)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    // This read comes before the column counts on purpose: it finds no row, but it is the first
    // use that makes both tables, the one for inspectors included.
    EXPECT_FALSE(service.stores().company().getCompanyDetails().has_value());
    EXPECT_EQ(service.database().tableColumns("company_details").size(), 17u);
    EXPECT_EQ(service.database().tableColumns("company_inspectors").size(), 4u);

    // The same changes object serves the whole test. Only the name differs between the saves;
    // postal code and city stay set.
    CompanyDetailsChanges c;
    c.companyName = "Keur BV";
    c.postalCode = "1234 AB";
    c.city = "Utrecht";
    service.stores().company().saveCompanyDetails(CompanyDetails().copyWith(c));
    const auto saved = service.stores().company().getCompanyDetails();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->companyName(), "Keur BV");
    EXPECT_EQ(saved->postalCity(), "1234 AB Utrecht");

    // Without id: the existing row is updated, no second row.
    c.companyName = "Keur Groep BV";
    service.stores().company().saveCompanyDetails(CompanyDetails().copyWith(c));
    EXPECT_EQ(countRows(service, "company_details"), 1);
    EXPECT_EQ(service.stores().company().getCompanyDetails()->companyName(), "Keur Groep BV");
    // The same id proves that the row was updated in place and not deleted and made again.
    EXPECT_EQ(service.stores().company().getCompanyDetails()->id(), saved->id());

    // With its id: that row; with an id that no row has: nothing.
    c.companyName = "Keur";
    // The copy starts from the record just read and so carries its id, unlike the saves above that
    // start from an empty record.
    service.stores().company().saveCompanyDetails(
        service.stores().company().getCompanyDetails()->copyWith(c));
    EXPECT_EQ(service.stores().company().getCompanyDetails()->companyName(), "Keur");
    c.companyName = "Spook";
    // An unknown id must not fall back to the only row, as a missing id does, nor add a new one.
    // The count stays 1 and the name stays "Keur".
    service.stores().company().saveCompanyDetails(CompanyDetails(999).copyWith(c));
    EXPECT_EQ(countRows(service, "company_details"), 1);
    EXPECT_EQ(service.stores().company().getCompanyDetails()->companyName(), "Keur");
}

TEST(CompanyStoreTest, InspectorsAddChangeAndDelete)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    const qint64 a = service.stores().company().insertCompanyInspector(
        CompanyInspector(std::nullopt, "Jan", "Inspecteur", ""));
    // An inspector without a name is accepted and listed as an empty string.
    const qint64 b =
        service.stores().company().insertCompanyInspector(CompanyInspector(std::nullopt, "", "", ""));
    EXPECT_EQ(inspectorNames(service), QStringList({"Jan", ""}));

    service.stores().company().updateCompanyInspector(
        CompanyInspector(b, "Piet", "Hoofdinspecteur", "iVBOR"));
    // Without an id there is no row to change, and the update does not turn into an insert: the
    // list below still has two inspectors.
    service.stores().company().updateCompanyInspector(CompanyInspector(std::nullopt, "Niemand", "", ""));
    const auto inspectors = service.stores().company().getCompanyInspectors();
    ASSERT_EQ(inspectors.size(), 2u);
    EXPECT_EQ(inspectors[1].name(), "Piet");
    EXPECT_EQ(inspectors[1].functie(), "Hoofdinspecteur");
    EXPECT_EQ(inspectors[1].handtekening(), "iVBOR");

    MeasurementInstrumentFields f;
    f.inspectorId = a;
    f.fabrikant = "Metrel";
    const qint64 instrument =
        service.stores().company().insertMeasurementInstrument(MeasurementInstrument(f));
    service.stores().company().deleteCompanyInspector(a);
    // Deleting an id that does not exist does nothing and raises no error.
    service.stores().company().deleteCompanyInspector(12345);
    EXPECT_EQ(inspectorNames(service), QStringList({"Piet"}));
    // The instrument keeps its link to the deleted inspector.
    EXPECT_EQ(service.stores().company().getAllMeasurementInstruments().front().id(), instrument);
    // The link is neither cleared nor followed by a delete, so code that reads inspectorId must
    // expect an id for which there is no inspector.
    EXPECT_EQ(service.stores().company().getAllMeasurementInstruments().front().inspectorId(), a);
}

TEST(CompanyStoreTest, InstrumentsListUnlinkedFirstThenByInspector)
{
    TestEnv env;
    TestDatabase service(env.filePath("inspections.db"));
    // Neither inspector 1 nor 2 exists here; the store takes the link as a plain number.
    const std::vector<std::optional<qint64>> links = {2, std::nullopt, 1, 2, std::nullopt};
    std::vector<qint64> added;
    for (const auto &link : links) {
        MeasurementInstrumentFields f;
        f.inspectorId = link;
        added.push_back(service.stores().company().insertMeasurementInstrument(MeasurementInstrument(f)));
    }
    std::vector<qint64> order;
    for (const MeasurementInstrument &instrument : service.stores().company().getAllMeasurementInstruments())
        order.push_back(*instrument.id());
    // Positions 1 and 4 have no link and come first, then position 2 (inspector 1), then 0 and 3
    // (inspector 2). Within equal links the order is that of the ids.
    EXPECT_EQ(order, (std::vector<qint64>{added[1], added[4], added[2], added[0], added[3]}));

    MeasurementInstrumentFields f;
    // The inspector is left out of these fields, which makes the update write an empty link over
    // the old 2.
    f.id = added[0];
    f.model = "MI 3155";
    service.stores().company().updateMeasurementInstrument(MeasurementInstrument(f));
    // With position 1 gone, 0 and 4 are the unlinked ones. Position 0 has the lower id, so it is
    // expected at the front.
    service.stores().company().deleteMeasurementInstrument(added[1]);
    const auto instruments = service.stores().company().getAllMeasurementInstruments();
    ASSERT_EQ(instruments.size(), 4u);
    // The update rewrote every column, the link included: now unlinked, so first.
    EXPECT_EQ(instruments.front().id(), added[0]);
    EXPECT_EQ(instruments.front().model(), "MI 3155");
    EXPECT_FALSE(instruments.front().inspectorId().has_value());
}

TEST(CompanyStoreTest, LegacyInspectorNamesMoveOnceAndStayDeleted)
{
    TestEnv env;
    const QString path = env.filePath("inspections.db");
    // Mixes the separators the move must know: comma, semicolon and line break. The space before B
    // is dropped and the second A is skipped, which leaves A, B, C.
    plantLegacyCompany(path, "A, B;A\nC");

    {
        TestDatabase service(path);
        EXPECT_EQ(inspectorNames(service), QStringList({"A", "B", "C"}));
        for (const CompanyInspector &inspector : service.stores().company().getCompanyInspectors()) {
            EXPECT_EQ(inspector.functie(), "");
            EXPECT_EQ(inspector.handtekening(), "");
        }
        // The old text stays as it was.
        EXPECT_EQ(service.stores().company().getCompanyDetails()->inspectors(), "A, B;A\nC");
        // Leaves an empty inspectors table next to the old text that is still there. A move that
        // only looked for an empty table would bring the names back at the next open.
        for (const CompanyInspector &inspector : service.stores().company().getCompanyInspectors())
            service.stores().company().deleteCompanyInspector(*inspector.id());
    }
    // Opens the file twice more, each time with a new handle, because a name could also come back
    // at a later start than the first.
    for (int run = 0; run < 2; ++run) {
        TestDatabase service(path);
        EXPECT_TRUE(service.stores().company().getCompanyDetails().has_value());
        EXPECT_TRUE(service.stores().company().getCompanyInspectors().empty()) << "run " << run;
    }
}

TEST(CompanyStoreTest, LegacyNamesAreNotAddedToExistingInspectors)
{
    TestEnv env;
    const QString path = env.filePath("inspections.db");
    plantLegacyCompany(path, "A, B");
    {
        TestDatabase service(path);
        // Made on the raw database, before a company store has touched the file, so the move has
        // not run when Z goes in. The table lacks two of the four columns.
        service.database().execute("CREATE TABLE company_inspectors (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                   "name TEXT NOT NULL)");
        service.database().insert("company_inspectors", {{"name", "Z"}});
    }
    TestDatabase service(path);
    // One existing inspector is enough to hold back the old names: A and B are not added after Z.
    EXPECT_EQ(inspectorNames(service), QStringList({"Z"}));
    // The older table is kept and completed: the first use brings it from two columns to four, and
    // Z stays.
    EXPECT_EQ(service.database().tableColumns("company_inspectors").size(), 4u);
}
