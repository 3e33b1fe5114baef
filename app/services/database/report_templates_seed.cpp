// The built-in report templates, seeded into an empty report_templates table.
#include "services/database/report_templates_seed.h"

#include "services/sql/sql_database.h"

#include <initializer_list>

namespace {

// Joins lines with a line break.
QString regels(std::initializer_list<const char16_t *> lines)
{
    // A comma between the literals a caller passes ends a line; neighbouring literals without a
    // comma are glued together before this runs. Point 1 of brandrisicoBeinvloeding, for example,
    // is written as three literals and comes out as one line. Dropping a comma by accident
    // therefore merges two lines of a report without any error. Each pointer is read up to its
    // terminating zero, so the entries must be zero-terminated UTF-16, as u"" literals are.
    QStringList list;
    for (const char16_t *line : lines)
        list.append(QString::fromUtf16(line));
    // The separator goes between the lines and not after the last: {u"a", u"b"} gives "a\nb", and
    // a single line comes back unchanged. Callers that glue something behind the result, such as
    // pvVisueel and pvMaterieelAcDc, have to add their own line break first.
    return list.join(QLatin1Char('\n'));
}

// Joins paragraphs with an empty line.
QString alineas(std::initializer_list<QString> paragraphs)
{
    // As with regels, nothing follows the last paragraph, so a caller that wants a trailing empty
    // line appends it, as inleidingNen1010 does. An empty QString in the list still gets its
    // separators and would show as extra blank lines; leave an unwanted paragraph out instead of
    // passing it empty. Paragraphs may hold line breaks or even several paragraphs themselves,
    // because the result is one flat string.
    return QStringList(paragraphs).join(QStringLiteral("\n\n"));
}

// ---- Shared texts ----

const QString &normToelichting()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid; the other text functions without parameters work the same way. This text lands in the
    // aanvullend_onderzoek_toelichting column of templates 1, 3, 4, 6, 7 and 10. In template 6 it
    // is followed by a second paragraph that belongs to that template alone.
    static const QString text = QStringLiteral(
        u"Indien blijkt dat tijdens de inspectie de huidige norm strenger is of sterk afwijkt t.o.v. het "
        u"rechtens "
        u"verkregen niveau dan zal  indien wettelijk toegestaan de dan geldige norm worden toegepast.");
    return text;
}

// Explanation for the two NEN 1010 templates, which differ here just in the edition and chapter
// they refer to. It takes the place in the row that normToelichting has in other templates.
QString nen1010Toelichting(const QString &basis)
{
    // The basis ends the second line and no full stop is added after it. With "NEN
    // 1010:2015+C2:2016 hoofdstuk 61" that line reads "De inspectie wordt uitgevoerd op basis van
    // de NEN 1010:2015+C2:2016 hoofdstuk 61". The article "de" is already in the fixed part, so
    // the basis must start with the name of the norm.
    return QStringLiteral(
               "Nieuwe elektrische installaties worden onderricht aan een eerste inspectie volgens NEN 1010\n"
               "De inspectie wordt uitgevoerd op basis van de ") +
           basis;
}

// Classification text for the vinklijst_afkeuringscriteria column of templates 1, 2, 3, 4, 5 and
// 10. Template 7 starts out with it through the shared fire-risk base and then clears it.
const QString &zadurClassificatie()
{
    // Seven paragraphs: the measures taken at immediate danger, the sentence that introduces the
    // classes, and five class blocks from Ernstig down to NO. A class block is a regels call of
    // two lines, the class name and its description, so the name sits directly above its text
    // while an empty line separates it from the next class. Putting name and description in
    // alineas directly would pull them apart.
    static const QString text = alineas({
        regels({
            u"Bij een gebrek of afwijking van een standaard met onmiddellijk gevaar is het volgende "
            u"uitgevoerd:",
            u"-\tHet betreffende installatiedeel of elektrisch materieel is direct buiten gebruik gesteld en "
            u"beveiligd tegen onbedoeld wederinschakelen;",
            u"-\tHet gebrek is, voor zover mogelijk en met toestemming van de opdrachtgever, direct "
            u"hersteld;",
            u"-\tDe situatie is direct gemeld aan de opdrachtgever of aan diens vertegenwoordiger.",
        }),
        QStringLiteral(
            u"De geconstateerde gebreken zijn geclassificeerd volgens ZADUR Informatieblad 22. Daarin "
            u"worden de volgende klassen onderscheiden:"),
        regels({
            u"Ernstig - Rood",
            u"Er is sprake van direct gevaar voor personen, huisdieren of goederen, of van een direct "
            u"brandgevaar. Actie: het gebrek wordt onmiddellijk hersteld of het installatiedeel wordt direct "
            u"buiten gebruik gesteld tot het gebrek is hersteld.",
        }),
        regels({
            u"Serieus - Oranje",
            u"Er is sprake van een gebrek dat op korte termijn tot een gevaarlijke situatie of tot brand kan "
            u"leiden. Actie: het gebrek moet op korte termijn, uiterlijk binnen drie maanden, worden "
            u"hersteld.",
        }),
        regels({
            u"Gering - Geel",
            u"Er is sprake van een afwijking van de norm die op dit moment geen direct gevaar oplevert, maar "
            u"die de veiligheid op langere termijn kan verminderen. Actie: het gebrek moet worden hersteld, "
            u"bij voorkeur bij het eerstvolgende onderhoud en uiterlijk voor de volgende inspectie.",
        }),
        regels({
            u"Opmerking - Blauw",
            u"Er is sprake van een aandachtspunt of een mogelijke verbetering die niet als gebrek wordt "
            u"aangemerkt. Actie: opvolging wordt aanbevolen, maar is niet verplicht.",
        }),
        regels({
            u"NO - Nader onderzoek is noodzakelijk",
            u"Tijdens de inspectie kon niet volledig worden vastgesteld of er sprake is van een gebrek, "
            u"bijvoorbeeld omdat een installatiedeel niet bereikbaar was of niet mocht worden uitgeschakeld. "
            u"Actie: nader onderzoek is noodzakelijk; het resultaat daarvan wordt alsnog geclassificeerd.",
        }),
    });
    return text;
}

// Counterpart of zadurClassificatie for templates 8 and 9: it fills the same column, but with one
// paragraph on the assessment criteria and no list of classes.
const QString &nen1010Classificatie()
{
    static const QString text = QStringLiteral(
        u"De beoordelingscriteria van de eerste inspectie van een elektrische installatie zijn beschreven in "
        u"deel "
        u"6 van de NEN 1010. Door het uitvoeren van controle, meting en beproeving, voor zover in "
        u"redelijkheid "
        u"uitvoerbaar, wordt getoetst of wordt voldaan aan de eisen van de delen van de NEN 1010.");
    return text;
}

// Declaration text of templates 1 to 7 and 10; templates 8 and 9 leave that column empty. The
// ##number## markers are stored as they stand, since nothing in the seeding replaces them.
QString verklaring(const QString &schema)
{
    // In the counting paragraphs the even marker stands where the number of items goes and the odd
    // marker just below it where the classification goes: ##102## goes with ##101##, ##104## with
    // ##103##, up to ##110## with ##109##. Keep such a pair together when moving or copying a
    // paragraph. ##109## is used a second time in the last paragraph, so a change to that marker
    // has to be made in both places. The schema is followed directly by a full stop and must not
    // bring its own.
    return alineas({
        QStringLiteral("Er is een inspectie uitgevoerd volgens ") + schema +
            QStringLiteral(". Tijdens de inspectie zijn:"),
        QStringLiteral(
            u"In de geïnspecteerde installatie(delen) zijn ##102## stuk(s) met de classificatie ##101##  "
            u"aangetroffen welke direct aanrakings- of brandgevaar zorgen"),
        QStringLiteral(
            u"In de geïnspecteerde installatie(delen) zijn ##104## stuk(s) met de classificatie ##103## "
            u"aangetroffen."),
        QStringLiteral(
            u"In de geïnspecteerde installatie(delen) zijn ##106## stuk(s) met de classificatie ##105## "
            u"aangetroffen."),
        QStringLiteral(
            u"Indien een of meer van hier bovenstaande opmerkingen aanwezig zijn, dienen de opmerkingen "
            u"vermeld in dit inspectierapport opgelost te worden."),
        QStringLiteral(
            u"In de geïnspecteerde installatie(delen) zijn ##108## stuk(s) met de classificatie ##107## "
            u"aangetroffen."),
        QStringLiteral(
            u"In de geïnspecteerde installatie(delen) zijn ##110## stuk(s) met de classificatie ##109## "
            u"aangetroffen."),
        QStringLiteral(
            u"Opmerkingen met de classificatie ##109## moeten worden onderzocht en beoordeeld indien "
            u"nodig worden opgelost."),
    });
}

