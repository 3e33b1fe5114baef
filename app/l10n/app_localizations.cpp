/*
 * Holds the app's visible texts in Dutch and English and chooses between them by one flag, set
 * when a catalogue object is constructed. An atomic pointer shared by the whole process names the
 * catalogue in use: setCurrentLanguage() swaps it, current() reads it, and catalogueFor() builds a
 * catalogue once per code under a mutex. The getters only read the flag, and those near the end
 * also insert numbers, names or error texts. A language code that isn't Dutch gives English, so no
 * text is ever missing. A catalogue fetched before a swap keeps its language, so callers must ask
 * current() again.
 */
#include "l10n/app_localizations.h"

#include "l10n/count_text.h"
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Shown in the privacy statement's contact section and licence section. The company sets them at
// build time (CMake cache variables ROVELIN_SUPPORT_EMAIL and ROVELIN_LICENCE_URL).
QString supportEmail()
{
    // The macro must expand to a quoted string literal, because QStringLiteral turns a literal
    // into UTF-16 data at compile time. A bare word or a variable in its place would not compile.
    return QStringLiteral(ROVELIN_SUPPORT_EMAIL);
}

QString licenceUrl()
{
    // privacy11Body() puts a full stop straight behind this value, so the setting itself should
    // not end in one. The same rule about a quoted literal holds as for the support address.
    return QStringLiteral(ROVELIN_LICENCE_URL);
}

// Catalogues are made once per language code and kept for the whole run, so that a reference handed
// out by current() never dangles when the language changes.
const AppLocalizations &catalogueFor(const QString &languageCode)
{
    // One lock covers both the look-up and the making, so two threads that ask for the same new
    // code can't build it twice. The lock is released before the caller uses the reference; that
    // works because a catalogue is const and no entry is ever erased or replaced.
    static std::mutex mutex;
    // The map owns the catalogues through pointers, so adding a language never moves an existing
    // one. The key is the code exactly as given: "nl" and "nl_NL" become two catalogues that hold
    // the same texts.
    static std::map<QString, std::unique_ptr<const AppLocalizations>> catalogues;
    const std::lock_guard lock(mutex);
    auto &slot = catalogues[languageCode];
    // operator[] has just inserted an empty pointer for a new code. Should the construction throw,
    // the slot stays empty and the next call for that code tries again.
    if (!slot)
        slot = std::make_unique<const AppLocalizations>(languageCode);
    return *slot;
}

// A static inside a function is initialised on first use, once, even with several threads. So
// current() has a catalogue to return however early it is called, also from the initialisation of
// another global object.
std::atomic<const AppLocalizations *> &currentSlot()
{
    // Dutch is in use until setCurrentLanguage() is called. The pointer is never null, which is
    // why current() dereferences it without a test.
    static std::atomic<const AppLocalizations *> slot{&catalogueFor(QStringLiteral("nl"))};
    return slot;
}

// Takes 64 bits so that both int counts and the inspection number fit. QString::number() adds no
// digit grouping, so 12500 reads "12500" in either language.
QString num(qint64 n)
{
    return QString::number(n);
}

} // namespace

// Keeps the code as given but reduces it to one yes-or-no answer for the texts. "NL", "nl_NL" and
// "nl-BE" count as Dutch; "nld", "de" and an empty code do not, and so give English. The flag is
// worked out from the parameter, not from m_languageCode, so it does not depend on the order in
// which the members are declared.
AppLocalizations::AppLocalizations(const QString &languageCode)
    : m_languageCode(languageCode),
      // A full locale name ("nl_NL", "nl-BE") counts by its language part.
      m_isNl(languageCode.section(QLatin1Char('_'), 0, 0)
                 .section(QLatin1Char('-'), 0, 0)
                 .compare(QLatin1String("nl"), Qt::CaseInsensitive) == 0)
{
}

// Cheap enough to call for each text: one atomic load, no lock. Acquire pairs with the release in
// setCurrentLanguage(), so a thread that sees a new pointer also sees the finished catalogue
// behind it.
const AppLocalizations &AppLocalizations::current()
{
    return *currentSlot().load(std::memory_order_acquire);
}

// Strings already fetched, and references already held, stay in the former language, and nobody is
// notified here. Screens that are open must fetch their texts anew after the call.
void AppLocalizations::setCurrentLanguage(const QString &languageCode)
{
    // The catalogue is complete before its address is stored, since the argument is evaluated
    // first. A code outside supportedLanguages() is accepted too; it selects English unless its
    // language part is "nl".
    currentSlot().store(&catalogueFor(languageCode), std::memory_order_release);
}

// The codes to offer as a choice, Dutch first. Nothing in this class checks against the list, so
// adding a code here alone would only give English texts under another name.
QStringList AppLocalizations::supportedLanguages()
{
    return {QStringLiteral("nl"), QStringLiteral("en")};
}

// Home screen and its inspection actions
QString AppLocalizations::cancel() const
{
    // The pattern of the plain getters: both texts sit in the program as static UTF-16 data, and
    // the flag picks one without copying characters. A third language doesn't fit in a flag with
    // two values, so it would mean changing these choices throughout.
    return m_isNl ? QStringLiteral("Annuleren") : QStringLiteral("Cancel");
}

// Doesn't tell the user that the deletion is final. The texts for deleting many things at once,
// such as deleteAllDefectsConfirm(), do say so, so the two kinds can't replace each other.
QString AppLocalizations::deleteInspectionConfirm() const
{
    return m_isNl ? QStringLiteral("Weet u zeker dat u deze inspectie wilt verwijderen?")
                  : QStringLiteral("Are you sure you want to delete this inspection?");
}

QString AppLocalizations::deleteInspection() const
{
    return m_isNl ? QStringLiteral("Inspectie verwijderen") : QStringLiteral("Delete Inspection");
}

// The same word for this state stands in reopenInspectionButton() and reopenInspectionConfirm().
// Rename it in all three, or the user is sent back to a status that no label shows.
QString AppLocalizations::statusDraft() const
{
    return m_isNl ? QStringLiteral("Concept") : QStringLiteral("Draft");
}

// The "ë" is written directly in the literal, as are "ï" and "²" further on, so the compiler has
// to read the source as UTF-8. Otherwise QStringLiteral stores the wrong characters.
QString AppLocalizations::statusExported() const
{
    return m_isNl ? QStringLiteral("Geëxporteerd") : QStringLiteral("Exported");
}

// States the result of the action that completeInspectionButton(), complete() and
// completeInspectionConfirm() name with the verb, so the wording of the four belongs together.
QString AppLocalizations::statusCompleted() const
{
    return m_isNl ? QStringLiteral("Afgerond") : QStringLiteral("Completed");
}

// The two languages are built differently: the Dutch text names the document, the English one
// names the action. "intern" and "(internal)" are all that sets this text apart from
// generateConstateringPdf().
QString AppLocalizations::generateConstateringInternPdf() const
{
    return m_isNl ? QStringLiteral("PDF Constatering intern")
                  : QStringLiteral("Generate PDF Findings (internal)");
}

QString AppLocalizations::duplicateInspection() const
{
    return m_isNl ? QStringLiteral("Dupliceren") : QStringLiteral("Duplicate");
}

// Differs from generateNoodverlichtingPdf() only by the word for internal. Keep that word, since
// two choices with the same text could not be told apart.
QString AppLocalizations::generateNoodverlichtingInternPdf() const
{
    return m_isNl ? QStringLiteral("PDF Noodverlichting intern")
                  : QStringLiteral("Generate PDF Emergency Lighting (internal)");
}

QString AppLocalizations::generateNoodverlichtingPdf() const
{
    return m_isNl ? QStringLiteral("PDF Noodverlichting") : QStringLiteral("Generate PDF Emergency Lighting");
}

// The English text has no "Generate" here, unlike the other PDF actions. Code must not cut off or
// rely on a common beginning of these texts.
QString AppLocalizations::generateHerstelPdf() const
{
    return m_isNl ? QStringLiteral("PDF Herstel") : QStringLiteral("PDF Repair");
}

// Covers two subjects in one document, so both are named. The Dutch text uses the formal term that
// switchboardsMenu() also gives, not the shorter "Verdeler" of the detail screen.
QString AppLocalizations::generateSwitchboardConstateringPdf() const
{
    return m_isNl ? QStringLiteral("PDF Schakel- en verdeelinrichtingen en constateringen")
                  : QStringLiteral("Generate PDF Switchboards and findings");
}

QString AppLocalizations::generateConstateringPdf() const
{
    return m_isNl ? QStringLiteral("PDF Constatering") : QStringLiteral("Generate PDF Findings");
}

QString AppLocalizations::generatePdf() const
{
    return m_isNl ? QStringLiteral("PDF Rapport") : QStringLiteral("Generate PDF");
}

// Repeats the verb of duplicateInspection(), so the user recognises which action went wrong. It
// carries no cause, unlike exportFailed() and pdfFailed(), which take an error text.
QString AppLocalizations::duplicateInspectionFailed() const
{
    return m_isNl ? QStringLiteral("Dupliceren mislukt") : QStringLiteral("Duplicating failed");
}

// Begins with a space so that it can be put straight behind a name: "Kantoor" becomes "Kantoor
// (kopie)". Without that space, or with an extra one from the caller, the result would be spaced
// wrongly.
QString AppLocalizations::copySuffix() const
{
    return m_isNl ? QStringLiteral(" (kopie)") : QStringLiteral(" (copy)");
}

// The line break separates the fact from the hint on what to do next, so the place that shows it
// must allow two lines. noSwitchboards(), noDefects() and noInstallations() have the same form.
QString AppLocalizations::noInspections() const
{
    return m_isNl ? QStringLiteral("Geen inspecties gevonden.\nMaak een nieuwe inspectie aan.")
                  : QStringLiteral("No inspections found.\nCreate a new inspection.");
}

QString AppLocalizations::newInspection() const
{
    return m_isNl ? QStringLiteral("Nieuwe Inspectie") : QStringLiteral("New Inspection");
}

// The plural for the whole collection; inspection() gives the singular for one. Neither can be
// made from the other by adding an ending, since Dutch turns "Inspectie" into "Inspecties" but
// "Verdeler" into "Verdelers".
QString AppLocalizations::inspections() const
{
    return m_isNl ? QStringLiteral("Inspecties") : QStringLiteral("Inspections");
}

QString AppLocalizations::shareText() const
{
    return m_isNl ? QStringLiteral("Inspectie PDF") : QStringLiteral("Inspection PDF");
}

// Welcome banner
QString AppLocalizations::welkomSluiten() const
{
    // Closes without undoing anything, hence another word than cancel(), which stands for giving
    // up an action.
    return m_isNl ? QStringLiteral("Sluiten") : QStringLiteral("Close");
}

QString AppLocalizations::welkomNietMeerTonen() const
{
    return m_isNl ? QStringLiteral("Deze melding niet meer tonen") : QStringLiteral("Don't show this again");
}

// Settings
QString AppLocalizations::reportTexts() const
{
    // Dutch writes this as two words here and in the other texts about the same items, down to
    // deleteAllReportTemplatesConfirm(). The getters say template, but users read "Report texts"
    // or "Rapport teksten"; keep to that word in new messages.
    return m_isNl ? QStringLiteral("Rapport teksten") : QStringLiteral("Report texts");
}

QString AppLocalizations::standards() const
{
    return m_isNl ? QStringLiteral("Standaarden") : QStringLiteral("Standards");
}

// Other texts send the user to this page by its name: privacy4Body(), noInspectorsFound() and
// noMeasurementInstrumentsFound() spell it out in their own literals. A new name has to be entered
// there as well, in both languages.
QString AppLocalizations::companyDetails() const
{
    return m_isNl ? QStringLiteral("Bedrijfsgegevens") : QStringLiteral("Company Details");
}

