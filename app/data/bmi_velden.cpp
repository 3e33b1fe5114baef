/*
 * Holds the fixed input definitions of the fire-alarm report: fields with key, label, type,
 * options and unit, and the title and explanation of its lists. Each accessor builds its data on
 * the first call in a function-local static and returns a const reference to it, which callers may
 * keep while the program runs. BmiTeksten reads these definitions and returns copies whose labels
 * and titles are looked up by key or group position, so keys and group order are what tie a
 * definition to its editable texts.
 */
#include "data/bmi_velden.h"

namespace {

// Options and unit default to empty, so a plain text field takes three arguments. A field with a
// unit but no options has to pass {} in between, as "ruststroom" does before its "mA".
BmiVeld veld(const char *sleutel, const char *label, BmiVeldType type, QStringList opties = {},
             const char *eenheid = "")
{
    // The literals are decoded as UTF-8, so non-ASCII text relies on this file being saved and
    // compiled in that encoding. opties is a by-value parameter, and moving it saves a second copy
    // of the list.
    return BmiVeld{QString::fromUtf8(sleutel), QString::fromUtf8(label), type, std::move(opties),
                   QString::fromUtf8(eenheid)};
}

// The key decides where the editable texts are found: "bmi_advies" leads BmiTeksten::_lijst() to
// "lijst.bmi_advies.titel" and "lijst.bmi_advies.toelichting".
BmiLijstDef lijst(const char *sleutel, const char *titel, const char *toelichting)
{
    return BmiLijstDef{QString::fromUtf8(sleutel), QString::fromUtf8(titel), QString::fromUtf8(toelichting)};
}

} // namespace

// These are the options the "gebruiksfunctie" field is defined with. In a localised copy
// BmiTeksten::_veld() puts the result of gebruiksfuncties() in their place.
const QStringList &bmiStandaardGebruiksfuncties()
{
    // No entry contains a line break, which keeps the list expressible in its editable form, where
    // one line is one option. The order here is the order in which the field carries its options.
    static const QStringList functies{
        QString::fromUtf8("Woonfunctie"),
        QString::fromUtf8("Bijeenkomstfunctie"),
        QString::fromUtf8("Bijeenkomstfunctie voor opvang van kinderen jonger dan 4 jaar"),
        QString::fromUtf8("Celfunctie"),
        QString::fromUtf8("Gezondheidszorgfunctie"),
        QString::fromUtf8("Industriefunctie"),
        QString::fromUtf8("Kantoorfunctie"),
        QString::fromUtf8("Logiesfunctie"),
        QString::fromUtf8("Onderwijsfunctie"),
        QString::fromUtf8("Sportfunctie"),
        QString::fromUtf8("Winkelfunctie"),
        QString::fromUtf8("Overige gebruiksfunctie en bouwwerken geen gebouw zijnde"),
    };
    return functies;
}

