/*
 * Pins the built-in requirement sections to their expected content: how requirements fall into
 * groups, the headings, a choice of full texts and the keys of annexes C and D. The tests read the
 * shared section objects and leave them unchanged; the grouping test builds a small section of its
 * own because it has to alter one. Two helpers carry most checks: one reduces a section to its
 * group sizes, the other finds a requirement by its key.
 */
#include "data/bmi_eisen.h"
#include "data/bmi_test_printers.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Keeps the sizes in group order, so one comparison checks both how many groups there are and
// where each begins. Sizes 1, 5, 1 mean requirement 0 alone, 1 to 5 together and 6 alone.
std::vector<size_t> groepGroottes(const BmiEisenSectie &sectie)
{
    std::vector<size_t> groottes;
    for (const auto &groep : bmiEisGroepen(sectie))
        groottes.push_back(groep.size());
    return groottes;
}

// Compares keys exactly and throws when none matches, so a mistyped key fails the test with its
// name. The reference points into the section passed in, which must outlive it.
const BmiEis &eis(const BmiEisenSectie &sectie, const QString &sleutel)
{
    for (const BmiEis &e : sectie.eisen) {
        if (e.sleutel == sleutel)
            return e;
    }
    throw std::runtime_error("missing requirement " + sleutel.toStdString());
}

} // namespace

