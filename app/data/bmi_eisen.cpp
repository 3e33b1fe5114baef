/*
 * Supplies the fixed requirement sections of the report with their Dutch default texts and splits
 * a section into groups. Each accessor fills a function-local static on its first call, using
 * small helpers that turn UTF-8 literals into Qt strings, and returns a reference to that same
 * object from then on. Annexes C and D are generated from one shared table under different key
 * prefixes, while the other sections are written out requirement by requirement. A section then
 * goes to the grouping function, which works on neighbours only, so the order in which
 * requirements are written decides which of them end up together.
 */
#include "data/bmi_eisen.h"

#include <QStringList>

namespace {

// Makes one written-out requirement from its key, subject, norm reference and requirement text. An
// empty literal is a normal value for the norm: it becomes an empty string, which the text
// register tests for before adding an entry. The last member is fixed at false here; the only
// requirements that get true are the two open rows added by _sturingen.
BmiEis eis(const char *sleutel, const char *onderwerp, const char *norm, const char *tekst)
{
    // The values are matched to the members by position. The first four are all strings, so
    // swapping two of them still compiles and would only show as, say, a norm reference in the
    // place of the subject. Some literals hold characters outside ASCII, such as the ë in
    // "geëist", so this source has to stay saved as UTF-8.
    return BmiEis{QString::fromUtf8(sleutel), QString::fromUtf8(onderwerp), QString::fromUtf8(norm),
                  QString::fromUtf8(tekst), false};
}

// Takes the requirements by value so that a list built in the call can be moved into the section
// instead of being copied once more. The flag groeperen is only stored here; bmiEisGroepen reads
// it later, and the requirements themselves stay one flat list.
BmiEisenSectie sectie(const char *sleutel, const char *titel, const char *subtitel, const char *kolom,
                      std::vector<BmiEis> eisen, bool groeperen)
{
    return BmiEisenSectie{QString::fromUtf8(sleutel), QString::fromUtf8(titel), QString::fromUtf8(subtitel),
                          QString::fromUtf8(kolom),   std::move(eisen),         groeperen};
}

// The provisions controlled from the fire-alarm installation (annexes C and D): key, NEN 2535 paragraph,
// label.
struct GestuurdeVoorziening
{
    // Key without annex prefix. One row yields two requirement keys, for example "c_liften" and
    // "d_liften", so the value must be unique in the table and must not be "overige_1" or
    // "overige_2", which _sturingen adds itself.
    const char *sleutel;
    // Bare paragraph number. It ends up in the norm member, where the written-out sections put a
    // full reference such as "NEN 2654-1 par. 6.3.2".
    const char *paragraaf;
    // Becomes the subject of the requirement, not its requirement text.
    const char *label;
};

// The row order is the order of the requirements in both annexes, and an added, removed or renamed
// row changes both at once. Many rows share paragraph "8.6", so the paragraph can't serve to
// identify a row; only the key does.
const GestuurdeVoorziening kGestuurdeVoorzieningen[] = {
    {"doormelding_brand", "8.4", "Doormelding brandmeldingen"},
    {"doormelding_storing", "8.5", "Doormelding storingsmeldingen"},
    {"oai_geintegreerd", "8.6", "Ontruimingsalarminstallatie B (geïntegreerde installaties)"},
    {"oai_niet_geintegreerd", "8.6", "Ontruimingsalarminstallatie A, B (niet geïntegreerde installaties)"},
    {"brandpomp", "8.6", "Brandpomp/ hydrofoorinstallatie"},
    {"deuren", "8.6", "Voorzieningen voor deuren"},
    {"luchtbehandeling", "8.6", "Luchtbehandeling- en ventilatie-installatie"},
    {"overdruk", "8.6", "Overdrukinstallatie"},
    {"rwa", "8.6", "Rook- en warmteafvoerinstallatie"},
    {"liften", "8.6", "(Brandweer) Liften"},
    {"brandweeringang", "8.6", "Brandweeringang"},
    {"flitslicht", "8.6", "Flitslicht(en)"},
};

// Turns the table into the requirements of one annex. The prefix comes without an underscore:
// prefix "c" and row "deuren" give key "c_deuren", subject "Voorzieningen voor deuren" and norm
// "8.6". The twelve table rows come first and two open rows follow, so a call returns fourteen
// requirements.
std::vector<BmiEis> _sturingen(const QString &prefix)
{
    std::vector<BmiEis> eisen;
    for (const GestuurdeVoorziening &v : kGestuurdeVoorzieningen) {
        // The requirement text is a null QString. isEmpty() is true for it just as for an empty
        // literal, so the text register makes no ".eis" entry for these rows.
        eisen.push_back(BmiEis{prefix + QLatin1Char('_') + QString::fromUtf8(v.sleutel),
                               QString::fromUtf8(v.label), QString::fromUtf8(v.paragraaf), QString(), false});
    }
    // These suffixes bring their own leading underscore, unlike the keys in the table, so prefix
    // "d" gives "d_overige_1" and "d_overige_2".
    for (const char *overige : {"_overige_1", "_overige_2"}) {
        // Both open rows carry the same subject and paragraph and differ only in their key. The
        // value true marks them off from the fixed requirements, whose subject names a specific
        // provision.
        eisen.push_back(BmiEis{prefix + QLatin1String(overige), QStringLiteral("Overige, te weten:"),
                               QStringLiteral("8.6"), QString(), true});
    }
    return eisen;
}

} // namespace

