/*
 * Builds the register of the report's adjustable texts: titled groups of entries, each with a
 * unique key, a label for the editor and a default text. The defaults come from the tables in this
 * code and from the section, field and list definitions elsewhere in the data layer. A builder
 * object collects one group at a time, derives the keys from fixed prefixes and hands over a
 * finished copy. The whole register is put together on the first request and shared, unchanged, by
 * later callers. Since keys are made from names and table positions, renaming or reordering a
 * source changes keys as well as layout.
 */
#include "data/bmi_tekst_register.h"

#include "data/bmi_eisen.h"
#include "data/bmi_velden.h"

#include <QStringList>

namespace {

// One free text. The members point to string literals and are converted to Qt strings only when
// the register is built.
struct TekstDef
{
    // Key ending and search name in one: "rapport_titel" becomes "tekst.rapport_titel". It must be
    // unique in the table, because the search stops at the first match.
    const char *naam;
    // Label for the editor. It need not be unique; "Titel" occurs several times, and the group
    // title gives the context.
    const char *label;
    // Default text. A "\n\n" inside it separates paragraphs within the same entry.
    const char *standaard;
};

// A report block has no name of its own; its position in the table becomes part of the key.
// Putting a new block in front would shift the others, so that what was "blok.1.titel" would
// become "blok.2.titel". The order is therefore part of the key scheme and not just presentation.
struct BlokDef
{
    const char *titel;
    const char *tekst;
};

// A label row has no column for an editor label. The builder fills in the general word "Label"
// unless the caller gives a more specific one.
struct LabelDef
{
    // The beginning of the name also decides the group: names starting with "ber_" go to the
    // calculations, and "blokken_toelichting" is picked out by its full name.
    const char *naam;
    const char *standaard;
};

// Free texts: key "tekst." + naam.
const TekstDef kVrijeTeksten[] = {
    {"rapport_titel", "Titel rapport", "Rapport van Onderhoud"},
    {"rapport_subtitel", "Subtitel rapport", "Brandmeld- ontruimingsalarminstallatie (B)"},
    {"gegevens_titel", "Titel", "1. Gegevens brandmeld- ontruimingsalarminstallatie"},
    {"bmi_verklaring_opsteller", "Verklaring opsteller",
     "De opsteller van dit rapport van onderhoud verklaart dat de resultaten van het onderhoud en de "
     "controle van de brandmeldinstallatie zijn vastgelegd in dit rapport. De controle heeft "
     "plaatsgevonden op basis van NEN 2654-1."},
    {"bmi_oordeel_titel", "Titel", "3.1 Oordeel brandmeldinstallatie"},
    {"bmi_oordeel_verklaring", "Verklaring",
     "Ondergetekende verklaart namens het onderhoudsbedrijf dat het onderhoud van de brandmeldinstallatie "
     "is uitgevoerd en dat het uitgevoerde onderhoud voldoet aan de eisen zoals vastgelegd in NEN 2654-1."},
    {"bmi_oordeel_toelichting", "Toelichting",
     "Indien alle onderdelen uit blok 2.1 'Bevindingen deel A' van het rapport met [JA] zijn beoordeeld, "
     "kan een positief oordeel over het onderhoud volgens NEN 2654-1 worden gegeven. Onderdelen uit "
     "'Bevindingen deel B' die met [NEE] zijn beoordeeld, staan een positief oordeel niet in de weg, mits "
     "het rapport zo nodig een advies aan de beheerder of gebruiker bevat.\n"
     "\n"
     "Zijn een of meer onderdelen uit 'Bevindingen deel A' met [NEE] beoordeeld, dan kan geen positief "
     "oordeel worden gegeven. Deze onderdelen moeten eerst worden hersteld en opnieuw worden "
     "gecontroleerd; pas daarna kan het oordeel alsnog positief worden afgegeven."},
    {"bmi_oordeel_nominaal", "Nominale staat",
     "Indien alle onderdelen uit blok 2.1 'Bevindingen deel A' en blok 2.1 'Bevindingen deel B' van het "
     "rapport van onderhoud met 'Ja' zijn beoordeeld, mag worden verklaard dat de brandmeldinstallatie "
     "zich in de nominale staat bevindt: de installatie is dan onderhouden en functioneert zoals in het "
     "programma van eisen en de projectie is vastgelegd.\n"
     "\n"
     "Zijn er onderdelen uit 'Bevindingen deel B' met 'Nee' beoordeeld, dan moeten deze eerst worden "
     "gecorrigeerd voordat de nominale staat kan worden verklaard. Het doen uitvoeren van deze correcties "
     "valt onder de verantwoordelijkheid van de beheerder of de gebruiker van het bouwwerk en niet van "
     "het onderhoudsbedrijf."},
    {"oai_verklaring_opsteller", "Verklaring opsteller",
     "De opsteller van dit rapport van onderhoud verklaart dat de resultaten van het onderhoud en de "
     "controle van de ontruimingsalarminstallatie zijn vastgesteld in dit rapport. De controle heeft "
     "plaatsgevonden op basis van NEN 2654-2."},
    {"oai_oordeel_titel", "Titel", "3.2 Oordeel ontruimingsinstallatie type B"},
    {"oai_oordeel_verklaring", "Verklaring",
     "Ondergetekende verklaart namens het onderhoudsbedrijf dat het onderhoud van de "
     "ontruimingsinstallatie is uitgevoerd en dat het uitgevoerde onderhoud voldoet aan de eisen zoals "
     "vastgelegd in NEN 2654-2."},
    {"oai_oordeel_toelichting", "Toelichting",
     "Indien alle onderdelen uit blok 2.2 'Bevindingen deel A' van het rapport met [JA] zijn beoordeeld, "
     "kan een positief oordeel over het onderhoud volgens NEN 2654-2 worden gegeven. Onderdelen uit "
     "'Bevindingen deel B' die met [NEE] zijn beoordeeld, staan een positief oordeel niet in de weg, mits "
     "het rapport zo nodig een advies aan de beheerder of gebruiker bevat.\n"
     "\n"
     "Zijn een of meer onderdelen uit 'Bevindingen deel A' met [NEE] beoordeeld, dan kan geen positief "
     "oordeel worden gegeven. Deze onderdelen moeten eerst worden hersteld en opnieuw worden "
     "gecontroleerd; pas daarna kan het oordeel alsnog positief worden afgegeven."},
    {"bijlage_a_titel", "Titel bijlage", "Bijlage A - Informatie over realisatie prestatie-eisen en beheer"},
    {"bijlage_a_opmerking", "Opmerking",
     "De met [NEE] beoordeelde punten zijn negatief van invloed op de brandveiligheid en hebben "
     "betrekking op activiteiten van de beheerder. De brandveiligheid kan hierdoor sterk worden "
     "beïnvloed. Het rapport behoort te zijn voorzien van een advies hoe de met [NEE] beoordeelde punten "
     "verbeterd kunnen worden. Het is aan de opdrachtgever om dit verder op te lossen."},
    {"bijlage_b_titel", "Titel bijlage", "Bijlage B - Meetresultaten energievoorziening"},
    {"bijlage_b_tijd", "Hint T0/T1", "Verschil T0 en T1 dient minimaal 120 minuten te zijn."},
    {"berekeningen_titel", "Titel", "Berekeningen brandmeldinstallatie"},
    {"accu_formule", "Formule accu", "Cx((t x Ir) + (0,5 x Ia))"},
    {"accu_toelichting", "Toelichting accu",
     "C = correctiefactor t.b.v. veroudering accu (1,25); t = responstijd conform onderhoudscontract "
     "minus een half uur; Ir = gemeten ruststroom; Ia = gemeten alarmstroom; 0,5 = een half uur in alarm."},
    {"beschikbaarheid_formule", "Formule systeembeschikbaarheid",
     "Sb = ((8760 x M - Mh) / (8760 x M)) x 100%"},
    {"beschikbaarheid_toelichting", "Toelichting systeembeschikbaarheid",
     "M = totaal aantal melders (automatisch + hand); Mh = aantal melduren buiten werking; 8760 = aantal "
     "uren per jaar. Eis: Sb > 99,7 %."},
    {"meldingen_toelichting", "Toelichting meldingen",
     "Toegestaan aantal = (M / 100) x factor risicoklasse, voor ongewenste en voor onechte meldingen. "
     "Factor intern (A-E): 0,35 / 0,7 / 1,05 / 1,4 / 2,1. Factor extern (A-E): 0,15 / 0,3 / 0,45 / 0,6 / "
     "0,9."},
    {"bijlage_c_titel", "Titel bijlage", "Bijlage C - Bevindingen ten aanzien van sturingen"},
    {"bijlage_c_toelichting_titel", "Titel toelichting",
     "Toelichting op bevindingen ten aanzien van sturingen"},
    {"bijlage_c_toelichting", "Toelichting",
     "Het oordeel in het rapport van onderhoud is de verklaring dat de brandmeldinstallatie is "
     "onderhouden conform NEN 2654-1. Voor de sturingen houdt dit in dat is gecontroleerd of elk "
     "stuursignaal van de brandmeldinstallatie tot en met het uitgaande contact van de brandmeldcentrale "
     "of de betreffende stuurmodule werkt zoals in de stuurfunctiematrix is vastgelegd. Bevindingen ten "
     "aanzien van deze sturingen worden in deze bijlage vastgelegd.\n"
     "\n"
     "De activering en het effect van de gestuurde voorzieningen vallen buiten het onderhoud van de "
     "brandmeldinstallatie. De controle daarvan is facultatief en wordt, als zij is uitgevoerd, "
     "vastgelegd in de informatieve bijlage D. Het onderhoud en de goede werking van die voorzieningen "
     "blijven de verantwoordelijkheid van de beheerder of de gebruiker van het bouwwerk."},
    {"bijlage_d_titel", "Titel bijlage",
     "Bijlage D - (Informatief) bevindingen over gestuurde voorzieningen"},
    {"bijlage_d_voetnoot", "Voetnoot",
     "De verwijzing geldt voor paragrafen in de norm NEN 2535 tenzij anders aangegeven."},
    {"bijlage_d_toelichting_titel", "Titel toelichting",
     "Toelichting op bevindingen over gestuurde voorzieningen"},
    {"bijlage_d_meldingsplicht", "Meldingsplicht",
     "Als bij de controle van de gestuurde voorzieningen blijkt dat een of meer van de "
     "brandbeveiligingsvoorzieningen niet geactiveerd wordt of niet het juiste effect heeft, meldt de "
     "onderhoudsdeskundige dit onmiddellijk mondeling aan de beheerder of de gebruiker van het bouwwerk. "
     "De bevinding wordt daarnaast genoteerd in deze bijlage D, met een beschrijving van de voorziening "
     "en van het waargenomen effect, zodat de beheerder de afwijkingen kan laten herstellen en in de "
     "tussentijd de vereiste maatregelen kan treffen."},
    {"bijlage_e_titel", "Titel bijlage",
     "Bijlage E - Accucapaciteit en vervanging betreffende draadloze componenten"},
    {"fotos_titel", "Titel foto's", "Foto's"},
};

// Report blocks: keys "blok." + i + ".titel" and "blok." + i + ".tekst".
const BlokDef kBlokken[] = {
    {"Blok 1 - Gegevens",
     "Het blok 'gegevens' bevat algemene informatie die nodig is om een beeld te verkrijgen van het "
     "project."},
    {"Blok 2.1 - Bevindingen brandmeldinstallatie",
     "Het is raadzaam tijdens het onderhoud de bevindingen, de opmerkingen, de meetresultaten en al het "
     "andere wat relevant is voor het onderhoud, op te nemen in het blok Bevindingen. Elk onderdeel wordt "
     "beoordeeld met Ja, Nee of N.v.t.; bij een beoordeling Nee wordt altijd een opmerking ingevuld.\n"
     "\n"
     "De vermelde paragraafnummers verwijzen naar NEN 2654-1:2018, tenzij is aangegeven dat zij naar NEN "
     "2535 verwijzen. Afwijkingen worden opgenomen in de blokken met restpunten en met opmerkingen en "
     "advies voor de beheerder of gebruiker."},
    {"Blok 2.2 - Bevindingen ontruimingsalarminstallatie",
     "De bevindingen, de opmerkingen, de meetresultaten en al het andere wat relevant is voor dit "
     "onderhoud worden opgenomen in dit blok. Elk onderdeel wordt beoordeeld met Ja, Nee of N.v.t.; bij "
     "een beoordeling Nee wordt altijd een opmerking ingevuld.\n"
     "\n"
     "De vermelde paragraafnummers verwijzen naar NEN 2654-2:2018, tenzij is aangegeven dat zij naar NEN "
     "2575 verwijzen. Afwijkingen worden opgenomen in de blokken met restpunten en met opmerkingen en "
     "advies voor de beheerder of gebruiker."},
    {"Blok 3.1 - Oordeel brandmeldinstallatie",
     "Het blok Oordeel geeft aan of, aan de hand van de bevindingen in blok 2.1, een verklaring van "
     "conformiteit kan worden afgegeven. Het afgeven van een verklaring van conformiteit geschiedt op "
     "basis van dit rapport van onderhoud."},
    {"Blok 3.2 - Oordeel ontruimingsalarminstallatie",
     "Het blok Oordeel geeft aan of, aan de hand van de bevindingen in blok 2.2, een verklaring van "
     "conformiteit kan worden afgegeven. Het afgeven van een verklaring van conformiteit geschiedt op "
     "basis van dit rapport van onderhoud."},
};

// Annex overview: keys "bijlagen." + i.
const char *const kBijlagen[] = {
    "Bijlage A Informatie over realisatie prestatie-eisen en beheer BMI",
    "Bijlage B Meetresultaten energievoorziening BMI",
    "Bijlage C Bevindingen ten aanzien van sturingen",
    "Bijlage D Bevindingen ten aanzien van gestuurde voorzieningen",
    "Bijlage E Accucapaciteit en vervanging betreffende draadloze componenten",
};

// Labels: key "label." + naam. The order decides the order of the register groups that hold them.
const LabelDef kLabels[] = {
    {"tab_gegevens", "Gegevens"},
    {"tab_bmi", "2.1 BMI"},
    {"tab_oordeel_bmi", "3.1 Oordeel BMI"},
    {"tab_oai", "2.2 OAI"},
    {"tab_oordeel_oai", "3.2 Oordeel OAI"},
    {"tab_bijlage_a", "Bijlage A"},
    {"tab_bijlage_b", "Bijlage B"},
    {"tab_berekeningen", "Berekeningen"},
    {"tab_bijlage_c", "Bijlage C"},
    {"tab_bijlage_d", "Bijlage D"},
    {"tab_bijlage_e", "Bijlage E"},
    {"tab_fotos", "Foto's"},
    {"kolom_onderwerp", "Onderwerp"},
    {"kolom_voldoet", "Voldoet?"},
    {"kolom_opmerking_nee", "Opmerking\n"
                            "(bij nee altijd invullen)"},
    {"kolom_opmerking", "Opmerking"},
    {"kolom_nummer", "Nummer"},
    {"kolom_omschrijving", "Omschrijving"},
    {"kolom_datum", "Datum"},
    {"kolom_handtekening", "Handtekening"},
    {"kolom_paragraaf_c", "§ NEN 2535"},
    {"kolom_paragraaf_d", "§ NEN 2535**"},
    {"kolom_voeding", "Nodenummer en/ of lokale voeding + waar geplaatst"},
    {"kolom_element_nummer", "Element nummer"},
    {"kolom_element_tekst", "Element tekst"},
    {"kolom_datum_accu", "Datum accu - batterij"},
    {"optie_ja", "JA"},
    {"optie_nee", "NEE"},
    {"optie_nvt", "NVT"},
    {"naam_opsteller_bmi", "Naam opsteller rapport"},
    {"naam_opsteller_oai", "Opsteller rapport"},
    {"onderhoudsdeskundige", "Onderhoudsdeskundige"},
    {"verklaring_opsteller", "Verklaring opsteller"},
    {"opmerking_kop", "Opmerking"},
    {"risicoklassen_kop", "Risicoklasse-indelingen"},
    {"meetmiddel_kop", "Meetmiddel"},
    {"voedingen_kop", "Voedingen"},
    {"meldingsplicht", "Meldingsplicht"},
    {"te_weten", "Te weten"},
    {"geen", "Geen"},
    {"geen_voedingen", "Geen voedingen ingevuld."},
    {"geen_draadloos", "Geen draadloze componenten"},
    {"foto", "Foto"},
    {"pagina", "Pagina"},
    {"pagina_van", "van"},
    {"blokken_toelichting", "Toelichting op de blokken van dit rapport"},
    {"ber_installatiegegevens", "Installatiegegevens"},
    {"ber_meetmiddel", "Meetresultaten gemeten met"},
    {"ber_accu", "Accuberekening"},
    {"ber_t", "Responstijd conform onderhoudscontract (t)"},
    {"ber_ir", "Gemeten ruststroom (Ir)"},
    {"ber_ia", "Gemeten alarmstroom (Ia)"},
    {"ber_half_uur", "Half uur in alarm"},
    {"ber_c", "Correctiefactor t.b.v. veroudering accu (C)"},
    {"ber_benodigd", "Benodigde accucapaciteit"},
    {"ber_toegepast", "Toegepaste accu's"},
    {"ber_accu_voldoet", "Voldoet de accu"},
    {"ber_sb_kop", "Systeembeschikbaarheid op jaarbasis"},
    {"ber_m", "M = Totaal aantal melders"},
    {"ber_uren", "Totaal aantal uren per jaar"},
    {"ber_sb", "Sb = Systeembeschikbaarheid op jaarbasis"},
    {"ber_sb_voldoet", "Voldoet (Sb > 99,7 %)"},
    {"ber_meldingen_kop", "Ongewenste en onechte meldingen"},
    {"ber_klasse_intern", "Risicoklasse intern"},
    {"ber_ongewenst_intern", "Ongewenste meldingen intern per jaar"},
    {"ber_onecht_intern", "Onechte meldingen intern per jaar"},
    {"ber_totaal_intern", "Totaal toegestane interne meldingen per jaar"},
    {"ber_klasse_extern", "Risicoklasse extern"},
    {"ber_ongewenst_extern", "Ongewenste meldingen extern per jaar"},
    {"ber_onecht_extern", "Onechte meldingen extern per jaar"},
    {"ber_totaal_extern", "Totaal toegestane externe meldingen per jaar"},
};

// The tables contain characters such as "§" and "ï", so the bytes must be read as UTF-8; reading
// them as Latin-1 would turn each such character into two wrong ones.
QString utf8(const char *tekst)
{
    return QString::fromUtf8(tekst);
}

// Decides whether a label belongs with the calculations. The underscore is part of the test and
// the match is at the start only: "ber_sb" passes, while "tab_berekeningen" does not and stays
// with the general labels.
bool isBerekeningLabel(const char *naam)
{
    return QLatin1String(naam).startsWith(QLatin1String("ber_"));
}

// Builds one register group entry by entry, after the rules for fields, sections, lists and labels.
class GroepBouwer
{
public:
    // Fixes the group title for the life of the builder. The builder starts without entries, and
    // their order will be the order of the calls.
    explicit GroepBouwer(const char *titel) { m_groep.titel = utf8(titel); }

