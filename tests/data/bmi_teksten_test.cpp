/*
 * Checks how a user's own texts take the place of the built-in ones. Most tests build a BmiTeksten
 * from a map of overrides by key and compare it with an empty one, or with the built-in fields,
 * sections and lists, which must come back unchanged where no override applies. An override
 * replaces wording only: keys, types, units and flags stay as they are. In a section it also
 * cannot fill a part that is empty by default.
 */
#include "data/bmi_eisen.h"
#include "data/bmi_teksten.h"
#include "data/bmi_test_printers.h"
#include "data/bmi_velden.h"

#include <functional>
#include <gtest/gtest.h>

TEST(BmiTekstenTest, OverridesWinWhereTheyHoldText)
{
    // The cases are a plain text, one with spaces around it, one of white space only, an empty one
    // and one for a key that the register does not have.
    const BmiTeksten teksten(QMap<QString, QString>{
        {"tekst.rapport_titel", "Onderhoudsrapport"},
        {"label.optie_ja", "  Ja hoor "},
        {"label.optie_nee", " \n \t"},
        {"label.optie_nvt", ""},
        {"label.bestaat_niet", "Eigen tekst"},
    });
    EXPECT_EQ(teksten.t("tekst.rapport_titel"), "Onderhoudsrapport");
    EXPECT_EQ(teksten.bmiRapportTitel(), "Onderhoudsrapport");
    EXPECT_EQ(teksten.label("optie_ja"), "  Ja hoor "); // returned untrimmed
    EXPECT_EQ(teksten.label("optie_nee"), "NEE");       // blank counts as absent
    EXPECT_EQ(teksten.label("optie_nvt"), "NVT");
    // An override counts even when its key has no built-in default.
    EXPECT_EQ(teksten.label("bestaat_niet"), "Eigen tekst");
    EXPECT_EQ(teksten.t("tekst.rapport_subtitel"), "Brandmeld- ontruimingsalarminstallatie (B)");
    EXPECT_EQ(teksten.t("label.ook_niet"), "label.ook_niet"); // no override, no default: the key
    // The fallback to the key belongs to BmiTeksten; the plain lookup gives an empty text for the
    // same key.
    EXPECT_EQ(bmiStandaardTekst("label.ook_niet"), QString());
    // The two blank overrides are passed over when a text is read but stay in the map, so all five
    // are counted.
    EXPECT_EQ(teksten.overrides().size(), 5);

    const BmiTeksten leeg;
    EXPECT_EQ(leeg.label("tab_bmi"), "2.1 BMI");
    EXPECT_EQ(leeg.t("tekst.bmi_oordeel_titel"), "3.1 Oordeel brandmeldinstallatie");
    EXPECT_EQ(leeg.label("kolom_opmerking_nee"), "Opmerking\n(bij nee altijd invullen)");
}