// Twenty requirements that form fourteen groups: the five on available documents share one group,
// the three on the "Brandmeldcentrale" share another, and the other twelve stand alone. A new
// document requirement has to be placed next to the existing five, because the same subject
// further down would start a second group.
const BmiEisenSectie &bmiASectie()
{
    // The language guarantees that a local static is initialised once, even when several threads
    // make the first call together. The object lives until the program ends, so callers may keep
    // the reference. In the texts, adjacent literals are joined without anything in between, so
    // each piece must carry its own space at the break, and a "\n" is a line break inside one
    // requirement rather than the start of another.
    static const BmiEisenSectie s = sectie(
        "bmi_a", "2.1 Bevindingen brandmeldinstallatie deel A", "Onderhoud, controle en beproeving", "Eis",
        {
            eis("bmi_a_dienst", "Eisen aan de dienst", "",
                "Kan het onderhoud BMI worden uitgevoerd volgens de (administratieve) eisen conform "
                "CCV-certificatieschema."),
            eis("bmi_a_doc_onderhoudsplan", "Beschikbare documenten BMI", "", "Onderhoudsplan"),
            eis("bmi_a_doc_pve", "Beschikbare documenten BMI", "", "Programma van eisen"),
            eis("bmi_a_doc_plattegronden", "Beschikbare documenten BMI", "", "Installatieplattegronden"),
            eis("bmi_a_doc_blokschema", "Beschikbare documenten BMI", "", "Blokschema"),
            eis("bmi_a_doc_stuurfunctiematrix", "Beschikbare documenten BMI", "", "Stuurfunctiematrix"),
            eis("bmi_a_automatische_melders", "Automatische brandmelders", "NEN 2654-1 par. 6.3.2",
                "Zijn conform de voorschriften van de producent gecontroleerd en zo nodig gereinigd, hun "
                "instelling "
                "geverifieerd en functioneren adequaat, en eventuele veldsterktes voldoen aan de "
                "specificaties voor "
                "draadloze componenten."),
            eis("bmi_a_nevenindicatoren", "Nevenindicatoren", "NEN 2654-1 par. 6.3.3",
                "Zijn zichtbaar en functioneel en indien van toepassing tekstueel leesbaar."),
            eis("bmi_a_handbrandmelders", "Handbrandmelders", "NEN 2654-1 par. 6.3.4",
                "Zijn rood, juist geprojecteerd, direct zichtbaar, bereikbaar, compleet en functioneren."),
            eis("bmi_a_bmc_teksten", "Brandmeldcentrale", "NEN 2654-1 par. 6.3.5",
                "Teksten zijn leesbaar, behuizing is intact en de interne bekabeling en componenten zijn "
                "onbeschadigd en in goede staat."),
            eis("bmi_a_bmc_instellingen", "Brandmeldcentrale", "NEN 2654-1 par. 6.3.5",
                "Instellingen voldoen aan de specificaties."),
            eis("bmi_a_bmc_meldingen", "Brandmeldcentrale", "NEN 2654-1 par. 6.3.5",
                "Meldingen van brand, storing, breuk, onderbreking en kortsluiting in alle meldergroepen, "
                "stuurleidingen met lijnbewaking en de energievoorzieningen functioneren adequaat."),
            eis("bmi_a_alarmering", "Brandalarmeringsapparatuur", "NEN 2654-1 par. 6.3.6",
                "Optische en akoestische signaleringsapparatuur zijn functioneel beproefd en functioneren "
                "naar "
                "behoren."),
            eis("bmi_a_doormelding_brand", "Doormelding brandmelding", "NEN 2654-1 par. 6.3.7",
                "Brandmeldingen worden door de centralist van het ontvangststation voor brandmeldingen "
                "ontvangen."),
            eis("bmi_a_doormelding_storing", "Doormelding storingsmelding", "NEN 2654-1 par. 6.3.8",
                "Storingsmeldingen worden door de centralist van het ontvangststation voor storingsmeldingen "
                "ontvangen."),
            eis("bmi_a_brandweerpaneel", "Brandweerpaneel", "NEN 2654-1 par. 6.3.11",
                "Functionele werking, projectie en aansturing."),
            eis("bmi_a_nevenpaneel", "Nevenpaneel", "NEN 2654-1 par. 6.3.11",
                "Functionele werking, projectie en aansturing."),
            eis("bmi_a_stuursignalen", "Stuursignalen tot en met uitgaande contacten brandmeldcentrale",
                "NEN 2654-1 par. 6.3.9", "Zie Bijlage C; Bevindingen ten aanzien van sturingen."),
            eis("bmi_a_energievoorziening", "Energievoorziening (inclusief draadloze componenten)",
                "NEN 2654-1 par. 6.3.10",
                "Aansluitpunten, teksten en signaleringen zijn in goede staat en functioneren adequaat.\n"
                "Van de energievoorziening zijn de spanning, laadspanning en de totale stroomafname bij rust "
                "en "
                "brandalarm (met de noodstroomvoorziening als voeding) gemeten en voldoen, ook in relatie "
                "tot het "
                "onderhoudscontract.\n"
                "(Bijlage B; meetgegevens invullen)"),
            eis("bmi_a_functionele_beproeving", "Functionele beproeving", "NEN 2654-1 par. 6.5",
                "Afsluitend is de installatie functioneel beproefd en werkvaardig bevonden."),
        },
        true);
    return s;
}