    // Returns a copy of what has been collected so far, so it belongs after the last addition.
    // Entries added later would stay in the builder and not reach a copy already taken.
    BmiTekstGroep groep() const { return m_groep; }

    // The other adding methods all end here. The key is taken as given and not checked against
    // earlier entries, so keeping keys unique is up to the callers and their prefixes.
    void tekst(const QString &sleutel, const QString &label, const QString &standaard)
    {
        m_groep.teksten.push_back(BmiTekstDef{sleutel, label, standaard});
    }

    // Looks up a free text by name and adds it under "tekst." plus that name. A table row on its
    // own does not appear in the register; it needs a call here, and that call also sets its group
    // and place.
    void vrijeTekst(const char *naam)
    {
        for (const TekstDef &def : kVrijeTeksten) {
            // Compares the characters and not the pointers, because the literal in the call and
            // the one in the table may be stored at different addresses.
            if (qstrcmp(def.naam, naam) == 0) {
                tekst(QStringLiteral("tekst.") + utf8(naam), utf8(def.label), utf8(def.standaard));
                // Leaves after the first match, so one call adds one entry and the assertion below
                // is reached only for an unknown name.
                return;
            }
        }
        // Stops a debug build with the name that was not found. Where Qt's assertions are
        // disabled, as in a normal release build, this line does nothing and the entry is simply
        // absent from the group.
        Q_ASSERT_X(false, "GroepBouwer::vrijeTekst", naam);
    }