TEST(BmiTekstenTest, NamedTextsReadTheirKeys)
{
    using Getter = std::function<QString(const BmiTeksten &)>;
    // Pairs each getter with its key, written without the "tekst." prefix that is added below. The
    // getters are member function pointers, which std::function calls on the object it is given.
    const std::vector<std::pair<QString, Getter>> gevallen{
        {"rapport_titel", &BmiTeksten::bmiRapportTitel},
        {"rapport_subtitel", &BmiTeksten::bmiRapportSubtitel},
        {"gegevens_titel", &BmiTeksten::bmiGegevensTitel},
        {"bmi_verklaring_opsteller", &BmiTeksten::bmiVerklaringOpsteller},
        {"bmi_oordeel_titel", &BmiTeksten::bmiOordeelTitel},
        {"bmi_oordeel_verklaring", &BmiTeksten::bmiOordeelVerklaring},
        {"bmi_oordeel_toelichting", &BmiTeksten::bmiOordeelToelichting},
        {"bmi_oordeel_nominaal", &BmiTeksten::bmiOordeelNominaal},
        {"oai_verklaring_opsteller", &BmiTeksten::oaiVerklaringOpsteller},
        {"oai_oordeel_titel", &BmiTeksten::oaiOordeelTitel},
        {"oai_oordeel_verklaring", &BmiTeksten::oaiOordeelVerklaring},
        {"oai_oordeel_toelichting", &BmiTeksten::oaiOordeelToelichting},
        {"bijlage_a_titel", &BmiTeksten::bijlageATitel},
        {"bijlage_a_opmerking", &BmiTeksten::bijlageAOpmerking},
        {"bijlage_b_titel", &BmiTeksten::bijlageBTitel},
        {"bijlage_b_tijd", &BmiTeksten::bijlageBTijdHint},
        {"berekeningen_titel", &BmiTeksten::bmiBerekeningenTitel},
        {"beschikbaarheid_formule", &BmiTeksten::bmiBeschikbaarheidFormule},
        {"beschikbaarheid_toelichting", &BmiTeksten::bmiBeschikbaarheidToelichting},
        {"meldingen_toelichting", &BmiTeksten::bmiMeldingenToelichting},
        {"bijlage_c_titel", &BmiTeksten::bijlageCTitel},
        {"bijlage_c_toelichting_titel", &BmiTeksten::bijlageCToelichtingTitel},
        {"bijlage_c_toelichting", &BmiTeksten::bijlageCToelichting},
        {"bijlage_d_titel", &BmiTeksten::bijlageDTitel},
        {"bijlage_d_voetnoot", &BmiTeksten::bijlageDVoetnoot},
        {"bijlage_d_toelichting_titel", &BmiTeksten::bijlageDToelichtingTitel},
        {"bijlage_d_meldingsplicht", &BmiTeksten::bijlageDMeldingsplicht},
        {"bijlage_e_titel", &BmiTeksten::bijlageETitel},
        {"fotos_titel", &BmiTeksten::bmiFotosTitel},
    };
    QMap<QString, QString> overrides;
    // Each override carries its own name, so a getter that reads another getter's key returns the
    // wrong name and fails.
    for (const auto &geval : gevallen)
        overrides.insert("tekst." + geval.first, "eigen " + geval.first);
    const BmiTeksten eigen(overrides);
    const BmiTeksten leeg;
    for (const auto &[naam, getter] : gevallen) {
        EXPECT_EQ(getter(eigen), "eigen " + naam);
        // With no overrides the getter has to give the register's default. A key missing there
        // would show as a difference, because BmiTeksten falls back to the key and the plain
        // lookup to an empty text.
        EXPECT_EQ(getter(leeg), bmiStandaardTekst("tekst." + naam));
        EXPECT_FALSE(getter(leeg).isEmpty()) << naam.toStdString();
    }
}

TEST(BmiTekstenTest, BlocksAndAnnexOverview)
{
    // Only the title of block 2 is replaced, not its text, to show that the two halves of a block
    // are looked up separately.
    const BmiTeksten teksten(QMap<QString, QString>{{"blok.2.titel", "Blok twee"}, {"bijlagen.1", "B"}});
    const auto blokken = teksten.bmiBlokToelichtingen();
    ASSERT_EQ(blokken.size(), 5u);
    EXPECT_EQ(blokken[0].first, "Blok 1 - Gegevens");
    EXPECT_TRUE(blokken[0].second.startsWith("Het blok 'gegevens' bevat algemene informatie"));
    EXPECT_EQ(blokken[2].first, "Blok twee");
    EXPECT_EQ(blokken[2].second, bmiStandaardTekst("blok.2.tekst"));
    // The list follows the index in the keys: the override of bijlagen.1 lands in second place and
    // the other four entries keep their defaults.
    EXPECT_EQ(teksten.bmiBijlagenOverzicht(),
              (QStringList{"Bijlage A Informatie over realisatie prestatie-eisen en beheer BMI", "B",
                           "Bijlage C Bevindingen ten aanzien van sturingen",
                           "Bijlage D Bevindingen ten aanzien van gestuurde voorzieningen",
                           "Bijlage E Accucapaciteit en vervanging betreffende draadloze componenten"}));
}