QString AppLocalizations::settings() const
{
    return m_isNl ? QStringLiteral("Instellingen") : QStringLiteral("Settings");
}

// Inspection menu and report-type choice
QString AppLocalizations::noReportTypeLinked() const
{
    // The message speaks of selecting, as selectReportType() does, although the getter's name
    // speaks of linking. Users thus read the same verb in the problem and in its solution.
    return m_isNl ? QStringLiteral("Geen rapport type geselecteerd")
                  : QStringLiteral("No report type selected");
}

QString AppLocalizations::selectReportType() const
{
    return m_isNl ? QStringLiteral("Selecteer rapport type") : QStringLiteral("Select report type");
}

// Used as a title of its own; generalDataSubtitle() lists what is behind it, so a part that is
// added or dropped there changes that text and not this one.
QString AppLocalizations::generalData() const
{
    return m_isNl ? QStringLiteral("Algemene Gegevens") : QStringLiteral("General Data");
}

QString AppLocalizations::inspectionDetails() const
{
    return m_isNl ? QStringLiteral("Inspectie Details") : QStringLiteral("Inspection Details");
}

// Says where the inspection goes back to, while reopen() is the short word for the same action.
// The longer text can stand alone; the short one needs a question such as
// reopenInspectionConfirm() beside it.
QString AppLocalizations::reopenInspectionButton() const
{
    return m_isNl ? QStringLiteral("Terug naar Concept") : QStringLiteral("Reopen as Draft");
}

QString AppLocalizations::completeInspectionButton() const
{
    return m_isNl ? QStringLiteral("Inspectie Afronden") : QStringLiteral("Complete Inspection");
}

// Speaks of findings, like defects() just below. The list itself uses "Gebreken" and "Defects"
// through defectsTitle(), so the menu and the list differ in wording in both languages.
QString AppLocalizations::defectsSubtitle() const
{
    return m_isNl ? QStringLiteral("Constateringen registreren") : QStringLiteral("Register findings");
}

QString AppLocalizations::defects() const
{
    return m_isNl ? QStringLiteral("Constateringen") : QStringLiteral("Findings");
}

// Names no subject, so it fits any part that isn't ready. batteryComingSoon() gives the full
// sentence for the battery installations.
QString AppLocalizations::comingSoon() const
{
    return m_isNl ? QStringLiteral("Binnenkort beschikbaar") : QStringLiteral("Coming soon");
}

QString AppLocalizations::batteryInstallations() const
{
    return m_isNl ? QStringLiteral("Accu-installaties") : QStringLiteral("Battery Installations");
}

// The subtitle uses the short "PV", while solarInstallations() above it spells the term out in
// words, so the pair gives the user both names.
QString AppLocalizations::solarInstallationsSubtitle() const
{
    return m_isNl ? QStringLiteral("PV-installaties beheren") : QStringLiteral("Manage PV installations");
}

// The Dutch subtitle has the everyday word "Verdelers" next to the formal title from
// switchboardsMenu(). English has the same word in both places.
QString AppLocalizations::switchboardsMenuSubtitle() const
{
    return m_isNl ? QStringLiteral("Verdelers beheren") : QStringLiteral("Manage switchboards");
}

QString AppLocalizations::finalAssessmentSubtitle() const
{
    return m_isNl ? QStringLiteral("Beoordeling en ondertekening")
                  : QStringLiteral("Assessment and signatures");
}

// Joins the two headings scope() and assumptions() into one phrase. It is a separate literal, so a
// change of either heading must be repeated here.
QString AppLocalizations::inspectionDetailsSubtitle() const
{
    return m_isNl ? QStringLiteral("Omvang en uitgangspunten") : QStringLiteral("Scope and assumptions");
}

// Names three parts in the words of client(), inspectionAddress() and inspectionCompany(). It is
// written out rather than put together, because the second and third words lose their capitals
// inside the phrase.
QString AppLocalizations::generalDataSubtitle() const
{
    return m_isNl ? QStringLiteral("Opdrachtgever, inspectieadres, inspectiebedrijf")
                  : QStringLiteral("Client, inspection address, inspection company");
}

QString AppLocalizations::inleidingSubtitle() const
{
    return m_isNl ? QStringLiteral("Inleidende tekst van het rapport")
                  : QStringLiteral("Introductory text of the report");
}

// Sums up the contents of the page by kind, not by field: adding one more number or date field
// leaves it true, but another kind of content would not.
QString AppLocalizations::titlePageSubtitle() const
{
    return m_isNl ? QStringLiteral("Titel, foto en basisgegevens")
                  : QStringLiteral("Title, photo and basic data");
}

QString AppLocalizations::titlePageTitle() const
{
    return m_isNl ? QStringLiteral("Titelpagina") : QStringLiteral("Title Page");
}

QString AppLocalizations::inspection() const
{
    return m_isNl ? QStringLiteral("Inspectie") : QStringLiteral("Inspection");
}

QString AppLocalizations::reopen() const
{
    return m_isNl ? QStringLiteral("Terugzetten") : QStringLiteral("Reopen");
}

// Asks about the status and promises nothing about the data, so wording on lost or changed data
// would have to be added if reopening ever did more than change the status.
QString AppLocalizations::reopenInspectionConfirm() const
{
    return m_isNl ? QStringLiteral("Weet u zeker dat u deze inspectie weer in concept wilt plaatsen?")
                  : QStringLiteral("Are you sure you want to set this inspection back to draft?");
}

QString AppLocalizations::complete() const
{
    return m_isNl ? QStringLiteral("Afronden") : QStringLiteral("Complete");
}

// Has the same form as the other questions that begin with "Weet u zeker" and "Are you sure". The
// confirming button can carry complete(), whose verb is the one used in this question.
QString AppLocalizations::completeInspectionConfirm() const
{
    return m_isNl ? QStringLiteral("Weet u zeker dat u deze inspectie wilt afronden?")
                  : QStringLiteral("Are you sure you want to complete this inspection?");
}

QString AppLocalizations::batteryComingSoon() const
{
    return m_isNl ? QStringLiteral("Accu-installaties komt binnenkort")
                  : QStringLiteral("Battery installations coming soon");
}

// Privacy statement
QString AppLocalizations::privacy11Body() const
{
    // The + signs bind tighter than the ?:, so the address and the closing full stop belong to
    // each branch separately. What is changed behind the address in one language must be changed
    // in the other too.
    return m_isNl ? QStringLiteral("De volledige licentietekst is te vinden via ") + licenceUrl() +
                        QStringLiteral(".")
                  : QStringLiteral("The full license text is available at ") + licenceUrl() +
                        QStringLiteral(".");
}

QString AppLocalizations::privacy11Titel() const
{
    return m_isNl ? QStringLiteral("Licentie") : QStringLiteral("License");
}

QString AppLocalizations::privacy10Body() const
{
    // Neighbouring literals are joined by the compiler without a space, so the first piece has to
    // end in one. The address comes last, behind a blank line and two short lines, and needs no
    // closing text in either language.
    return m_isNl ? QStringLiteral("Als u vragen heeft over dit privacybeleid, kunt u contact opnemen "
                                   "via:\n\nOntwikkelaar: Kestrova\nE-mail: ") +
                        supportEmail()
                  : QStringLiteral("If you have questions about this Privacy Policy, you can contact us "
                                   "via:\n\nDeveloper: Kestrova\nEmail: ") +
                        supportEmail();
}

// The word is the same in both languages, so there is no choice to make. It is still a member
// function, so callers fetch it like the other section titles.
QString AppLocalizations::privacy10Titel() const
{
    return QStringLiteral("Contact");
}

QString AppLocalizations::privacy9Body() const
{
    // Promises a new date with each change. The date is in privacyBijgewerkt(), so whoever edits
    // one of the privacy texts must edit that getter as well.
    return m_isNl
               ? QStringLiteral("Wij kunnen dit privacybeleid van tijd tot tijd bijwerken. Eventuele "
                                "wijzigingen worden gepubliceerd via deze pagina met een bijgewerkte datum.")
               : QStringLiteral("We may update this privacy policy from time to time. Any changes will be "
                                "published on this page with an updated date.");
}

QString AppLocalizations::privacy9Titel() const
{
    return m_isNl ? QStringLiteral("Wijzigingen in dit privacybeleid")
                  : QStringLiteral("Changes to this Privacy Policy");
}

QString AppLocalizations::privacy8Body() const
{
    // Rests on the claim that the developer collects no data at all. It must be rewritten together
    // with privacy2Body() and privacy7Body() if the app ever sends data to the developer.
    return m_isNl
               ? QStringLiteral(
                     "De App is bedoeld voor professioneel gebruik door inspecteurs en is niet gericht op "
                     "kinderen. Kestrova verzamelt zelf geen gegevens en dus ook geen gegevens van kinderen.")
               : QStringLiteral("The App is intended for professional use by inspectors and is not directed "
                                "at children. Kestrova does not itself collect any data, and therefore does "
                                "not collect any data from children either.");
}

QString AppLocalizations::privacy8Titel() const
{
    return m_isNl ? QStringLiteral("Privacy van kinderen") : QStringLiteral("Children's privacy");
}

QString AppLocalizations::privacy7Body() const
{
    // Tells users that stored data stays until they delete it or remove the app. A clean-up that
    // deletes old inspections by itself would make the text untrue.
    return m_isNl ? QStringLiteral("Uw gegevens blijven op uw apparaat bewaard totdat u ze zelf verwijdert "
                                   "(bijvoorbeeld door een inspectie of gebrek te verwijderen) of totdat u "
                                   "de App verwijdert. Er vindt geen automatische verwijdering door Kestrova "
                                   "plaats, omdat Kestrova geen toegang heeft tot deze gegevens.")
                  : QStringLiteral(
                        "Your data remains on your device until you delete it yourself (for example by "
                        "deleting an inspection or defect) or until you uninstall the App. Kestrova does not "
                        "automatically delete any data, since Kestrova has no access to it.");
}

QString AppLocalizations::privacy7Titel() const
{
    return m_isNl ? QStringLiteral("Bewaren en verwijderen van gegevens")
                  : QStringLiteral("Retention and deletion of data");
}

QString AppLocalizations::privacy6Body() const
{
    // This is a statement about the whole program, not only about this screen: linking in a
    // library that measures use, tracks or shows advertisements would contradict it.
    return m_isNl
               ? QStringLiteral("De App maakt geen gebruik van analytics- of trackingdiensten, "
                                "advertentienetwerken of cookies.")
               : QStringLiteral(
                     "The App does not use analytics or tracking services, advertising networks or cookies.");
}

QString AppLocalizations::privacy6Titel() const
{
    return m_isNl ? QStringLiteral("Geen tracking, analytics of advertenties")
                  : QStringLiteral("No tracking, analytics or advertising");
}

QString AppLocalizations::privacy5Body() const
{
    // Lists the three kinds of export files and says that sharing only follows an action by the
    // user. A new format has to be added in both languages, and an automatic upload would break
    // the second statement.
    return m_isNl ? QStringLiteral("U kunt inspectierapporten exporteren als PDF, Excel- of ZIP-bestand en "
                                   "deze zelf delen, bijvoorbeeld via e-mail of een cloudopslagdienst naar "
                                   "keuze. Dit gebeurt alleen wanneer u dit zelf initieert; de App verstuurt "
                                   "deze bestanden niet automatisch naar Kestrova of derden.")
                  : QStringLiteral("You can export inspection reports as PDF, Excel or ZIP files and share "
                                   "them yourself, for example via email or a cloud storage service of your "
                                   "choice. This only happens when you initiate it yourself; the App does "
                                   "not automatically send these files to Kestrova or third parties.");
}

