/*
 * Generates real reports and reads the PDF back to check the page that prints an inspection's
 * general data and its measuring instruments. Each test stores its rows through the fixture's
 * database, passes the new inspection's id to generate(), and compares the text lines or words of
 * page 2 with what the stored values should give. The instruments belong to the company and the
 * general data names them by id, so instruments have to be inserted before a record can point at
 * them.
 */
#include <gtest/gtest.h>

#include "services/database/company_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "support/report_test_support.h"

namespace {

class AlgemeneGegevensTest : public ReportTest
{
protected:
    // Creates a new inspection on each call, so the cases of a loop never see each other's record.
    // The inspection comes first because the general data carries its id, and values that the
    // caller leaves unset stay as GeneralData(id) has them.
    qint64 withGeneralData(const GeneralDataChanges &c)
    {
        const qint64 id = db.stores().inspections().createInspection();
        db.stores().generalSections().insertGeneralData(GeneralData(id).copyWith(c));
        return id;
    }
};

TEST_F(AlgemeneGegevensTest, InstrumentIdsAreReadLooselyAndPrintedOnceInTheCompanyOrder)
{
    // Instruments 1..7; instrument 3 belongs to an inspector, so the company list (unlinked
    // first) holds 7 before 3.
    const qint64 inspector =
        db.stores().company().insertCompanyInspector(CompanyInspector(std::nullopt, "Jan", "", ""));
    for (int i = 1; i <= 7; ++i) {
        MeasurementInstrumentFields f;
        f.registratienummer = QStringLiteral("REG-%1").arg(i);
        f.fabrikant = QStringLiteral("Fab%1").arg(i);
        f.model = QStringLiteral("M%1").arg(i);
        f.herkalibratieDatum = QStringLiteral("2027-01-0%1").arg(i);
        f.status = QStringLiteral("Actief");
        if (i == 3)
            f.inspectorId = inspector;
        // The cases below name instruments by number and expect the matching REG number, so the
        // ids handed out have to run 1 to 7 in step with the loop.
        ASSERT_EQ(db.stores().company().insertMeasurementInstrument(MeasurementInstrument(f)), i);
    }

    struct Case
    {
        const char *stored;
        QStringList expected;
    };
    // Text that is no number, empty parts and ids without an instrument (99) drop out, and a
    // repeated id prints once. "7, 3,woord,,7" and "3,7" give the same rows, since the order comes
    // from the company list.
    const std::vector<Case> cases = {
        {"7, 3,woord,,7", {"REG-7", "REG-3"}},
        {"3,7", {"REG-7", "REG-3"}},
        {" 2 ,99", {"REG-2"}},
        {"woord,,", {}},
    };
    for (const Case &c : cases) {
        GeneralDataChanges g;
        g.clientCompany = QStringLiteral("Klant BV");
        g.measurementInstruments = QString::fromUtf8(c.stored);
        const QString path = generate(withGeneralData(g));
        QStringList rows;
        for (const QString &line : lines(path, 2))
            if (line.startsWith(QLatin1String("REG-")))
                rows << line;
        // Stops the test on a different count, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(rows.size(), c.expected.size()) << c.stored << "\n"
                                                  << lines(path, 2).join('\n').toStdString();
        for (int i = 0; i < rows.size(); ++i) {
            // Cutting off "REG-" leaves the number that fills every %1: "REG-7" becomes "REG-7
            // Fab7 M7 2027-01-07 Actief".
            const QString n = c.expected[i].mid(4);
            EXPECT_EQ(rows[i], QStringLiteral("REG-%1 Fab%1 M%1 2027-01-0%1 Actief").arg(n)) << c.stored;
        }
        const QString all = words(path, 2);
        // The block's title and column heads come and go with the rows: "woord,," leaves no
        // instrument, so neither may print.
        EXPECT_EQ(all.contains(QStringLiteral("Meetinstrumenten")), !c.expected.isEmpty()) << c.stored;
        EXPECT_EQ(all.contains(QStringLiteral("Registratienr. Fabrikant Model Herkalibratie Status")),
                  !c.expected.isEmpty())
            << c.stored;
    }
}

TEST_F(AlgemeneGegevensTest, BlocksAndRowsAppearOnlyWithAValue)
{
    GeneralDataChanges g;
    // The postcode has spaces around it and no city, the inspection address a city and no
    // postcode. The shared line has to print either one alone, without stray spaces.
    g.clientPostalCode = QStringLiteral(" 1234 AB ");
    g.inspectionAddressName = QStringLiteral("Hal 3");
    g.inspectionAddressCity = QStringLiteral("Utrecht");
    g.inspectorPhone = QStringLiteral("030-1234567");
    g.inspectors = QStringLiteral("Jan, Piet");
    const QString path = generate(withGeneralData(g));
    const QStringList l = lines(path, 2);
    const QStringList expected = {
        "Algemene Gegevens", "Opdrachtgever",         "Postcode Plaats: 1234 AB",
        "Inspectieadres",    "Naam: Hal 3",           "Postcode Plaats: Utrecht",
        "Inspectiebedrijf",  "Telefoon: 030-1234567", "Inspecteur(s): Jan, Piet",
    };
    EXPECT_EQ(l.mid(0, expected.size()), expected) << l.join('\n').toStdString();
    EXPECT_FALSE(words(path).contains(QStringLiteral("Installatieverantwoordelijke")));
}

TEST_F(AlgemeneGegevensTest, AnEmptyRecordGivesTheTitleAloneAndNoRecordNoSection)
{
    const QString empty = generate(withGeneralData({}));
    // The section takes a page of its own as soon as a record exists, even one without values;
    // without a record the report stays at one page.
    ASSERT_EQ(pdfprobe::pageCount(empty), 2);
    EXPECT_EQ(words(empty, 2), QStringLiteral("Algemene Gegevens"));

    const QString none = generate(db.stores().inspections().createInspection());
    EXPECT_EQ(pdfprobe::pageCount(none), 1);
    EXPECT_FALSE(words(none).contains(QStringLiteral("Algemene")));
}

TEST_F(AlgemeneGegevensTest, EveryFieldFilledPrintsTheFourBlocksAndTheInstrumentsInOrder)
{
    MeasurementInstrumentFields f;
    f.registratienummer = QStringLiteral("MI-01");
    f.fabrikant = QStringLiteral("Fluke");
    f.model = QStringLiteral("1664 FC");
    f.herkalibratieDatum = QStringLiteral("01-06-2027");
    f.status = QStringLiteral("Goedgekeurd");
    const qint64 instrument = db.stores().company().insertMeasurementInstrument(MeasurementInstrument(f));
    GeneralDataChanges g;
// Fills each text field in the list with its own column name, so a printed line shows which column
// it was read from and two swapped fields would be noticed. The instrument id is set after this,
// so it is what the record ends up with.
#define ROVELIN_X(name, column, ...) g.name = QStringLiteral(column);
    ROVELIN_GENERAL_DATA_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    g.measurementInstruments = QString::number(instrument);
    const QString path = generate(withGeneralData(g));
    ASSERT_EQ(pdfprobe::pageCount(path), 2);
    const QStringList expected = {
        "Algemene Gegevens",
        "Opdrachtgever",
        "Naam Bedrijf: client_company",
        "Adres: client_address",
        "Postcode Plaats: client_postal_code client_city",
        "Contactpersoon: client_contact",
        "Telefoonnummer: client_phone",
        "Mail: client_email",
        "Installatieverantwoordelijke",
        "Installatieverantwoordelijke: installation_responsible_name",
        "Telefoonnummer: installation_responsible_phone",
        "Inspectieadres",
        "Naam: inspection_address_name",
        "Adres: inspection_address_street",
        "Postcode Plaats: inspection_address_postal_code inspection_address_city",
        "Contactpersoon: inspection_address_contact",
        "Telefoonnummer: inspection_address_phone",
        "Mail: inspection_address_email",
        "Inspectiebedrijf",
        "Naam bedrijf: inspector_company",
        "Adres: inspector_address",
        "Postcode Plaats: inspector_postal_code inspector_city",
        "Telefoon: inspector_phone",
        "Mail: inspector_email",
        "Contactpersoon: inspector_contact",
        "Eindverantwoordelijke: inspector_final_responsible",
        "Auteur: inspector_author",
        "Inspecteur(s): inspectors",
        "Meetinstrumenten",
        "Registratienr. Fabrikant Model Herkalibratie Status",
        "MI-01 Fluke 1664 FC 01-06-2027 Goedgekeurd",
    };
    EXPECT_EQ(lines(path, 2), expected) << lines(path, 2).join('\n').toStdString();
}

} // namespace
