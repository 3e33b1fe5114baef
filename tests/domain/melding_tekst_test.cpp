// The texts and the signing inspector of the dangerous-situation notice.
#include "domain/melding_tekst.h"

#include <gtest/gtest.h>

namespace {

// The values are stored exactly as given, including stray spaces, which the first test relies on.
GeneralData algemeen(const QString &straat, const QString &postcode, const QString &plaats,
                     const QString &bedrijf)
{
    GeneralDataChanges c;
    c.inspectionAddressStreet = straat;
    c.inspectionAddressPostalCode = postcode;
    c.inspectionAddressCity = plaats;
    c.inspectorCompany = bedrijf;
    return GeneralData(1).copyWith(c);
}

// The type selects the template and the text is what gets filled in. The title merely tells the
// templates apart.
ReportTemplate sjabloon(const QString &type, const QString &tekst, const QString &titel = QString())
{
    ReportTemplateFields f;
    f.typeRapport = type;
    f.rapporttitel = titel;
    f.meldingGevaarlijkeSituatie = tekst;
    return ReportTemplate(f);
}

InspectionDetail details(const QString &type)
{
    InspectionDetailChanges c;
    c.typeRapport = type;
    return InspectionDetail(1).copyWith(c);
}

} // namespace

TEST(MeldingTekstTest, ValuesComeFromTheGeneralData)
{
    // The date is passed in, which keeps the result independent of the day the test runs. Day and
    // month are padded to two digits.
    const QDate dag(2025, 3, 5);
    const MeldingWaarden w = meldingWaarden(algemeen(" Kerkstraat 2", "1234 ab ", " Gouda", "Keur BV"), dag);
    EXPECT_EQ(w.datum, "05-03-2025");
    EXPECT_EQ(w.adres, " Kerkstraat 2") << "the street as stored";
    // "1234 ab " and " Gouda" lose their stray spaces and are joined by one, whereas the street
    // above keeps its leading space. The lower-case postcode is not altered.
    EXPECT_EQ(w.plaats, "1234 ab Gouda");
    EXPECT_EQ(w.bedrijf, "Keur BV");
    // Without general data the date is still filled, because it does not come from the record.
    const MeldingWaarden leeg = meldingWaarden(std::nullopt, dag);
    EXPECT_EQ(leeg.datum, "05-03-2025");
    EXPECT_TRUE(leeg.adres.isEmpty() && leeg.plaats.isEmpty() && leeg.bedrijf.isEmpty());
}