QString AppLocalizations::privacy5Titel() const
{
    return m_isNl ? QStringLiteral("Delen en exporteren") : QStringLiteral("Sharing and exporting");
}

QString AppLocalizations::privacy4Body() const
{
    // The list in brackets must match the fields of the repair form: name, date, explanation and
    // photos. The privacy law is called AVG in the Dutch text and GDPR in the English one; these
    // are two names of the same regulation.
    return m_isNl
               ? QStringLiteral(
                     "De App bevat een optionele functie waarmee een externe persoon (bijvoorbeeld een "
                     "gebouweigenaar) via een QR-code en webformulier kan aangeven dat een gebrek is "
                     "hersteld. Wanneer u deze functie gebruikt, configureert u hiervoor een eigen "
                     "Firebase-project (Firestore en Storage) via de pagina Bedrijfsgegevens. De ingevulde "
                     "gegevens (naam, datum, toelichting en eventuele foto's) worden opgeslagen in uw eigen "
                     "Firebase-project, niet bij Kestrova. U bent zelf verantwoordelijk voor deze gegevens "
                     "en voor een juiste, AVG-conforme inrichting van uw Firebase-project.")
               : QStringLiteral(
                     "The App includes an optional feature that lets an external person (for example a "
                     "building owner) confirm via a QR code and web form that a defect has been repaired. If "
                     "you use this feature, you configure your own Firebase project (Firestore and Storage) "
                     "on the Company Details page. The submitted data (name, date, explanation and any "
                     "photos) is stored in your own Firebase project, not with Kestrova. You are responsible "
                     "for this data and for a correct, GDPR-compliant setup of your Firebase project.");
}

QString AppLocalizations::privacy4Titel() const
{
    return m_isNl ? QStringLiteral("Herstelmeldingen via uw eigen Firebase-project (optioneel)")
                  : QStringLiteral("Repair confirmations via your own Firebase project (optional)");
}

QString AppLocalizations::privacy3Body() const
{
    // Names the services that receive an address and says nothing else personal goes along. A
    // request with more data, or another service for the building data, needs a new text in both
    // languages first.
    return m_isNl ? QStringLiteral("Om bouwjaar, oppervlakte en andere gebouwgegevens op te zoeken, kan de "
                                   "App een door u ingevoerd adres opsturen naar de gratis, sleutelloze "
                                   "diensten van PDOK/Kadaster en 3DBAG (Nederlandse overheidsdiensten voor "
                                   "open geodata). Hierbij worden geen andere persoonsgegevens meegestuurd. "
                                   "Op deze opzoeking is het privacybeleid van PDOK/Kadaster van toepassing.")
                  : QStringLiteral(
                        "To look up construction year, floor area and other building data, the App may send "
                        "an address you entered to the free, keyless services of PDOK/Kadaster and 3DBAG "
                        "(Dutch government open geodata services). No other personal data is sent along with "
                        "this. This lookup is subject to the privacy policy of PDOK/Kadaster.");
}

QString AppLocalizations::privacy3Titel() const
{
    return m_isNl ? QStringLiteral("Adresopzoeking via PDOK") : QStringLiteral("Address lookup via PDOK");
}

QString AppLocalizations::privacy2Body() const
{
    // Describes storage in two places, a database and separate files. Keeping a copy on a server
    // of the developer would make the last sentence untrue.
    return m_isNl ? QStringLiteral("Alle gegevens die u invoert, worden lokaal opgeslagen op uw eigen "
                                   "apparaat, in een lokale database en als bestanden (foto's, PDF's, "
                                   "Excel-bestanden). Kestrova beheert geen server waarop deze gegevens "
                                   "worden bewaard en heeft dan ook geen toegang tot uw inspectiegegevens.")
                  : QStringLiteral(
                        "All data you enter is stored locally on your own device, in a local database and as "
                        "files (photos, PDFs, Excel files). Kestrova does not operate a server on which this "
                        "data is stored and therefore has no access to your inspection data.");
}

QString AppLocalizations::privacy2Titel() const
{
    return m_isNl ? QStringLiteral("Opslag van gegevens") : QStringLiteral("Storage of data");
}

QString AppLocalizations::privacy1Slot() const
{
    // Closes the first section, behind the list from privacy1Bullets(). "Deze gegevens" and "This
    // data" refer back to that list, so the text loses its meaning when shown before it or alone.
    return m_isNl
               ? QStringLiteral(
                     "Deze gegevens worden uitsluitend gebruikt om uw inspectierapporten samen te stellen.")
               : QStringLiteral("This data is used solely to compile your inspection reports.");
}

QStringList AppLocalizations::privacy1Bullets() const
{
    // Returned as separate items without a bullet sign or end punctuation, so the page decides how
    // to mark them. Both languages give five items in the same order; a new kind of data must be
    // added at the same place in both.
    if (m_isNl)
        return {QStringLiteral("Bedrijfsgegevens (naam, adres, contactpersoon, logo)"),
                QStringLiteral("Namen van inspecteurs en eindverantwoordelijke"),
                QStringLiteral("Adres- en gebouwgegevens van de inspectielocatie"),
                QStringLiteral("Foto's en handtekeningen die u toevoegt aan een inspectie"),
                QStringLiteral("Beschrijvingen van gebreken en constateringen")};
    return {QStringLiteral("Company details (name, address, contact person, logo)"),
            QStringLiteral("Names of inspectors and the final responsible person"),
            QStringLiteral("Address and building details of the inspection location"),
            QStringLiteral("Photos and signatures you add to an inspection"),
            QStringLiteral("Descriptions of defects and findings")};
}

QString AppLocalizations::privacy1Intro() const
{
    // Ends in a colon because the list from privacy1Bullets() has to follow it directly. The first
    // section is the only one made of an opening, a list and a closing text instead of one body.
    return m_isNl ? QStringLiteral("Bij het gebruik van de App kunt u zelf gegevens invoeren, zoals:")
                  : QStringLiteral("When using the App you may enter data yourself, such as:");
}

QString AppLocalizations::privacy1Titel() const
{
    return m_isNl ? QStringLiteral("Gegevens die u zelf invoert") : QStringLiteral("Data you enter yourself");
}

QString AppLocalizations::privacyIntro() const
{
    // The names of the app and its developer are part of the literals here, while the contact
    // address and the licence address come from the build. Another name therefore means editing
    // each privacy text that has it.
    return m_isNl
               ? QStringLiteral(
                     "Dit privacybeleid beschrijft hoe Rovelin omgaat met gegevens. Rovelin is een app voor "
                     "het uitvoeren en vastleggen van periodieke inspecties (o.a. elektrische installaties, "
                     "zonne-installaties, schakelborden en noodverlichting), ontwikkeld door Kestrova.")
               : QStringLiteral(
                     "This privacy policy describes how Rovelin handles data. Rovelin is an app for carrying "
                     "out and recording periodic inspections (including electrical installations, solar "
                     "installations, switchboards and emergency lighting), developed by Kestrova.");
}

QString AppLocalizations::privacyBijgewerkt() const
{
    // The date is typed out by hand in each language, with the month as a word, and does not
    // follow the system's date format. Change both branches together, or the two versions of the
    // statement disagree.
    return m_isNl ? QStringLiteral("Laatst bijgewerkt: 12 september 2026")
                  : QStringLiteral("Last updated: 12 September 2026");
}

// General data
QString AppLocalizations::noMeasurementInstrumentsFound() const
{
    // Says where the list is filled, since the choice on this screen only offers what was entered
    // elsewhere. noMeasurementInstrumentsAdded() is the text for that other page itself.
    return m_isNl ? QStringLiteral("Geen meetinstrumenten gevonden in Bedrijfsgegevens.")
                  : QStringLiteral("No measuring instruments found in Company Details.");
}

QString AppLocalizations::noInspectorsFound() const
{
    return m_isNl ? QStringLiteral("Geen inspecteurs gevonden in Bedrijfsgegevens.")
                  : QStringLiteral("No inspectors found in Company Details.");
}

// "(s)" keeps the label right for one inspector and for several, so it needs no count. The heading
// inspectorsSectionTitle() is a plain plural.
QString AppLocalizations::inspectors() const
{
    return m_isNl ? QStringLiteral("Inspecteur(s)") : QStringLiteral("Inspector(s)");
}

QString AppLocalizations::inspectionCompany() const
{
    return m_isNl ? QStringLiteral("Inspectiebedrijf") : QStringLiteral("Inspection Company");
}

QString AppLocalizations::inspectionAddress() const
{
    return m_isNl ? QStringLiteral("Inspectieadres") : QStringLiteral("Inspection Address");
}

// A person's role and not a company, unlike inspectionCompany(). In the privacy texts and company
// details another role appears, finalResponsible(), which has its own label.
QString AppLocalizations::installationResponsible() const
{
    return m_isNl ? QStringLiteral("Installatieverantwoordelijke")
                  : QStringLiteral("Installation Responsible");
}

// Dutch has "Mail" here and "E-mail" in emailLabel(), while English has "Email" for both. Merging
// the two getters would change one of the Dutch screens.
QString AppLocalizations::emailField() const
{
    return m_isNl ? QStringLiteral("Mail") : QStringLiteral("Email");
}

QString AppLocalizations::phoneNumber() const
{
    return m_isNl ? QStringLiteral("Telefoonnummer") : QStringLiteral("Phone Number");
}

// Differs from companyNameField() only in the capital of the second word, in both languages. They
// belong to different screens, so a change here does not reach the company details.
QString AppLocalizations::companyName() const
{
    return m_isNl ? QStringLiteral("Naam Bedrijf") : QStringLiteral("Company Name");
}

QString AppLocalizations::client() const
{
    return m_isNl ? QStringLiteral("Opdrachtgever") : QStringLiteral("Client");
}

QString AppLocalizations::author() const
{
    return m_isNl ? QStringLiteral("Auteur") : QStringLiteral("Author");
}

// Postcode and city fields
QString AppLocalizations::city() const
{
    return m_isNl ? QStringLiteral("Plaats") : QStringLiteral("City");
}

QString AppLocalizations::postalCode() const
{
    return m_isNl ? QStringLiteral("Postcode") : QStringLiteral("Postal code");
}

// Title page
QString AppLocalizations::next() const
{
    return m_isNl ? QStringLiteral("Volgende") : QStringLiteral("Next");
}

// One field serves for two kinds of number, so the label names both. Dutch joins them with a
// hyphen before the slash because the words share the ending "nummer".
QString AppLocalizations::projectNumber() const
{
    return m_isNl ? QStringLiteral("Project-/werkbonnummer") : QStringLiteral("Project/work order number");
}

QString AppLocalizations::identificationCode() const
{
    return m_isNl ? QStringLiteral("Identificatiecode") : QStringLiteral("Identification Code");
}

// The second date of a period that starts with inspectionDate(). The Dutch "t/m" means up to and
// including, so the day entered still belongs to the inspection.
QString AppLocalizations::inspectionDateEnd() const
{
    return m_isNl ? QStringLiteral("Inspectiedatum t/m") : QStringLiteral("Inspection Date Until");
}

QString AppLocalizations::inspectionDate() const
{
    return m_isNl ? QStringLiteral("Inspectiedatum") : QStringLiteral("Inspection Date");
}

QString AppLocalizations::addPhoto() const
{
    return m_isNl ? QStringLiteral("Foto toevoegen") : QStringLiteral("Add Photo");
}

QString AppLocalizations::titleLabel() const
{
    return m_isNl ? QStringLiteral("Titel") : QStringLiteral("Title");
}

// Inspection details and building look-up
QString AppLocalizations::methodeCriteria() const
{
    // Spelled the same in Dutch and English, so the flag isn't read. methode(), for the field next
    // to it by name, does need the choice.
    return QStringLiteral("Criteria");
}