// A group has no key of its own, so its position identifies it: BmiTeksten reads the title of
// group 3 from "groep.3". Keep the numbered comments in step with the order, and add a new group
// at the end, since inserting one earlier shifts the title keys of the groups after it.
const std::vector<BmiVeldGroep> &bmiVeldGroepen()
{
    // Labels may repeat but keys may not: "Naam" appears in groups 1, 4 and 10 as onderhoud_naam,
    // eigenaar_naam and installateur_naam. Labels are looked up as "veld." plus the key, so two
    // fields with the same key would share one editable label, even across groups or with another
    // list that uses this prefix.
    static const std::vector<BmiVeldGroep> groepen{
        // 0
        {QString::fromUtf8("Document"),
         {
             veld("documentnummer", "Documentnummer", BmiVeldType::text),
             veld("opgesteld_door", "Opgesteld door onderhoudsdeskundige", BmiVeldType::text),
             veld("datum_opgesteld", "Datum opgesteld", BmiVeldType::date),
         }},
        // 1
        {QString::fromUtf8("Brandmeld- onderhoudsbedrijf"),
         {
             veld("onderhoud_naam", "Naam", BmiVeldType::text),
             veld("onderhoud_adres", "Adres", BmiVeldType::text),
             veld("onderhoud_postcode_plaats", "Postcode en Plaats", BmiVeldType::text),
             veld("onderhoud_deskundige", "Onderhoudsdeskundige", BmiVeldType::text),
         }},
        // 2
        {QString::fromUtf8("Bouwwerk"),
         {
             veld("bouwwerk_soort", "Soort", BmiVeldType::text),
             veld("bouwwerk_adres", "Adres", BmiVeldType::text),
             veld("bouwwerk_postcode", "Postcode", BmiVeldType::text),
             veld("bouwwerk_plaats", "Plaats", BmiVeldType::text),
             veld("bouwwerk_complexcode", "Complexcode klant", BmiVeldType::text),
         }},
        // 3
        {QString::fromUtf8("Installatie"),
         {
             veld("installatienummer", "Installatienummer", BmiVeldType::text),
             veld("bmc_merk", "Brandmeldcentrale merk", BmiVeldType::text),
             veld("bmc_type", "Brandmeldcentrale type", BmiVeldType::text),
             veld("datum_inbedrijfstellen", "Datum inbedrijfstellen", BmiVeldType::date),
         }},
        // 4
        {QString::fromUtf8("Eigenaar/ Gebruiker"),
         {
             veld("eigenaar_naam", "Naam", BmiVeldType::text),
             veld("eigenaar_telefoon", "Telefoon", BmiVeldType::text),
             veld("eigenaar_beheerder", "Naam beheerder BMI", BmiVeldType::text),
         }},
        // 5
        {QString::fromUtf8("Eisende partij(en)"),
         {
             veld("eisend_bevoegd_gezag", "Bevoegd gezag", BmiVeldType::check),
             veld("eisend_bevoegd_gezag_contact", "Contactpersoon bevoegd gezag", BmiVeldType::text),
             veld("eisend_verzekeraar", "Verzekeraar", BmiVeldType::check),
             veld("eisend_verzekeraar_contact", "Contactpersoon verzekeraar", BmiVeldType::text),
             veld("eisend_eigenaar", "Eigenaar/ Gebruiker", BmiVeldType::check),
             veld("eisend_eigenaar_contact", "Contactpersoon eigenaar/ gebruiker", BmiVeldType::text),
         }},
        // 6
        {QString::fromUtf8("Programma van Eisen BMI"),
         {
             veld("pve_bmi_documentnummer", "Documentnummer", BmiVeldType::text),
             veld("pve_bmi_datum", "Datum", BmiVeldType::date),
             veld("pve_bmi_opsteller", "Naam opsteller", BmiVeldType::text),
         }},
        // 7
        {QString::fromUtf8("Programma van Eisen OAI"),
         {
             veld("pve_oai_documentnummer", "Documentnummer", BmiVeldType::text),
             veld("pve_oai_datum", "Datum", BmiVeldType::date),
             veld("pve_oai_opsteller", "Naam opsteller", BmiVeldType::text),
         }},
        // 8
        {QString::fromUtf8("Nota van aanvulling PvE"),
         {
             veld("nota_documentnummer", "Documentnummer", BmiVeldType::text),
             veld("nota_datum", "Datum", BmiVeldType::date),
             veld("nota_opsteller", "Naam opsteller", BmiVeldType::text),
         }},
        // 9
        {QString::fromUtf8("Projectie"),
         {
             veld("projectie_documentnummers", "Document nummer(s)", BmiVeldType::multiline),
             veld("projectie_datum", "Datum", BmiVeldType::date),
             veld("projectie_deskundige", "Projecteringsdeskundige", BmiVeldType::text),
         }},
        // 10
        {QString::fromUtf8("Brandmeld installatiebedrijf"),
         {
             veld("installateur_naam", "Naam", BmiVeldType::text),
             veld("installateur_adres", "Adres", BmiVeldType::text),
             veld("installateur_postcode_plaats", "Postcode/ plaats", BmiVeldType::text),
             veld("installateur_nvt", "N.v.t.", BmiVeldType::check),
         }},
        // 11
        {QString::fromUtf8("Doormelding Brand"),
         {
             veld("doormelding_brand_ontvangststation", "Ontvangststation", BmiVeldType::text),
             veld("doormelding_brand_telefoon", "Telefoonnummer", BmiVeldType::text),
             veld("doormelding_brand_meldcode", "Meldcode", BmiVeldType::text),
             veld("doormelding_brand_nvt", "N.v.t.", BmiVeldType::check),
         }},
        // 12
        {QString::fromUtf8("Doormelding Storingen"),
         {
             veld("doormelding_storing_ontvangststation", "Ontvangststation", BmiVeldType::text),
             veld("doormelding_storing_telefoon", "Telefoonnummer", BmiVeldType::text),
             veld("doormelding_storing_meldcode", "Meldcode", BmiVeldType::text),
         }},
    };
    return groepen;
}

