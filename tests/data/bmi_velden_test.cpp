/*
 * Pins the field definition tables of the fire-alarm forms: list sizes, unique keys, field
 * contents, print order and fixed texts. Two helpers feed the tests: one flattens the grouped data
 * fields into a single vector, the other looks a field up by its key. The tables are only read
 * here, so the tests share no changing state and do not depend on each other's order. A deliberate
 * change to a table has to be matched in the counts and literals below.
 */
#include "data/bmi_test_printers.h"
#include "data/bmi_velden.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Linear search that returns the first match, or nullptr when the key is absent. The pointer
// refers into the caller's vector, which must outlive it and must not be resized in the meantime.
const BmiVeld *zoek(const std::vector<BmiVeld> &velden, const QString &sleutel)
{
    for (const BmiVeld &v : velden) {
        if (v.sleutel == sleutel)
            return &v;
    }
    return nullptr;
}

// Copies the fields out of the groups in group order. Each call builds a new vector, so a caller
// that keeps pointers into the result must store it in a variable first.
std::vector<BmiVeld> alleGegevensVelden()
{
    std::vector<BmiVeld> velden;
    for (const BmiVeldGroep &g : bmiVeldGroepen())
        velden.insert(velden.end(), g.velden.begin(), g.velden.end());
    return velden;
}

} // namespace

TEST(BmiVeldenTest, ListsHaveTheirFixedSizes)
{
    // ASSERT instead of EXPECT, because the loop below indexes groups 0 to 12 and would read past
    // the end of a shorter list.
    ASSERT_EQ(bmiVeldGroepen().size(), 13u);
    EXPECT_EQ(alleGegevensVelden().size(), 48u);
    EXPECT_EQ(bmiBerekeningVelden().size(), 5u);
    EXPECT_EQ(bmiRisicoklasseVelden().size(), 5u);
    EXPECT_EQ(bmiMeetmiddelVelden().size(), 3u);
    EXPECT_EQ(bmiVoedingVelden().size(), 23u);
    EXPECT_EQ(bmiStandaardGebruiksfuncties().size(), 12);

    // Sizes in group order. They add up to the 48 above, so moving a field to another group keeps
    // that total but fails here.
    const std::vector<size_t> groottes{3, 4, 5, 4, 3, 6, 3, 3, 3, 3, 4, 4, 3};
    for (size_t i = 0; i < groottes.size(); ++i)
        EXPECT_EQ(bmiVeldGroepen()[i].velden.size(), groottes[i]) << "group " << i;
}

TEST(BmiVeldenTest, KeysStoredInVeldenAreUnique)
{
    std::vector<BmiVeld> velden = alleGegevensVelden();
    // Loops over addresses to avoid copying the lists, which works because the accessors return
    // references to vectors of the same type.
    for (const auto *lijst : {&bmiBerekeningVelden(), &bmiRisicoklasseVelden(), &bmiMeetmiddelVelden()})
        velden.insert(velden.end(), lijst->begin(), lijst->end());
    velden.push_back(bmiLusstromenVeld());

    QSet<QString> sleutels;
    for (const BmiVeld &v : velden)
        sleutels.insert(v.sleutel);
    // 48 + 5 + 5 + 3 + 1 = 62. The vector keeps duplicates and the set drops them, so two fields
    // sharing a key would still give 62 here but 61 on the next check.
    EXPECT_EQ(velden.size(), 62u);
    EXPECT_EQ(sleutels.size(), 62);

    // The power-supply keys get a set of their own: they must differ from each other, while
    // overlap with the 62 keys above is allowed.
    QSet<QString> voeding;
    for (const BmiVeld &v : bmiVoedingVelden())
        voeding.insert(v.sleutel);
    EXPECT_EQ(voeding.size(), 23);
}

TEST(BmiVeldenTest, DataFieldsHaveNoOptionsOrUnits)
{
    for (const BmiVeld &v : alleGegevensVelden()) {
        EXPECT_TRUE(v.opties.isEmpty()) << v.sleutel.toStdString();
        EXPECT_TRUE(v.eenheid.isEmpty()) << v.sleutel.toStdString();
    }
}