// The five requirements have the same text but different subjects. Grouping compares subjects
// only, so although it is switched on, this section gives five groups of one.
const BmiEisenSectie &bmiBSectie()
{
    // Several key endings also occur in part A, for example "bmi_a_alarmering" and
    // "bmi_b_alarmering". The part letter in the key is what keeps the two requirements apart.
    static const BmiEisenSectie s = sectie("bmi_b", "2.1 Bevindingen brandmeldinstallatie deel B",
                                           "Controle, beproeving en verandering bouwkundig", "Eis",
                                           {
                                               eis("bmi_b_automatische_melders", "Automatische melders",
                                                   "NEN 2654-1 par. 6.3.2.6", "De projectie voldoet?"),
                                               eis("bmi_b_nevenindicatoren", "Nevenindicatoren",
                                                   "NEN 2654-1 par. 6.3.3.1", "De projectie voldoet?"),
                                               eis("bmi_b_handbrandmelders", "Handbrandmelders",
                                                   "NEN 2654-1 par. 6.3.4.1", "De projectie voldoet?"),
                                               eis("bmi_b_alarmering", "Brandalarmeringsapparatuur",
                                                   "NEN 2654-1 par. 6.3.6.1", "De projectie voldoet?"),
                                               eis("bmi_b_panelen", "Brandweer- en nevenpanelen",
                                                   "NEN 2654-1 par. 6.3.11.2", "De projectie voldoet?"),
                                           },
                                           true);
    return s;
}