QString AppLocalizations::methode() const
{
    return m_isNl ? QStringLiteral("Methode") : QStringLiteral("Method");
}

QString AppLocalizations::inleidingToelichting() const
{
    return m_isNl ? QStringLiteral("Toelichting") : QStringLiteral("Note");
}

// The beginning of a sentence without colon or trailing space; what the equipment was tested
// against comes behind it, and the caller has to separate the two. elektrischMaterieelGetoetst()
// has the same Dutch text but a shorter English one.
QString AppLocalizations::testedAgainst() const
{
    return m_isNl ? QStringLiteral("Het elektrisch materieel is getoetst aan")
                  : QStringLiteral("The electrical equipment was tested against");
}

// Also an unfinished sentence, to be completed by the name of a standard or method.
// inspectieUitgevoerdVolgens() is its counterpart in the editor and differs only in English.
QString AppLocalizations::performedAccording() const
{
    return m_isNl ? QStringLiteral("De inspectie is uitgevoerd volgens")
                  : QStringLiteral("The inspection was performed according to");
}

// Dutch says "van" here and "voor" in catInspectionReason(), while English is the same. So a test
// in English can't show that the wrong one of the two was used.
QString AppLocalizations::inspectionReason() const
{
    return m_isNl ? QStringLiteral("Reden van inspectie") : QStringLiteral("Reason for inspection");
}

QString AppLocalizations::assumptions() const
{
    return m_isNl ? QStringLiteral("Uitgangspunten") : QStringLiteral("Assumptions");
}

// Only makes sense next to the answer to notInspected(), since the text does not say which part is
// meant.
QString AppLocalizations::notInspectedReason() const
{
    return m_isNl ? QStringLiteral("Reden voor het niet inspecteren")
                  : QStringLiteral("Reason for not inspecting");
}

QString AppLocalizations::notInspected() const
{
    return m_isNl ? QStringLiteral("Welke installatie(delen) zijn niet geïnspecteerd")
                  : QStringLiteral("Which installation parts were not inspected");
}

QString AppLocalizations::scopeDescription() const
{
    return m_isNl ? QStringLiteral("Omschrijving van de inspectie")
                  : QStringLiteral("Description of the inspection");
}

// Uses the name that standards() gives to the settings page, so the user can see where the offered
// texts are managed.
QString AppLocalizations::chooseFromStandards() const
{
    return m_isNl ? QStringLiteral("Kies uit standaarden") : QStringLiteral("Choose from standards");
}

QString AppLocalizations::scope() const
{
    return m_isNl ? QStringLiteral("Omvang") : QStringLiteral("Scope");
}

// The unit is part of the label, as in gebruiksoppervlakte(), so the value beside it is a bare
// number in metres. Showing it in another unit means converting the value and changing this text
// together.
QString AppLocalizations::gebouwhoogte() const
{
    return m_isNl ? QStringLiteral("Gebouwhoogte (m)") : QStringLiteral("Building height (m)");
}

QString AppLocalizations::gebruiksoppervlakte() const
{
    return m_isNl ? QStringLiteral("Gebruiksoppervlakte (m²)") : QStringLiteral("Usable floor area (m²)");
}

// Starts a look-up whose texts are used in turn: bagLookupInProgress() while it runs and
// bagLookupSuccess() with the address afterwards. The three bagOverwrite texts are for the case
// that building data is already filled in.
QString AppLocalizations::fetchFromBag() const
{
    return m_isNl ? QStringLiteral("Gegevens ophalen uit BAG")
                  : QStringLiteral("Fetch data from BAG register");
}

// The same words as fetchFromBag() with three plain dots behind them, which mark work in progress.
// These are three characters and not one ellipsis sign, which matters when comparing or searching.
QString AppLocalizations::bagLookupInProgress() const
{
    return m_isNl ? QStringLiteral("Gegevens ophalen uit BAG-register...")
                  : QStringLiteral("Fetching data from BAG register...");
}

QString AppLocalizations::bagOverwriteButton() const
{
    return m_isNl ? QStringLiteral("Overschrijven") : QStringLiteral("Overwrite");
}

// Must be asked before the fields are written, because it offers the choice to keep what is there.
// bagOverwriteButton() names the act itself instead of a plain yes, so the button is clear without
// the question.
QString AppLocalizations::bagOverwriteConfirm() const
{
    return m_isNl ? QStringLiteral("Er staan al gebouwgegevens ingevuld. Wilt u deze overschrijven met de "
                                   "gegevens uit het BAG-register?")
                  : QStringLiteral("Building data has already been filled in. Do you want to overwrite it "
                                   "with data from the BAG register?");
}

QString AppLocalizations::bagOverwriteTitle() const
{
    return m_isNl ? QStringLiteral("Gebouwgegevens overschrijven")
                  : QStringLiteral("Overwrite building data");
}

// Final assessment and signatures
QString AppLocalizations::signature() const
{
    return m_isNl ? QStringLiteral("Handtekening") : QStringLiteral("Signature");
}

// Has a date label of its own so that it can stay short: the signature block makes clear which
// date is meant, unlike inspectionDate() or calibrationDate().
QString AppLocalizations::signatoryDate() const
{
    return m_isNl ? QStringLiteral("Datum") : QStringLiteral("Date");
}

QString AppLocalizations::signatoryFunction() const
{
    return m_isNl ? QStringLiteral("Functie") : QStringLiteral("Function");
}

QString AppLocalizations::signatory() const
{
    return m_isNl ? QStringLiteral("Ondertekenaar") : QStringLiteral("Signatory");
}

QString AppLocalizations::nextInspection() const
{
    return m_isNl ? QStringLiteral("Volgende inspectie") : QStringLiteral("Next inspection");
}

// Company details
QString AppLocalizations::selectXlsxFile() const
{
    // Names the only file extension the user is told to pick. If the import accepts another type,
    // this text has to follow, or users will not know it is allowed.
    return m_isNl ? QStringLiteral("Selecteer een .xlsx-bestand.") : QStringLiteral("Select an .xlsx file.");
}

QString AppLocalizations::importComplete() const
{
    // Reports only that the import ended. The numbers come from importResult() or
    // companyImportResult(), so this text suits a title above one of those.
    return m_isNl ? QStringLiteral("Import voltooid") : QStringLiteral("Import complete");
}

QString AppLocalizations::dropXlsxHere() const
{
    // Meant for the moment a file hangs over the window: Dutch says to let go of it, and English
    // to drop it.
    return m_isNl ? QStringLiteral("Laat het bestand los om te importeren")
                  : QStringLiteral("Drop the file here to import");
}

QString AppLocalizations::autoFillNote() const
{
    // Limits the promise to new inspections, so users won't expect that a changed address shows up
    // in inspections they made before.
    return m_isNl ? QStringLiteral("Deze gegevens worden automatisch ingevuld bij nieuwe inspecties.")
                  : QStringLiteral("These details are automatically filled in for new inspections.");
}

QString AppLocalizations::noMeasurementInstrumentsAdded() const
{
    // "Nog" and "yet" invite the user to add the first one with addMeasurementInstrument(). The
    // text for the other screen, noMeasurementInstrumentsFound(), points to this page instead.
    return m_isNl ? QStringLiteral("Nog geen meetinstrumenten toegevoegd.")
                  : QStringLiteral("No measuring instruments added yet.");
}

QString AppLocalizations::addMeasurementInstrument() const
{
    return m_isNl ? QStringLiteral("Meetinstrument toevoegen") : QStringLiteral("Add Measuring Instrument");
}

QString AppLocalizations::measurementInstrumentsSectionTitle() const
{
    return m_isNl ? QStringLiteral("Meetinstrumenten") : QStringLiteral("Measuring Instruments");
}

QString AppLocalizations::noInspectorsAdded() const
{
    return m_isNl ? QStringLiteral("Nog geen inspecteurs toegevoegd.")
                  : QStringLiteral("No inspectors added yet.");
}

QString AppLocalizations::addInspector() const
{
    return m_isNl ? QStringLiteral("Inspecteur toevoegen") : QStringLiteral("Add Inspector");
}

QString AppLocalizations::inspectorsSectionTitle() const
{
    return m_isNl ? QStringLiteral("Inspecteurs") : QStringLiteral("Inspectors");
}

QString AppLocalizations::herstelFirebaseNote() const
{
    // The quotes around the button's name are escaped, since they would otherwise end the literal.
    // That name is typed in here, so it has to follow the text on the button itself. English keeps
    // the Dutch word "Herstel" for the page.
    return m_isNl ? QStringLiteral("Nodig voor de QR-code op de PDF en de \"Ophalen\"-knop bij Herstel. Te "
                                   "vinden in de Firebase Console.")
                  : QStringLiteral("Needed for the PDF QR code and the \"Fetch\" button on the Herstel page. "
                                   "Found in the Firebase Console.");
}

QString AppLocalizations::herstelWebDomain() const
{
    return m_isNl ? QStringLiteral("Hosting-domein webformulier") : QStringLiteral("Web form hosting domain");
}

// A technical term that both languages take over unchanged, unlike herstelFirebaseProjectId(),
// where Dutch spelling asks for a hyphen before "ID".
QString AppLocalizations::herstelFirebaseStorageBucket() const
{
    return QStringLiteral("Firebase storage bucket");
}

QString AppLocalizations::herstelFirebaseProjectId() const
{
    return m_isNl ? QStringLiteral("Firebase project-ID") : QStringLiteral("Firebase project ID");
}

// The English text leaves "Herstel" untranslated, in line with herstelFirebaseNote(). Translating
// it in one of the two would suggest two different pages.
QString AppLocalizations::herstelFirebaseSectionTitle() const
{
    return m_isNl ? QStringLiteral("Herstel-koppeling (Firebase)")
                  : QStringLiteral("Herstel link (Firebase)");
}

QString AppLocalizations::finalResponsible() const
{
    return m_isNl ? QStringLiteral("Eindverantwoordelijke") : QStringLiteral("Final Responsible");
}

QString AppLocalizations::contactPerson() const
{
    return m_isNl ? QStringLiteral("Contactpersoon") : QStringLiteral("Contact Person");
}

QString AppLocalizations::emailLabel() const
{
    return m_isNl ? QStringLiteral("E-mail") : QStringLiteral("Email");
}

QString AppLocalizations::phone() const
{
    return m_isNl ? QStringLiteral("Telefoon") : QStringLiteral("Phone");
}

QString AppLocalizations::address() const
{
    return m_isNl ? QStringLiteral("Adres") : QStringLiteral("Address");
}

QString AppLocalizations::companyNameField() const
{
    return m_isNl ? QStringLiteral("Naam bedrijf") : QStringLiteral("Company name");
}

QString AppLocalizations::companyInfo() const
{
    return m_isNl ? QStringLiteral("Bedrijfsinformatie") : QStringLiteral("Company Information");
}

// For a spot where the owner is already clear; companyLogo() names the company too. Only the
// longer one differs between the languages.
QString AppLocalizations::logo() const
{
    return QStringLiteral("Logo");
}

QString AppLocalizations::companyLogo() const
{
    return m_isNl ? QStringLiteral("Bedrijfslogo") : QStringLiteral("Company Logo");
}

QString AppLocalizations::deleteMeasurementInstrument() const
{
    return m_isNl ? QStringLiteral("Meetinstrument verwijderen")
                  : QStringLiteral("Delete Measuring Instrument");
}

// Just the title of the question. The question itself comes from deleteInspectorConfirm(), which
// puts the inspector's name in, so the user can check the right one was picked.
QString AppLocalizations::deleteInspectorTitle() const
{
    return m_isNl ? QStringLiteral("Inspecteur verwijderen") : QStringLiteral("Delete Inspector");
}