// ---- Introductions ----

QString opdrachtDravik(const QString &schema)
{
    // The name of the inspecting company is fixed text here, whereas opdrachtBedrijf has the
    // marker ##50## in that position. The other markers (##10##, ##11##, ##20##, ##22##, ##30##
    // and ##31##) are the same in both. The schema is put between "volgens " and " uitgevoerd",
    // which carry the spaces, so it is passed without spaces around it. Used by the scope 8 and
    // NEN 3140 introductions.
    return QStringLiteral(
               u"In opdracht van  ##10## te ##11## is op  ##20## door Dravik B.V. afdeling Inspectie & "
               u"Beheer een inspectie volgens ") +
           schema +
           QStringLiteral(
               u" uitgevoerd aan de elektrotechnische installaties. Deze inspectie is uitgevoerd in het "
               u"pand aan de ##30## te ##31##. De inspectiewerkzaamheden zijn uitgevoerd volgens project "
               u"##22##.");
}

// Assignment paragraph for the introductions that do not fix the company name. It does not mention
// the inspection scheme, so the caller has to name that in another paragraph, as the introductions
// below do in their first one.
QString opdrachtBedrijf(const QString &plaats)
{
    // The place is a phrase that must read on into " aan de ##30## te ##31##": "in het pand" gives
    // "uitgevoerd in het pand aan de ##30##", and the solar introduction passes "in en op het
    // pand". Both spaces around it come from the fixed parts.
    return QStringLiteral(
               u"In opdracht van  ##10## te ##11## is op  ##20## door ##50##. afdeling Inspectie & Beheer "
               u"de inspectie uitgevoerd. Deze inspectie is uitgevoerd ") +
           plaats +
           QStringLiteral(
               u" aan de ##30## te ##31##. De inspectiewerkzaamheden zijn uitgevoerd volgens project "
               u"##22##.");
}

// Closing off the list depends on whether thermography is part of the inspection, which is why
// this is a function and not a fixed text. The fire-risk, NEN 3140 and combined scope 8 and 10
// introductions pass true; the scope 8 and solar introductions pass false.
QString inspectieOnderdelen(bool thermografie)
{
    // The second bullet is left without punctuation on purpose of the next step, which decides
    // whether it is the last one.
    QString text =
        QStringLiteral(u"De inspectie bestond uit:\n-\teen visuele inspectie;\n-\tmetingen en beproevingen");
    // With true the second bullet gets a semicolon and a third bullet follows that ends in a full
    // stop; with false the second bullet itself gets the full stop. Either way the list ends in
    // exactly one full stop and has no trailing line break, as alineas expects of a paragraph.
    text +=
        thermografie ? QStringLiteral(u";\n-\taanvullend onderzoek met thermografie.") : QStringLiteral(".");
    return text;
}

// Shared by five of the six introductions; the one for NEN 1010 goes without it. The sentence
// refers to the appendix by its title in quotes, so the reader looks for a heading with exactly
// that wording.
const QString &gebrekenAlinea()
{
    static const QString text =
        QStringLiteral(u"Als er tijdens de inspectie gebreken zijn geconstateerd, worden "
                       u"deze gebreken vermeld in de bijlage \"Overzicht van gebreken\".");
    return text;
}

// Closing paragraphs on validity and sign-off for the scope 8, fire-risk, solar and combined
// introductions. The NEN 3140 and NEN 1010 introductions leave them out. The fire-risk
// introduction also serves the NTA 8220 template, so an edit here reaches that one as well.
const QString &zadurSlot()
{
    // These are two paragraphs in one string. Callers pass it as a single element to their own
    // alineas call, and because the separator is the same the result looks as if both had been
    // listed there separately.
    static const QString text = alineas({
        QStringLiteral(u"De rapportage is een jaar geldig. De geldigheid wordt geteld vanaf de laatste "
                       u"inspectiedatum."),
        QStringLiteral(
            u"Na de inspectie wordt in het ZADUR-portaal de inspectie afgemeld met of zonder "
            u"constateringen. Een verklaring zonder constateringen. Een rapportage met constateringen kan "
            u"binnen een jaar na inspectiedatum worden omgezet naar een verklaring zonder "
            u"constateringen."),
    });
    return text;
}

// Introduction for templates 1 and 2. It returns a new string instead of a static one because the
// text depends on the argument: a static would keep the schema of the first call, and template 2
// would get the PI wording of template 1.
QString inleidingScope8(const QString &schema)
{
    // The parameter appears in the first paragraph alone. The assignment paragraph gets the
    // general name "Zadur Scope 8" in both cases, so the difference between PI and EBI is not
    // repeated there.
    return alineas({
        QStringLiteral(u"In dit inspectierapport zijn de bevindingen beschreven van een inspectie volgens ") +
            schema +
            QStringLiteral(
                u" van de elektrische laagspanningsinstallatie, uitgevoerd op basis van de NEN 3140 en de "
                u"NEN 1010. Het doel van de inspectie is vast te stellen of de elektrische installatie "
                u"veilig is voor personen, huisdieren en goederen en of het risico op brand door de "
                u"elektrische installatie tot een aanvaardbaar niveau is beperkt."),
        opdrachtDravik(QStringLiteral("Zadur Scope 8")),
        inspectieOnderdelen(false),
        gebrekenAlinea(),
        zadurSlot(),
    });
}

// Introduction of the shared fire-risk base, so templates 3 and 7 both show it. A sentence meant
// for one of the two cannot be added here; it would have to be set on the copy of the base, the
// way their titles are.
const QString &inleidingBrandrisico()
{
    // The paragraphs run from subject to assignment, purpose, parts of the inspection, defects and
    // closing. The solar and combined introductions keep this same order, which makes it easy to
    // compare them when one of the shared paragraphs changes.
    static const QString text = alineas({
        QStringLiteral(
            u"In dit inspectierapport zijn de bevindingen beschreven van een inspectie volgens ZADUR SCOPE "
            u"10 en NTA 8220 van het elektrisch materieel in het gebouw, volgens de methode voor het "
            u"beoordelen van elektrisch materieel op brandrisico."),
        opdrachtBedrijf(QStringLiteral("in het pand")),
        QStringLiteral(
            u"Het doel van de inspectie is vast te stellen of het elektrisch materieel in het gebouw een "
            u"verhoogd risico op brand veroorzaakt, zodat dit risico tijdig kan worden weggenomen en de "
            u"brandveiligheid van het gebouw en de veiligheid van de gebruikers zijn gewaarborgd."),
        inspectieOnderdelen(true),
        gebrekenAlinea(),
        zadurSlot(),
    });
    return text;
}

// Introduction for templates 4 and 5, without a parameter, so both rows get identical text and an
// edit shows in both.
const QString &inleidingZonnestroom()
{
    static const QString text = alineas({
        QStringLiteral(
            u"In dit inspectierapport zijn de bevindingen beschreven van een inspectie volgens ZADUR SCOPE "
            u"12 EBI van de zonnestroominstallatie (PV-installatie), uitgevoerd op basis van de NEN 1010 "
            u"en de NEN-EN-IEC 62446-1."),
        opdrachtBedrijf(QStringLiteral("in en op het pand")),
        QStringLiteral(
            u"Het doel van de inspectie is vast te stellen of de zonnestroominstallatie, zowel het "
            u"gelijkspanningsdeel (DC) als het wisselspanningsdeel (AC), veilig is voor personen, "
            u"huisdieren en goederen en of het risico op brand door de installatie tot een aanvaardbaar "
            u"niveau is beperkt."),
        inspectieOnderdelen(false),
        gebrekenAlinea(),
        zadurSlot(),
    });
    return text;
}