// Counts and hours are text fields with the unit held apart from the value. The definition itself
// does not restrict them to digits, so code that calculates with them has to parse the text and
// cope with input that is no number.
const std::vector<BmiVeld> &bmiBerekeningVelden()
{
    // BmiTeksten::_veld() compares the key "gebruiksfunctie" literally; renaming it only here
    // would leave localised copies with the built-in options instead of the user's. Fetching those
    // options through their accessor makes sure they exist before this static is built. The
    // contract hours are strings too, so a chosen value is "8" and not the number 8.
    static const std::vector<BmiVeld> velden{
        veld("gebruiksfunctie", "Gebruiksfunctie object", BmiVeldType::choice,
             bmiStandaardGebruiksfuncties()),
        veld("aantal_automatische_melders", "Aantal automatische melders", BmiVeldType::text, {}, "stuks"),
        veld("aantal_handbrandmelders", "Aantal handbrandmelders", BmiVeldType::text, {}, "stuks"),
        veld("contract_uren", "Onderhoudscontract tijd (responstijd)", BmiVeldType::choice,
             {"8", "12", "24"}),
        veld("melduren_buiten_werking", "Mh = Aantal melduren buiten werking", BmiVeldType::text, {}, "uur"),
    };
    return velden;
}

// The four choices and the check box "risico_onbekend" are independent fields. The definition
// carries no link between them, so any rule that one excludes the others has to be kept by the
// code that uses them.
const std::vector<BmiVeld> &bmiRisicoklasseVelden()
{
    // The option sets are not interchangeable: the 2010 internal row offers B, D and E, where the
    // other three rows offer A, B and C. The not-applicable option is spelled "n.v.t." here and
    // "N.v.t." in the supply fields, so code that compares a chosen text has to use the spelling
    // of its own list.
    static const std::vector<BmiVeld> velden{
        veld("risico_2010_extern", "NEN 2535+C1:2010 / NEN 2535:2017 - Extern", BmiVeldType::choice,
             {"A", "B", "C", "n.v.t."}),
        veld("risico_2010_intern", "NEN 2535+C1:2010 / NEN 2535:2017 - Intern", BmiVeldType::choice,
             {"B", "D", "E", "n.v.t."}),
        veld("risico_1996_extern", "NEN 2535:1996/A1:2002, 4.3 - Extern", BmiVeldType::choice,
             {"A", "B", "C", "n.v.t."}),
        veld("risico_1996_intern", "NEN 2535:1996/A1:2002, 4.3 - Intern", BmiVeldType::choice,
             {"A", "B", "C", "n.v.t."}),
        veld("risico_onbekend", "Risicoklasse-indeling onbekend", BmiVeldType::check),
    };
    return velden;
}

// The keys carry the meetmiddel_ prefix because their labels are looked up under "veld.", a key
// space shared with the report groups, the calculation input and the risk classes. A bare "type"
// or "merk" could clash there with a later field.
const std::vector<BmiVeld> &bmiMeetmiddelVelden()
{
    static const std::vector<BmiVeld> velden{
        veld("meetmiddel_type", "Type meetmiddel", BmiVeldType::text),
        veld("meetmiddel_merk", "Merk/ model", BmiVeldType::text),
        veld("meetmiddel_serienummer", "Serienummer", BmiVeldType::text),
    };
    return velden;
}

// Keys need to be unique only within this list, because BmiTeksten::bijlageBVoedingVelden() looks
// the labels up under "voeding." instead of "veld.". Localising the list with the default prefix
// would search for "veld.naam" and similar keys and miss these labels.
const std::vector<BmiVeld> &bmiVoedingVelden()
{
    // The battery readings combine a battery with a moment: accu1_t0 and accu2_t0 go with the time
    // in t0, accu1_t1 and accu2_t1 with the time in t1. A third moment would thus take one time
    // field and two voltage fields. Of the choices in this list, accu_vervangen is the one without
    // "N.v.t.", so it has no option for a supply to which the question does not apply.
    static const std::vector<BmiVeld> velden{
        veld("naam", "Nodenummer en/ of lokale voeding", BmiVeldType::text),
        veld("locatie", "Locatie", BmiVeldType::text),
        veld("eindgroep_apart", "230VAC op aparte eindgroep", BmiVeldType::choice, {"Ja", "Nee", "N.v.t."}),
        veld("eindgroep_markering", "Eindgroep voorzien van markering (rode stikker)", BmiVeldType::choice,
             {"Ja", "Nee", "N.v.t."}),
        veld("groepsnummer", "Groepsnummer", BmiVeldType::text),
        veld("locatie_verdeler", "Locatie verdeler", BmiVeldType::text),
        veld("accu_datum", "Welke datum staat op de accu's", BmiVeldType::date),
        veld("accu_vervangen", "Accu vervangen", BmiVeldType::choice, {"Ja", "Nee"}),
        veld("accu_type", "Type accu", BmiVeldType::text, {}, "Ah"),
        veld("netspanning", "Netspanning", BmiVeldType::text, {}, "VAC"),
        veld("laadspanning", "Laadspanning", BmiVeldType::text, {}, "VDC"),
        veld("t0", "Tijdstip meting T0", BmiVeldType::text, {}, "hr"),
        veld("t1", "Tijdstip meting T1", BmiVeldType::text, {}, "hr"),
        veld("accu1_t0", "Accu 1 bij T0", BmiVeldType::text, {}, "VDC"),
        veld("accu2_t0", "Accu 2 bij T0", BmiVeldType::text, {}, "VDC"),
        veld("accu1_t1", "Accu 1 bij T1", BmiVeldType::text, {}, "VDC"),
        veld("accu2_t1", "Accu 2 bij T1", BmiVeldType::text, {}, "VDC"),
        veld("ruststroom", "Ruststroom", BmiVeldType::text, {}, "mA"),
        veld("alarmstroom", "Alarmstroom", BmiVeldType::text, {}, "mA"),
        veld("ruststroom_display", "Ruststroom met displayverlichting", BmiVeldType::choice,
             {"Ja", "Nee", "N.v.t."}),
        veld("min_cap_24", "Min. accucap. met DM-storing op basis van 24-uurs contract", BmiVeldType::text,
             {}, "Ah"),
        veld("min_cap_12", "Min. accucap. met DM-storing op basis van 12-uurs contract", BmiVeldType::text,
             {}, "Ah"),
        veld("contract_accucapaciteit", "Onderhoudscontract is op basis van de accucapaciteit",
             BmiVeldType::choice, {"Ja", "Nee", "N.v.t."}),
    };
    return velden;
}