// The counterpart of exportToExcel(). Keep the two alike in form, "uit" against "naar" and "from"
// against "to", because that small word is what tells the directions apart.
QString AppLocalizations::importFromExcel() const
{
    return m_isNl ? QStringLiteral("Importeren uit Excel") : QStringLiteral("Import from Excel");
}

// Inspector
QString AppLocalizations::signHere() const
{
    // A hint for an empty signature field, not a value. It should disappear when drawing starts,
    // or it would run through the signature.
    return m_isNl ? QStringLiteral("Teken hier...") : QStringLiteral("Sign here...");
}

QString AppLocalizations::clearSignature() const
{
    return m_isNl ? QStringLiteral("Handtekening wissen") : QStringLiteral("Clear signature");
}

QString AppLocalizations::inspectorDetails() const
{
    return m_isNl ? QStringLiteral("Inspecteur gegevens") : QStringLiteral("Inspector details");
}

QString AppLocalizations::editInspector() const
{
    return m_isNl ? QStringLiteral("Inspecteur wijzigen") : QStringLiteral("Edit Inspector");
}

// Measuring instrument
QString AppLocalizations::noInspectorLinked() const
{
    // Stands for the choice of having no inspector at all, next to the label linkedInspector(). It
    // is a text to show, so code should test for a missing inspector and not for these words,
    // which change with the language.
    return m_isNl ? QStringLiteral("Geen koppeling") : QStringLiteral("No link");
}

QString AppLocalizations::linkedInspector() const
{
    return m_isNl ? QStringLiteral("Gekoppelde inspecteur") : QStringLiteral("Linked inspector");
}

QString AppLocalizations::instrumentStatus() const
{
    return QStringLiteral("Status");
}

// The unit is in the label, so 2 means once in two years and not twice a year, although the word
// frequency might suggest otherwise.
QString AppLocalizations::calibrationFrequency() const
{
    return m_isNl ? QStringLiteral("Kalibratie frequentie (jaar)")
                  : QStringLiteral("Calibration frequency (years)");
}

QString AppLocalizations::certificateNumber() const
{
    return m_isNl ? QStringLiteral("Certificaatnummer") : QStringLiteral("Certificate number");
}

// The date the next calibration is due, against calibrationDate() for the last one. The two labels
// differ by a short prefix only, so they are easily swapped when a form is put together.
QString AppLocalizations::recalibrationDate() const
{
    return m_isNl ? QStringLiteral("Herkalibratiedatum") : QStringLiteral("Recalibration date");
}

QString AppLocalizations::calibrationDate() const
{
    return m_isNl ? QStringLiteral("Kalibratiedatum") : QStringLiteral("Calibration date");
}

QString AppLocalizations::calibrationSectionTitle() const
{
    return m_isNl ? QStringLiteral("Kalibratie") : QStringLiteral("Calibration");
}

// One of three numbers for an instrument, with serialNumber() and certificateNumber(). Each label
// says whose number it is, so don't shorten one to plain "number".
QString AppLocalizations::registrationNumber() const
{
    return m_isNl ? QStringLiteral("Registratienummer") : QStringLiteral("Registration number");
}

QString AppLocalizations::serialNumber() const
{
    return m_isNl ? QStringLiteral("Serienummer") : QStringLiteral("Serial number");
}

QString AppLocalizations::instrumentModel() const
{
    return QStringLiteral("Model");
}

QString AppLocalizations::manufacturer() const
{
    return m_isNl ? QStringLiteral("Fabrikant") : QStringLiteral("Manufacturer");
}

QString AppLocalizations::editMeasurementInstrument() const
{
    return m_isNl ? QStringLiteral("Meetinstrument wijzigen") : QStringLiteral("Edit Measuring Instrument");
}

// Report texts list
QString AppLocalizations::exportToExcel() const
{
    // Shares its form with importFromExcel(). It tells only the direction; a failure is reported
    // by exportFailed() with the cause behind it.
    return m_isNl ? QStringLiteral("Exporteren naar Excel") : QStringLiteral("Export to Excel");
}

QString AppLocalizations::addReportTemplate() const
{
    return m_isNl ? QStringLiteral("Rapport tekst toevoegen") : QStringLiteral("Add report text");
}

QString AppLocalizations::noReportTemplates() const
{
    // States that the list is empty without a hint on what to do, unlike noSwitchboards(), so
    // addReportTemplate() has to be visible near it.
    return m_isNl ? QStringLiteral("Geen rapport teksten gevonden.")
                  : QStringLiteral("No report texts found.");
}

QString AppLocalizations::deleteReportTemplate() const
{
    return m_isNl ? QStringLiteral("Rapport tekst verwijderen") : QStringLiteral("Delete report text");
}

// Three getters serve one action: this title, the question from deleteAllReportTemplatesConfirm()
// with the number of texts, and the short deleteAllReportTemplates() for a button or menu.
QString AppLocalizations::deleteAllReportTemplatesTitle() const
{
    return m_isNl ? QStringLiteral("Alle rapport teksten verwijderen")
                  : QStringLiteral("Delete all report texts");
}

// Report text editor
QString AppLocalizations::save() const
{
    return m_isNl ? QStringLiteral("Opslaan") : QStringLiteral("Save");
}

// The same name as list4Text() with a part behind the hyphen: list4Title() ends in the word for
// title, this one in the word for note. Keep the first part equal in the three, so the fields are
// seen to belong together.
QString AppLocalizations::list4Note() const
{
    return m_isNl ? QStringLiteral("Lijst 4 - Toelichting") : QStringLiteral("List 4 - Note");
}

QString AppLocalizations::list4Title() const
{
    return m_isNl ? QStringLiteral("Lijst 4 - Titel") : QStringLiteral("List 4 - Title");
}

QString AppLocalizations::list4Text() const
{
    return m_isNl ? QStringLiteral("Lijst 4") : QStringLiteral("List 4");
}

// Dutch puts the word for the note first here, while measurementsNote() puts it last. So these
// labels can't be built from a section name and a fixed ending.
QString AppLocalizations::additionalResearchNote() const
{
    return m_isNl ? QStringLiteral("Toelichting aanvullend onderzoek")
                  : QStringLiteral("Additional research - Note");
}

QString AppLocalizations::additionalResearchTitle() const
{
    return m_isNl ? QStringLiteral("Aanvullend onderzoek - Titel")
                  : QStringLiteral("Additional research - Title");
}

// The Dutch label repeats the full section name, the English one uses the short "Measurements" of
// measurementsText(). English measurements() is longer, "Measurements and tests", so the two
// aren't interchangeable.
QString AppLocalizations::measurementsNote() const
{
    return m_isNl ? QStringLiteral("Metingen en beproevingen - Toelichting")
                  : QStringLiteral("Measurements - Note");
}

QString AppLocalizations::measurementsTitle() const
{
    return m_isNl ? QStringLiteral("Metingen en beproevingen - Titel")
                  : QStringLiteral("Measurements - Title");
}

QString AppLocalizations::measurementsText() const
{
    return m_isNl ? QStringLiteral("Metingen en beproevingen") : QStringLiteral("Measurements");
}

QString AppLocalizations::visualInspectionNote() const
{
    return m_isNl ? QStringLiteral("Visuele inspectie - Toelichting")
                  : QStringLiteral("Visual inspection - Note");
}

QString AppLocalizations::visualInspectionTitle() const
{
    return m_isNl ? QStringLiteral("Visuele inspectie - Titel") : QStringLiteral("Visual inspection - Title");
}

// Shares its Dutch text with testedAgainst(), but the English one leaves out "The" and "was", as
// fits a field label better than a sentence. Switching the getters would go unnoticed in Dutch.
QString AppLocalizations::elektrischMaterieelGetoetst() const
{
    return m_isNl ? QStringLiteral("Het elektrisch materieel is getoetst aan")
                  : QStringLiteral("Electrical equipment tested against");
}

QString AppLocalizations::inspectieUitgevoerdVolgens() const
{
    return m_isNl ? QStringLiteral("De inspectie is uitgevoerd volgens")
                  : QStringLiteral("Inspection performed according to");
}

QString AppLocalizations::herstelVerklaring() const
{
    return m_isNl ? QStringLiteral("Herstelverklaring") : QStringLiteral("Repair declaration");
}

// More precise than titleLabel(), because the editor has several other titles next to it, such as
// measurementsTitle() and visualInspectionTitle().
QString AppLocalizations::reportTitleField() const
{
    return m_isNl ? QStringLiteral("Rapporttitel") : QStringLiteral("Report title");
}

QString AppLocalizations::reportType() const
{
    return m_isNl ? QStringLiteral("Type rapport") : QStringLiteral("Report type");
}

QString AppLocalizations::generalSection() const
{
    return m_isNl ? QStringLiteral("Algemeen") : QStringLiteral("General");
}

QString AppLocalizations::editReportTemplate() const
{
    return m_isNl ? QStringLiteral("Rapport tekst wijzigen") : QStringLiteral("Edit report text");
}

// Switchboards list
QString AppLocalizations::newSwitchboard() const
{
    // The singular for making one, with the noun in a capital as in newInspection() and
    // newInstallation(). Inside sentences the same noun is written small.
    return m_isNl ? QStringLiteral("Nieuwe Verdeler") : QStringLiteral("New Switchboard");
}

QString AppLocalizations::noSwitchboards() const
{
    return m_isNl ? QStringLiteral("Geen verdelers.\nVoeg een nieuwe verdeler toe.")
                  : QStringLiteral("No switchboards.\nAdd a new switchboard.");
}

// Asks about one switchboard without naming it. The screen has to make clear which one is meant,
// for instance through switchboardNumber().
QString AppLocalizations::deleteSwitchboardConfirm() const
{
    return m_isNl ? QStringLiteral("Weet u zeker dat u deze verdeler wilt verwijderen?")
                  : QStringLiteral("Are you sure you want to delete this switchboard?");
}

QString AppLocalizations::deleteSwitchboard() const
{
    return m_isNl ? QStringLiteral("Verdeler verwijderen") : QStringLiteral("Delete Switchboard");
}

// Switchboard detail
QString AppLocalizations::switchboard() const
{
    return m_isNl ? QStringLiteral("Verdeler") : QStringLiteral("Switchboard");
}

// The figure is part of the text, not inserted, so there is a getter per photo. A third photo
// would need a new one; annotationsPhotoTitle() already takes the number as an argument.
QString AppLocalizations::photo2() const
{
    return m_isNl ? QStringLiteral("Foto 2") : QStringLiteral("Photo 2");
}

QString AppLocalizations::photo1() const
{
    return m_isNl ? QStringLiteral("Foto 1") : QStringLiteral("Photo 1");
}

// Forms one set of answers with yes() and no(). Stored values should not be these words, since
// they change when the language does.
QString AppLocalizations::na() const
{
    return m_isNl ? QStringLiteral("N.v.t.") : QStringLiteral("N/A");
}

QString AppLocalizations::no() const
{
    return m_isNl ? QStringLiteral("Nee") : QStringLiteral("No");
}

QString AppLocalizations::yes() const
{
    return m_isNl ? QStringLiteral("Ja") : QStringLiteral("Yes");
}

// The value is in amperes and not in kiloamperes: 6 kA is to be entered as 6000. Square brackets
// hold the unit here, where the building fields use round ones.
QString AppLocalizations::shortCircuit() const
{
    return m_isNl ? QStringLiteral("Kortsluitstroom [A]") : QStringLiteral("Short-circuit current [A]");
}

// One field holds either a name or a code, and sortByNaamCode() uses the same pair of words.
// Change them together, so users can tell which column the sorting follows.
QString AppLocalizations::switchboardName() const
{
    return m_isNl ? QStringLiteral("Naam/code") : QStringLiteral("Name/code");
}