// Introduction for template 6. It states the purpose in its first paragraph and leaves out
// zadurSlot, so it has four paragraphs and ends with the one on defects.
const QString &inleidingNen3140()
{
    static const QString text = alineas({
        QStringLiteral(
            u"In dit inspectierapport zijn de bevindingen beschreven van een inspectie volgens NEN 3140 "
            u"van de elektrische laagspanningsinstallatie en het daarop aangesloten elektrisch materieel. "
            u"Het doel van de inspectie is vast te stellen of de installatie zich in een veilige staat "
            u"bevindt en voldoet aan het veiligheidsniveau dat de installatie volgens de norm waarnaar "
            u"zij is aangelegd moet hebben, zodat de werkgever kan voldoen aan de eisen van het "
            u"Arbeidsomstandighedenbesluit."),
        opdrachtDravik(QStringLiteral(u"NEN\u00A03140+A3:2019")),
        inspectieOnderdelen(true),
        gebrekenAlinea(),
    });
    return text;
}

// Introduction for template 10, which combines two inspections. Its text is written out
// separately, so changes to inleidingScope8 or inleidingBrandrisico do not carry over; only the
// shared paragraphs do.
const QString &inleidingScope8En10()
{
    static const QString text = alineas({
        QStringLiteral(
            u"In dit inspectierapport zijn de bevindingen beschreven van een inspectie volgens ZADUR SCOPE "
            u"8 PI en SCOPE 10 van de elektrische laagspanningsinstallatie en van het elektrisch materieel "
            u"op brandrisico, uitgevoerd op basis van de NEN 3140, de NEN 1010 en de NTA 8220."),
        opdrachtBedrijf(QStringLiteral("in het pand")),
        QStringLiteral(
            u"Het doel van de inspectie is vast te stellen of de elektrische installatie veilig is voor "
            u"personen, huisdieren en goederen en of het elektrisch materieel geen verhoogd risico op "
            u"brand veroorzaakt."),
        inspectieOnderdelen(true),
        gebrekenAlinea(),
        zadurSlot(),
    });
    return text;
}

// Introduction for templates 8 and 9. It names NEN 1010 without an edition, which is what lets
// both share it; the edition comes in through nen1010Toelichting.
const QString &inleidingNen1010()
{
    // The line breaks are added after the join, because alineas puts nothing behind its last
    // paragraph. This makes it the one introduction that ends in an empty line; whoever compares
    // or trims stored texts must count on that.
    static const QString text =
        alineas({
            QStringLiteral(
                u"Naar aanleiding van het uitvoeren van elektrotechnische werkzaamheden is de elektrische "
                u"installatie geïnspecteerd. In dit inspectierapport zijn de bevindingen beschreven van "
                u"deze eerste inspectie volgens NEN 1010."),
            opdrachtBedrijf(QStringLiteral("in en op het pand")),
        }) +
        QStringLiteral("\n\n");
    return text;
}

// ---- Method lists ----

const QString &scope8Visueel()
{
    // The numbers are plain text and are not generated, so inserting a point means renumbering the
    // ones after it by hand. Point n refers to B2.n, for example 5) to B2.5 and 13) to B2.13, and
    // both numbers have to move together. Point 1 takes two lines: the second has no number and
    // starts with a tab so that it lines up with the text above it.
    static const QString text = regels({
        u"1)\tDe elektrische installatie volgens:",
        u"\tde aanwezige installatiedocumentatie, schema's en tekeningen: B2.1",
        u"2)\tDe keuze en de opstelling van het elektrisch materieel in relatie tot de uitwendige invloeden: "
        u"B2.2",
        u"3)\tDe bescherming tegen directe aanraking, zoals de isolatie van actieve delen, afschermingen en "
        u"omhulsels: B2.3",
        u"4)\tDe bescherming bij indirecte aanraking, zoals de aanwezigheid en aansluiting van "
        u"beschermingsleidingen "
        u"en de hoofd- en aanvullende vereffening: B2.4",
        u"5)\tDe keuze en de instelling van de beveiligingen tegen overbelasting en kortsluiting: B2.5",
        u"6)\tDe aanwezigheid en de keuze van aardlekschakelaars: B2.6",
        u"7)\tDe doorsnede en het type van de geleiders en de wijze van aanleg van de leidingen: B2.7",
        u"8)\tDe verbindingen en aansluitingen van geleiders: B2.8",
        u"9)\tDe scheidings- en schakelinrichtingen en hun bereikbaarheid: B2.9",
        u"10)\tDe aanduiding en codering van geleiders, beveiligingen en schakelaars: B2.10",
        u"11)\tDe aanwezigheid van waarschuwings- en veiligheidsaanduidingen: B2.11",
        u"12)\tDe staat van onderhoud van de verdeelinrichtingen en het elektrisch materieel: B2.12",
        u"13)\tDe brandwerende afdichting van doorvoeringen door brandscheidingen: B2.13",
    });
    return text;
}

// Measurement list that belongs with scope8Visueel; templates 1 and 10 use the two together.
const QString &scope8Metingen()
{
    // Point 1 covers two references, B3.6 or B3.7, so from there on the reference is six higher
    // than the point: 2) goes with B3.8 and 7) with B3.13.
    static const QString text = regels({
        u"1)\tOnonderbroken zijn van de beschermingsleiding: B3.6 of B3.7",
        u"2)\tIsolatieweerstand van de elektrische installatie: B3.8",
        u"3)\tImpedantie van de foutstroomkring (lusimpedantie) en de kortsluitstroom: B3.9",
        u"4)\tWerking en uitschakeltijd van de aardlekschakelaars: B3.10",
        u"5)\tAardverspreidingsweerstand van de installatieaarding: B3.11",
        u"6)\tSpanning en draaiveldrichting: B3.12",
        u"7)\tWerking van schakel- en beveiligingstoestellen en van de noodschakelingen: B3.13",
    });
    return text;
}