TEST(BmiTekstenTest, LocalisedFieldsKeepKeysTypesAndUnits)
{
    const BmiTeksten leeg;
    // Without overrides the fields must equal the built-in ones in full, not only in their labels.
    EXPECT_EQ(leeg.bmiGegevensGroepen(), bmiVeldGroepen());
    EXPECT_EQ(leeg.bmiBerekeningInvoer(), bmiBerekeningVelden());
    EXPECT_EQ(leeg.bijlageARisicoklassen(), bmiRisicoklasseVelden());
    EXPECT_EQ(leeg.bijlageBMeetmiddel(), bmiMeetmiddelVelden());
    EXPECT_EQ(leeg.bijlageBVoedingVelden(), bmiVoedingVelden());
    EXPECT_EQ(leeg.bijlageBLusstromen(), bmiLusstromenVeld());

    // The entry veld.naam is there to be ignored: the fields of the power supply read the prefix
    // "voeding", so the first of them keeps its built-in label below.
    const BmiTeksten teksten(QMap<QString, QString>{
        {"groep.3", "Centrale"},
        {"veld.bmc_merk", "Merk"},
        {"veld.naam", "niet van de voeding"},
        {"voeding.accu_type", "Accutype"},
        {"veld.risico_onbekend", "Onbekend"},
        {"veld.lusstromen", "Lussen"},
    });
    const auto groepen = teksten.bmiGegevensGroepen();
    ASSERT_EQ(groepen.size(), 13u);
    EXPECT_EQ(groepen[3].titel, "Centrale");
    // Only the label differs from the built-in field; key, type, options and unit are carried
    // over.
    EXPECT_EQ(groepen[3].velden[1], (BmiVeld{"bmc_merk", "Merk", BmiVeldType::text, {}, ""}));
    // A group without overrides stays equal to the built-in one, even next to a group that was
    // changed.
    EXPECT_EQ(groepen[4], bmiVeldGroepen()[4]);

    const auto voeding = teksten.bijlageBVoedingVelden();
    EXPECT_EQ(voeding[0].label, "Nodenummer en/ of lokale voeding");
    // The unit "Ah" has to survive the new label.
    EXPECT_EQ(voeding[8], (BmiVeld{"accu_type", "Accutype", BmiVeldType::text, {}, "Ah"}));
    EXPECT_EQ(teksten.bijlageARisicoklassen()[4].label, "Onbekend");
    EXPECT_EQ(teksten.bijlageBLusstromen().label, "Lussen");
    EXPECT_EQ(teksten.bijlageBLusstromen().opties, (QStringList{"Ja", "Nee", "N.v.t."}));
}

TEST(BmiTekstenTest, UsageFunctionsComeFromTheirText)
{
    const BmiTeksten leeg;
    EXPECT_EQ(leeg.gebruiksfuncties(), bmiStandaardGebruiksfuncties());

    // The text holds one function per line. It splits into four pieces, of which the two empty
    // ones are dropped and " Winkelfunctie " loses its spaces, leaving two functions.
    const BmiTeksten teksten(
        QMap<QString, QString>{{"keuzes.gebruiksfuncties", "Kantoorfunctie\n\n Winkelfunctie \n"}});
    const QStringList verwacht{"Kantoorfunctie", "Winkelfunctie"};
    EXPECT_EQ(teksten.gebruiksfuncties(), verwacht);
    // Taken as a copy, so the field does not depend on how long the returned list lives.
    const BmiVeld gebruik = teksten.bmiBerekeningInvoer().front();
    EXPECT_EQ(gebruik.sleutel, "gebruiksfunctie");
    EXPECT_EQ(gebruik.opties, verwacht);
    // The new functions go to their own field only; this other choice field keeps its options.
    EXPECT_EQ(teksten.bmiBerekeningInvoer()[3].opties, (QStringList{"8", "12", "24"}));
}