// Standards pick lists
QString AppLocalizations::add() const
{
    return m_isNl ? QStringLiteral("Toevoegen") : QStringLiteral("Add");
}

QString AppLocalizations::noItems() const
{
    return m_isNl ? QStringLiteral("Geen items") : QStringLiteral("No items");
}

// What the user reads in a list, against value() for what lies behind it. The two labels are
// needed side by side, because an item may be shown under another text than its value.
QString AppLocalizations::displayName() const
{
    return m_isNl ? QStringLiteral("Weergavenaam") : QStringLiteral("Display name");
}

QString AppLocalizations::value() const
{
    return m_isNl ? QStringLiteral("Waarde") : QStringLiteral("Value");
}

QString AppLocalizations::catInspectionScope() const
{
    return m_isNl ? QStringLiteral("Inspectie omvang") : QStringLiteral("Inspection scope");
}

// Covers every category, where deleteAllStandardsTitle() covers one. The title
// deleteAllStandardsEverywhereTitle() says "Delete" and this one says "Clear", as the categories
// themselves remain.
QString AppLocalizations::deleteAllStandardsEverywhere() const
{
    return m_isNl ? QStringLiteral("Alle categorieën leegmaken") : QStringLiteral("Clear all categories");
}

// The Dutch category names in this group begin with the same word, so they stay together when
// sorted by name. Passed to addCategory(), this one gives "Noodverlichting Montage toevoegen" or
// "Add Emergency lighting mounting".
QString AppLocalizations::catNoodverlichtingMontage() const
{
    return m_isNl ? QStringLiteral("Noodverlichting Montage") : QStringLiteral("Emergency lighting mounting");
}

QString AppLocalizations::catNoodverlichtingFunctie() const
{
    return m_isNl ? QStringLiteral("Noodverlichting Functie") : QStringLiteral("Emergency lighting function");
}

QString AppLocalizations::catNoodverlichtingHoogte() const
{
    return m_isNl ? QStringLiteral("Noodverlichting Hoogte") : QStringLiteral("Emergency lighting height");
}

QString AppLocalizations::catNoodverlichtingSteker() const
{
    return m_isNl ? QStringLiteral("Noodverlichting Steker") : QStringLiteral("Emergency lighting plug");
}

QString AppLocalizations::catNoodverlichtingType() const
{
    return m_isNl ? QStringLiteral("Noodverlichting Type") : QStringLiteral("Emergency lighting type");
}

QString AppLocalizations::catNoodverlichtingAccu() const
{
    return m_isNl ? QStringLiteral("Noodverlichting Accu") : QStringLiteral("Emergency lighting battery");
}

QString AppLocalizations::catNoodverlichtingLichtbron() const
{
    return m_isNl ? QStringLiteral("Noodverlichting Lichtbron")
                  : QStringLiteral("Emergency lighting light source");
}

QString AppLocalizations::catNoodverlichtingMerk() const
{
    return m_isNl ? QStringLiteral("Noodverlichting Merk") : QStringLiteral("Emergency lighting brand");
}

// Asks what the term between inspections is based on, not how long the term is, so a number of
// years would not fit under it.
QString AppLocalizations::catInspectionTermBasis() const
{
    return m_isNl ? QStringLiteral("Inspectie termijn volgens")
                  : QStringLiteral("Inspection term according to");
}

QString AppLocalizations::catPanel() const
{
    return m_isNl ? QStringLiteral("Paneel") : QStringLiteral("Panel");
}

QString AppLocalizations::catInverter() const
{
    return m_isNl ? QStringLiteral("Omvormer") : QStringLiteral("Inverter");
}

QString AppLocalizations::catInspectionReason() const
{
    return m_isNl ? QStringLiteral("Reden voor inspectie") : QStringLiteral("Reason for inspection");
}

// English uses the British term. Keep to it in new texts, as "grounding" would look like another
// subject.
QString AppLocalizations::catAarding() const
{
    return m_isNl ? QStringLiteral("Aarding") : QStringLiteral("Earthing");
}

// The letter is the only difference from catLocationA(), and catLocation() has none.
// sortByLocation(), sortByLocationA() and sortByLocationB() follow the same three names.
QString AppLocalizations::catLocationB() const
{
    return m_isNl ? QStringLiteral("Locatie B") : QStringLiteral("Location B");
}

QString AppLocalizations::catLocationA() const
{
    return m_isNl ? QStringLiteral("Locatie A") : QStringLiteral("Location A");
}

QString AppLocalizations::catLocation() const
{
    return m_isNl ? QStringLiteral("Locatie") : QStringLiteral("Location");
}

// Dutch shortens the word for main switch, as catMainSwitch() does, while English writes it in
// full. Measure the space for these labels in both languages.
QString AppLocalizations::catMainSwitchPoles() const
{
    return m_isNl ? QStringLiteral("Hoofdsch. polen") : QStringLiteral("Main switch poles");
}

// Gives the label for the current of the main switch, not for the switch as a whole; the number of
// poles has a separate getter, catMainSwitchPoles().
QString AppLocalizations::catMainSwitch() const
{
    return m_isNl ? QStringLiteral("Hoofdsch. stroom") : QStringLiteral("Main switch current");
}

QString AppLocalizations::catCableType() const
{
    return m_isNl ? QStringLiteral("Leiding type") : QStringLiteral("Cable type");
}

QString AppLocalizations::catCableLength() const
{
    return m_isNl ? QStringLiteral("Leiding lengte") : QStringLiteral("Cable length");
}

// Despite its general name this is the label for the cross-section. The type and the length have
// their own getters, so don't use it as a heading for the three.
QString AppLocalizations::catCable() const
{
    return m_isNl ? QStringLiteral("Leiding doorsnede") : QStringLiteral("Cable cross-section");
}

QString AppLocalizations::catKarakteristiek() const
{
    return m_isNl ? QStringLiteral("Karakteristiek") : QStringLiteral("Characteristic");
}

// Means the protection placed before the switchboard, and has nothing to do with the enclosure's
// grade in catProtectionClass(), though the names look alike.
QString AppLocalizations::catProtection() const
{
    return m_isNl ? QStringLiteral("Voorbeveiliging") : QStringLiteral("Pre-protection");
}

QString AppLocalizations::deleteAllStandardsEverywhereTitle() const
{
    return m_isNl ? QStringLiteral("Alle standaarden verwijderen") : QStringLiteral("Delete all standards");
}

// Defects list
QString AppLocalizations::newDefect() const
{
    return m_isNl ? QStringLiteral("Nieuw Gebrek") : QStringLiteral("New Defect");
}

QString AppLocalizations::deleteAllDefects() const
{
    return m_isNl ? QStringLiteral("Alle gebreken verwijderen") : QStringLiteral("Delete All Defects");
}

// Used with renumber() for the button and renumberDefectsConfirm() for the question. The action
// touches every defect, so it should not be started from this text without that question.
QString AppLocalizations::renumberDefects() const
{
    return m_isNl ? QStringLiteral("Gebreken hernummeren") : QStringLiteral("Renumber defects");
}

QString AppLocalizations::selectDefects() const
{
    return m_isNl ? QStringLiteral("Gebreken selecteren") : QStringLiteral("Select Defects");
}

QString AppLocalizations::sortDefects() const
{
    return m_isNl ? QStringLiteral("Sorteren") : QStringLiteral("Sort");
}

QString AppLocalizations::deleteSelected() const
{
    return m_isNl ? QStringLiteral("Selectie verwijderen") : QStringLiteral("Delete Selected");
}

// Undoes selectAll() and leaves the defects alone; deleteSelected() is the one that removes them.
// In Dutch both contrasts are carried by a single word, so choose new wording with care.
QString AppLocalizations::deselectAll() const
{
    return m_isNl ? QStringLiteral("Alles deselecteren") : QStringLiteral("Deselect All");
}

QString AppLocalizations::selectAll() const
{
    return m_isNl ? QStringLiteral("Alles selecteren") : QStringLiteral("Select All");
}

QString AppLocalizations::defectsTitle() const
{
    return m_isNl ? QStringLiteral("Gebreken") : QStringLiteral("Defects");
}

QString AppLocalizations::noDefects() const
{
    // The second sentence uses the verb "toevoegen" where newDefect() has "Nieuw", so this text
    // names the action in words rather than quoting a button.
    return m_isNl ? QStringLiteral("Geen gebreken.\nVoeg een nieuw gebrek toe.")
                  : QStringLiteral("No defects.\nAdd a new defect.");
}

QString AppLocalizations::deleteDefectConfirm() const
{
    return m_isNl ? QStringLiteral("Weet u zeker dat u dit gebrek wilt verwijderen?")
                  : QStringLiteral("Are you sure you want to delete this defect?");
}

QString AppLocalizations::deleteDefect() const
{
    return m_isNl ? QStringLiteral("Gebrek verwijderen") : QStringLiteral("Delete Defect");
}

// Adds that it can't be undone, as does deleteSelectedConfirm(), because one click can remove many
// defects. If an undo is ever built, this sentence and the same one in the other confirmations
// must go.
QString AppLocalizations::deleteAllDefectsConfirm() const
{
    return m_isNl ? QStringLiteral("Weet u zeker dat u alle gebreken wilt verwijderen? Dit kan niet ongedaan "
                                   "worden gemaakt.")
                  : QStringLiteral("Are you sure you want to delete all defects? This cannot be undone.");
}

QString AppLocalizations::renumber() const
{
    return m_isNl ? QStringLiteral("Hernummeren") : QStringLiteral("Renumber");
}

// Promises four things that the renumbering has to keep: numbers start at 1, have no gaps, follow
// the order now shown, and make that order the manual one. Defects shown as 4, 9, 2 thus become 1,
// 2, 3, and the old numbers are lost.
QString AppLocalizations::renumberDefectsConfirm() const
{
    return m_isNl ? QStringLiteral("Alle gebreken worden opnieuw doorlopend genummerd (1, 2, 3, ...) in de "
                                   "volgorde zoals ze nu in de lijst staan. Deze volgorde wordt de "
                                   "handmatige volgorde en bestaande nummers worden overschreven.")
                  : QStringLiteral("All defects will be renumbered consecutively (1, 2, 3, ...) in the order "
                                   "currently shown in the list. This order becomes the manual order and "
                                   "existing numbers will be overwritten.");
}

QString AppLocalizations::sortByClassification() const
{
    return m_isNl ? QStringLiteral("Op classificatie") : QStringLiteral("By classification");
}

// The one sort label that doesn't begin with "Op" or "By", since it stands for no field but for
// the order the user made. renumberDefectsConfirm() refers to it as the manual order.
QString AppLocalizations::sortByManual() const
{
    return m_isNl ? QStringLiteral("Zoals ingevoerd/versleept") : QStringLiteral("As entered/dragged");
}

QString AppLocalizations::sortByLocationB() const
{
    return m_isNl ? QStringLiteral("Op locatie B") : QStringLiteral("By location B");
}

QString AppLocalizations::sortByLocationA() const
{
    return m_isNl ? QStringLiteral("Op locatie A") : QStringLiteral("By location A");
}

QString AppLocalizations::sortByLocation() const
{
    return m_isNl ? QStringLiteral("Op locatie") : QStringLiteral("By location");
}

// Sorts by a field of the switchboard and not of the defect, so the text names the switchboard
// too. Without it, users might expect the defects' own names.
QString AppLocalizations::sortByNaamCode() const
{
    return m_isNl ? QStringLiteral("Op verdeler naam/code") : QStringLiteral("By switchboard name/code");
}

QString AppLocalizations::deleteSelectedConfirm() const
{
    // Speaks of the selected defects only, so it must not be used for deleteAllDefects(). The
    // number is not mentioned; selectedCount() can show that.
    return m_isNl ? QStringLiteral("Weet u zeker dat u de geselecteerde gebreken wilt verwijderen? Dit kan "
                                   "niet ongedaan worden gemaakt.")
                  : QStringLiteral(
                        "Are you sure you want to delete the selected defects? This cannot be undone.");
}