TEST(BmiVeldenTest, FieldsMatchTheirDefinitions)
{
    const QStringList janeenvt{"Ja", "Nee", "N.v.t."};
    struct Geval
    {
        const std::vector<BmiVeld> *lijst;
        QString sleutel;
        QString label;
        BmiVeldType type;
        QStringList opties;
        QString eenheid;
    };
    // Must stay a named local: the rows below store its address, and a temporary would leave them
    // dangling.
    const std::vector<BmiVeld> gegevens = alleGegevensVelden();
    const std::vector<Geval> gevallen{
        {&gegevens, "datum_opgesteld", "Datum opgesteld", BmiVeldType::date, {}, ""},
        {&gegevens, "eisend_verzekeraar", "Verzekeraar", BmiVeldType::check, {}, ""},
        {&gegevens, "projectie_documentnummers", "Document nummer(s)", BmiVeldType::multiline, {}, ""},
        {&gegevens, "installateur_postcode_plaats", "Postcode/ plaats", BmiVeldType::text, {}, ""},
        {&gegevens, "installateur_nvt", "N.v.t.", BmiVeldType::check, {}, ""},
        {&gegevens, "doormelding_storing_meldcode", "Meldcode", BmiVeldType::text, {}, ""},
        {&bmiBerekeningVelden(),
         "contract_uren",
         "Onderhoudscontract tijd (responstijd)",
         BmiVeldType::choice,
         {"8", "12", "24"},
         ""},
        {&bmiBerekeningVelden(),
         "melduren_buiten_werking",
         "Mh = Aantal melduren buiten werking",
         BmiVeldType::text,
         {},
         "uur"},
        {&bmiRisicoklasseVelden(),
         "risico_2010_intern",
         "NEN 2535+C1:2010 / NEN 2535:2017 - Intern",
         BmiVeldType::choice,
         {"B", "D", "E", "n.v.t."},
         ""},
        {&bmiRisicoklasseVelden(),
         "risico_onbekend",
         "Risicoklasse-indeling onbekend",
         BmiVeldType::check,
         {},
         ""},
        {&bmiMeetmiddelVelden(), "meetmiddel_merk", "Merk/ model", BmiVeldType::text, {}, ""},
        {&bmiVoedingVelden(), "accu_vervangen", "Accu vervangen", BmiVeldType::choice, {"Ja", "Nee"}, ""},
        {&bmiVoedingVelden(), "accu_type", "Type accu", BmiVeldType::text, {}, "Ah"},
        {&bmiVoedingVelden(), "t0", "Tijdstip meting T0", BmiVeldType::text, {}, "hr"},
        {&bmiVoedingVelden(), "ruststroom_display", "Ruststroom met displayverlichting", BmiVeldType::choice,
         janeenvt, ""},
    };
    for (const Geval &g : gevallen) {
        const BmiVeld *v = zoek(*g.lijst, g.sleutel);
        // Stops the test on an unknown key, since the next line dereferences the pointer.
        ASSERT_NE(v, nullptr) << g.sleutel.toStdString();
        // Compares the whole field at once. The extra parentheses keep the macro from splitting
        // the braced initializer at its commas.
        EXPECT_EQ(*v, (BmiVeld{g.sleutel, g.label, g.type, g.opties, g.eenheid}));
    }

    const BmiVeld &gebruik = bmiBerekeningVelden().front();
    EXPECT_EQ(gebruik.sleutel, "gebruiksfunctie");
    EXPECT_EQ(gebruik.opties, bmiStandaardGebruiksfuncties());
    EXPECT_EQ(bmiStandaardGebruiksfuncties().last(),
              "Overige gebruiksfunctie en bouwwerken geen gebouw zijnde");

    EXPECT_EQ(bmiLusstromenVeld(),
              (BmiVeld{"lusstromen", "Lusstromen zijn gemeten/ gecontroleerd (via BMC) en in orde bevonden",
                       BmiVeldType::choice, janeenvt, ""}));
    EXPECT_EQ(bmiVeldGroepen()[1].titel, "Brandmeld- onderhoudsbedrijf");
    EXPECT_EQ(bmiVeldGroepen()[12].titel, "Doormelding Storingen");
}

TEST(BmiVeldenTest, PowerSupplyFieldsKeepTheirPrintOrder)
{
    QStringList sleutels;
    for (const BmiVeld &v : bmiVoedingVelden())
        sleutels << v.sleutel;
    EXPECT_EQ(sleutels.first(), "naam");
    EXPECT_EQ(sleutels.last(), "contract_accucapaciteit");
    EXPECT_LT(sleutels.indexOf("eindgroep_apart"), sleutels.indexOf("eindgroep_markering"));
    EXPECT_LT(sleutels.indexOf("min_cap_24"), sleutels.indexOf("min_cap_12"));
}

TEST(BmiVeldenTest, FreeListsAndTypeNames)
{
    EXPECT_EQ(bmiRestpuntenLijst().sleutel, "bmi_restpunten");
    EXPECT_EQ(bmiAdviesLijst().titel, "Opmerkingen/ advies voor de beheerder/ gebruiker");
    EXPECT_EQ(oaiRestpuntenLijst().titel, "Restpunten Ontruimingsinstallatie type B");
    EXPECT_EQ(oaiAdviesLijst().toelichting,
              "Informatief of eventuele adviezen voor de beheerder/ gebruiker.");
    EXPECT_TRUE(bmiRestpuntenLijst().toelichting.endsWith("de veiligheid negatief beïnvloeden."));

    EXPECT_EQ(bmiVeldTypeNaam(BmiVeldType::text), "BmiVeldType.text");
    EXPECT_EQ(bmiVeldTypeNaam(BmiVeldType::choice), "BmiVeldType.choice");
    // Fixes the underlying number as well as the name, so reordering the enumerators cannot
    // silently shift it.
    EXPECT_EQ(static_cast<int>(BmiVeldType::check), 3);
}
