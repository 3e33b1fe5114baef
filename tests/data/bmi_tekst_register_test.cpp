/*
 * Checks the register of built-in texts: its groups, keys, defaults, editor labels and order, and
 * the hint that a text needs several lines. The tests reach a text in two ways. bmiStandaardTekst
 * gives the default for a key, or an empty text for an unknown one; zoek gives the definition
 * itself, so it can tell a missing key apart and also show the label. The register leaves out
 * texts that are empty by default, and several tests depend on that rule.
 */
#include "data/bmi_tekst_register.h"
#include "data/bmi_teksten.h"
#include "data/bmi_test_printers.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Goes through the groups in order and returns the first definition with exactly this key, or null
// when there is none. The pointer leads into the shared register, not to a copy, so it stays
// usable after the call.
const BmiTekstDef *zoek(const QString &sleutel)
{
    for (const BmiTekstGroep &g : bmiTekstRegister()) {
        for (const BmiTekstDef &def : g.teksten) {
            if (def.sleutel == sleutel)
                return &def;
        }
    }
    return nullptr;
}

} // namespace

TEST(BmiTekstRegisterTest, HoldsThirteenGroupsOf446UniqueKeys)
{
    // Title and number of texts for each group, in register order. The numbers add up to the 446
    // checked at the end, so adding a text means changing both its group's number and the total.
    const std::vector<std::pair<QString, size_t>> verwacht{
        {"Rapport en blokken", 18},
        {"Blok 1 - Gegevens", 62},
        {"2.1 Bevindingen BMI", 74},
        {"3.1 Oordeel BMI", 4},
        {"2.2 Bevindingen OAI", 66},
        {"3.2 Oordeel OAI", 3},
        {"Bijlage A - Prestatie-eisen en beheer", 39},
        {"Bijlage B - Meetresultaten energievoorziening", 29},
        {"Berekeningen", 37},
        {"Bijlage C - Sturingen", 33},
        {"Bijlage D - Gestuurde voorzieningen", 34},
        {"Bijlage E en foto's", 2},
        {"Labels, kolomkoppen en tabbladen", 45},
    };
    const auto &register_ = bmiTekstRegister();
    // The loop indexes the register by the positions of the expected list, so a register with
    // fewer groups has to stop the test here.
    ASSERT_EQ(register_.size(), verwacht.size());
    // The total counts definitions and the set counts distinct keys. A key that stood in two
    // groups would leave the total at 446 but the set at 445, which is why both are compared.
    size_t totaal = 0;
    QSet<QString> sleutels;
    for (size_t i = 0; i < verwacht.size(); ++i) {
        EXPECT_EQ(register_[i].titel, verwacht[i].first);
        EXPECT_EQ(register_[i].teksten.size(), verwacht[i].second) << register_[i].titel.toStdString();
        totaal += register_[i].teksten.size();
        for (const BmiTekstDef &def : register_[i].teksten) {
            sleutels.insert(def.sleutel);
            // An empty default could not be told from an unknown key, since bmiStandaardTekst
            // answers both with an empty text.
            EXPECT_FALSE(def.standaard.isEmpty()) << def.sleutel.toStdString();
        }
    }
    EXPECT_EQ(totaal, 446u);
    EXPECT_EQ(sleutels.size(), 446);
    EXPECT_EQ(&bmiTekstRegister(), &register_); // built once
}

TEST(BmiTekstRegisterTest, StandaardTekstReturnsEveryDefault)
{
    // Looks each key up again through the public function, so a definition hidden behind another
    // one with the same key but a different text would show here.
    for (const BmiTekstGroep &g : bmiTekstRegister()) {
        for (const BmiTekstDef &def : g.teksten)
            EXPECT_EQ(bmiStandaardTekst(def.sleutel), def.standaard) << def.sleutel.toStdString();
    }
    // An unknown key and an empty key both give an empty text and no error. QString compares null
    // and empty as equal, so either form passes.
    EXPECT_EQ(bmiStandaardTekst("label.bestaat_niet"), QString());
    EXPECT_EQ(bmiStandaardTekst(""), QString());
}

