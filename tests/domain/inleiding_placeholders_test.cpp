/*
 * Checks how the bracketed tags of the introduction text are replaced by values from the general
 * data and the title page. The helpers build small records by applying a set of changes to an
 * otherwise default record. One table of cases then runs through fillInleidingPlaceholders,
 * covering absent records, partly filled addresses and values that contain tags themselves.
 */
#include <gtest/gtest.h>

#include "domain/inleiding_placeholders.h"

namespace {

// Holds all seven tags, so the first two cases show them filled together and emptied together.
const QString fullText = QStringLiteral(
    "In opdracht van [OPDRACHTGEVER] te [PLAATS OPDRACHTGEVER] is op [INSPECTIEDATUM] door "
    "[INSPECTIEBEDRIJF] "
    "een inspectie uitgevoerd in het pand aan de [NAAM INSPECTIEADRES] te [PLAATS INSPECTIE ADRES] "
    "(project [PROJECTNR]).");

GeneralData generalData(const QString &postcode = QStringLiteral("3511 AB"))
{
    GeneralDataChanges c;
    c.clientCompany = QStringLiteral("Acme BV");
    c.clientCity = QStringLiteral("Utrecht");
    c.inspectorCompany = QStringLiteral("Keur BV");
    // Differs from the street on purpose: [NAAM INSPECTIEADRES] is expected to yield "Stationsweg
    // 1", not this name.
    c.inspectionAddressName = QStringLiteral("Kantoor Centrum");
    c.inspectionAddressStreet = QStringLiteral("Stationsweg 1");
    c.inspectionAddressPostalCode = postcode;
    c.inspectionAddressCity = QStringLiteral("Utrecht");
    return GeneralData(7).copyWith(c);
}

TitlePage titlePage()
{
    TitlePageChanges c;
    c.inspectionDate = QStringLiteral("07-03-2025");
    // Set to a different day so that a mix-up would show: [INSPECTIEDATUM] gives the start date,
    // 07-03-2025.
    c.inspectionDateEnd = QStringLiteral("09-03-2025");
    c.projectNumber = QStringLiteral("P-17");
    return TitlePage(7).copyWith(c);
}

// A record with only the given changes, so the remaining fields show how unset values behave.
GeneralData withField(GeneralDataChanges c)
{
    return GeneralData(7).copyWith(c);
}

} // namespace

TEST(InleidingPlaceholdersTest, FillsEveryTagFromTheRecordsAsStored)
{
    struct Case
    {
        const char *name;
        QString text;
        std::optional<GeneralData> generalData;
        std::optional<TitlePage> titlePage;
        QString expected;
    };
    GeneralDataChanges cityOnly;
    cityOnly.inspectionAddressCity = QStringLiteral("Utrecht");
    GeneralDataChanges padded;
    padded.clientCompany = QStringLiteral("  acme bv ");
    // Shows that tags are replaced one after another. [OPDRACHTGEVER] goes first and brings in
    // [PROJECTNR], which a later step turns into P-17; the [OPDRACHTGEVER] inside the value stays,
    // because its step is already over.
    GeneralDataChanges chained;
    chained.clientCompany = QStringLiteral("[PROJECTNR] / [OPDRACHTGEVER]");
    GeneralDataChanges postcodeOnly;
    postcodeOnly.inspectionAddressPostalCode = QStringLiteral("3511 AB");

    // Without records the tags become empty and the spaces around them remain, hence "van  te  is
    // op". Postcode and city are joined by a space only when both are filled. Tags match exactly,
    // so other capitals or a space before the bracket leave the text alone.
    const std::vector<Case> cases = {
        {"all tags", fullText, generalData(), titlePage(),
         "In opdracht van Acme BV te Utrecht is op 07-03-2025 door Keur BV een inspectie uitgevoerd in het "
         "pand "
         "aan de Stationsweg 1 te 3511 AB Utrecht (project P-17)."},
        {"no records", fullText, std::nullopt, std::nullopt,
         "In opdracht van  te  is op  door  een inspectie uitgevoerd in het pand aan de  te  (project )."},
        {"tag twice, other case stays", "[OPDRACHTGEVER], [Opdrachtgever], [OPDRACHTGEVER]", generalData(),
         std::nullopt, "Acme BV, [Opdrachtgever], Acme BV"},
        {"city alone", "te [PLAATS INSPECTIE ADRES].", withField(cityOnly), std::nullopt, "te Utrecht."},
        {"postcode alone", "te [PLAATS INSPECTIE ADRES].", withField(postcodeOnly), std::nullopt,
         "te 3511 AB."},
        {"value untouched", "[OPDRACHTGEVER]|", withField(padded), std::nullopt, "  acme bv |"},
        {"later tag in a value is filled, earlier is not", "[OPDRACHTGEVER]", withField(chained), titlePage(),
         "P-17 / [OPDRACHTGEVER]"},
        {"address name is not the street", "[NAAM INSPECTIEADRES]", generalData(), std::nullopt,
         "Stationsweg 1"},
        {"unknown bracketed words", "[DATUM] [INSPECTIEDATUM ]", generalData(), titlePage(),
         "[DATUM] [INSPECTIEDATUM ]"},
        {"empty text", "", generalData(), titlePage(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fillInleidingPlaceholders(c.text, c.generalData, c.titlePage), c.expected) << c.name;
}