// The sole list of template 2, whose headings and other list columns stay empty. It is therefore
// written as three blocks with their own introductory lines, where other templates spread their
// lists over several columns.
const QString &scope8EbiVisueel()
{
    // The lettering starts again at a) in each block: a to m for B4.1, a to n for B4.2 and a to j
    // for B4.3. A reference to a point therefore needs the block as well, since "c)" exists three
    // times. Where a literal ends in "niet-" and the next begins with "toegestane", the missing
    // space is intended: together they form one hyphenated word.
    static const QString text = alineas({
        regels({
            u"De visuele controle van elektrisch materieel bestaat uit het controleren van de volgende "
            u"punten: "
            u"(B4.1):",
            u"a)\tHet elektrisch materieel is geschikt voor de plaats van opstelling en voor de uitwendige "
            u"invloeden die daar optreden, zoals vocht, stof, temperatuur en mechanische belasting;",
            u"b)\tHet omhulsel van het materieel is onbeschadigd en biedt de vereiste beschermingsgraad "
            u"(IP-code); "
            u"afdekplaten, deksels en afdichtingen zijn aanwezig en correct bevestigd;",
            u"c)\tActieve delen zijn niet bereikbaar; er zijn geen open aansluitingen, blanke geleiders of "
            u"beschadigde isolatie;",
            u"d)\tAansluitsnoeren, stekkers, contactdozen en verlengsnoeren zijn onbeschadigd, hebben een "
            u"goede "
            u"trekontlasting en vertonen geen sporen van oververhitting of verkleuring;",
            u"e)\tHet materieel is deugdelijk bevestigd en mechanisch stabiel; leidingen zijn ondersteund en "
            u"beschermd waar zij aan beschadiging blootstaan;",
            u"f)\tVerbindingen en klemmen zijn vast, vertonen geen tekenen van oververhitting en zijn "
            u"voorzien van "
            u"de juiste verbindingsmiddelen;",
            u"g)\tBeschermingsleidingen zijn aanwezig, juist gemerkt (groen/geel) en deugdelijk aangesloten "
            u"op het "
            u"materieel van klasse I;",
            u"h)\tMateriaal van klasse II is als zodanig gemerkt en de dubbele of versterkte isolatie is "
            u"niet "
            u"aangetast;",
            u"i)\tDe ventilatieopeningen zijn vrij en er is voldoende afstand tot brandbare materialen, "
            u"zodat "
            u"warmte ongehinderd kan worden afgevoerd;",
            u"j)\tVerlichtingsarmaturen zijn geschikt voor de plaats van montage, de lampen zijn van het "
            u"juiste "
            u"type en vermogen en de armaturen staan niet te dicht bij brandbare materialen;",
            u"k)\tHet materieel is voorzien van de vereiste typeplaatjes, markeringen en waarschuwingen;",
            u"l)\tEr zijn geen tekenen van ondeskundige aanpassingen, provisorische voorzieningen of niet-"
            u"toegestane reparaties;",
            u"m)\tHet materieel wordt gebruikt binnen de grenzen van zijn toegekende waarden (spanning, "
            u"stroom en "
            u"vermogen), zonder overbelasting van contactdozen of verlengsnoeren.",
        }),
        regels({
            u"De visuele controle van schakel- en verdeelinrichtingen bestaat uit het controleren van de "
            u"volgende "
            u"punten: (B4.2):",
            u"a)\tDe verdeelinrichting is vrij bereikbaar en er is voldoende vrije ruimte voor bediening en "
            u"onderhoud;",
            u"b)\tDe verdeelinrichting is geschikt voor de plaats van opstelling en voor de heersende "
            u"uitwendige "
            u"invloeden; het omhulsel is onbeschadigd en goed gesloten;",
            u"c)\tDe bescherming tegen directe aanraking is gewaarborgd: afdekplaten en afschermingen zijn "
            u"aanwezig, ongebruikte openingen zijn afgedicht en actieve delen zijn niet bereikbaar;",
            u"d)\tDe verdeelinrichting is voorzien van de vereiste aanduidingen: naam of nummer van de "
            u"verdeler, "
            u"de herkomst van de voeding en een waarschuwing voor elektrische spanning;",
            u"e)\tDe groepen en beveiligingen zijn duidelijk en blijvend gemerkt en de aanduiding komt "
            u"overeen met "
            u"het aanwezige groepenschema;",
            u"f)\tHet groepenschema is aanwezig, leesbaar en actueel;",
            u"g)\tDe beveiligingstoestellen zijn afgestemd op de doorsnede van de aangesloten geleiders en "
            u"op de "
            u"te verwachten belasting; de nominale waarden zijn zichtbaar;",
            u"h)\tAardlekschakelaars zijn aanwezig waar deze zijn vereist en hebben een geschikte "
            u"aanspreekstroom;",
            u"i)\tDe hoofdschakelaar is aanwezig, goed bereikbaar en als zodanig aangeduid;",
            u"j)\tDe bedrading in de verdeelinrichting is overzichtelijk, deugdelijk bevestigd en voorzien "
            u"van de "
            u"juiste kleurcodering; er zijn geen losse of niet-aangesloten geleiders;",
            u"k)\tVerbindingen, klemmen en railsystemen vertonen geen tekenen van oververhitting, "
            u"verkleuring, "
            u"corrosie of vervuiling;",
            u"l)\tDe beschermingsleidingen en de vereffeningsleidingen zijn op de aardrail aangesloten en "
            u"individueel losneembaar;",
            u"m)\tEr bevinden zich geen brandbare materialen, opslag of vreemde voorwerpen in of direct bij "
            u"de "
            u"verdeelinrichting;",
            u"n)\tKabeldoorvoeringen zijn voorzien van wartels of doorvoertules en doorvoeringen door "
            u"brandscheidingen zijn brandwerend afgedicht.",
        }),
        regels({
            u"Daarnaast wordt bij het vast aangesloten elektrisch materieel gecontroleerd: (B4.3):",
            u"a)\tContactdozen en schakelaars zijn onbeschadigd, deugdelijk bevestigd en, waar vereist, "
            u"voorzien "
            u"van randaarde; contactdozen in vochtige ruimten hebben de vereiste beschermingsgraad;",
            u"b)\tVerlichtingsarmaturen zijn deugdelijk opgehangen of bevestigd; afdekkappen en "
            u"lampafschermingen "
            u"zijn aanwezig en er zijn geen sporen van oververhitting van fittingen, voorschakelapparaten of "
            u"drivers;",
            u"c)\tVaste toestellen, zoals verwarmingstoestellen, boilers, motoren en pompen, zijn "
            u"aangesloten op "
            u"een eigen, passend beveiligde groep of aansluitpunt en zijn voorzien van een werkschakelaar "
            u"waar "
            u"dit voor veilig onderhoud nodig is;",
            u"d)\tLasdozen en aftakdozen zijn gesloten, bereikbaar en niet weggewerkt achter vaste "
            u"bouwdelen;",
            u"e)\tLeidingen en kabels zijn over hun hele lengte onbeschadigd, niet geknikt of platgedrukt en "
            u"waar "
            u"nodig beschermd door buizen, goten of kokers;",
            u"f)\tKabelgoten en kabelladders zijn niet overvol en de kabels zijn zodanig gelegd dat zij hun "
            u"warmte kunnen afgeven;",
            u"g)\tVerplaatsbaar materieel dat op de vaste installatie is aangesloten wordt niet via "
            u"aaneengeschakelde verlengsnoeren of meervoudige stekkerdozen gevoed;",
            u"h)\tNoodstopvoorzieningen en werkschakelaars zijn aanwezig waar zij zijn vereist, zijn goed "
            u"herkenbaar en zijn vrij bereikbaar;",
            u"i)\tIn ruimten met een verhoogd risico, zoals badruimten, technische ruimten en ruimten met "
            u"brandbare opslag, voldoet het materieel aan de aanvullende eisen voor die ruimten;",
            u"j)\tAfwijkingen die tijdens de controle zijn aangetroffen en die niet direct kunnen worden "
            u"beoordeeld, worden vastgelegd als punt voor nader onderzoek.",
        }),
    });
    return text;
}

// First of the four fire-risk lists. Templates 3 and 7 show them as four separate blocks through
// the shared base, and template 10 puts them together in one column, so an edit to one of these
// lists reaches three templates.
const QString &brandrisicoBedrijfsomstandigheden()
{
    // Each point begins with its number and a tab. The four fire-risk lists each start again at
    // 1), so they must stay under separate headings for the numbers to be clear.
    static const QString text = regels({
        u"1)\tHet elektrisch materieel is geschikt voor de nominale spanning en frequentie van de "
        u"installatie.",
        u"2)\tHet elektrisch materieel is geschikt voor de stroom die het onder normale "
        u"bedrijfsomstandigheden "
        u"voert en wordt niet overbelast.",
        u"3)\tHet elektrisch materieel is geschikt voor het vermogen waarmee het wordt belast, rekening "
        u"houdend met "
        u"de gelijktijdigheid en de bedrijfsduur.",
        u"4)\tHet elektrisch materieel is bestand tegen de kortsluitstroom die op de plaats van opstelling "
        u"kan "
        u"optreden.",
        u"5)\tHet elektrisch materieel wordt gebruikt overeenkomstig de instructies van de fabrikant en "
        u"binnen de "
        u"grenzen van zijn toegekende waarden.",
    });
    return text;
}

// Second fire-risk list, placed in the metingen column for templates 3 and 7 although it holds
// checks and no measurements; the heading stored next to it tells the reader what it is.
const QString &brandrisicoBeinvloeding()
{
    static const QString text = regels({
        u"1)\tHet elektrisch materieel veroorzaakt geen schadelijke invloed op ander elektrisch materieel of "
        u"op "
        u"andere installaties.",
        u"2)\tWarmte die het elektrisch materieel afgeeft leidt niet tot een ontoelaatbare temperatuur van "
        u"aangrenzend materieel of van bouwdelen.",
        u"3)\tLeidingen van verschillende systemen zijn zodanig gescheiden dat zij elkaar niet nadelig "
        u"beïnvloeden.",
        u"4)\tElektrisch materieel is zodanig opgesteld dat het onderhoud en de bediening van ander "
        u"materieel niet "
        u"worden belemmerd.",
    });
    return text;
}