// Twenty-one requirements in eleven groups. "Ontruimingsalarmcentrale" and "Centrale eenheid" have
// three requirements each with identical wording, but their subjects and paragraphs differ, so
// they form two groups and each requirement keeps a key of its own.
const BmiEisenSectie &oaiASectie()
{
    // The third argument is an empty subtitle. The text register then leaves out the subtitle
    // entry for this section, whereas the title and column heading are registered regardless.
    static const BmiEisenSectie s = sectie(
        "oai_a", "2.2 Bevindingen Ontruimingsinstallatie type B deel A", "", "Eis",
        {
            eis("oai_a_doc_onderhoudsplan", "Beschikbare documenten OAI", "", "Onderhoudsplan"),
            eis("oai_a_doc_pve", "Beschikbare documenten OAI", "", "Programma van eisen"),
            eis("oai_a_doc_plattegronden", "Beschikbare documenten OAI", "", "Installatieplattegronden"),
            eis("oai_a_doc_blokschema", "Beschikbare documenten OAI", "", "Blokschema"),
            eis("oai_a_doc_stuurfunctiematrix", "Beschikbare documenten OAI", "", "Stuurfunctiematrix"),
            eis("oai_a_akoestisch", "Akoestische ontruimingssignaalgevers", "NEN 2654-2 par. 6.3.2",
                "Zijn conform de voorschriften van de fabrikant gecontroleerd en zo nodig gereinigd, hun "
                "instellingen geverifieerd en functioneren adequaat."),
            eis("oai_a_oac_teksten", "Ontruimingsalarmcentrale", "NEN 2654-2 par. 6.3.3",
                "Teksten zijn juist en goed leesbaar, behuizing is intact en de interne bekabeling en "
                "componenten "
                "zijn onbeschadigd en in goede staat."),
            eis("oai_a_oac_instellingen", "Ontruimingsalarmcentrale", "NEN 2654-2 par. 6.3.3",
                "Instellingen voldoen aan de specificaties."),
            eis("oai_a_oac_meldingen", "Ontruimingsalarmcentrale", "NEN 2654-2 par. 6.3.3",
                "Meldingen van ontruimingsalarm, storing, breuk, onderbreking en kortsluiting in alle "
                "alarmeringszones, stuurleidingen met lijnbewaking en de energievoorzieningen functioneren "
                "adequaat."),
            eis("oai_a_ce_teksten", "Centrale eenheid", "NEN 2654-2 par. 7.3.3",
                "Teksten zijn juist en goed leesbaar, behuizing is intact en de interne bekabeling en "
                "componenten "
                "zijn onbeschadigd en in goede staat."),
            eis("oai_a_ce_instellingen", "Centrale eenheid", "NEN 2654-2 par. 7.3.3",
                "Instellingen voldoen aan de specificaties."),
            eis("oai_a_ce_meldingen", "Centrale eenheid", "NEN 2654-2 par. 7.3.3",
                "Meldingen van ontruimingsalarm, storing, breuk, onderbreking en kortsluiting in alle "
                "alarmeringszones, stuurleidingen met lijnbewaking en de energievoorzieningen functioneren "
                "adequaat."),
            eis("oai_a_optisch", "Optische ontruimingssignaalgevers", "NEN 2654-2 par. 6.3.4",
                "Optische ontruimingssignaalgevers zijn functioneel beproefd en functioneren naar behoren."),
            eis("oai_a_doormelding_storing", "Doormelding storingsmelding", "NEN 2654-2 par. 6.3.5/ 7.3.5",
                "Storingsmeldingen worden door het ontvangststation voor storingsmeldingen ontvangen."),
            eis("oai_a_besturing_andere", "Besturingsapparatuur voor andere geluidsinstallaties",
                "NEN 2654-2 par. 6.3.6",
                "Stuursignaal tot en met uitgaand contact ontruimingsinstallatie werkt adequaat."),
            eis("oai_a_energievoorziening", "Energievoorziening", "NEN 2654-2 par. 6.3.7/ 7.3.6",
                "Aansluitpunten, teksten en signaleringen zijn in goede staat en functioneren adequaat.\n"
                "Van de energievoorziening zijn de spanning, laadspanning en de totale stroomafname bij rust "
                "en "
                "alarm (met de noodstroomvoorziening als voeding) gemeten en voldoen.\n"
                "(D.3: Meetgegevens invullen)"),
            eis("oai_a_bediening_teksten", "Bedieningspaneel", "NEN 2654-2 par. 6.3.8/ 7.3.7",
                "Teksten zijn juist en goed leesbaar, behuizing is intact en in goede staat."),
            eis("oai_a_bediening_zones", "Bedieningspaneel", "NEN 2654-2 par. 6.3.8/ 7.3.7",
                "De bedieningsfuncties van de alarmeringszones functioneren adequaat."),
            eis("oai_a_bediening_overig", "Bedieningspaneel", "NEN 2654-2 par. 6.3.8/ 7.3.7",
                "De overige bedienbare functies functioneren adequaat."),
            eis("oai_a_klemmenkasten", "Klemmenkasten", "NEN 2654-2 par. 6.3.8/ 7.3.7",
                "De klemmenkasten zijn vast opgesteld, voorzien van merkteken of tekst en aansluitschema."),
            eis("oai_a_functionele_beproeving", "Functionele beproeving", "NEN 2654-2 par. 6.5/ 7.5",
                "Afsluitend is de installatie functioneel beproefd en werkvaardig bevonden."),
        },
        true);
    return s;
}

