/*
 * Checks that a new fire-alarm installation record gets its form fields prefilled from what the
 * inspection already holds. One temporary database goes through three stages: an inspection alone,
 * then with company details, general data and a title page saved, then with a report author added.
 * The stages share one inspection id, so the later expectations depend on the rows written before
 * them. The first two read the stored record back through the store, while the last looks at the
 * prefill map without making a record.
 */
#include <gtest/gtest.h>

#include "models/brandmeld_installatie.h"
#include "models/company_details.h"
#include "models/general_data.h"
#include "models/title_page.h"
#include "services/database/brandmeld_store.h"
#include "services/database/company_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/maak_brandmeld_installatie.h"
#include "services/database/stores.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QDate>
#include <QStringList>

TEST(MaakBrandmeldInstallatieTest, PrefillsFromCompanyGeneralDataAndTitlePage)
{
    TestEnv env;
    TestDatabase db(env.filePath("rovelin.db"));
    const qint64 id = db.stores().inspections().createInspection("brandmeld");
    // Day first with leading zeros, so 5 March would start with 05-03. The dates are stored as
    // text, which makes the format part of the comparison.
    const QString today = QDate::currentDate().toString("dd-MM-yyyy");

    // Nothing known yet: only the dates.
    const qint64 bare = maakBrandmeldInstallatie(db, id, "Brandmeldinstallatie", 0);
    const BrandmeldInstallatie first = *db.stores().brandmeld().getBrandmeldInstallatie(bare);
    EXPECT_EQ(first.naam(), "Brandmeldinstallatie");
    EXPECT_EQ(first.sortOrder(), 0);
    // Comparing keys() as a list fixes the order of the fields as well as their presence. A field
    // without a source has to be absent, not present with an empty value.
    EXPECT_EQ(first.velden().keys(),
              QStringList({"datum_opgesteld", "bmi_opsteller_datum", "bmi_oordeel_datum",
                           "oai_opsteller_datum", "oai_oordeel_datum"}));
    EXPECT_EQ(first.velden().value("datum_opgesteld"), today);
    // ASSERT ends the test on an empty list, because front() below would be undefined there.
    ASSERT_EQ(first.voedingen().size(), 1);
    EXPECT_EQ(first.voedingen().front().keys(), QStringList({"naam"}));
    EXPECT_EQ(first.voedingen().front().value("naam"), "BMC");
    EXPECT_TRUE(first.beoordelingen().isEmpty());
    EXPECT_TRUE(first.lijsten().isEmpty());
    EXPECT_TRUE(first.draadlozeComponenten().isEmpty());
    EXPECT_TRUE(first.fotoPaden().isEmpty());

    CompanyDetailsChanges company;
    company.companyName = "Keur BV";
    company.address = "Dorpsstraat 2";
    db.stores().company().saveCompanyDetails(CompanyDetails().copyWith(company));
    GeneralDataChanges g;
    g.inspectors = "A. de Vries";
    g.inspectionAddressStreet = "Stationsweg 1";
    g.inspectionAddressCity = "Utrecht";
    g.clientCompany = "Acme BV";
    db.stores().generalSections().insertGeneralData(GeneralData(id).copyWith(g));
    TitlePageChanges t;
    t.projectNumber = "P-17";
    db.stores().generalSections().updateTitlePage(
        db.stores().generalSections().getOrCreateTitlePage(id).copyWith(t));

    const BrandmeldInstallatie second =
        *db.stores().brandmeld().getBrandmeldInstallatie(maakBrandmeldInstallatie(db, id, "Tweede", 1));
    EXPECT_EQ(second.sortOrder(), 1);
    const BmiVelden &v = second.velden();
    // Twelve fields join the five dates. They are not simply appended: datum_opgesteld now stands
    // third, after documentnummer and opgesteld_door.
    EXPECT_EQ(v.keys(),
              QStringList({"documentnummer", "opgesteld_door", "datum_opgesteld", "onderhoud_naam",
                           "onderhoud_adres", "onderhoud_deskundige", "bouwwerk_adres", "bouwwerk_plaats",
                           "eigenaar_naam", "bmi_opsteller_naam", "bmi_oordeel_naam", "oai_opsteller_naam",
                           "oai_oordeel_naam", "bmi_opsteller_datum", "bmi_oordeel_datum",
                           "oai_opsteller_datum", "oai_oordeel_datum"}));
    EXPECT_EQ(v.value("documentnummer"), "P-17");
    EXPECT_EQ(v.value("opgesteld_door"), "A. de Vries");
    EXPECT_EQ(v.value("onderhoud_naam"), "Keur BV");
    EXPECT_EQ(v.value("bouwwerk_plaats"), "Utrecht");

    // The report author wins over the inspectors.
    GeneralDataChanges author;
    author.inspectorAuthor = "B. Bakker";
    // The change is applied to the stored general data, so the inspectors stay filled in and the
    // two names really compete.
    db.stores().generalSections().updateGeneralData(
        db.stores().generalSections().getGeneralData(id)->copyWith(author));
    const OrderedMap<QString> prefill = _voorinvulling(db, id);
    EXPECT_EQ(prefill.value("oai_oordeel_naam"), "B. Bakker");
}
