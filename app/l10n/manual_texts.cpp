/*
 * Supplies the wording of the manual in Dutch or English. Each method tests m_isNl and returns a
 * fixed literal without changing the object, so the calls may come in any order. The flag is taken
 * from the catalogue once, in the constructor, so another language needs a new object. The
 * literals hold dashes, bullets and emoji, so the file must be read as UTF-8 when compiled. A
 * change to one language has to be carried over to the other, with the same paragraphs and
 * bullets.
 */
#include "l10n/manual_texts.h"

// Adjacent string literals are joined by the compiler; "\n\n" separates paragraphs.

QString HandleidingLocalizations::hdlTitel() const
{
    // QStringLiteral builds its UTF-16 data at compile time, so choosing a branch converts no
    // text. The macro accepts only a literal and must therefore stand around each branch, not
    // around the whole choice.
    return m_isNl ? QStringLiteral("Handleiding — Quickstart") : QStringLiteral("User Guide — Quick Start");
}

QString HandleidingLocalizations::hdlIntroTitel() const
{
    // The program's name is written out here and in the introduction's body, once per language, so
    // a rename touches four literals.
    return m_isNl ? QStringLiteral("Welkom bij Rovelin") : QStringLiteral("Welcome to Rovelin");
}

QString HandleidingLocalizations::hdlIntroTekst() const
{
    // The Dutch branch returns early, so the literal below it is reached only for English; the
    // other bodies work the same way. Joined pieces get no space between them: without the one
    // after "NEN" the text would read "NEN3140".
    if (m_isNl)
        return QStringLiteral("Rovelin begeleidt u door een elektrotechnische periodieke inspectie (NEN "
                              "3140) van titelpagina tot eindrapport: gegevens vastleggen, gebreken "
                              "vastleggen, herstelwerk bijhouden en het rapport exporteren als PDF of XML.\n"
                              "\n"
                              "Deze quickstart laat de volgorde zien waarin u een inspectie doorloopt.");
    return QStringLiteral(
        "Rovelin guides you through an electrical periodic inspection (NEN 3140) from title page to final "
        "report: recording data, logging defects, tracking repairs and exporting the report as PDF or XML.\n"
        "\n"
        "This quick start shows the order in which you work through an inspection.");
}

QString HandleidingLocalizations::hdlStap1Titel() const
{
    // The step number is part of the heading and is not computed, so inserting or moving a step
    // means renumbering the later headings in both languages.
    return m_isNl ? QStringLiteral("Stap 1 — Nieuwe inspectie aanmaken")
                  : QStringLiteral("Step 1 — Create a New Inspection");
}

QString HandleidingLocalizations::hdlStap1Tekst() const
{
    // The names in escaped quotes are what the reader looks for on screen, so a renamed button or
    // page must be renamed here too. The status "Concept" comes back in step 6 and hdlTip4, and
    // the ZIP import in hdlDelenTekst.
    if (m_isNl)
        return QStringLiteral(
            "Tik op het hoofdscherm op \"Nieuwe Inspectie\". De inspectie wordt direct lokaal opgeslagen en "
            "verschijnt in de lijst met status \"Concept\".\n"
            "\n"
            "Open vervolgens de Titelpagina en vul klant-, adres- en systeemgegevens in. Gebruik de knop "
            "\"Ophalen uit BAG\" bij de gebouwgegevens om adresgegevens automatisch aan te vullen vanuit de "
            "Basisregistratie Adressen en Gebouwen.\n"
            "\n"
            "Bestaande inspecties kunt u ook importeren via het upload-icoon (⬆️) op het hoofdscherm — "
            "bijvoorbeeld een ZIP die vanaf een ander apparaat is geëxporteerd.");
    // Not a word-for-word translation: BAG stays as the name on the button, while the register is
    // described in words where the Dutch text gives its full name.
    return QStringLiteral(
        "On the home screen, tap \"New Inspection\". The inspection is saved locally right "
        "away and appears in the list with status \"Draft\".\n"
        "\n"
        "Then open the Title Page and fill in customer, address and system details. Use "
        "the \"Fetch from BAG\" button in the building details to automatically fill in "
        "address data from the Dutch national address and building register.\n"
        "\n"
        "You can also import an existing inspection via the upload icon (⬆️) on the home "
        "screen — for example a ZIP exported from another device.");
}

QString HandleidingLocalizations::hdlStap2Titel() const
{
    return m_isNl ? QStringLiteral("Stap 2 — Algemene gegevens & inleiding")
                  : QStringLiteral("Step 2 — General Data & Introduction");
}