// Third and longest fire-risk list, with fifteen points. In the shared base it takes the
// aanvullend_onderzoek column, followed by normToelichting as explanation.
const QString &brandrisicoUitwendig()
{
    static const QString text = regels({
        u"1)\tHet elektrisch materieel is geschikt voor de omgevingstemperatuur op de plaats van opstelling.",
        u"2)\tHet elektrisch materieel is beschermd tegen het binnendringen van water en vocht.",
        u"3)\tHet elektrisch materieel is beschermd tegen het binnendringen van vaste voorwerpen en stof.",
        u"4)\tHet elektrisch materieel is bestand tegen corrosieve of vervuilende stoffen in de omgeving.",
        u"5)\tHet elektrisch materieel is beschermd tegen mechanische beschadiging door stoten en slagen.",
        u"6)\tHet elektrisch materieel is bestand tegen trillingen op de plaats van opstelling.",
        u"7)\tHet elektrisch materieel is beschermd tegen schade door planten, schimmels en dieren.",
        u"8)\tHet elektrisch materieel dat aan zonlicht is blootgesteld is bestand tegen ultraviolette "
        u"straling.",
        u"9)\tIn ruimten met brandbare stoffen of een verhoogd brandrisico is het materieel daarvoor "
        u"geschikt en "
        u"zodanig opgesteld dat het geen ontsteking kan veroorzaken.",
        u"10)\tEr is voldoende afstand tussen warmteafgevend elektrisch materieel en brandbare materialen.",
        u"11)\tVentilatieopeningen van het elektrisch materieel zijn vrij en de warmteafvoer wordt niet "
        u"belemmerd.",
        u"12)\tLeidingen en aansluitingen zijn beschermd tegen trekkrachten en mechanische belasting.",
        u"13)\tDoorvoeringen door brandscheidingen zijn brandwerend afgedicht.",
        u"14)\tVerbindingen en aansluitpunten vertonen geen tekenen van oververhitting, verkleuring of "
        u"verkoling.",
        u"15)\tDe bouwkundige constructie waarop of waarin het materieel is bevestigd is daarvoor geschikt.",
    });
    return text;
}

// Fourth fire-risk list. In the shared base it takes the lijst4 column, which templates 1, 2, 6,
// 8, 9 and 10 leave empty.
const QString &brandrisicoUitschakelen()
{
    static const QString text = regels({
        u"1)\tDe beveiliging tegen overbelasting is afgestemd op de belastbaarheid van de geleiders.",
        u"2)\tDe beveiliging tegen kortsluiting schakelt de kortsluitstroom tijdig en veilig af.",
        u"3)\tDe impedantie van de foutstroomkring is zodanig dat de beveiliging binnen de vereiste tijd "
        u"uitschakelt.",
        u"4)\tAardlekschakelaars zijn aanwezig waar deze zijn vereist en schakelen binnen de vereiste tijd "
        u"af.",
        u"5)\tDe beschermingsleidingen zijn onderbroken noch beschadigd en zijn deugdelijk aangesloten.",
        u"6)\tDe beveiligingstoestellen zijn selectief ten opzichte van elkaar, zodat bij een fout alleen "
        u"het "
        u"getroffen deel wordt afgeschakeld.",
    });
    return text;
}

// Common part of the visual list for the two solar templates. The caller supplies the last points,
// which continue the numbering, so adding a common point here means renumbering the points in
// pvVisueelScope12Pi and pvVisueelScope12Ebi too.
QString pvVisueel(const QString &slot)
{
    // The fixed part ends with point 10 and a semicolon, because the list goes on. The line break
    // must be added by hand, as regels does not end in one; without it "11)" would run on behind
    // point 10. The slot has to start directly with "11)": a leading line break would leave a gap
    // in the list.
    return regels({
               u"De visuele controle wordt aangevuld met de volgende punten:",
               u"1)\tDe installatiedocumentatie is aanwezig: schema's, legplan, gegevens van panelen en "
               u"omvormers;",
               u"2)\tDe panelen, omvormers en overige componenten zijn onbeschadigd en geschikt voor de "
               u"plaats van "
               u"opstelling;",
               u"3)\tDe omvormer is opgesteld op een goed geventileerde plaats, vrij van brandbare "
               u"materialen;",
               u"4)\tDe DC-bekabeling is geschikt voor toepassing buiten en in zonlicht (UV-bestendig) en is "
               u"mechanisch beschermd;",
               u"5)\tDe DC-connectoren zijn van hetzelfde type en fabricaat en zijn deugdelijk gekoppeld;",
               u"6)\tDe DC-leidingen zijn niet los op het dak gelegd en niet door dakgoten of over scherpe "
               u"randen "
               u"gevoerd;",
               u"7)\tEr zijn aanduidingen en waarschuwingen aangebracht bij de meterkast, de omvormer en de "
               u"DC-schakelaar;",
               u"8)\tDe DC-scheidingsschakelaar is aanwezig, bereikbaar en geschikt voor gelijkspanning;",
               u"9)\tDe panelen en het montageframe zijn, waar vereist, opgenomen in de vereffening;",
               u"10)\tDoorvoeringen door dak en gevel zijn waterdicht en, waar nodig, brandwerend afgedicht;",
           }) +
           QLatin1Char('\n') + slot;
}

// Visual list for template 4. Its last two points look back at the report of the first inspection.
const QString &pvVisueelScope12Pi()
{
    // regels turns the two points into one string first, so pvVisueel can append them as a whole.
    // The last point ends in a full stop and closes the list that pvVisueel left open.
    static const QString text = pvVisueel(regels({
        u"11)\tDe constructie (draagconstructie, bevestiging en ballast) is gecontroleerd aan de hand van "
        u"het "
        u"rapport van de eerste inspectie;",
        u"12)\tWijzigingen ten opzichte van het rapport van de eerste inspectie zijn vastgelegd en "
        u"beoordeeld.",
    }));
    return text;
}

// Visual list for template 5. Points 11 and 12 check the roof calculation and the ballast, where
// the PI list compares with an earlier report; the first ten points are the same.
const QString &pvVisueelScope12Ebi()
{
    static const QString text = pvVisueel(regels({
        u"11)\tDe constructieberekening van het dak is aanwezig en houdt rekening met het gewicht van de "
        u"panelen, "
        u"het montagesysteem en de ballast;",
        u"12)\tDe ballast en de bevestiging komen overeen met de constructieberekening en het ballastplan.",
    }));
    return text;
}

// Used as it is by template 4 and as the first part of pvMaterieelAcDc, so a bullet added here
// appears in both texts.
const QString &pvMaterieelAc()
{
    // Two groups in one regels call. A line ending in a colon serves as group heading, with no
    // empty line above it. A new bullet belongs under the right heading, because nothing but its
    // position links it to the group.
    static const QString text = regels({
        u"Elektrisch materieel:",
        u"-\tHet elektrisch materieel is geschikt voor de toepassing en de plaats van opstelling;",
        u"-\tHet elektrisch materieel is onbeschadigd en deugdelijk bevestigd;",
        u"-\tDe typeplaatjes en markeringen zijn aanwezig en leesbaar.",
        u"AC-installatie:",
        u"-\tDe omvormer is aangesloten op een eigen groep met een passende beveiliging;",
        u"-\tDe groep van de omvormer is in de verdeelinrichting duidelijk aangeduid;",
        u"-\tDe doorsnede van de AC-leiding is afgestemd op het vermogen van de omvormer en de beveiliging;",
        u"-\tDe aardlekbeveiliging voldoet aan de eisen van de fabrikant van de omvormer;",
        u"-\tDe AC-leiding is deugdelijk aangelegd en mechanisch beschermd.",
    });
    return text;
}

// Extends the AC text with a DC group instead of repeating it, which keeps the AC bullets equal in
// both versions.
const QString &pvMaterieelAcDc()
{
    // The first call copies the AC text into this static, so pvMaterieelAc is built before it. The
    // single line break in between puts "DC-installatie:" on the next line without a gap, the same
    // way "AC-installatie:" follows the group above it. The ten AC lines and eight DC lines
    // together give eighteen.
    static const QString text =
        pvMaterieelAc() + QLatin1Char('\n') +
        regels({
            u"DC-installatie:",
            u"-\tDe strengen zijn overeenkomstig het schema en het legplan aangesloten;",
            u"-\tDe DC-bekabeling is dubbel geïsoleerd en UV-bestendig;",
            u"-\tDe plus- en min-leidingen van een streng zijn dicht bij elkaar gelegd "
            u"om lussen te voorkomen;",
            u"-\tDe DC-connectoren zijn van hetzelfde type en fabricaat en vertonen geen "
            u"sporen van oververhitting;",
            u"-\tStrengbeveiligingen zijn, waar vereist, aanwezig en juist gedimensioneerd;",
            u"-\tDe overspanningsbeveiliging is, waar vereist, aanwezig en aangesloten;",
            u"-\tDe DC-schakelaar is geschikt voor de maximale spanning en stroom van de "
            u"strengen.",
        });
    return text;
}