TEST(BmiTekstRegisterTest, DefaultsOfSampleKeys)
{
    // Samples from the different kinds of key. The index in a key counts from 0 and is a position,
    // not the number in the title: blok.0 is "Blok 1" and blok.4 is "Blok 3.2".
    const std::vector<std::pair<QString, QString>> gevallen{
        {"tekst.gegevens_titel", "1. Gegevens brandmeld- ontruimingsalarminstallatie"},
        {"tekst.rapport_subtitel", "Brandmeld- ontruimingsalarminstallatie (B)"},
        {"tekst.accu_formule", "Cx((t x Ir) + (0,5 x Ia))"},
        {"tekst.bijlage_d_titel", "Bijlage D - (Informatief) bevindingen over gestuurde voorzieningen"},
        {"tekst.fotos_titel", "Foto's"},
        // keys with an index placeholder
        {"blok.0.titel", "Blok 1 - Gegevens"},
        {"blok.4.titel", "Blok 3.2 - Oordeel ontruimingsalarminstallatie"},
        {"bijlagen.4", "Bijlage E Accucapaciteit en vervanging betreffende draadloze componenten"},
        {"groep.0", "Document"},
        {"groep.5", "Eisende partij(en)"},
        {"groep.12", "Doormelding Storingen"},
        // fields
        {"veld.opgesteld_door", "Opgesteld door onderhoudsdeskundige"},
        {"veld.risico_1996_extern", "NEN 2535:1996/A1:2002, 4.3 - Extern"},
        {"veld.lusstromen", "Lusstromen zijn gemeten/ gecontroleerd (via BMC) en in orde bevonden"},
        {"veld.aantal_handbrandmelders", "Aantal handbrandmelders"},
        {"voeding.naam", "Nodenummer en/ of lokale voeding"},
        {"voeding.min_cap_12", "Min. accucap. met DM-storing op basis van 12-uurs contract"},
        // sections and requirements
        {"sectie.bmi_a.titel", "2.1 Bevindingen brandmeldinstallatie deel A"},
        {"sectie.bijlage_a.subtitel", "Prestatie-eisen"},
        {"sectie.bijlage_d.kolom", "Activering en effect gestuurde voorzieningen voldoet?"},
        {"eis.bmi_a_doc_onderhoudsplan.onderwerp", "Beschikbare documenten BMI"},
        {"eis.bmi_a_doc_stuurfunctiematrix.eis", "Stuurfunctiematrix"},
        {"eis.oai_a_bediening_teksten.norm", "NEN 2654-2 par. 6.3.8/ 7.3.7"},
        {"eis.a_beschikbaarheid_bmi.onderwerp", "Systeembeschikbaarheid"},
        {"eis.a_klemmenkasten.eis",
         "Zijn vast opgesteld, toegankelijk, goed gemerkt en zijn voorzien van tekst: \"BMI\". "
         "Aansluitschema is aanwezig."},
        {"eis.c_overige_2.onderwerp", "Overige, te weten:"},
        {"eis.d_liften.onderwerp", "(Brandweer) Liften"},
        {"eis.d_doormelding_storing.norm", "8.5"},
        // lists, labels, choices
        {"lijst.bmi_restpunten.titel", "Restpunten brandmeldinstallatie"},
        {"lijst.oai_restpunten.toelichting",
         "Welke de werking van de ontruimingsinstallatie en daarmee de veiligheid negatief beïnvloeden."},
        {"label.kolom_paragraaf_c", "§ NEN 2535"},
        {"label.kolom_paragraaf_d", "§ NEN 2535**"},
        {"label.kolom_opmerking_nee", "Opmerking\n(bij nee altijd invullen)"},
        {"label.ber_sb_voldoet", "Voldoet (Sb > 99,7 %)"},
        {"label.tab_fotos", "Foto's"},
        {"keuzes.gebruiksfuncties",
         "Woonfunctie\nBijeenkomstfunctie\nBijeenkomstfunctie voor opvang van kinderen jonger dan 4 jaar\n"
         "Celfunctie\nGezondheidszorgfunctie\nIndustriefunctie\nKantoorfunctie\nLogiesfunctie\n"
         "Onderwijsfunctie\nSportfunctie\nWinkelfunctie\nOverige gebruiksfunctie en bouwwerken geen gebouw "
         "zijnde"},
    };
    for (const auto &[sleutel, standaard] : gevallen)
        EXPECT_EQ(bmiStandaardTekst(sleutel), standaard) << sleutel.toStdString();
}

TEST(BmiTekstRegisterTest, TextsThatDoNotExist)
{
    // These keys have to be absent from the register, so the check uses zoek: the empty answer of
    // bmiStandaardTekst would not show whether a definition exists. A new default text for one of
    // these parts would make its key appear and fail this test.
    for (const char *sleutel : {
             "sectie.oai_a.subtitel",               // section without subtitle
             "sectie.bijlage_c.subtitel",           //
             "eis.bmi_a_dienst.norm",               // empty norm
             "eis.a_deursturingen.norm",            //
             "eis.c_doormelding_brand.eis",         // empty requirement text
             "eis.bmi_a_doc_pve.onderwerp",         // not the first requirement of its group
             "eis.a_beschikbaarheid_oai.onderwerp", //
             "tekst.oai_oordeel_nominaal",          // no nominal-state text for the OAI
             "veld.naam",                           // power-supply fields use the prefix "voeding"
             "voeding.documentnummer",              //
         }) {
        EXPECT_EQ(zoek(sleutel), nullptr) << sleutel;
    }
}