TEST(BmiTekstenTest, LocalisedSectionsFollowTheirGroups)
{
    const BmiTeksten leeg;
    EXPECT_EQ(leeg.bmiDeelA(), bmiASectie());
    EXPECT_EQ(leeg.bmiDeelB(), bmiBSectie());
    EXPECT_EQ(leeg.oaiDeelA(), oaiASectie());
    EXPECT_EQ(leeg.oaiDeelB(), oaiBSectie());
    EXPECT_EQ(leeg.bijlageA(), bijlageASectie());
    EXPECT_EQ(leeg.bijlageC(), bijlageC());
    EXPECT_EQ(leeg.bijlageD(), bijlageD());

    // The entries that start with "genegeerd" must have no effect, each for the reason in its
    // text. They show that an override cannot fill a part that is empty by default, nor set the
    // subject from a later requirement of a group.
    const BmiTeksten teksten(QMap<QString, QString>{
        {"eis.bmi_a_doc_onderhoudsplan.onderwerp", "Documenten"},
        {"eis.bmi_a_doc_pve.onderwerp", "genegeerd: niet de eerste van de groep"},
        {"eis.bmi_a_doc_pve.eis", "PvE"},
        {"eis.bmi_a_dienst.norm", "genegeerd: ingebouwde norm is leeg"},
        {"eis.c_doormelding_brand.eis", "genegeerd: ingebouwde eis is leeg"},
        {"sectie.bmi_a.titel", "Deel A"},
        {"sectie.oai_a.subtitel", "genegeerd: geen ingebouwde subtitel"},
        {"eis.d_overige_1.onderwerp", "Anders:"},
    });
    const BmiEisenSectie a = teksten.bmiDeelA();
    EXPECT_EQ(a.titel, "Deel A");
    EXPECT_EQ(a.subtitel, "Onderhoud, controle en beproeving");
    ASSERT_EQ(a.eisen.size(), 20u);
    // Requirements 1 to 5 form one group. The override on the first of them reaches all five, so
    // their subjects stay equal and the group stays whole; the one set on bmi_a_doc_pve, at index
    // 2, is ignored.
    for (size_t i = 1; i <= 5; ++i)
        EXPECT_EQ(a.eisen[i].onderwerp, "Documenten") << i;
    // Unlike the subject, the eis text belongs to the requirement itself, so its override does
    // apply.
    EXPECT_EQ(a.eisen[2].eis, "PvE");
    EXPECT_EQ(a.eisen[0].norm, QString());
    EXPECT_EQ(a.eisen[0].onderwerp, "Eisen aan de dienst");
    EXPECT_EQ(teksten.oaiDeelA().subtitel, QString());
    EXPECT_EQ(teksten.bijlageC().eisen[0].eis, QString());

    const BmiEisenSectie d = teksten.bijlageD();
    EXPECT_EQ(d.eisen[12], (BmiEis{"d_overige_1", "Anders:", "8.6", "", true}));
    // Annex D does not group, so each requirement has its own subject. The last two share a
    // built-in subject, yet renaming the first leaves the second alone.
    EXPECT_EQ(d.eisen[13].onderwerp, "Overige, te weten:");
    EXPECT_FALSE(d.groeperen);
}

TEST(BmiTekstenTest, EqualOverriddenSubjectsOfNeighbouringGroupsMerge)
{
    // Grouping looks at the subjects after the overrides. The built-in groups at positions 4 and 5
    // have sizes 1 and 3; giving the second the subject of the first joins them into one group of
    // 4, and the 14 groups become 13.
    const BmiTeksten teksten(QMap<QString, QString>{{"eis.bmi_a_bmc_teksten.onderwerp", "Handbrandmelders"}});
    const auto groepen = bmiEisGroepen(teksten.bmiDeelA());
    ASSERT_EQ(groepen.size(), 13u);
    EXPECT_EQ(groepen[4].size(), 4u);
    EXPECT_EQ(groepen[4].front().sleutel, "bmi_a_handbrandmelders");
    EXPECT_EQ(groepen[4].back().sleutel, "bmi_a_bmc_meldingen");
}

TEST(BmiTekstenTest, LocalisedLists)
{
    const BmiTeksten teksten(QMap<QString, QString>{{"lijst.oai_advies.titel", "Advies OAI"}});
    // Only the title was replaced, so the explanation has to be the built-in one. The other three
    // lists, checked below, must not change.
    EXPECT_EQ(teksten.oaiAdvies(),
              (BmiLijstDef{"oai_advies", "Advies OAI",
                           "Informatief of eventuele adviezen voor de beheerder/ gebruiker."}));
    EXPECT_EQ(teksten.bmiAdvies(), bmiAdviesLijst());
    EXPECT_EQ(teksten.bmiRestpunten(), bmiRestpuntenLijst());
    EXPECT_EQ(teksten.oaiRestpunten(), oaiRestpuntenLijst());
}