// Defect detail
QString AppLocalizations::defect() const
{
    return m_isNl ? QStringLiteral("Gebrek") : QStringLiteral("Defect");
}

// Says finding where defectDescriptionHint() says defect. The label and the hint are both correct,
// but a user searching for one word will not find the other.
QString AppLocalizations::defectDescription() const
{
    return m_isNl ? QStringLiteral("Omschrijving constatering") : QStringLiteral("Finding description");
}

// Photo annotations
QString AppLocalizations::doubleArrowTool() const
{
    // A head on both ends of the line, against one for arrowTool(). The words are all the user has
    // to choose between the two when the pictures are missing.
    return m_isNl ? QStringLiteral("Kop-staart pijl") : QStringLiteral("Double-headed arrow");
}

QString AppLocalizations::arrowTool() const
{
    return m_isNl ? QStringLiteral("Pijl") : QStringLiteral("Arrow");
}

QString AppLocalizations::rectangleTool() const
{
    return m_isNl ? QStringLiteral("Rechthoek") : QStringLiteral("Rectangle");
}

// The instruction for the arrow tools; drawRectangle() is the one for the rectangle. Show the text
// that goes with the tool in use, as it says what a drag over the photo will do.
QString AppLocalizations::drawArrow() const
{
    return m_isNl ? QStringLiteral("Teken een pijl op de foto om een gebrek te markeren")
                  : QStringLiteral("Draw an arrow on the photo to mark a defect");
}

QString AppLocalizations::drawRectangle() const
{
    return m_isNl ? QStringLiteral("Teken een rechthoek op de foto om een gebrek te markeren")
                  : QStringLiteral("Draw a rectangle on the photo to mark a defect");
}

// Explains two gestures at once: inside the shape a drag moves it, at a corner it resizes. It
// therefore only fits a state in which a shape can be changed, not viewMode().
QString AppLocalizations::dragToMove() const
{
    return m_isNl ? QStringLiteral("Sleep om te verplaatsen, gebruik hoeken om te vergroten/verkleinen")
                  : QStringLiteral("Drag to move, use corners to resize");
}

QString AppLocalizations::editMode() const
{
    return m_isNl ? QStringLiteral("Bewerkmodus") : QStringLiteral("Edit mode");
}

QString AppLocalizations::viewMode() const
{
    return m_isNl ? QStringLiteral("Bekijkmodus") : QStringLiteral("View mode");
}

// Takes the place of an empty label in a list and is not a label itself. Don't store it, or it
// would stay in one language and look like text the user typed.
QString AppLocalizations::noLabel() const
{
    return m_isNl ? QStringLiteral("Geen label") : QStringLiteral("No label");
}

QString AppLocalizations::deleteAnnotationConfirm() const
{
    return m_isNl ? QStringLiteral("Weet u zeker dat u deze annotatie wilt verwijderen?")
                  : QStringLiteral("Are you sure you want to delete this annotation?");
}

QString AppLocalizations::deleteAnnotation() const
{
    return m_isNl ? QStringLiteral("Annotatie verwijderen") : QStringLiteral("Delete Annotation");
}

// Describes what to type in an empty field, so it belongs inside the field, while label() stands
// beside it.
QString AppLocalizations::defectDescriptionHint() const
{
    return m_isNl ? QStringLiteral("Beschrijving van het gebrek")
                  : QStringLiteral("Description of the defect");
}

QString AppLocalizations::label() const
{
    return QStringLiteral("Label");
}

// PDF preview
QString AppLocalizations::saveToFile() const
{
    // The dots tell that a question for a place and name follows. save() has none, since it stores
    // at once.
    return m_isNl ? QStringLiteral("Opslaan als...") : QStringLiteral("Save as...");
}

QString AppLocalizations::pdfSaved() const
{
    return m_isNl ? QStringLiteral("PDF opgeslagen") : QStringLiteral("PDF saved");
}

// Thermogram detail
QString AppLocalizations::annotatePhoto() const
{
    return m_isNl ? QStringLiteral("Annoteer foto") : QStringLiteral("Annotate photo");
}

// A short notice after saving data; pdfSaved() names the PDF because that file goes to a place
// chosen by the user.
QString AppLocalizations::saved() const
{
    return m_isNl ? QStringLiteral("Opgeslagen") : QStringLiteral("Saved");
}

// Says that the annotations go with the photo, so use it only where a photo can have them.
// removePhotoSimpleConfirm() asks the same without mentioning annotations.
QString AppLocalizations::removePhotoConfirm() const
{
    return m_isNl ? QStringLiteral(
                        "Weet je zeker dat je deze foto en de bijbehorende annotaties wilt verwijderen?")
                  : QStringLiteral("Are you sure you want to remove this photo and its annotations?");
}

QString AppLocalizations::removePhoto() const
{
    return m_isNl ? QStringLiteral("Foto verwijderen") : QStringLiteral("Remove photo");
}

// Solar installations list
QString AppLocalizations::newInstallation() const
{
    return m_isNl ? QStringLiteral("Nieuwe Installatie") : QStringLiteral("New Installation");
}

QString AppLocalizations::noInstallations() const
{
    return m_isNl ? QStringLiteral("Geen installaties.\nVoeg een nieuwe installatie toe.")
                  : QStringLiteral("No installations.\nAdd a new installation.");
}

QString AppLocalizations::deleteInstallationConfirm() const
{
    return m_isNl ? QStringLiteral("Weet u zeker dat u deze installatie wilt verwijderen?")
                  : QStringLiteral("Are you sure you want to delete this installation?");
}

// The title above deleteInstallationConfirm(). Dutch has one word for any installation here, so
// the text does not tell solar from another kind.
QString AppLocalizations::deleteInstallation() const
{
    return m_isNl ? QStringLiteral("Installatie verwijderen") : QStringLiteral("Delete Installation");
}

// Solar installation detail
QString AppLocalizations::solarInstallation() const
{
    return m_isNl ? QStringLiteral("Zonnestroom-installatie") : QStringLiteral("Solar Installation");
}

// The number is fixed in the literal, as in roofSetup1() and roofSetup2(). A further inverter
// needs a new getter; numberOfInverters() is the label of a count and says nothing about how many
// titles exist.
QString AppLocalizations::inverter2() const
{
    return m_isNl ? QStringLiteral("Omvormer 2") : QStringLiteral("Inverter 2");
}

QString AppLocalizations::inverter1() const
{
    return m_isNl ? QStringLiteral("Omvormer 1") : QStringLiteral("Inverter 1");
}

QString AppLocalizations::roofSetup2() const
{
    return m_isNl ? QStringLiteral("Dakopstelling 2") : QStringLiteral("Roof setup 2");
}

QString AppLocalizations::roofSetup1() const
{
    return m_isNl ? QStringLiteral("Dakopstelling 1") : QStringLiteral("Roof setup 1");
}

// The Dutch plural needs its apostrophe. It can stand unescaped, since only a double quote would
// end the literal.
QString AppLocalizations::photos() const
{
    return m_isNl ? QStringLiteral("Foto's") : QStringLiteral("Photos");
}

// Go by the text and not by the name: this is the label for the year of construction, so a year
// belongs beside it and not a kind of building.
QString AppLocalizations::constructionType() const
{
    return m_isNl ? QStringLiteral("Bouwjaar") : QStringLiteral("Construction year");
}

// Names the unit in words instead of in brackets, so the value is in watt peak. A size given in
// kilowatt peak must first be multiplied by 1000: 4.2 becomes 4200.
QString AppLocalizations::wattPeak() const
{
    return m_isNl ? QStringLiteral("WattPiek vermogen") : QStringLiteral("Watt peak power");
}

QString AppLocalizations::numberOfInverters() const
{
    return m_isNl ? QStringLiteral("Aantal omvormers") : QStringLiteral("Number of inverters");
}

QString AppLocalizations::numberOfPanels() const
{
    return m_isNl ? QStringLiteral("Aantal panelen") : QStringLiteral("Number of panels");
}

QString AppLocalizations::panelSublocation() const
{
    return m_isNl ? QStringLiteral("Deellocatie panelen") : QStringLiteral("Panel sub-location");
}

// Solar inverter detail
QString AppLocalizations::removePhotoSimpleConfirm() const
{
    return m_isNl ? QStringLiteral("Weet je zeker dat je deze foto wilt verwijderen?")
                  : QStringLiteral("Are you sure you want to remove this photo?");
}

// Shown by several of the screens above
QString AppLocalizations::delete_() const
{
    // The underscore is needed because delete is a keyword in C++ and can't be the name of a
    // function.
    return m_isNl ? QStringLiteral("Verwijderen") : QStringLiteral("Delete");
}

// Gives the same text as name() in both languages, but the signatory's field keeps its own getter.
// Its label can then be changed without touching other screens.
QString AppLocalizations::signatoryName() const
{
    return m_isNl ? QStringLiteral("Naam") : QStringLiteral("Name");
}

QString AppLocalizations::name() const
{
    return m_isNl ? QStringLiteral("Naam") : QStringLiteral("Name");
}

// Equal to privacyTitel() today. One is for the menu and one for the page, so shortening the menu
// text leaves the page title as it is.
QString AppLocalizations::privacyPolicyMenuItem() const
{
    return m_isNl ? QStringLiteral("Privacybeleid") : QStringLiteral("Privacy Policy");
}

QString AppLocalizations::privacyTitel() const
{
    return m_isNl ? QStringLiteral("Privacybeleid") : QStringLiteral("Privacy Policy");
}

QString AppLocalizations::deleteAllReportTemplates() const
{
    return m_isNl ? QStringLiteral("Alles verwijderen") : QStringLiteral("Delete all");
}

// Returns the same text as classification() in both languages, whatever the name suggests. A new
// word for the classification has to be entered in both, and in sortByClassification().
QString AppLocalizations::rejectionCriteria() const
{
    return m_isNl ? QStringLiteral("Classificatie") : QStringLiteral("Classification");
}

QString AppLocalizations::classification() const
{
    return m_isNl ? QStringLiteral("Classificatie") : QStringLiteral("Classification");
}

QString AppLocalizations::finalAssessment() const
{
    return m_isNl ? QStringLiteral("Eindbeoordeling") : QStringLiteral("Final assessment");
}

// The title that goes with inleidingSubtitle(). inleidingToelichting() is the label of a note
// within it and not another title.
QString AppLocalizations::inleidingTitle() const
{
    return m_isNl ? QStringLiteral("Inleiding") : QStringLiteral("Introduction");
}

QString AppLocalizations::additionalResearchText() const
{
    return m_isNl ? QStringLiteral("Aanvullend onderzoek") : QStringLiteral("Additional research");
}

// Shares the Dutch text with measurementsText() and is longer in English. Check the English screen
// when replacing one by the other, as the Dutch one won't show the difference.
QString AppLocalizations::measurements() const
{
    return m_isNl ? QStringLiteral("Metingen en beproevingen") : QStringLiteral("Measurements and tests");
}

QString AppLocalizations::visualInspectionText() const
{
    return m_isNl ? QStringLiteral("Visuele inspectie") : QStringLiteral("Visual inspection");
}

// The plural for the list; solarInstallation() is the title of a single one. Dutch writes the
// hyphen in both.
QString AppLocalizations::solarInstallations() const
{
    return m_isNl ? QStringLiteral("Zonnestroom-installaties") : QStringLiteral("Solar Installations");
}

QString AppLocalizations::switchboardsMenu() const
{
    return m_isNl ? QStringLiteral("Schakel- en verdeelinrichtingen") : QStringLiteral("Switchboards");
}