// DC measurements for the lijst4 column, shared by templates 4 and 5.
const QString &pvMetingenDc()
{
    static const QString text = regels({
        u"-\tOnonderbroken van zijn de beschermingsen vereffeningsleidingen",
        u"-\tPolariteit van de strengen",
        u"-\tOpen klemspanning (Uoc) per streng",
        u"-\tKortsluitstroom (Isc) per streng",
        u"-\tIsolatieweerstand van de DC-circuits",
        u"-\tWerking van de DC-scheidingsschakelaar en de omvormer",
    });
    return text;
}

// Short list of AC measurements, used by template 5 alone. It has numbers where pvMetingenDc has
// dashes, and no references to a norm.
const QString &pvMetingenAcKort()
{
    static const QString text = regels({
        u"1)\tOnonderbroken zijn van de beschermingsleiding",
        u"2)\tIsolatieweerstand van de AC-leiding",
        u"3)\tImpedantie van de foutstroomkring",
        u"4)\tWerking en uitschakeltijd van de aardlekschakelaar",
        u"5)\tSpanning op de aansluitpunten van de omvormer",
    });
    return text;
}

// Visual list for template 6, where the column next to it carries a short explanation naming the
// norm.
const QString &nen3140Visueel()
{
    static const QString text = regels({
        u"a)\tDe aanwezigheid en juistheid van de installatiedocumentatie (zie 5.101.5.3);",
        u"b)\tDe bescherming tegen elektrische schok (zie 5.101.5.4);",
        u"c)\tDe aanwezigheid van brandwerende afdichtingen en andere voorzieningen tegen de verspreiding "
        u"van "
        u"brand (zie 5.101.5.5);",
        u"d)\tDe keuze van de geleiders met betrekking tot de stroombelastbaarheid en de spanningsval "
        u"(zie 5.101.5.6);",
        u"e)\tDe keuze en de instelling van de beveiligings- en bewakingstoestellen (zie 5.101.5.7);",
        u"f)\tDe aanwezigheid en juiste plaats van scheidings- en schakelinrichtingen (zie 5.101.5.8);",
        u"g)\tDe keuze van het elektrisch materieel en de beschermende maatregelen met betrekking tot de "
        u"uitwendige invloeden (zie 5.101.5.9);",
        u"h)\tDe aanduiding van neutrale geleiders en beschermingsleidingen (zie 5.101.5.10);",
        u"i)\tDe aanwezigheid van schema's, waarschuwingen en vergelijkbare informatie (zie 5.101.5.11);",
        u"j)\tDe aanduiding van stroomketens, beveiligingen, schakelaars en klemmen (zie 5.101.5.12);",
        u"k)\tDe staat van de verbindingen van geleiders en de bereikbaarheid voor bediening en onderhoud "
        u"(zie 5.101.5.13).",
    });
    return text;
}

// Measurement list that accompanies nen3140Visueel in template 6.
const QString &nen3140Metingen()
{
    static const QString text = regels({
        u"a)\tOnonderbroken zijn van de beschermingsleidingen en de vereffeningsleidingen (zie 5.101.6.2);",
        u"b)\tIsolatieweerstand van de elektrische installatie (zie 5.101.6.3);",
        u"c)\tBescherming door SELV, PELV of elektrische scheiding (zie 5.101.6.4);",
        u"d)\tWeerstand van vloeren en wanden (zie 5.101.6.5);",
        u"e)\tAutomatische uitschakeling van de voeding (zie 5.101.6.6);",
        u"f)\tImpedantie van de foutstroomkring (zie 5.101.6.7);",
        u"g)\tWerking van de aardlekschakelaars (zie 5.101.6.8);",
        u"h)\tPolariteit en draaiveldrichting (zie 5.101.6.9);",
        u"i)\tFunctionele beproeving van schakel- en bedieningstoestellen (zie 5.101.6.10);",
        u"j)\tSpanningsval (zie 5.101.6.11).",
    });
    return text;
}

// Visual list for the 2015 edition. It refers to chapters of the norm, where the 2020 list gives
// no reference for its points, so the two are kept as separate texts.
const QString &nen1010_2015Visueel()
{
    // A point may name more than one chapter, and the same chapter returns at several points, so
    // the references do not follow the letters here. The last point, m), refers to a part of the
    // norm and not to a chapter.
    static const QString text = regels({
        u"a)\tDe wijze van bescherming tegen elektrische schok (hoofdstuk 41);",
        u"b)\tDe aanwezigheid van brandscheidingen en andere voorzieningen tegen de verspreiding van brand "
        u"en "
        u"tegen thermische invloeden (hoofdstuk 42 en 52);",
        u"c)\tDe keuze van de geleiders met betrekking tot de stroombelastbaarheid en de spanningsval "
        u"(hoofdstuk 43 en 52);",
        u"d)\tDe keuze en de instelling van de beveiligings- en bewakingstoestellen (hoofdstuk 53);",
        u"e)\tDe aanwezigheid en de juiste plaats van scheidings- en schakelinrichtingen (hoofdstuk 46 en "
        u"53);",
        u"f)\tDe keuze van het elektrisch materieel en de beschermende maatregelen met betrekking tot de "
        u"uitwendige invloeden (hoofdstuk 51 en 52);",
        u"g)\tDe aanduiding van neutrale geleiders en beschermingsleidingen (hoofdstuk 51);",
        u"h)\tDe aanwezigheid van schema's, waarschuwingen en vergelijkbare informatie (hoofdstuk 51);",
        u"i)\tDe aanduiding van stroomketens, beveiligingen, schakelaars en klemmen (hoofdstuk 51);",
        u"j)\tDe juistheid van de verbindingen van geleiders (hoofdstuk 52);",
        u"k)\tDe aanwezigheid en de juistheid van beschermingsleidingen en vereffeningsleidingen "
        u"(hoofdstuk 54);",
        u"l)\tDe bereikbaarheid van het materieel voor bediening, identificatie en onderhoud (hoofdstuk 51 "
        u"en "
        u"52);",
        u"m)\tDe naleving van de eisen voor bijzondere installaties en ruimten (deel 7).",
    });
    return text;
}

// Measurement list for template 8. Its ten descriptions match those in nen1010_2020Metingen; the
// clause numbers differ.
const QString &nen1010_2015Metingen()
{
    static const QString text = regels({
        u"a)\tOnonderbroken zijn van de geleiders (61.3.2);",
        u"b)\tIsolatieweerstand van de elektrische installatie (61.3.3);",
        u"c)\tBescherming door SELV, PELV of elektrische scheiding (61.3.4);",
        u"d)\tWeerstand of impedantie van vloeren en wanden (61.3.5);",
        u"e)\tAutomatische uitschakeling van de voeding (61.3.6);",
        u"f)\tAanvullende bescherming (61.3.7);",
        u"g)\tPolariteit (61.3.8);",
        u"h)\tDraaiveldrichting (61.3.9);",
        u"i)\tFunctionele beproevingen en werkingsbeproevingen (61.3.10);",
        u"j)\tSpanningsval (61.3.11).",
    });
    return text;
}