    // Adds a label under "label." plus its name, so "optie_ja" becomes "label.optie_ja" with
    // default "JA". The optional second argument changes only what the editor shows, not the key.
    void label(const LabelDef &def, const QString &editorLabel = QStringLiteral("Label"))
    {
        tekst(QStringLiteral("label.") + utf8(def.naam), editorLabel, utf8(def.standaard));
    }

    // Uses the field's own label as the default text, since that label is what can be adjusted
    // here. The prefix separates sets of fields: the same field key under "veld" and "voeding"
    // gives two different entries.
    void veld(const BmiVeld &veld, const QString &prefix = QStringLiteral("veld"))
    {
        tekst(prefix + QLatin1Char('.') + veld.sleutel, QStringLiteral("Veld"), veld.label);
    }

    // Adds the fields in list order under one prefix; an empty list adds nothing. The loop
    // variable is called v because a local named veld would hide the method that is called with
    // it.
    void velden(const std::vector<BmiVeld> &velden, const QString &prefix = QStringLiteral("veld"))
    {
        for (const BmiVeld &v : velden)
            veld(v, prefix);
    }

    // Adds the headings of a section and then the texts of its requirements, group by group.
    // Section "bmi_a" gives 51 entries: 3 headings, 14 subjects, 14 norm references (six of its
    // twenty requirements have none) and 20 requirement texts. "bijlage_c" gives 30: 2 headings,
    // 14 subjects and 14 norm references.
    void sectie(const BmiEisenSectie &sectie)
    {
        // Headings get the key of the section, while requirements below get only their own key
        // after "eis.". Requirement keys must therefore be unique across all sections and not just
        // within one.
        const QString basis = QStringLiteral("sectie.") + sectie.sleutel;
        tekst(basis + QStringLiteral(".titel"), QStringLiteral("Titel"), sectie.titel);
        // Without this test, a section that has no subtitle would still put an empty text in the
        // register.
        if (!sectie.subtitel.isEmpty())
            tekst(basis + QStringLiteral(".subtitel"), QStringLiteral("Subtitel"), sectie.subtitel);
        tekst(basis + QStringLiteral(".kolom"), QStringLiteral("Kolomkop eis"), sectie.kolom);
        // Uses the same grouping function that defines the groups, so the number of subject
        // entries always follows the groups. The returned list is a temporary, but a range-based
        // for keeps it alive until the loop ends, so the references taken inside remain valid.
        for (const std::vector<BmiEis> &groep : bmiEisGroepen(sectie)) {
            // A group has at least one requirement, so front() needs no check.
            const BmiEis &eerste = groep.front();
            // A group has one subject entry, filed under the key of its first member. The five
            // document requirements of "bmi_a" share "eis.bmi_a_doc_onderhoudsplan.onderwerp", and
            // no such key exists for the other four. Code that looks up a subject must go through
            // the first member, and putting another requirement in front changes the key.
            tekst(QStringLiteral("eis.") + eerste.sleutel + QStringLiteral(".onderwerp"),
                  QStringLiteral("Onderwerp"), eerste.onderwerp);
            for (const BmiEis &eis : groep) {
                // Norm and requirement text are entries per requirement, even where neighbours in
                // a group have equal norms, so each can be changed on its own. An empty value is
                // left out, which means that a missing key is normal for, for instance,
                // "a_temperatuursensor".
                if (!eis.norm.isEmpty()) {
                    // The label starts with the shared subject, so members of a group can show the
                    // same label here; the key is what distinguishes them.
                    tekst(QStringLiteral("eis.") + eis.sleutel + QStringLiteral(".norm"),
                          eerste.onderwerp + QStringLiteral(" · norm"), eis.norm);
                }
                if (!eis.eis.isEmpty()) {
                    tekst(QStringLiteral("eis.") + eis.sleutel + QStringLiteral(".eis"),
                          eerste.onderwerp + QStringLiteral(" · eis"), eis.eis);
                }
            }
        }
    }