TEST(MeldingTekstTest, TemplateTexts)
{
    const MeldingWaarden w{"05-03-2025", "Kerkstraat 2", "1234 AB Gouda", "Keur BV"};
    // Two templates share the type NEN 3140, so list order matters: the one titled B is expected
    // and C is never reached.
    const std::vector<ReportTemplate> templates = {
        sjabloon("NEN 1010", "Eerste [INSPECTIE ADRES]", "A"),
        sjabloon("NEN 3140",
                 "[HUIDIGE DATUM] [INSPECTIE ADRES] [INSPECTIE PLAATS] [INSPECTIE BEDRIJF] / "
                 "[HUIDIGE DATUM] [INSPECTIE ADRES] [INSPECTIE PLAATS] [INSPECTIE BEDRIJF] [ANDERS]",
                 "B"),
        sjabloon("NEN 3140", "Tweede van dit type", "C"),
        sjabloon("Leeg", "", "D"),
    };
    struct Case
    {
        const char *name;
        std::optional<InspectionDetail> details;
        QString verwacht;
    };
    // The report type must match to the letter, so "nen 3140" finds nothing. No match, no details
    // and a matching template with an empty text give the same empty result, so a caller cannot
    // tell them apart by the text.
    const std::vector<Case> cases = {
        {"every tag, twice; unknown tags stay", details("NEN 3140"),
         "05-03-2025 Kerkstraat 2 1234 AB Gouda Keur BV / 05-03-2025 Kerkstraat 2 1234 AB Gouda Keur BV "
         "[ANDERS]"},
        {"the first of the type", details("NEN 1010"), "Eerste Kerkstraat 2"},
        {"exact match only", details("nen 3140"), ""},
        {"empty report type", details(""), ""},
        {"no details", std::nullopt, ""},
        {"a template with an empty text", details("Leeg"), ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(meldingTemplateTekst(templates, k.details, w), k.verwacht);
    }
}

TEST(MeldingTekstTest, TheScreensBuiltInText)
{
    // Begins with a space because it follows either "inspecteur" or the address directly.
    const QString midden =
        " de onderstaande gevaarlijke situatie geconstateerd.\n\nDe contactpersoon neemt ter "
        "kennisgeving aan en is verantwoordelijke voor opvolging van de bovengenoemde gevaarlijke "
        "situatie zodat de situatie wordt opgelost.";
    // The closing paragraph, blank line included, appears only when a company is known. The name
    // in it must equal the company used in the cases below.
    const QString mail =
        "\n\nMail direct naar Keur BV t.a.v. de inspectieverantwoordelijke en naar de contactpersoon.";
    struct Case
    {
        const char *name;
        MeldingWaarden w;
        QString verwacht;
    };
    // The location phrase depends on the street alone: the second case has a place but no street,
    // and the phrase is left out entirely.
    const std::vector<Case> cases = {
        {"address and company",
         {"05-03-2025", "Kerkstraat 2", "1234 AB Gouda", "Keur BV"},
         "Op d.d. 05-03-2025 heeft onze inspecteur op de locatie Kerkstraat 2" + midden + mail},
        {"no address",
         {"05-03-2025", "", "1234 AB Gouda", "Keur BV"},
         "Op d.d. 05-03-2025 heeft onze inspecteur" + midden + mail},
        {"no company",
         {"05-03-2025", "Kerkstraat 2", "", ""},
         "Op d.d. 05-03-2025 heeft onze inspecteur op de locatie Kerkstraat 2" + midden},
        {"neither", {"05-03-2025", "", "", ""}, "Op d.d. 05-03-2025 heeft onze inspecteur" + midden},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(ingebouwdeMeldingTekst(k.w), k.verwacht);
    }
}

TEST(MeldingTekstTest, TheInspectorIsOneSignatory)
{
    struct Case
    {
        const char *name;
        QString naam1, sig1, naam2, sig2;
        QString naam, sig;
    };
    // Signatory 1 is chosen as soon as either the name or the signature is filled, otherwise
    // signatory 2. Name and signature are always taken from the same person: with "Anna" and only
    // S2 the signature stays empty, and with S1 alone the name stays empty although Bert is
    // complete.
    const std::vector<Case> cases = {
        {"signatory 1", "Anna", "S1", "Bert", "S2", "Anna", "S1"},
        {"only signatory 2", "", "", "Bert", "S2", "Bert", "S2"},
        {"name 1 with only signature 2: never Bert's signature under Anna", "Anna", "", "", "S2", "Anna", ""},
        {"signature 1 alone", "", "S1", "Bert", "S2", "", "S1"},
        {"name 2 alone", "", "", "Bert", "", "Bert", ""},
        {"empty", "", "", "", "", "", ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Created anew for each case, so no name or signature carries over from the previous one.
        FinalAssessmentChanges c;
        c.naam1 = k.naam1;
        c.handtekening1 = k.sig1;
        c.naam2 = k.naam2;
        c.handtekening2 = k.sig2;
        const MeldingInspecteur i =
            meldingInspecteur(FinalAssessment(1).copyWith(std::nullopt, std::nullopt, c));
        EXPECT_EQ(i.naam, k.naam);
        EXPECT_EQ(i.handtekening, k.sig);
    }
    // A missing assessment gives an empty inspector, the same result as an assessment with four
    // empty fields.
    const MeldingInspecteur geen = meldingInspecteur(std::nullopt);
    EXPECT_TRUE(geen.naam.isEmpty() && geen.handtekening.isEmpty());
}