// Visual list for template 9. Unlike the 2015 version it brings its own section title and
// introduction inside the text, below the heading stored in visuele_inspectie_titel.
const QString &nen1010_2020Visueel()
{
    // The text has two parts: dashes for what the inspection has to establish and letters a) to l)
    // for what has to be checked at least. The points start in lower case because they complete
    // the sentence above them, and within both parts just the last one ends in a full stop.
    static const QString text = regels({
        u"6.4.2 Visuele inspectie",
        u"De visuele inspectie gaat vooraf aan het meten en beproeven en wordt in de regel uitgevoerd "
        u"terwijl de "
        u"installatie spanningsloos is. Met de visuele inspectie wordt vastgesteld dat het blijvend "
        u"aangesloten "
        u"elektrisch materieel:",
        u"-\tvoldoet aan de veiligheidseisen van de desbetreffende productnormen;",
        u"-\tjuist is gekozen en geïnstalleerd overeenkomstig de NEN 1010 en de instructies van de "
        u"fabrikant;",
        u"-\tniet zichtbaar is beschadigd op een wijze die de veiligheid nadelig beïnvloedt.",
        u"De visuele inspectie omvat ten minste de controle van:",
        u"a)\tde wijze van bescherming tegen elektrische schok;",
        u"b)\tde aanwezigheid van brandscheidingen en voorzieningen tegen thermische invloeden;",
        u"c)\tde keuze van de geleiders met betrekking tot stroombelastbaarheid en spanningsval;",
        u"d)\tde keuze en instelling van beveiligings- en bewakingstoestellen;",
        u"e)\tde aanwezigheid en juiste plaats van scheidings- en schakelinrichtingen;",
        u"f)\tde keuze van het materieel en de beschermende maatregelen met betrekking tot de uitwendige "
        u"invloeden;",
        u"g)\tde aanduiding van neutrale geleiders en beschermingsleidingen;",
        u"h)\tde aanwezigheid van schema's, waarschuwingen en vergelijkbare informatie;",
        u"i)\tde aanduiding van stroomketens, beveiligingen, schakelaars en klemmen;",
        u"j)\tde juistheid van de verbindingen van geleiders;",
        u"k)\tde aanwezigheid en juistheid van beschermingsleidingen en vereffeningsleidingen;",
        u"l)\tde bereikbaarheid van het materieel voor bediening, identificatie en onderhoud.",
    });
    return text;
}

// Measurement list for template 9, with the clause numbers of the 2020 edition.
const QString &nen1010_2020Metingen()
{
    static const QString text = regels({
        u"a)\tOnonderbroken zijn van de geleiders (6.4.3.2);",
        u"b)\tIsolatieweerstand van de elektrische installatie (6.4.3.3);",
        u"c)\tBescherming door SELV, PELV of elektrische scheiding (6.4.3.4);",
        u"d)\tWeerstand of impedantie van vloeren en wanden (6.4.3.5);",
        u"e)\tAutomatische uitschakeling van de voeding (6.4.3.6);",
        u"f)\tAanvullende bescherming (6.4.3.7);",
        u"g)\tPolariteit (6.4.3.8);",
        u"h)\tDraaiveldrichting (6.4.3.9);",
        u"i)\tFunctionele beproevingen en werkingsbeproevingen (6.4.3.10);",
        u"j)\tSpanningsval (6.4.3.11).",
    });
    return text;
}

// ---- The ten templates ----

struct Sjabloon
{
    // The order of the fields is part of how the templates are written: the braces in
    // _defaultReportTemplates fill them by position, eighteen values for eighteen fields. Most are
    // QString, so swapping two fields or skipping a value still compiles and puts texts in the
    // wrong column. These first three are bare pointers that own nothing; they must point to text
    // that outlives the struct, which the string literals used here do.
    const char16_t *typeRapport;
    const char16_t *rapporttitel;
    const char16_t *subtitel;
    // From here on the texts are QString, because they are composed at run time from shared
    // paragraphs and can not be plain literals.
    QString inleiding;
    QString tekstRapportVerklaring;
    // First of four blocks with the same build: a heading, a list and an explanation. The field
    // names fit the templates for one kind of inspection; others put different content in the same
    // positions. The fire-risk base, for instance, stores the list of operating conditions in
    // visueleInspectie, so the heading decides what a block means.
    QString visueleInspectieTitel;
    QString visueleInspectie;
    QString visueleInspectieToelichting;
    QString metingenTitel;
    QString metingen;
    QString metingenToelichting;
    QString aanvullendOnderzoekTitel;
    QString aanvullendOnderzoek;
    // Filled in many templates whose heading and list of this block are empty: template 1 has just
    // normToelichting here. An empty heading therefore does not mean that the whole block is
    // empty.
    QString aanvullendOnderzoekToelichting;
    QString lijst4Titel;
    QString lijst4;
    QString lijst4Toelichting;
    // Classification or assessment text that belongs to the template as a whole and not to one of
    // the four blocks. Templates 6 and 7 leave it empty.
    QString vinklijstAfkeuringscriteria;
};

// The one place where fields are tied to column names. A new field needs an entry here as well,
// otherwise its text is filled in but does not reach the row.
RowMap toRow(const Sjabloon &s)
{
    // The three pointers are copied into QString values, so the row no longer depends on the
    // struct. The empty fields are included too: each row has the same eighteen columns, whichever
    // template it comes from. The id is not among them, so it is not chosen here.
    return {
        {QStringLiteral("type_rapport"), QString::fromUtf16(s.typeRapport)},
        {QStringLiteral("rapporttitel"), QString::fromUtf16(s.rapporttitel)},
        {QStringLiteral("subtitel"), QString::fromUtf16(s.subtitel)},
        {QStringLiteral("inleiding"), s.inleiding},
        {QStringLiteral("tekst_rapport_verklaring"), s.tekstRapportVerklaring},
        {QStringLiteral("visuele_inspectie_titel"), s.visueleInspectieTitel},
        {QStringLiteral("visuele_inspectie"), s.visueleInspectie},
        {QStringLiteral("visuele_inspectie_toelichting"), s.visueleInspectieToelichting},
        {QStringLiteral("metingen_titel"), s.metingenTitel},
        {QStringLiteral("metingen"), s.metingen},
        {QStringLiteral("metingen_toelichting"), s.metingenToelichting},
        {QStringLiteral("aanvullend_onderzoek_titel"), s.aanvullendOnderzoekTitel},
        {QStringLiteral("aanvullend_onderzoek"), s.aanvullendOnderzoek},
        {QStringLiteral("aanvullend_onderzoek_toelichting"), s.aanvullendOnderzoekToelichting},
        {QStringLiteral("lijst4_titel"), s.lijst4Titel},
        {QStringLiteral("lijst4"), s.lijst4},
        {QStringLiteral("lijst4_toelichting"), s.lijst4Toelichting},
        {QStringLiteral("vinklijst_afkeuringscriteria"), s.vinklijstAfkeuringscriteria},
    };
}