const BmiEisenSectie &oaiBSectie()
{
    static const BmiEisenSectie s =
        sectie("oai_b", "2.2 Bevindingen Ontruimingsinstallatie type B deel B", "", "Eis",
               {
                   eis("oai_b_akoestisch", "Akoestische ontruimingssignaalgevers", "NEN 2654-2 par. 6.3.2.4",
                       "De projectie voldoet?"),
                   eis("oai_b_optisch", "Optische ontruimingssignaalgevers", "NEN 2654-2 par. 6.3.4.2",
                       "De projectie voldoet?"),
                   eis("oai_b_bedieningspanelen", "Bedieningspanelen", "NEN 2654-2 par. 6.3.8.2/ 7.3.7.2",
                       "De projectie voldoet?"),
               },
               true);
    return s;
}

// Eleven requirements in ten groups: the two on "Systeembeschikbaarheid" are neighbours and join,
// though their norm references and texts differ. The requirement keys start with "a_" and not with
// the section key "bijlage_a", so the section can't be derived by cutting a requirement key at a
// fixed place.
const BmiEisenSectie &bijlageASectie()
{
    // Three requirements, on door controls, the temperature sensor and the floor plan, have an
    // empty norm and so get no norm entry in the text register. The first requirement refers to
    // risk classes shown below it; the register places the risk class fields directly after this
    // section.
    static const BmiEisenSectie s = sectie(
        "bijlage_a", "Brandmeld- ontruimingsalarminstallatie", "Prestatie-eisen", "Eis",
        {
            eis("a_ongewenste_meldingen", "Ongewenste en onechte meldingen",
                "NEN 2535+C1:2010 en NEN 2535:2017, 4.3", "Risicoklasse-indelingen (zie hieronder)."),
            eis("a_beschikbaarheid_bmi", "Systeembeschikbaarheid",
                "NEN 2535:1996 en NEN 2535:2009 en NEN 2535+C1:2010 en NEN 2535:2017, 4.4",
                "99,7 % (rekening houdende met in het PvE vastgelegde structurele buitenwerkingstellingen)."),
            eis("a_beschikbaarheid_oai", "Systeembeschikbaarheid",
                "NEN 2575:2004, 4.4 / NEN 2575-3:2012, 4.3",
                "99,7 % (rekening houdende met in het PvE vastgelegde structurele buitenwerkingstellingen).\n"
                "Aantoonbaar via ingevuld model A.3.2, NEN 2654-2."),
            eis("a_buitenwerkingstellingen", "Buitenwerkingstellingen",
                "NEN 2654-1, 5.4.1 / NEN 2654-2, 5.4.1",
                "Buitenwerkingstellingen worden gemeld aan het bevoegd gezag en er zijn voorzorgsmaatregelen "
                "getroffen."),
            eis("a_controles", "Controles", "NEN 2654-1, 5.5 / NEN 2654-2, 5.5",
                "Beheerder voert periodieke controles uit."),
            eis("a_logboek", "Logboek", "NEN 2654-1, 5.4.6 / NEN 2654-2, 5.4.6",
                "Een logboek wordt bijgehouden.\n"
                "Brand-, ongewenste-, onechte meldingen, storingen en installatie zijn geregistreerd."),
            eis("a_veranderingen", "Bestemming of bouwkundige veranderingen",
                "NEN 2654-1, 5.4.4 / NEN 2654-2, 5.4.4",
                "Er hebben zich geen veranderingen (bestemmings- of bouwkundige wijzigingen) voorgedaan "
                "t.o.v. de "
                "vorige controle die consequenties hebben op het functioneren van de brandmeldinstallatie.\n"
                "Indien geen veranderingen NVT invullen."),
            eis("a_deursturingen", "Deursturingen welke voorzien zijn van groene handmelders", "",
                "Worden alle vluchtdeuren welke voorzien zijn van een groene handmelder ook aangestuurd/ "
                "ontgrendeld "
                "vanuit de BMI."),
            eis("a_klemmenkasten", "Klemmenkasten", "NEN 2654-1 par. 6.3.13",
                "Zijn vast opgesteld, toegankelijk, goed gemerkt en zijn voorzien van tekst: \"BMI\". "
                "Aansluitschema "
                "is aanwezig."),
            eis("a_temperatuursensor", "Temperatuursensor", "",
                "Controle van bevestiging en plaats voldoet?"),
            eis("a_plattegrond", "Verduurzaamde plattegrond", "",
                "Controleer indien geëist de aanwezigheid en plaats."),
        },
        true);
    return s;
}