    // Adds two entries for a list, its title and its explanation. Unlike the subtitle of a
    // section, the explanation is added even when it is empty, so both keys exist for each list
    // passed in.
    void lijst(const BmiLijstDef &lijst)
    {
        const QString basis = QStringLiteral("lijst.") + lijst.sleutel;
        // The list title serves twice: as the default text and, after "Titel ", as part of the
        // editor label. The label keeps the built-in title, so the entry stays recognisable
        // whatever text replaces the default.
        tekst(basis + QStringLiteral(".titel"), QStringLiteral("Titel ") + lijst.titel, lijst.titel);
        tekst(basis + QStringLiteral(".toelichting"), QStringLiteral("Toelichting ") + lijst.titel,
              lijst.toelichting);
    }

private:
    // The group under construction; groep() hands out copies of it and never the member itself.
    BmiTekstGroep m_groep;
};

// Lays out the thirteen groups in their final order. Each block has its own scope and its own
// builder g, so entries can't slip into a neighbouring group, and each block ends by appending its
// finished copy.
std::vector<BmiTekstGroep> bouwRegister()
{
    // The trailing underscore is needed because "register" is a reserved word in C++.
    std::vector<BmiTekstGroep> register_;

    {
        GroepBouwer g("Rapport en blokken");
        g.vrijeTekst("rapport_titel");
        g.vrijeTekst("rapport_subtitel");
        // Searches the label table for one row, so that its default text stays with the other
        // labels while the entry itself appears in this group under a more telling editor label.
        for (const LabelDef &def : kLabels) {
            if (qstrcmp(def.naam, "blokken_toelichting") == 0)
                g.label(def, QStringLiteral("Kop toelichting blokken (invulscherm)"));
        }
        // The bound equals the number of rows in kBlokken, and the two must be changed together.
        // Index 0 is "Blok 1 - Gegevens" and gives "blok.0.titel" and "blok.0.tekst", so the
        // number in the key is not the block number in the title.
        for (int i = 0; i < 5; ++i) {
            const QString basis = QStringLiteral("blok.%1").arg(i);
            g.tekst(basis + QStringLiteral(".titel"), QStringLiteral("Titel blok"), utf8(kBlokken[i].titel));
            g.tekst(basis + QStringLiteral(".tekst"), QStringLiteral("Toelichting blok"),
                    utf8(kBlokken[i].tekst));
        }
        // Also tied to its table, the five rows of kBijlagen. Annex A has index 0 and key
        // "bijlagen.0"; the editor label is the same for the five entries.
        for (int i = 0; i < 5; ++i)
            g.tekst(QStringLiteral("bijlagen.%1").arg(i), QStringLiteral("Overzicht bijlagen"),
                    utf8(kBijlagen[i]));
        register_.push_back(g.groep());
    }
    {
        GroepBouwer g("Blok 1 - Gegevens");
        g.vrijeTekst("gegevens_titel");
        const std::vector<BmiVeldGroep> &groepen = bmiVeldGroepen();
        // The group title gets a key by position, "groep.0" for the first, whereas the fields
        // below it get keys from their own names. Moving a field to another group keeps its key;
        // moving a group changes the key of its title.
        for (size_t i = 0; i < groepen.size(); ++i) {
            g.tekst(QStringLiteral("groep.%1").arg(i), QStringLiteral("Groep"), groepen[i].titel);
            g.velden(groepen[i].velden);
        }
        register_.push_back(g.groep());
    }
    {
        // Follows the order of the findings: part A with its list of remaining points, part B with
        // its list of advice, and the statement last. Swapping calls here would change only the
        // order of the entries, because no key depends on the position within this group.
        GroepBouwer g("2.1 Bevindingen BMI");
        g.sectie(bmiASectie());
        g.lijst(bmiRestpuntenLijst());
        g.sectie(bmiBSectie());
        g.lijst(bmiAdviesLijst());
        g.vrijeTekst("bmi_verklaring_opsteller");
        register_.push_back(g.groep());
    }
    {
        // Has one text more than the evacuation counterpart in 3.2. The table holds a text on the
        // nominal state for the fire-alarm system only, so asking for "oai_oordeel_nominaal" would
        // end in the assertion of vrijeTekst.
        GroepBouwer g("3.1 Oordeel BMI");
        g.vrijeTekst("bmi_oordeel_titel");
        g.vrijeTekst("bmi_oordeel_verklaring");
        g.vrijeTekst("bmi_oordeel_toelichting");
        g.vrijeTekst("bmi_oordeel_nominaal");
        register_.push_back(g.groep());
    }
    {
        GroepBouwer g("2.2 Bevindingen OAI");
        g.sectie(oaiASectie());
        g.lijst(oaiRestpuntenLijst());
        g.sectie(oaiBSectie());
        g.lijst(oaiAdviesLijst());
        g.vrijeTekst("oai_verklaring_opsteller");
        register_.push_back(g.groep());
    }
    {
        GroepBouwer g("3.2 Oordeel OAI");
        g.vrijeTekst("oai_oordeel_titel");
        g.vrijeTekst("oai_oordeel_verklaring");
        g.vrijeTekst("oai_oordeel_toelichting");
        register_.push_back(g.groep());
    }
    {
        GroepBouwer g("Bijlage A - Prestatie-eisen en beheer");
        g.vrijeTekst("bijlage_a_titel");
        g.sectie(bijlageASectie());
        // Uses the default prefix "veld", like the general fields of block 1 and those of the
        // calculations. Field keys must therefore be unique across all these lists together.
        g.velden(bmiRisicoklasseVelden());
        g.vrijeTekst("bijlage_a_opmerking");
        register_.push_back(g.groep());
    }
    {
        GroepBouwer g("Bijlage B - Meetresultaten energievoorziening");
        g.vrijeTekst("bijlage_b_titel");
        g.velden(bmiMeetmiddelVelden());
        // The fields of a power supply get their own prefix, which lets them reuse a field key
        // from the other lists without clashing. A lookup of these labels has to use "voeding."
        // and not "veld.".
        g.velden(bmiVoedingVelden(), QStringLiteral("voeding"));
        g.vrijeTekst("bijlage_b_tijd");
        g.veld(bmiLusstromenVeld());
        register_.push_back(g.groep());
    }
    {
        GroepBouwer g("Berekeningen");
        g.vrijeTekst("berekeningen_titel");
        g.velden(bmiBerekeningVelden());
        // Puts a whole list of choices into one entry, with a newline between the items and none
        // at the end; three choices give three lines. An item must not contain a newline itself,
        // since it would then read as two choices.
        g.tekst(QStringLiteral("keuzes.gebruiksfuncties"), QStringLiteral("Gebruiksfuncties (één per regel)"),
                bmiStandaardGebruiksfuncties().join(QLatin1Char('\n')));
        g.vrijeTekst("accu_formule");
        g.vrijeTekst("accu_toelichting");
        g.vrijeTekst("beschikbaarheid_formule");
        g.vrijeTekst("beschikbaarheid_toelichting");
        g.vrijeTekst("meldingen_toelichting");
        // Picks up the calculation labels by prefix, in table order. A new "ber_" row in kLabels
        // therefore lands here without a change to this code.
        for (const LabelDef &def : kLabels) {
            if (isBerekeningLabel(def.naam))
                g.label(def);
        }
        register_.push_back(g.groep());
    }
    {
        GroepBouwer g("Bijlage C - Sturingen");
        g.vrijeTekst("bijlage_c_titel");
        // The section's own title is registered along with the annex title from the free texts,
        // under "sectie.bijlage_c.titel" and "tekst.bijlage_c_titel". These are separate texts
        // that can be changed independently.
        g.sectie(bijlageC());
        g.vrijeTekst("bijlage_c_toelichting_titel");
        g.vrijeTekst("bijlage_c_toelichting");
        register_.push_back(g.groep());
    }
    {
        GroepBouwer g("Bijlage D - Gestuurde voorzieningen");
        g.vrijeTekst("bijlage_d_titel");
        g.sectie(bijlageD());
        g.vrijeTekst("bijlage_d_voetnoot");
        g.vrijeTekst("bijlage_d_toelichting_titel");
        g.vrijeTekst("bijlage_d_meldingsplicht");
        register_.push_back(g.groep());
    }
    {
        GroepBouwer g("Bijlage E en foto's");
        g.vrijeTekst("bijlage_e_titel");
        g.vrijeTekst("fotos_titel");
        register_.push_back(g.groep());
    }
    {
        GroepBouwer g("Labels, kolomkoppen en tabbladen");
        for (const LabelDef &def : kLabels) {
            // The exact complement of the two earlier selections from kLabels, so each label ends
            // up in one group and none is left out. A condition changed there must be changed here
            // too, or a label would appear twice or not at all. New labels without the "ber_"
            // prefix arrive here by themselves.
            if (!isBerekeningLabel(def.naam) && qstrcmp(def.naam, "blokken_toelichting") != 0)
                g.label(def);
        }
        register_.push_back(g.groep());
    }
    return register_;
}

} // namespace

// Gives access to the shared register. Building it also triggers the first use of the requirement
// sections. It holds default texts only, copied at that moment, and the const reference gives
// callers no way to store a changed text in it.
const std::vector<BmiTekstGroep> &bmiTekstRegister()
{
    // Initialised once, even with simultaneous first calls, and kept until the program ends, so
    // references to groups and entries remain valid for callers.
    static const std::vector<BmiTekstGroep> register_ = bouwRegister();
    return register_;
}