QString AppLocalizations::reportSubtitle() const
{
    return m_isNl ? QStringLiteral("Subtitel") : QStringLiteral("Subtitle");
}

QString AppLocalizations::catProtectionClass() const
{
    return m_isNl ? QStringLiteral("Beschermingsgraad omhulsel") : QStringLiteral("Protection class");
}

QString AppLocalizations::catSystem() const
{
    return m_isNl ? QStringLiteral("Stelsel") : QStringLiteral("System");
}

// Texts with inserted values

QString AppLocalizations::inspectionNumber(qint64 number) const
{
    // The brackets around the choice are needed: + binds tighter than ?:, so without them the
    // number would be added to the English text only. Number 12 gives "Inspectie #12" or
    // "Inspection #12". The argument has 64 bits, unlike the int of the texts below.
    return (m_isNl ? QStringLiteral("Inspectie #") : QStringLiteral("Inspection #")) + num(number);
}

QString AppLocalizations::defectNumber(int number) const
{
    return (m_isNl ? QStringLiteral("Gebrek #") : QStringLiteral("Defect #")) + num(number);
}

QString AppLocalizations::switchboardNumber(int number) const
{
    return (m_isNl ? QStringLiteral("Verdeler #") : QStringLiteral("Switchboard #")) + num(number);
}

QString AppLocalizations::installationNumber(int number) const
{
    return (m_isNl ? QStringLiteral("Installatie #") : QStringLiteral("Installation #")) + num(number);
}

// No "#" here, unlike the four texts above, so "Annotatie 3" and not "Annotatie #3".
QString AppLocalizations::annotationNumber(int number) const
{
    return (m_isNl ? QStringLiteral("Annotatie ") : QStringLiteral("Annotation ")) + num(number);
}

QString AppLocalizations::annotationsCount(int count) const
{
    // Puts the count in brackets behind the plural, which avoids a separate form for one: 0, 1 and
    // 5 give "Annotations (0)", "Annotations (1)" and "Annotations (5)".
    return (m_isNl ? QStringLiteral("Annotaties (") : QStringLiteral("Annotations (")) + num(count) +
           QStringLiteral(")");
}

// The number is printed as passed, without adding 1. A caller that counts its photos from 0 has to
// add it first, or the title won't match photo1() and photo2().
QString AppLocalizations::annotationsPhotoTitle(int photoNumber) const
{
    return (m_isNl ? QStringLiteral("Annotaties - Foto ") : QStringLiteral("Annotations - Photo ")) +
           num(photoNumber);
}

QString AppLocalizations::selectedCount(int count) const
{
    // The count comes first in both languages, so only the word behind it is chosen. That word
    // brings its own leading space: 3 gives "3 geselecteerd".
    return num(count) + (m_isNl ? QStringLiteral(" geselecteerd") : QStringLiteral(" selected"));
}

// Singular and plural are passed as whole words because the Dutch one can't be made by adding an
// ending: "paneel" loses an "e" in "panelen".
QString AppLocalizations::panelCount(int count) const
{
    return m_isNl ? countText(count, QStringLiteral("paneel"), QStringLiteral("panelen"))
                  : countText(count, QStringLiteral("panel"), QStringLiteral("panels"));
}

// The error is added as it comes and isn't translated, so an English message may stand behind a
// Dutch beginning. With an empty error the text ends in the colon and a space.
QString AppLocalizations::exportFailed(const QString &error) const
{
    return (m_isNl ? QStringLiteral("Export mislukt: ") : QStringLiteral("Export failed: ")) + error;
}

// For a failure while the PDF is made; pdfSaveFailed() is for one while the finished PDF is
// written. Using the right one tells the user whether another folder could help.
QString AppLocalizations::pdfFailed(const QString &error) const
{
    return (m_isNl ? QStringLiteral("PDF generatie mislukt: ") : QStringLiteral("PDF generation failed: ")) +
           error;
}

QString AppLocalizations::pdfSaveFailed(const QString &error) const
{
    return (m_isNl ? QStringLiteral("Opslaan mislukt: ") : QStringLiteral("Save failed: ")) + error;
}

// The address stands in the middle of the sentence, so each language has a full expression of its
// own. The full stop is added here, so pass an address without one.
QString AppLocalizations::bagLookupSuccess(const QString &address) const
{
    return m_isNl ? QStringLiteral("Gegevens opgehaald voor ") + address + QStringLiteral(".")
                  : QStringLiteral("Data fetched for ") + address + QStringLiteral(".");
}

QString AppLocalizations::valuePrefix(const QString &value) const
{
    return (m_isNl ? QStringLiteral("Waarde: ") : QStringLiteral("Value: ")) + value;
}

// The order differs by language: the verb follows the name in Dutch and comes before it in
// English. "Aarding" gives "Aarding toevoegen", and "Earthing" gives "Add Earthing". The name must
// already be in the catalogue's language, since it is put in unchanged.
QString AppLocalizations::addCategory(const QString &categoryName) const
{
    return m_isNl ? categoryName + QStringLiteral(" toevoegen") : QStringLiteral("Add ") + categoryName;
}

QString AppLocalizations::editCategory(const QString &categoryName) const
{
    return m_isNl ? categoryName + QStringLiteral(" wijzigen") : QStringLiteral("Edit ") + categoryName;
}

QString AppLocalizations::deleteAllStandardsTitle(const QString &categoryName) const
{
    // Dutch closes the sentence with its verb, so the name is enclosed there and comes last in
    // English. This is the title only; the number of items is in deleteAllStandardsConfirm().
    return m_isNl ? QStringLiteral("Alle items in ") + categoryName + QStringLiteral(" verwijderen")
                  : QStringLiteral("Delete all items in ") + categoryName;
}

// The count and the noun are put into words by allOf(), which gets both noun forms. The Dutch
// calls leave out the fourth argument, the English ones pass "all " with its trailing space. The
// pieces around it carry their own spaces too, so keep them when rewording.
QString AppLocalizations::deleteAllStandardsConfirm(int count, const QString &categoryName) const
{
    if (m_isNl)
        return QStringLiteral("Weet u zeker dat u ") +
               allOf(count, QStringLiteral("item"), QStringLiteral("items")) + QStringLiteral(" in ") +
               categoryName + QStringLiteral(" wilt verwijderen? Dit kan niet ongedaan worden gemaakt.");
    return QStringLiteral("Are you sure you want to delete ") +
           allOf(count, QStringLiteral("item"), QStringLiteral("items"), QStringLiteral("all ")) +
           QStringLiteral(" in ") + categoryName + QStringLiteral("? This cannot be undone.");
}

QString AppLocalizations::deleteAllStandardsEverywhereConfirm(int count) const
{
    // The categories aren't named, so the count has to be the total over all of them and not that
    // of the category on screen. "Alle categorieën" is a fixed part of the sentence.
    if (m_isNl)
        return QStringLiteral("Weet u zeker dat u ") +
               allOf(count, QStringLiteral("standaard"), QStringLiteral("standaarden")) +
               QStringLiteral(" in alle categorieën wilt verwijderen? Dit kan niet ongedaan "
                              "worden gemaakt.");
    return QStringLiteral("Are you sure you want to delete ") +
           allOf(count, QStringLiteral("standard"), QStringLiteral("standards"), QStringLiteral("all ")) +
           QStringLiteral(" across all categories? This cannot be undone.");
}

// Same build as the two confirmations above, without a place behind the noun. The Dutch noun is
// written as two words in both forms, in line with reportTexts().
QString AppLocalizations::deleteAllReportTemplatesConfirm(int count) const
{
    if (m_isNl)
        return QStringLiteral("Weet u zeker dat u ") +
               allOf(count, QStringLiteral("rapport tekst"), QStringLiteral("rapport teksten")) +
               QStringLiteral(" wilt verwijderen? Dit kan niet ongedaan worden gemaakt.");
    return QStringLiteral("Are you sure you want to delete ") +
           allOf(count, QStringLiteral("report text"), QStringLiteral("report texts"),
                 QStringLiteral("all ")) +
           QStringLiteral("? This cannot be undone.");
}

// The name is placed between escaped double quotes, so it stands out from the sentence and a name
// of several words stays one whole. An empty name leaves two quotes with nothing between them.
QString AppLocalizations::deleteInspectorConfirm(const QString &name) const
{
    if (m_isNl)
        return QStringLiteral("Weet u zeker dat u \"") + name + QStringLiteral("\" wilt verwijderen?");
    return QStringLiteral("Are you sure you want to delete \"") + name + QStringLiteral("\"?");
}

// Three ints in a row can be swapped without the compiler noticing, so keep the order added,
// updated, skipped. The first two lines appear even when the number is 0; 3, 2, 0 gives "3 added"
// and "2 updated" on two lines.
QString AppLocalizations::importResult(int added, int updated, int skipped) const
{
    QString text = m_isNl
                       ? num(added) + QStringLiteral(" nieuw toegevoegd\n") + num(updated) +
                             QStringLiteral(" bijgewerkt")
                       : num(added) + QStringLiteral(" added\n") + num(updated) + QStringLiteral(" updated");
    // The third line is left out when nothing was skipped. It gives an unknown category as the
    // reason, so rows skipped for something else must not be counted in this number.
    if (skipped > 0)
        text += QStringLiteral("\n") + num(skipped) +
                (m_isNl ? QStringLiteral(" overgeslagen (onbekende categorie)")
                        : QStringLiteral(" skipped (unknown category)"));
    return text;
}

// Both languages make four lines in the same order: company, inspectors, instruments, title page
// layout. The four ints have one type and the two flags have another, so a swap within a type
// compiles and shows wrong numbers.
QString AppLocalizations::companyImportResult(bool companyInfoUpdated, int inspectorsAdded,
                                              int inspectorsUpdated, int instrumentsAdded,
                                              int instrumentsUpdated, bool titlePageLayoutUpdated) const
{
    QStringList lines;
    if (m_isNl) {
        // + binds tighter than <<, so each sum enters the list as one line. ?: binds looser, so
        // the choices need their brackets. A line is also added when nothing changed, so the user
        // can see that the part was looked at.
        lines << (companyInfoUpdated ? QStringLiteral("Bedrijfsinformatie bijgewerkt")
                                     : QStringLiteral("Bedrijfsinformatie niet gewijzigd"))
              << num(inspectorsAdded) + QStringLiteral(" inspecteur(s) toegevoegd, ") +
                     num(inspectorsUpdated) + QStringLiteral(" bijgewerkt")
              << num(instrumentsAdded) + QStringLiteral(" meetinstrument(en) toegevoegd, ") +
                     num(instrumentsUpdated) + QStringLiteral(" bijgewerkt")
              << (titlePageLayoutUpdated ? QStringLiteral("Titelpagina-layout bijgewerkt")
                                         : QStringLiteral("Titelpagina-layout niet gewijzigd"));
    } else {
        // Must mirror the Dutch lines above one by one: a part added to one branch only would be
        // missing from the report in the other language.
        lines << (companyInfoUpdated ? QStringLiteral("Company information updated")
                                     : QStringLiteral("Company information unchanged"))
              << num(inspectorsAdded) + QStringLiteral(" inspector(s) added, ") + num(inspectorsUpdated) +
                     QStringLiteral(" updated")
              << num(instrumentsAdded) + QStringLiteral(" measuring instrument(s) added, ") +
                     num(instrumentsUpdated) + QStringLiteral(" updated")
              << (titlePageLayoutUpdated ? QStringLiteral("Title page layout updated")
                                         : QStringLiteral("Title page layout unchanged"));
    }
    // join() puts a line break between the lines and none behind the last, so four lines have
    // three breaks and a message box shows no empty line at the end.
    return lines.join(QLatin1Char('\n'));
}