// Signals up to and including the outgoing contact, with requirement keys starting with "c_".
// Title and rows match those of annex D, so the section key, the column heading and the key prefix
// are what tell the two apart.
const BmiEisenSectie &bijlageC()
{
    // Grouping is off because the two open rows are neighbours with the same subject. With
    // grouping on they would fall into one group, and the register would offer a single subject
    // entry for both, under "c_overige_1".
    static const BmiEisenSectie s =
        sectie("bijlage_c", "Sturingen vanuit brandmeldinstallatie", "",
               "Stuursignaal tot en met uitgaande contact brandmeldinstallatie voldoet?",
               _sturingen(QStringLiteral("c")), false);
    return s;
}

// Activation and effect of the same provisions, judged separately from annex C: "c_rwa" and
// "d_rwa" are different requirements, so a judgement on one does not answer the other.
const BmiEisenSectie &bijlageD()
{
    // The prefix must differ from that of annex C. With an equal prefix both sections would
    // produce the same requirement keys, and with them the same keys in the text register.
    // Grouping is off for the same reason as there.
    static const BmiEisenSectie s = sectie("bijlage_d", "Sturingen vanuit brandmeldinstallatie", "",
                                           "Activering en effect gestuurde voorzieningen voldoet?",
                                           _sturingen(QStringLiteral("d")), false);
    return s;
}

// Makes one pass and compares each requirement with the latest group only. With grouping on, the
// subjects X, X, Y, X give three groups of sizes 2, 1 and 1, because the last X does not go back
// to the first group. Order is kept, and a section without requirements gives an empty result. The
// groups hold copies, so they stay valid apart from the section.
std::vector<std::vector<BmiEis>> bmiEisGroepen(const BmiEisenSectie &sectie)
{
    std::vector<std::vector<BmiEis>> groepen;
    for (const BmiEis &eis : sectie.eisen) {
        // The test for an empty result must come before back(), which needs at least one group.
        // Calling front() on that group is allowed because a group is created with one requirement
        // in it. Comparing with the first member is enough, since the others joined by having the
        // same subject. The comparison is exact, so a difference in case or a stray space starts a
        // new group.
        if (sectie.groeperen && !groepen.empty() && groepen.back().front().onderwerp == eis.onderwerp)
            groepen.back().push_back(eis);
        else
            groepen.push_back({eis});
    }
    return groepen;
}