TEST(BmiEisenTest, SectionsGroupAsExpected)
{
    using G = std::vector<size_t>;
    // The sizes add up to the number of requirements in the section: 1 + 5 + 1 + 1 + 1 + 3 and
    // eight times 1 make 20, the total that RequirementTexts expects.
    EXPECT_EQ(groepGroottes(bmiASectie()), (G{1, 5, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(groepGroottes(oaiASectie()), (G{5, 1, 3, 3, 1, 1, 1, 1, 3, 1, 1}));
    EXPECT_EQ(groepGroottes(bijlageASectie()), (G{1, 2, 1, 1, 1, 1, 1, 1, 1, 1}));
    // Round brackets matter here: G(5, 1) is five groups of size 1, while G{5, 1} would be two
    // groups of sizes 5 and 1.
    EXPECT_EQ(groepGroottes(bmiBSectie()), G(5, 1));
    EXPECT_EQ(groepGroottes(oaiBSectie()), G(3, 1));
    EXPECT_EQ(groepGroottes(bijlageC()), G(14, 1));
    EXPECT_EQ(groepGroottes(bijlageD()), G(14, 1));
}

TEST(BmiEisenTest, GroupingMergesOnlyNeighbours)
{
    // The subjects run A, B, A, A. The first A stays apart because B lies between, and the last
    // two merge, which gives 1, 1, 2.
    BmiEisenSectie s{"x", "T", "", "Eis", {{"a", "A"}, {"b", "B"}, {"c", "A"}, {"d", "A"}}, true};
    EXPECT_EQ(groepGroottes(s), (std::vector<size_t>{1, 1, 2}));
    // With grouping off, even the equal neighbours c and d stay separate.
    s.groeperen = false;
    EXPECT_EQ(groepGroottes(s), (std::vector<size_t>{1, 1, 1, 1}));
    // A section without requirements gives no groups at all, not one empty group.
    s.eisen.clear();
    EXPECT_TRUE(bmiEisGroepen(s).empty());
}

TEST(BmiEisenTest, SectionHeadings)
{
    struct Geval
    {
        const BmiEisenSectie *sectie;
        QString sleutel, titel, subtitel, kolom;
        bool groeperen;
    };
    // An empty third text means a section without a subtitle. The two annexes C and D share a
    // title and differ in their column heading, and they are the ones with grouping off.
    const std::vector<Geval> gevallen{
        {&bmiASectie(), "bmi_a", "2.1 Bevindingen brandmeldinstallatie deel A",
         "Onderhoud, controle en beproeving", "Eis", true},
        {&bmiBSectie(), "bmi_b", "2.1 Bevindingen brandmeldinstallatie deel B",
         "Controle, beproeving en verandering bouwkundig", "Eis", true},
        {&oaiASectie(), "oai_a", "2.2 Bevindingen Ontruimingsinstallatie type B deel A", "", "Eis", true},
        {&oaiBSectie(), "oai_b", "2.2 Bevindingen Ontruimingsinstallatie type B deel B", "", "Eis", true},
        {&bijlageASectie(), "bijlage_a", "Brandmeld- ontruimingsalarminstallatie", "Prestatie-eisen", "Eis",
         true},
        {&bijlageC(), "bijlage_c", "Sturingen vanuit brandmeldinstallatie", "",
         "Stuursignaal tot en met uitgaande contact brandmeldinstallatie voldoet?", false},
        {&bijlageD(), "bijlage_d", "Sturingen vanuit brandmeldinstallatie", "",
         "Activering en effect gestuurde voorzieningen voldoet?", false},
    };
    for (const Geval &g : gevallen) {
        EXPECT_EQ(g.sectie->sleutel, g.sleutel);
        EXPECT_EQ(g.sectie->titel, g.titel);
        EXPECT_EQ(g.sectie->subtitel, g.subtitel);
        EXPECT_EQ(g.sectie->kolom, g.kolom);
        EXPECT_EQ(g.sectie->groeperen, g.groeperen);
    }
}

TEST(BmiEisenTest, RequirementTexts)
{
    // Comparing the whole record also covers the empty norm and the flag, which a check of the
    // text alone would miss.
    EXPECT_EQ(eis(bmiASectie(), "bmi_a_dienst"),
              (BmiEis{"bmi_a_dienst", "Eisen aan de dienst", "",
                      "Kan het onderhoud BMI worden uitgevoerd volgens de (administratieve) eisen conform "
                      "CCV-certificatieschema.",
                      false}));
    EXPECT_EQ(
        eis(bmiASectie(), "bmi_a_energievoorziening").eis,
        "Aansluitpunten, teksten en signaleringen zijn in goede staat en functioneren adequaat.\n"
        "Van de energievoorziening zijn de spanning, laadspanning en de totale stroomafname bij rust en "
        "brandalarm (met de noodstroomvoorziening als voeding) gemeten en voldoen, ook in relatie tot het "
        "onderhoudscontract.\n(Bijlage B; meetgegevens invullen)");
    EXPECT_EQ(eis(oaiASectie(), "oai_a_doormelding_storing").norm, "NEN 2654-2 par. 6.3.5/ 7.3.5");
    EXPECT_EQ(eis(bmiBSectie(), "bmi_b_panelen"),
              (BmiEis{"bmi_b_panelen", "Brandweer- en nevenpanelen", "NEN 2654-1 par. 6.3.11.2",
                      "De projectie voldoet?", false}));
    EXPECT_EQ(eis(bijlageASectie(), "a_klemmenkasten").eis,
              "Zijn vast opgesteld, toegankelijk, goed gemerkt en zijn voorzien van tekst: \"BMI\". "
              "Aansluitschema is aanwezig.");
    EXPECT_EQ(eis(bijlageASectie(), "a_plattegrond").eis,
              "Controleer indien geëist de aanwezigheid en plaats.");

    // The flag is false throughout these five sections; the "Overige, te weten:" entries of
    // annexes C and D, checked in the next test, have it set.
    for (const BmiEisenSectie *s :
         {&bmiASectie(), &bmiBSectie(), &oaiASectie(), &oaiBSectie(), &bijlageASectie()}) {
        for (const BmiEis &e : s->eisen)
            EXPECT_FALSE(e.metOmschrijving) << e.sleutel.toStdString();
    }
    EXPECT_EQ(bmiASectie().eisen.size(), 20u);
    EXPECT_EQ(oaiASectie().eisen.size(), 21u);
    EXPECT_EQ(bijlageASectie().eisen.size(), 11u);
}

TEST(BmiEisenTest, AnnexesCAndDHaveTheirOwnKeys)
{
    // The sizes are asserted first because the checks below index up to 13, which a shorter list
    // would not hold.
    ASSERT_EQ(bijlageC().eisen.size(), 14u);
    ASSERT_EQ(bijlageD().eisen.size(), 14u);
    EXPECT_EQ(bijlageC().eisen.front(),
              (BmiEis{"c_doormelding_brand", "Doormelding brandmeldingen", "8.4", "", false}));
    EXPECT_EQ(bijlageD().eisen[2],
              (BmiEis{"d_oai_geintegreerd", "Ontruimingsalarminstallatie B (geïntegreerde installaties)",
                      "8.6", "", false}));
    EXPECT_EQ(bijlageC().eisen[11].sleutel, "c_flitslicht");
    EXPECT_EQ(bijlageD().eisen[13], (BmiEis{"d_overige_2", "Overige, te weten:", "8.6", "", true}));
    EXPECT_EQ(bijlageC().eisen[12], (BmiEis{"c_overige_1", "Overige, te weten:", "8.6", "", true}));

    // One set takes the keys of both annexes. Inserting a duplicate leaves a set as it is, so 14 +
    // 14 keys reach 28 only if none repeats within an annex or between the two.
    QSet<QString> sleutels;
    for (const BmiEis &e : bijlageC().eisen) {
        EXPECT_TRUE(e.sleutel.startsWith("c_"));
        sleutels.insert(e.sleutel);
    }
    for (const BmiEis &e : bijlageD().eisen) {
        EXPECT_TRUE(e.sleutel.startsWith("d_"));
        sleutels.insert(e.sleutel);
    }
    EXPECT_EQ(sleutels.size(), 28);
}