QString HandleidingLocalizations::hdlStap2Tekst() const
{
    // One paragraph per page, in the order of the two names in the heading. "Daarna" makes that
    // order part of the instruction, so the paragraphs cannot be swapped without rewording.
    if (m_isNl)
        return QStringLiteral(
            "Vul in \"Algemene gegevens\" de gegevens van de installatie en de inspecteur in.\n"
            "\n"
            "Ga daarna naar \"Inleiding\" voor de uitgangspunten van de inspectie: reden van de inspectie, "
            "gehanteerde methode en een toelichting die in het rapport wordt opgenomen.");
    return QStringLiteral("In \"General Data\", fill in the details of the installation and the inspector.\n"
                          "\n"
                          "Then go to \"Introduction\" for the assumptions behind the inspection: reason for "
                          "the inspection, method used, and an explanation that is included in the report.");
}

QString HandleidingLocalizations::hdlStap3Titel() const
{
    // The heading describes the task; the name to look for on screen is the quoted one in the
    // body.
    return m_isNl ? QStringLiteral("Stap 3 — Inspectiedetails vastleggen")
                  : QStringLiteral("Step 3 — Recording Inspection Details");
}

QString HandleidingLocalizations::hdlStap3Tekst() const
{
    // A bullet may run over several source lines, and only its last piece ends in "\n"; a break in
    // an earlier piece would split the bullet on screen.
    if (m_isNl)
        return QStringLiteral("Open \"Inspectiedetails\" om de scope van de inspectie te bepalen:\n"
                              "\n"
                              "• Netaansluiting en gebouw — gebruiksoppervlakte, bouwjaar en gebouwhoogte "
                              "(deels automatisch via BAG)\n"
                              "• Onderzoeksomvang — kies de van toepassing zijnde normen, of geef aan welke "
                              "onderdelen niet zijn geïnspecteerd (met reden)\n"
                              "• Uitgangspunten — reden van inspectie, uitgevoerd volgens, getoetst aan\n"
                              "• Methode — visuele inspectie, metingen en/of aanvullend onderzoek\n"
                              "\n"
                              "Deze gegevens bepalen mede hoe het eindrapport wordt opgebouwd.");
    // The filling through BAG in the first bullet is the lookup from step 1 and hdlTip3. The
    // standards in the second are the ones managed under hdlInstellingenTekst.
    return QStringLiteral("Open \"Inspection Details\" to determine the scope of the inspection:\n"
                          "\n"
                          "• Grid connection and building — usable floor area, year of construction and "
                          "building height (partly automatic via BAG)\n"
                          "• Scope of investigation — select the applicable standards, or indicate which "
                          "parts were not inspected (with a reason)\n"
                          "• Assumptions — reason for inspection, performed according to, tested against\n"
                          "• Method — visual inspection, measurements and/or additional investigation\n"
                          "\n"
                          "This data partly determines how the final report is structured.");
}

QString HandleidingLocalizations::hdlStap4Titel() const
{
    return m_isNl ? QStringLiteral("Stap 4 — Installatieonderdelen inspecteren")
                  : QStringLiteral("Step 4 — Inspecting Installation Parts");
}

QString HandleidingLocalizations::hdlStap4Tekst() const
{
    // The closing paragraph stands apart from the five bullets because logging a defect applies to
    // all of them. Its arrow and rectangle are the same two marks as in hdlTip2.
    if (m_isNl)
        return QStringLiteral(
            "Doorloop vanuit het inspectiemenu de onderdelen die van toepassing zijn:\n"
            "\n"
            "• Schakel- en verdeelinrichtingen — voeg verdeelkasten toe met meetgegevens en foto's\n"
            "• Zonne-installaties — registreer omvormers en PV-installaties\n"
            "• Noodverlichting — inspecteer armaturen per ruimte\n"
            "• Tekening inspectie — markeer inspectiepunten direct op een plattegrond of schema\n"
            "• Meetgegevens — importeer meetresultaten uit een Excel-bestand\n"
            "\n"
            "Leg elk aangetroffen gebrek vast onder \"Gebreken\": omschrijving, categorie (bijv. NEN "
            "3140-classificatie), foto's met annotaties (pijl of rechthoek) en een prioriteit voor herstel.");
    // "Switchboards" is also the word step 6 uses for the report that includes them, so a change
    // of term has to be made in both texts.
    return QStringLiteral(
        "From the inspection menu, work through the parts that apply:\n"
        "\n"
        "• Switchboards — add distribution boards with measurement data and photos\n"
        "• Solar installations — register inverters and PV installations\n"
        "• Emergency lighting — inspect luminaires per room\n"
        "• Drawing inspection — mark inspection points directly on a floor plan or diagram\n"
        "• Measurement data — import measurement results from an Excel file\n"
        "\n"
        "Log every defect found under \"Defects\": description, category (e.g. NEN 3140 classification), "
        "annotated photos (arrow or rectangle) and a repair priority.");
}