// Defined apart from the supply list, as one field instead of a vector. Its label is therefore
// looked up under "veld.lusstromen" and not under "voeding.", and moving it into that list would
// change its text key and detach an existing override.
const BmiVeld &bmiLusstromenVeld()
{
    static const BmiVeld lusstromen =
        veld("lusstromen", "Lusstromen zijn gemeten/ gecontroleerd (via BMC) en in orde bevonden",
             BmiVeldType::choice, {"Ja", "Nee", "N.v.t."});
    return lusstromen;
}

// A localised copy keeps just the key of this definition and reads both texts anew, so changing
// the key cuts the list off from overrides stored under "lijst.bmi_restpunten".
const BmiLijstDef &bmiRestpuntenLijst()
{
    // Adjacent literals are joined without a separator, so each piece that continues on the next
    // line ends in a space. Dropping the one after "volgens" would give
    // "volgenscertificatieschema".
    static const BmiLijstDef def = lijst(
        "bmi_restpunten", "Restpunten brandmeldinstallatie",
        "Welke leiden tot het niet af te kunnen geven van een CCV-onderhoudscertificaat volgens "
        "certificatieschema BMI en de werking van de brandmeldinstallatie en daarmee de veiligheid negatief "
        "beïnvloeden.");
    return def;
}

// The title is the same as that of oaiAdviesLijst(), but the separate key lets a user reword one
// without touching the other.
const BmiLijstDef &bmiAdviesLijst()
{
    static const BmiLijstDef def = lijst(
        "bmi_advies", "Opmerkingen/ advies voor de beheerder/ gebruiker",
        "Informatief of eventuele adviezen t.b.v. voorkomen ongewenste meldingen en vervangingen. "
        "Onderstaande opmerkingen leiden niet tot het niet afgeven van een CCV-onderhoudscertificaat volgens "
        "certificatieschema BMI en de werking van de brandmeldinstallatie en daarmee de veiligheid negatief "
        "beïnvloeden.");
    return def;
}

// The key has to differ from "bmi_restpunten": two lists with one key would resolve to the same
// title and explanation, whatever their definitions say.
const BmiLijstDef &oaiRestpuntenLijst()
{
    // The "ï" takes two bytes in UTF-8 and comes out as one character because lijst() decodes with
    // fromUtf8(); read as Latin-1 it would turn into two.
    static const BmiLijstDef def = lijst(
        "oai_restpunten", "Restpunten Ontruimingsinstallatie type B",
        "Welke de werking van de ontruimingsinstallatie en daarmee de veiligheid negatief beïnvloeden.");
    return def;
}

// Only the title matches bmiAdviesLijst(). This explanation is shorter and does not mention the
// certificate, so merging the two definitions would change the text of one of them.
const BmiLijstDef &oaiAdviesLijst()
{
    static const BmiLijstDef def = lijst("oai_advies", "Opmerkingen/ advies voor de beheerder/ gebruiker",
                                         "Informatief of eventuele adviezen voor de beheerder/ gebruiker.");
    return def;
}