TEST(BmiTekstRegisterTest, EditorLabelsAndOrder)
{
    // Some labels belong to a single text, others are shared by a kind of key, such as "Groep" or
    // "Veld". Labels of requirements start with the subject of their group: bmi_a_doc_pve is
    // labelled "Beschikbare documenten BMI · eis", although it has no subject text of its own in
    // the register.
    const std::vector<std::pair<QString, QString>> labels{
        {"tekst.rapport_titel", "Titel rapport"},
        {"tekst.bijlage_b_tijd", "Hint T0/T1"},
        {"label.blokken_toelichting", "Kop toelichting blokken (invulscherm)"},
        {"label.optie_ja", "Label"},
        {"blok.3.tekst", "Toelichting blok"},
        {"bijlagen.0", "Overzicht bijlagen"},
        {"groep.7", "Groep"},
        {"voeding.t1", "Veld"},
        {"sectie.bmi_b.kolom", "Kolomkop eis"},
        {"sectie.bmi_b.subtitel", "Subtitel"},
        {"eis.bmi_a_bmc_meldingen.norm", "Brandmeldcentrale · norm"},
        {"eis.bmi_a_doc_pve.eis", "Beschikbare documenten BMI · eis"},
        {"lijst.bmi_advies.toelichting", "Toelichting Opmerkingen/ advies voor de beheerder/ gebruiker"},
        {"lijst.oai_restpunten.titel", "Titel Restpunten Ontruimingsinstallatie type B"},
        {"keuzes.gebruiksfuncties", "Gebruiksfuncties (één per regel)"},
    };
    for (const auto &[sleutel, label] : labels) {
        const BmiTekstDef *def = zoek(sleutel);
        // Stops before the label is read through a null pointer when a key is missing.
        ASSERT_NE(def, nullptr) << sleutel.toStdString();
        EXPECT_EQ(def->label, label) << sleutel.toStdString();
    }

    const auto &r = bmiTekstRegister();
    // Collects the keys of one group in register order. The argument is a position from 0 to 12,
    // so group 2 is "2.1 Bevindingen BMI".
    auto sleutels = [&](size_t groep) {
        QStringList lijst;
        for (const BmiTekstDef &def : r[groep].teksten)
            lijst << def.sleutel;
        return lijst;
    };
    EXPECT_EQ(sleutels(0).mid(0, 5),
              (QStringList{"tekst.rapport_titel", "tekst.rapport_subtitel", "label.blokken_toelichting",
                           "blok.0.titel", "blok.0.tekst"}));
    EXPECT_EQ(sleutels(0).last(), "bijlagen.4");
    EXPECT_EQ(sleutels(1).mid(0, 3), (QStringList{"tekst.gegevens_titel", "groep.0", "veld.documentnummer"}));
    // A section starts with title, subtitle and column heading, followed by its requirements.
    // Parts without a text are skipped: bmi_a_dienst has no norm, and bmi_a_doc_pve contributes
    // only its eis because the subject stands with the first requirement of the group.
    EXPECT_EQ(sleutels(2).mid(0, 8),
              (QStringList{"sectie.bmi_a.titel", "sectie.bmi_a.subtitel", "sectie.bmi_a.kolom",
                           "eis.bmi_a_dienst.onderwerp", "eis.bmi_a_dienst.eis",
                           "eis.bmi_a_doc_onderhoudsplan.onderwerp", "eis.bmi_a_doc_onderhoudsplan.eis",
                           "eis.bmi_a_doc_pve.eis"}));
    EXPECT_EQ(sleutels(2).last(), "tekst.bmi_verklaring_opsteller");
    // The last three keys: the group holds 29 texts, so the slice starts at 26.
    EXPECT_EQ(sleutels(7).mid(sleutels(7).size() - 3),
              (QStringList{"voeding.contract_accucapaciteit", "tekst.bijlage_b_tijd", "veld.lusstromen"}));
    EXPECT_EQ(sleutels(8).mid(6, 2), (QStringList{"keuzes.gebruiksfuncties", "tekst.accu_formule"}));
    EXPECT_EQ(sleutels(8).mid(12, 1), QStringList{"label.ber_installatiegegevens"});
    EXPECT_EQ(sleutels(8).last(), "label.ber_totaal_extern");
    // Annex C has no subtitle, so the column heading follows the title directly. Its first
    // requirement goes from subject to norm and has no eis key, as that text is empty.
    EXPECT_EQ(sleutels(9).mid(0, 5),
              (QStringList{"tekst.bijlage_c_titel", "sectie.bijlage_c.titel", "sectie.bijlage_c.kolom",
                           "eis.c_doormelding_brand.onderwerp", "eis.c_doormelding_brand.norm"}));
    EXPECT_EQ(sleutels(12).first(), "label.tab_gegevens");
    EXPECT_EQ(sleutels(12).last(), "label.pagina_van");
    // This label is listed in group 0, next to the blocks it introduces. Keys are unique over the
    // whole register, so it must not come back among the other labels.
    EXPECT_FALSE(sleutels(12).contains("label.blokken_toelichting"));
}