QString HandleidingLocalizations::hdlStap5Titel() const
{
    return m_isNl ? QStringLiteral("Stap 5 — Eindbeoordeling") : QStringLiteral("Step 5 — Final Assessment");
}

QString HandleidingLocalizations::hdlStap5Tekst() const
{
    // The conclusion rests on the defects and measurements of step 4, so this step has to come
    // after it. "Indien van toepassing" marks both repair pages as optional.
    if (m_isNl)
        return QStringLiteral(
            "Stel in \"Eindbeoordeling\" de algehele conclusie van de inspectie op, gebaseerd op de "
            "vastgelegde gebreken en meetresultaten.\n"
            "\n"
            "Gebruik daarna, indien van toepassing, \"Herstel\" om per gebrek de herstelstatus bij te houden "
            "en \"Herstelverklaring\" om de uitgevoerde herstelwerkzaamheden te documenteren.");
    return QStringLiteral("In \"Final Assessment\", formulate the overall conclusion of the inspection, "
                          "based on the logged defects and measurement results.\n"
                          "\n"
                          "Then, if applicable, use \"Repair\" to track the repair status per defect and "
                          "\"Repair Declaration\" to document the repair work carried out.");
}

QString HandleidingLocalizations::hdlStap6Titel() const
{
    return m_isNl ? QStringLiteral("Stap 6 — Rapport genereren")
                  : QStringLiteral("Step 6 — Generating the Report");
}

QString HandleidingLocalizations::hdlStap6Tekst() const
{
    // Unlike in steps 3 and 4, no empty line stands between the line ending in a colon and the
    // first bullet. Splitting on empty lines therefore gives one block with a plain line followed
    // by three bullets, in English as well.
    if (m_isNl)
        return QStringLiteral(
            "Voeg eventueel aanvullende documenten toe via \"Bijlagen\" (PDF's die aan het rapport worden "
            "toegevoegd).\n"
            "\n"
            "Open \"Download\" om het rapport te genereren:\n"
            "• PDF — volledig inspectierapport, alleen de constateringen, of inclusief schakel- en "
            "verdeelinrichtingen\n"
            "• PDF Herstel — overzicht van uitgevoerde herstelwerkzaamheden\n"
            "• Export XML — voor verwerking in andere systemen\n"
            "\n"
            "Rond de inspectie af met de knop \"Inspectie afronden\" onderaan het inspectiemenu. Een "
            "afgeronde inspectie kunt u met \"Heropenen\" weer terugzetten naar Concept.");
    return QStringLiteral(
        "Optionally add supporting documents via \"Attachments\" (PDFs that are added to the report).\n"
        "\n"
        "Open \"Download\" to generate the report:\n"
        "• PDF — full inspection report, findings only, or including switchboards\n"
        "• Repair PDF — overview of repair work carried out\n"
        "• Export XML — for processing in other systems\n"
        "\n"
        "Complete the inspection with the \"Complete Inspection\" button at the bottom of the inspection "
        "menu. A completed inspection can be set back to Draft with \"Reopen\".");
}

QString HandleidingLocalizations::hdlInstellingenTitel() const
{
    // "Extra" takes the place of a step number, so these sections need no renumbering when a step
    // is added.
    return m_isNl ? QStringLiteral("Extra — Instellingen") : QStringLiteral("Extra — Settings");
}

QString HandleidingLocalizations::hdlInstellingenTekst() const
{
    // The gear is a sign followed by an invisible variation selector that asks for the emoji form;
    // it is easily lost when the text is retyped. The upload arrow in the other texts is built the
    // same way.
    if (m_isNl)
        return QStringLiteral(
            "Via het tandwiel-icoon (⚙️) op het hoofdscherm stelt u zaken in die voor alle inspecties "
            "gelden:\n"
            "\n"
            "• Bedrijfsgegevens — naam, adres en logo voor op het rapport\n"
            "• Normen — de normen die u kunt selecteren bij onderzoeksomvang\n"
            "• Rapportteksten — standaardteksten en -sjablonen die in het rapport worden gebruikt\n"
            "• Rapport constateringen — herbruikbare, veelvoorkomende gebrekomschrijvingen");
    return QStringLiteral(
        "Use the gear icon (⚙️) on the home screen to configure settings that apply to all inspections:\n"
        "\n"
        "• Company details — name, address and logo for the report\n"
        "• Standards — the standards you can select under scope of investigation\n"
        "• Report texts — standard texts and templates used in the report\n"
        "• Report findings — reusable, frequently occurring defect descriptions");
}