// Gives the ten rows in the order in which the templates are listed below, ready to be inserted.
const std::vector<RowMap> &_defaultReportTemplates()
{
    // The lambda is called on the spot and runs once, on the first call; later calls return the
    // same vector. Its helper values and the list of structs are gone after that, and only the
    // finished rows stay in memory.
    static const std::vector<RowMap> templates = [] {
        // Stands for an unused text in the positional lists below. Each unused position needs it,
        // because leaving one out would move all later texts one field forward.
        const QString none;
        // The headings in the order of the four blocks: index 0 goes to the visual inspection
        // block, 1 to measurements, 2 to additional research and 3 to the fourth list. Templates 3
        // and 7 get them through the base below.
        const QString brandrisicoTitels[4] = {QStringLiteral("Bedrijfsomstandigheden"),
                                              QStringLiteral(u"Wederzijdse beïnvloeding"),
                                              QStringLiteral("Uitwendige invloeden"),
                                              QStringLiteral("Automatisch uitschakelen van de voeding")};
        // Headings for both solar templates, assigned to the four blocks by index in the same way.
        const QString pvTitels[4] = {QStringLiteral("Visuele beoordeling Algemeen"),
                                     QStringLiteral("Visuele beoordeling AC/DC-installatie algemeen"),
                                     QStringLiteral("Metingen en beproevingen AC-installatie"),
                                     QStringLiteral("Metingen en beproevingen DC-installatie")};
        // Template 10 uses its first block for scope 8 and its second for scope 10, so the four
        // fire-risk lists have to share one column. The headings in capitals take over the role of
        // the separate heading columns. A single line break ties a heading to its list, and
        // alineas puts an empty line before the next heading, which keeps the restarting numbers
        // apart.
        const QString scope10Metingen = alineas({
            QStringLiteral("BEDRIJFSOMSTANDIGHEDEN\n") + brandrisicoBedrijfsomstandigheden(),
            QStringLiteral(u"WEDERZIJDSE BEÏNVLOEDING\n") + brandrisicoBeinvloeding(),
            QStringLiteral("UITWENDIGE INVLOEDEN\n") + brandrisicoUitwendig(),
            QStringLiteral("AUTOMATISCH UITSCHAKELEN VAN DE VOEDING\n") + brandrisicoUitschakelen(),
        });
        // Common base of templates 3 and 7, not a template itself: it is not added to the list.
        // The first three fields are empty strings that the copies must replace. A copy that
        // forgets this would produce a row with an empty type_rapport, the value by which
        // templates are told apart. Changes to the other fields here show up in both templates.
        const Sjabloon brandrisico = {u"",
                                      u"",
                                      u"",
                                      inleidingBrandrisico(),
                                      verklaring(QStringLiteral("ZADUR SCOPE 10")),
                                      brandrisicoTitels[0],
                                      brandrisicoBedrijfsomstandigheden(),
                                      none,
                                      brandrisicoTitels[1],
                                      brandrisicoBeinvloeding(),
                                      none,
                                      brandrisicoTitels[2],
                                      brandrisicoUitwendig(),
                                      normToelichting(),
                                      brandrisicoTitels[3],
                                      brandrisicoUitschakelen(),
                                      none,
                                      zadurClassificatie()};

        // The order of adding is the order of the rows. The numbers in the comments below are
        // positions in this list and are not stored. Where a template is written as a brace list,
        // count the values against Sjabloon when editing: in template 1 the heading "Visueel" is
        // the sixth value, normToelichting the fourteenth and zadurClassificatie the eighteenth.
        std::vector<Sjabloon> list;
        // 1
        list.push_back({u"~Dravik_SCOPE_8_PI", u"Inspectie ZADUR SCOPE 8 PI",
                        u"Elektrische laagspanningsinstallatie",
                        inleidingScope8(QStringLiteral("ZADUR SCOPE 8 PI")),
                        verklaring(QStringLiteral("ZADUR SCOPE 8 PI")), QStringLiteral("Visueel"),
                        scope8Visueel(), none, QStringLiteral("Metingen en beproevingen"), scope8Metingen(),
                        none, none, none, normToelichting(), none, none, none, zadurClassificatie()});
        // 2
        list.push_back({u"~Dravik_SCOPE_8_EBI", u"Inspectie ZADUR SCOPE 8 EBI",
                        u"Elektrische laagspanningsinstallatie",
                        inleidingScope8(QStringLiteral("ZADUR SCOPE 8 EBI")),
                        verklaring(QStringLiteral("ZADUR SCOPE 8 EBI")), none, scope8EbiVisueel(), none, none,
                        none, none, none, none, none, none, none, none, zadurClassificatie()});
        // 3
        Sjabloon scope10 = brandrisico;
        // Works on a copy, so the base stays unchanged for template 7. The type must differ from
        // that of the other nine, because the store can look a template up by its type and then
        // overwrites the first row it finds.
        scope10.typeRapport = u"~Dravik_SCOPE_10";
        scope10.rapporttitel = u"Inspectie ZADUR SCOPE 10";
        scope10.subtitel = u"Methode voor het beoordelen van elektrisch materieel op brandrisico";
        // The list takes its own copy at this moment, so fields have to be set before this line;
        // later changes to the local variable do not reach the list.
        list.push_back(scope10);
        // 4
        list.push_back({u"~Dravik_SCOPE_12_PI", u"Inspectie ZADUR SCOPE 12 PI", u"Zonnestroominstallatie",
                        inleidingZonnestroom(), verklaring(QStringLiteral("ZADUR SCOPE 12 PI")), pvTitels[0],
                        pvVisueelScope12Pi(), none, pvTitels[1], pvMaterieelAc(), none, pvTitels[2],
                        pvMaterieelAcDc(), normToelichting(), pvTitels[3], pvMetingenDc(), none,
                        zadurClassificatie()});
        // 5
        list.push_back({u"~Dravik_SCOPE_12_EBI", u"Inspectie ZADUR SCOPE 12 EBI", u"Zonnestroominstallatie",
                        inleidingZonnestroom(), verklaring(QStringLiteral("ZADUR SCOPE 12 EBI")), pvTitels[0],
                        pvVisueelScope12Ebi(), none, pvTitels[1], pvMaterieelAcDc(), none, pvTitels[2],
                        pvMetingenAcKort(), none, pvTitels[3], pvMetingenDc(), none, zadurClassificatie()});
        // 6
        list.push_back(
            {u"~Dravik_NEN_3140", u"Inspectie NEN 3140",
             u"Bedrijfsvoering van elektrische installaties - Laagspanning", inleidingNen3140(),
             verklaring(QStringLiteral("NEN 3140")), QStringLiteral("Visuele inspectie"), nen3140Visueel(),
             QStringLiteral("NEN 3140 Visuele inspectie"), QStringLiteral("Metingen en beproevingen"),
             nen3140Metingen(), QStringLiteral("NEN 3140 Metingen en beproevingen"), none, none,
             alineas({normToelichting(),
                      QStringLiteral("Aanvullende onderzoeken zijn op verzoek van de opdrachtgever en "
                                     "optioneel ten opzichte van de norm NEN 3140.")}),
             none, none, none, none});
        // 7
        Sjabloon nta8220 = brandrisico;
        // Starts again from the base and not from the scope 10 copy, so nothing set for template 3
        // carries over.
        nta8220.typeRapport = u"~Dravik_NTA_8220";
        nta8220.rapporttitel = u"Inspectie NTA 8220";
        nta8220.subtitel = u"Methode voor het beoordelen van elektrisch materieel op brandrisico";
        // The base brings the ZADUR classes along; this template is stored without them. Leaving
        // this line out would give template 7 the same classification text as template 3.
        nta8220.vinklijstAfkeuringscriteria = none;
        list.push_back(nta8220);
        // 8
        list.push_back({u"~Dravik_NEN_1010_2015", u"Inspectie NEN 1010 [2015]",
                        u"Elektrische laagspanningsinstallatie", inleidingNen1010(), none,
                        QStringLiteral("Visueel"), nen1010_2015Visueel(), none,
                        QStringLiteral("Metingen en beproeving"), nen1010_2015Metingen(), none, none, none,
                        nen1010Toelichting(QStringLiteral("NEN 1010:2015+C2:2016 hoofdstuk 61")), none, none,
                        none, nen1010Classificatie()});
        // 9
        list.push_back({u"~Dravik_NEN_1010_2020", u"Inspectie NEN 1010 [2020]",
                        u"Elektrische laagspanningsinstallatie", inleidingNen1010(), none,
                        QStringLiteral("Visueel"), nen1010_2020Visueel(), none,
                        QStringLiteral("Meting en beproevingen"), nen1010_2020Metingen(), none, none, none,
                        nen1010Toelichting(QStringLiteral("NEN 1010:2020+C1:2025 hoofdstuk 6.4")), none, none,
                        none, nen1010Classificatie()});
        // 10
        list.push_back({u"~Dravik_SCOPE_8_PI_10", u"Inspectie ZADUR SCOPE 8 PI en SCOPE 10",
                        u"Elektrische laagspanningsinstallatie en Methode voor het beoordelen van elektrisch "
                        u"materieel op brandrisico",
                        inleidingScope8En10(), verklaring(QStringLiteral("ZADUR SCOPE 8 PI en SCOPE 10")),
                        QStringLiteral("ZADUR SCOPE 8"),
                        alineas({QStringLiteral("VISUEEL\n") + scope8Visueel(),
                                 QStringLiteral("METINGEN EN BEPROEVINGEN\n") + scope8Metingen()}),
                        none, QStringLiteral("ZADUR SCOPE 10"), scope10Metingen, none, none, none,
                        normToelichting(), none, none, none, zadurClassificatie()});

        // Conversion is a separate last step, so the templates can be built and adjusted as named
        // fields first and the column names stay in toRow alone.
        std::vector<RowMap> rows;
        for (const Sjabloon &s : list)
            rows.push_back(toRow(s));
        // The vector becomes the static one without a copy of the texts, and the rows no longer
        // refer to the structs that disappear here.
        return rows;
    }();
    return templates;
}

} // namespace

// Expects an empty table, as no check is made here for rows that already exist. A second call
// offers the same ten rows for insertion again, so the caller decides when seeding is due. The
// database is borrowed for the duration of the call.
void schema::seedReportTemplates(SqlDatabase &db)
{
    // Inserts are collected first and nothing is handed to the database inside the loop. If
    // building the texts or filling the batch throws, the database has not been touched yet.
    SqlBatch batch;
    for (const RowMap &row : _defaultReportTemplates())
        batch.insert(QStringLiteral("report_templates"), row);
    // Hands over the ten inserts in one call. Without it the batch would be dropped at the end of
    // the function and the table would stay as it was.
    db.commitBatch(batch);
}