TEST(BmiTekstRegisterTest, LongDefaults)
{
    // A long text is checked by its opening words and its number of paragraphs, so a change of
    // wording further on does not fail the test.
    struct Geval
    {
        QString sleutel;
        QString begin;
        int alineas;
    };
    const std::vector<Geval> gevallen{
        {"blok.1.tekst",
         "Het is raadzaam tijdens het onderhoud de bevindingen, de opmerkingen, de meetresultaten en al het "
         "andere "
         "wat relevant is voor het onderhoud, op te nemen in het blok Bevindingen.",
         2},
        {"blok.2.tekst",
         "De bevindingen, de opmerkingen, de meetresultaten en al het andere wat relevant is voor dit "
         "onderhoud "
         "worden opgenomen in dit blok.",
         2},
        {"tekst.bmi_oordeel_toelichting",
         "Indien alle onderdelen uit blok 2.1 'Bevindingen deel A' van het rapport met [JA] zijn beoordeeld",
         2},
        {"tekst.bmi_oordeel_nominaal",
         "Indien alle onderdelen uit blok 2.1 'Bevindingen deel A' en blok 2.1 'Bevindingen deel B' van het "
         "rapport "
         "van onderhoud met 'Ja' zijn beoordeeld",
         2},
        {"tekst.oai_oordeel_toelichting",
         "Indien alle onderdelen uit blok 2.2 'Bevindingen deel A' van het rapport met [JA] zijn beoordeeld",
         2},
        {"tekst.bijlage_c_toelichting",
         "Het oordeel in het rapport van onderhoud is de verklaring dat de brandmeldinstallatie is "
         "onderhouden "
         "conform NEN 2654-1",
         2},
        {"tekst.bijlage_d_meldingsplicht",
         "Als bij de controle van de gestuurde voorzieningen blijkt dat een of meer van de "
         "brandbeveiligingsvoorzieningen niet geactiveerd wordt",
         1},
    };
    for (const Geval &g : gevallen) {
        const QString tekst = bmiStandaardTekst(g.sleutel);
        EXPECT_TRUE(tekst.startsWith(g.begin)) << g.sleutel.toStdString();
        // Splitting at a blank line gives one part more than there are blank lines, so a text
        // without any counts as 1.
        EXPECT_EQ(tekst.split("\n\n").size(), g.alineas) << g.sleutel.toStdString();
        // Three line breaks in a row would not change the count above: "a\n\n\nb" still splits
        // into two parts, the second starting with a line break. They need this check of their
        // own.
        EXPECT_FALSE(tekst.contains("\n\n\n")) << g.sleutel.toStdString();
        // The result of zoek is used directly, so each key in the table has to exist in the
        // register.
        EXPECT_TRUE(zoek(g.sleutel)->meerregelig()) << g.sleutel.toStdString();
    }
}

TEST(BmiTekstRegisterTest, MeerregeligHint)
{
    // The limit lies between 60 and 61 characters: 60 still counts as one line. A line break
    // decides on its own, as the text of three characters below shows. These definitions are built
    // on the spot, so the limit is tested apart from the register.
    EXPECT_FALSE((BmiTekstDef{"k", "l", QString(60, 'x')}.meerregelig()));
    EXPECT_TRUE((BmiTekstDef{"k", "l", QString(61, 'x')}.meerregelig()));
    EXPECT_TRUE((BmiTekstDef{"k", "l", "a\nb"}.meerregelig()));
    EXPECT_TRUE(zoek("label.kolom_opmerking_nee")->meerregelig()); // short, but two lines
    EXPECT_TRUE(zoek("eis.bmi_a_energievoorziening.eis")->meerregelig());
    EXPECT_FALSE(zoek("tekst.rapport_titel")->meerregelig());
}