QString HandleidingLocalizations::hdlDelenTitel() const
{
    return m_isNl ? QStringLiteral("Extra — Delen tussen apparaten")
                  : QStringLiteral("Extra — Sharing Between Devices");
}

QString HandleidingLocalizations::hdlDelenTekst() const
{
    // The circled digits are ordinary characters, so they must be renumbered by hand when a line
    // is added or moved. The order counts: the file has to be exported and transferred before it
    // can be imported.
    if (m_isNl)
        return QStringLiteral(
            "Een inspectie is lokaal opgeslagen op het apparaat. Om verder te werken op "
            "een ander apparaat, of als backup:\n"
            "\n"
            "① Genereer op het bronapparaat een export (Download → geschikte export) of "
            "gebruik de ZIP-export van de inspectie\n"
            "② Zet het bestand over naar het andere apparaat\n"
            "③ Tik op het hoofdscherm op het upload-icoon (⬆️) en selecteer de ZIP — de "
            "inspectie wordt met alle gegevens en foto's toegevoegd aan de lijst");
    return QStringLiteral("An inspection is stored locally on the device. To continue working on another "
                          "device, or as a backup:\n"
                          "\n"
                          "① On the source device, generate an export (Download → suitable export) or use "
                          "the inspection's ZIP export\n"
                          "② Transfer the file to the other device\n"
                          "③ On the home screen, tap the upload icon (⬆️) and select the ZIP — the "
                          "inspection is added to the list with all data and photos");
}

QString HandleidingLocalizations::hdlTipsTitel() const
{
    // Heading above the tips as a group; a tip has no heading method of its own and carries its
    // label inside its text.
    return m_isNl ? QStringLiteral("Handige tips") : QStringLiteral("Useful Tips");
}

QString HandleidingLocalizations::hdlTip1() const
{
    // A tip is an emoji, two spaces, a label, " — " and the explanation. The emoji differ in
    // length: the two flags with their slash take 9 UTF-16 units, the camera in hdlTip2 takes 2.
    // Code that separates them from the label has to look for the two spaces, not cut at a fixed
    // position.
    return m_isNl
               ? QStringLiteral("🇳🇱/🇬🇧  Taal wisselen — tik op NL of EN in de menubalk van het hoofdscherm.")
               : QStringLiteral("🇳🇱/🇬🇧  Switch language — tap NL or EN in the home screen's menu bar.");
}

QString HandleidingLocalizations::hdlTip2() const
{
    // The marks must agree with those in step 4; that they can carry a label is mentioned only
    // here.
    return m_isNl ? QStringLiteral("📷  Foto-annotaties — markeer gebreken op een foto met een pijl of "
                                   "rechthoek, inclusief label.")
                  : QStringLiteral("📷  Photo annotations — mark defects on a photo with an arrow or "
                                   "rectangle, including a label.");
}

QString HandleidingLocalizations::hdlTip3() const
{
    return m_isNl ? QStringLiteral("📍  BAG-koppeling — laat adres- en gebouwgegevens automatisch invullen in "
                                   "plaats van handmatig uitzoeken.")
                  : QStringLiteral("📍  BAG lookup — have address and building data filled in automatically "
                                   "instead of looking it up manually.");
}

QString HandleidingLocalizations::hdlTip4() const
{
    // The status name has to equal the one in steps 1 and 6: "Concept" in Dutch, "Draft" in
    // English.
    return m_isNl
               ? QStringLiteral("↩️  Heropenen — een afgeronde inspectie kan altijd terug naar Concept "
                                "om nog iets aan te passen.")
               : QStringLiteral(
                     "↩️  Reopen — a completed inspection can always be set back to Draft to "
                     "make further changes.");
}

QString HandleidingLocalizations::hdlTip5() const
{
    // A selection from step 6, not the complete list: the variant with switchboards and the XML
    // export are left out.
    return m_isNl ? QStringLiteral(
                        "📁  Meerdere rapportsoorten — genereer los een volledig rapport, alleen de "
                        "constateringen, of een herstelrapport, afhankelijk van voor wie het bedoeld is.")
                  : QStringLiteral("📁  Multiple report types — generate a full report, findings only, or a "
                                   "repair report separately, depending on who it is for.");
}
