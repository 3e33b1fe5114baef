/*
 * Checks the Dutch and English texts of the application's message catalogue. A table pairs plain
 * text getters with their expected wording in both languages, and the tests either run the
 * catalogue against that table or examine the table itself for duplicates, gaps and overlaps.
 * Texts with inserted numbers or names have a table of their own, built on callables because their
 * parameters differ. The last two tests work on the process-wide current language and set it back
 * to Dutch, since the first of them expects to find it that way. The other tests leave it alone.
 */
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

#include <QSet>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

using Getter = QString (AppLocalizations::*)() const;

// One expected pair of texts. The members are pointers to string literals and to a method, so a
// row owns nothing and is cheap to copy. It is not tied to a catalogue object, which lets one row
// be checked against several languages.
struct KeyRow
{
    // Used for lookups and in failure messages, and matched by hand with the getter beside it. In
    // the "delete" row the two differ: the method is called delete_ because delete is a C++
    // keyword.
    const char *key;
    // Points to a const member function without parameters and yields a text once it is combined
    // with a catalogue object. A renamed or removed getter therefore breaks the build here instead
    // of failing at run time.
    Getter getter;
    // Raw UTF-8 bytes. Decode them with u() before comparing with catalogue output, since a
    // character such as ë takes more than one byte. Comparing two rows byte by byte works without
    // decoding, as both sides have the same encoding.
    const char *nl;
    // Also the expected text for languages that have no translation, so this column describes the
    // fallback and not just the English wording.
    const char *en;
};

// Every plain text key with its Dutch and English text. The two privacy texts that carry the contact
// address and the licence address, and the bullet list, are checked on their own below.
const std::vector<KeyRow> &keyRows()
{
    // Built on the first call and kept until the program ends. Long texts are split into adjacent
    // literals, which the compiler joins without adding anything, so a space at the join has to be
    // inside one of the pieces. Row order does not affect the tests: lookups go by key, keys are
    // gathered in a set, and the list of equal texts is sorted first. A new key needs a row here
    // and a higher total in the test that counts the keys.
    static const std::vector<KeyRow> rows = {
        {"cancel", &AppLocalizations::cancel, "Annuleren", "Cancel"},
        {"deleteInspectionConfirm", &AppLocalizations::deleteInspectionConfirm,
         "Weet u zeker dat u deze inspectie wilt verwijderen?",
         "Are you sure you want to delete this inspection?"},
        {"deleteInspection", &AppLocalizations::deleteInspection, "Inspectie verwijderen",
         "Delete Inspection"},
        {"statusDraft", &AppLocalizations::statusDraft, "Concept", "Draft"},
        {"statusExported", &AppLocalizations::statusExported, "Geëxporteerd", "Exported"},
        {"statusCompleted", &AppLocalizations::statusCompleted, "Afgerond", "Completed"},
        {"generateConstateringInternPdf", &AppLocalizations::generateConstateringInternPdf,
         "PDF Constatering intern", "Generate PDF Findings (internal)"},
        {"duplicateInspection", &AppLocalizations::duplicateInspection, "Dupliceren", "Duplicate"},
        {"generateNoodverlichtingInternPdf", &AppLocalizations::generateNoodverlichtingInternPdf,
         "PDF Noodverlichting intern", "Generate PDF Emergency Lighting (internal)"},
        {"generateNoodverlichtingPdf", &AppLocalizations::generateNoodverlichtingPdf, "PDF Noodverlichting",
         "Generate PDF Emergency Lighting"},
        {"generateHerstelPdf", &AppLocalizations::generateHerstelPdf, "PDF Herstel", "PDF Repair"},
        {"generateSwitchboardConstateringPdf", &AppLocalizations::generateSwitchboardConstateringPdf,
         "PDF Schakel- en verdeelinrichtingen en constateringen", "Generate PDF Switchboards and findings"},
        {"generateConstateringPdf", &AppLocalizations::generateConstateringPdf, "PDF Constatering",
         "Generate PDF Findings"},
        {"generatePdf", &AppLocalizations::generatePdf, "PDF Rapport", "Generate PDF"},
        {"duplicateInspectionFailed", &AppLocalizations::duplicateInspectionFailed, "Dupliceren mislukt",
         "Duplicating failed"},
        {"copySuffix", &AppLocalizations::copySuffix, " (kopie)", " (copy)"},
        {"noInspections", &AppLocalizations::noInspections,
         "Geen inspecties gevonden.\nMaak een nieuwe inspectie aan.",
         "No inspections found.\nCreate a new inspection."},
        {"newInspection", &AppLocalizations::newInspection, "Nieuwe Inspectie", "New Inspection"},
        {"inspections", &AppLocalizations::inspections, "Inspecties", "Inspections"},
        {"shareText", &AppLocalizations::shareText, "Inspectie PDF", "Inspection PDF"},
        {"welkomSluiten", &AppLocalizations::welkomSluiten, "Sluiten", "Close"},
        {"welkomNietMeerTonen", &AppLocalizations::welkomNietMeerTonen, "Deze melding niet meer tonen",
         "Don't show this again"},
        {"reportTexts", &AppLocalizations::reportTexts, "Rapport teksten", "Report texts"},
        {"standards", &AppLocalizations::standards, "Standaarden", "Standards"},
        {"companyDetails", &AppLocalizations::companyDetails, "Bedrijfsgegevens", "Company Details"},
        {"settings", &AppLocalizations::settings, "Instellingen", "Settings"},
        {"noReportTypeLinked", &AppLocalizations::noReportTypeLinked, "Geen rapport type geselecteerd",
         "No report type selected"},
        {"selectReportType", &AppLocalizations::selectReportType, "Selecteer rapport type",
         "Select report type"},
        {"generalData", &AppLocalizations::generalData, "Algemene Gegevens", "General Data"},
        {"inspectionDetails", &AppLocalizations::inspectionDetails, "Inspectie Details",
         "Inspection Details"},
        {"reopenInspectionButton", &AppLocalizations::reopenInspectionButton, "Terug naar Concept",
         "Reopen as Draft"},
        {"completeInspectionButton", &AppLocalizations::completeInspectionButton, "Inspectie Afronden",
         "Complete Inspection"},
        {"defectsSubtitle", &AppLocalizations::defectsSubtitle, "Constateringen registreren",
         "Register findings"},
        {"defects", &AppLocalizations::defects, "Constateringen", "Findings"},
        {"comingSoon", &AppLocalizations::comingSoon, "Binnenkort beschikbaar", "Coming soon"},
        {"batteryInstallations", &AppLocalizations::batteryInstallations, "Accu-installaties",
         "Battery Installations"},
        {"solarInstallationsSubtitle", &AppLocalizations::solarInstallationsSubtitle,
         "PV-installaties beheren", "Manage PV installations"},
        {"switchboardsMenuSubtitle", &AppLocalizations::switchboardsMenuSubtitle, "Verdelers beheren",
         "Manage switchboards"},
        {"finalAssessmentSubtitle", &AppLocalizations::finalAssessmentSubtitle,
         "Beoordeling en ondertekening", "Assessment and signatures"},
        {"inspectionDetailsSubtitle", &AppLocalizations::inspectionDetailsSubtitle,
         "Omvang en uitgangspunten", "Scope and assumptions"},
        {"generalDataSubtitle", &AppLocalizations::generalDataSubtitle,
         "Opdrachtgever, inspectieadres, inspectiebedrijf", "Client, inspection address, inspection company"},
        {"inleidingSubtitle", &AppLocalizations::inleidingSubtitle, "Inleidende tekst van het rapport",
         "Introductory text of the report"},
        {"titlePageSubtitle", &AppLocalizations::titlePageSubtitle, "Titel, foto en basisgegevens",
         "Title, photo and basic data"},
        {"titlePageTitle", &AppLocalizations::titlePageTitle, "Titelpagina", "Title Page"},
        {"inspection", &AppLocalizations::inspection, "Inspectie", "Inspection"},
        {"reopen", &AppLocalizations::reopen, "Terugzetten", "Reopen"},
        {"reopenInspectionConfirm", &AppLocalizations::reopenInspectionConfirm,
         "Weet u zeker dat u deze inspectie weer in concept wilt plaatsen?",
         "Are you sure you want to set this inspection back to draft?"},
        {"complete", &AppLocalizations::complete, "Afronden", "Complete"},
        {"completeInspectionConfirm", &AppLocalizations::completeInspectionConfirm,
         "Weet u zeker dat u deze inspectie wilt afronden?",
         "Are you sure you want to complete this inspection?"},
        {"batteryComingSoon", &AppLocalizations::batteryComingSoon, "Accu-installaties komt binnenkort",
         "Battery installations coming soon"},
        {"privacy11Titel", &AppLocalizations::privacy11Titel, "Licentie", "License"},
        {"privacy10Titel", &AppLocalizations::privacy10Titel, "Contact", "Contact"},
        {"privacy9Body", &AppLocalizations::privacy9Body,
         "Wij kunnen dit privacybeleid van tijd tot tijd bijwerken. Eventuele wijzigingen worden "
         "gepubliceerd via deze pagina met een bijgewerkte datum.",
         "We may update this privacy policy from time to time. Any changes will be published on this page "
         "with an updated date."},
        {"privacy9Titel", &AppLocalizations::privacy9Titel, "Wijzigingen in dit privacybeleid",
         "Changes to this Privacy Policy"},
        {"privacy8Body", &AppLocalizations::privacy8Body,
         "De App is bedoeld voor professioneel gebruik door inspecteurs en is niet gericht op kinderen. "
         "Kestrova verzamelt zelf geen gegevens en dus ook geen gegevens van kinderen.",
         "The App is intended for professional use by inspectors and is not directed at children. Kestrova "
         "does not itself collect any data, and therefore does not collect any data from children either."},
        {"privacy8Titel", &AppLocalizations::privacy8Titel, "Privacy van kinderen", "Children's privacy"},
        {"privacy7Body", &AppLocalizations::privacy7Body,
         "Uw gegevens blijven op uw apparaat bewaard totdat u ze zelf verwijdert (bijvoorbeeld door een "
         "inspectie of gebrek te verwijderen) of totdat u de App verwijdert. Er vindt geen automatische "
         "verwijdering door Kestrova plaats, omdat Kestrova geen toegang heeft tot deze gegevens.",
         "Your data remains on your device until you delete it yourself (for example by deleting an "
         "inspection or defect) or until you uninstall the App. Kestrova does not automatically delete any "
         "data, since Kestrova has no access to it."},
        {"privacy7Titel", &AppLocalizations::privacy7Titel, "Bewaren en verwijderen van gegevens",
         "Retention and deletion of data"},
        {"privacy6Body", &AppLocalizations::privacy6Body,
         "De App maakt geen gebruik van analytics- of trackingdiensten, advertentienetwerken of cookies.",
         "The App does not use analytics or tracking services, advertising networks or cookies."},
        {"privacy6Titel", &AppLocalizations::privacy6Titel, "Geen tracking, analytics of advertenties",
         "No tracking, analytics or advertising"},
        {"privacy5Body", &AppLocalizations::privacy5Body,
         "U kunt inspectierapporten exporteren als PDF, Excel- of ZIP-bestand en deze zelf delen, "
         "bijvoorbeeld via e-mail of een cloudopslagdienst naar keuze. Dit gebeurt alleen wanneer u dit zelf "
         "initieert; de App verstuurt deze bestanden niet automatisch naar Kestrova of derden.",
         "You can export inspection reports as PDF, Excel or ZIP files and share them yourself, for example "
         "via email or a cloud storage service of your choice. This only happens when you initiate it "
         "yourself; the App does not automatically send these files to Kestrova or third parties."},
        {"privacy5Titel", &AppLocalizations::privacy5Titel, "Delen en exporteren", "Sharing and exporting"},
        {"privacy4Body", &AppLocalizations::privacy4Body,
         "De App bevat een optionele functie waarmee een externe persoon (bijvoorbeeld een gebouweigenaar) "
         "via een QR-code en webformulier kan aangeven dat een gebrek is hersteld. Wanneer u deze functie "
         "gebruikt, configureert u hiervoor een eigen Firebase-project (Firestore en Storage) via de pagina "
         "Bedrijfsgegevens. De ingevulde gegevens (naam, datum, toelichting en eventuele foto's) worden "
         "opgeslagen in uw eigen Firebase-project, niet bij Kestrova. U bent zelf verantwoordelijk voor deze "
         "gegevens en voor een juiste, AVG-conforme inrichting van uw Firebase-project.",
         "The App includes an optional feature that lets an external person (for example a building owner) "
         "confirm via a QR code and web form that a defect has been repaired. If you use this feature, you "
         "configure your own Firebase project (Firestore and Storage) on the Company Details page. The "
         "submitted data (name, date, explanation and any photos) is stored in your own Firebase project, "
         "not with Kestrova. You are responsible for this data and for a correct, GDPR-compliant setup of "
         "your Firebase project."},
        {"privacy4Titel", &AppLocalizations::privacy4Titel,
         "Herstelmeldingen via uw eigen Firebase-project (optioneel)",
         "Repair confirmations via your own Firebase project (optional)"},
        {"privacy3Body", &AppLocalizations::privacy3Body,
         "Om bouwjaar, oppervlakte en andere gebouwgegevens op te zoeken, kan de App een door u ingevoerd "
         "adres opsturen naar de gratis, sleutelloze diensten van PDOK/Kadaster en 3DBAG (Nederlandse "
         "overheidsdiensten voor open geodata). Hierbij worden geen andere persoonsgegevens meegestuurd. Op "
         "deze opzoeking is het privacybeleid van PDOK/Kadaster van toepassing.",
         "To look up construction year, floor area and other building data, the App may send an address you "
         "entered to the free, keyless services of PDOK/Kadaster and 3DBAG (Dutch government open geodata "
         "services). No other personal data is sent along with this. This lookup is subject to the privacy "
         "policy of PDOK/Kadaster."},
        {"privacy3Titel", &AppLocalizations::privacy3Titel, "Adresopzoeking via PDOK",
         "Address lookup via PDOK"},
        {"privacy2Body", &AppLocalizations::privacy2Body,
         "Alle gegevens die u invoert, worden lokaal opgeslagen op uw eigen apparaat, in een lokale database "
         "en als bestanden (foto's, PDF's, Excel-bestanden). Kestrova beheert geen server waarop deze "
         "gegevens worden bewaard en heeft dan ook geen toegang tot uw inspectiegegevens.",
         "All data you enter is stored locally on your own device, in a local database and as files (photos, "
         "PDFs, Excel files). Kestrova does not operate a server on which this data is stored and therefore "
         "has no access to your inspection data."},
        {"privacy2Titel", &AppLocalizations::privacy2Titel, "Opslag van gegevens", "Storage of data"},
        {"privacy1Slot", &AppLocalizations::privacy1Slot,
         "Deze gegevens worden uitsluitend gebruikt om uw inspectierapporten samen te stellen.",
         "This data is used solely to compile your inspection reports."},
        {"privacy1Intro", &AppLocalizations::privacy1Intro,
         "Bij het gebruik van de App kunt u zelf gegevens invoeren, zoals:",
         "When using the App you may enter data yourself, such as:"},
        {"privacy1Titel", &AppLocalizations::privacy1Titel, "Gegevens die u zelf invoert",
         "Data you enter yourself"},
        {"privacyIntro", &AppLocalizations::privacyIntro,
         "Dit privacybeleid beschrijft hoe Rovelin omgaat met gegevens. Rovelin is een app voor het "
         "uitvoeren en vastleggen van periodieke inspecties (o.a. elektrische installaties, "
         "zonne-installaties, schakelborden en noodverlichting), ontwikkeld door Kestrova.",
         "This privacy policy describes how Rovelin handles data. Rovelin is an app for carrying out and "
         "recording periodic inspections (including electrical installations, solar installations, "
         "switchboards and emergency lighting), developed by Kestrova."},
        {"privacyBijgewerkt", &AppLocalizations::privacyBijgewerkt, "Laatst bijgewerkt: 12 september 2026",
         "Last updated: 12 September 2026"},
        {"noMeasurementInstrumentsFound", &AppLocalizations::noMeasurementInstrumentsFound,
         "Geen meetinstrumenten gevonden in Bedrijfsgegevens.",
         "No measuring instruments found in Company Details."},
        {"noInspectorsFound", &AppLocalizations::noInspectorsFound,
         "Geen inspecteurs gevonden in Bedrijfsgegevens.", "No inspectors found in Company Details."},
        {"inspectors", &AppLocalizations::inspectors, "Inspecteur(s)", "Inspector(s)"},
        {"inspectionCompany", &AppLocalizations::inspectionCompany, "Inspectiebedrijf", "Inspection Company"},
        {"inspectionAddress", &AppLocalizations::inspectionAddress, "Inspectieadres", "Inspection Address"},
        {"installationResponsible", &AppLocalizations::installationResponsible,
         "Installatieverantwoordelijke", "Installation Responsible"},
        {"emailField", &AppLocalizations::emailField, "Mail", "Email"},
        {"phoneNumber", &AppLocalizations::phoneNumber, "Telefoonnummer", "Phone Number"},
        {"companyName", &AppLocalizations::companyName, "Naam Bedrijf", "Company Name"},
        {"client", &AppLocalizations::client, "Opdrachtgever", "Client"},
        {"author", &AppLocalizations::author, "Auteur", "Author"},
        {"city", &AppLocalizations::city, "Plaats", "City"},
        {"postalCode", &AppLocalizations::postalCode, "Postcode", "Postal code"},
        {"next", &AppLocalizations::next, "Volgende", "Next"},
        {"projectNumber", &AppLocalizations::projectNumber, "Project-/werkbonnummer",
         "Project/work order number"},
        {"identificationCode", &AppLocalizations::identificationCode, "Identificatiecode",
         "Identification Code"},
        {"inspectionDateEnd", &AppLocalizations::inspectionDateEnd, "Inspectiedatum t/m",
         "Inspection Date Until"},
        {"inspectionDate", &AppLocalizations::inspectionDate, "Inspectiedatum", "Inspection Date"},
        {"addPhoto", &AppLocalizations::addPhoto, "Foto toevoegen", "Add Photo"},
        {"titleLabel", &AppLocalizations::titleLabel, "Titel", "Title"},
        {"methodeCriteria", &AppLocalizations::methodeCriteria, "Criteria", "Criteria"},
        {"methode", &AppLocalizations::methode, "Methode", "Method"},
        {"inleidingToelichting", &AppLocalizations::inleidingToelichting, "Toelichting", "Note"},
        {"testedAgainst", &AppLocalizations::testedAgainst, "Het elektrisch materieel is getoetst aan",
         "The electrical equipment was tested against"},
        {"performedAccording", &AppLocalizations::performedAccording, "De inspectie is uitgevoerd volgens",
         "The inspection was performed according to"},
        {"inspectionReason", &AppLocalizations::inspectionReason, "Reden van inspectie",
         "Reason for inspection"},
        {"assumptions", &AppLocalizations::assumptions, "Uitgangspunten", "Assumptions"},
        {"notInspectedReason", &AppLocalizations::notInspectedReason, "Reden voor het niet inspecteren",
         "Reason for not inspecting"},
        {"notInspected", &AppLocalizations::notInspected, "Welke installatie(delen) zijn niet geïnspecteerd",
         "Which installation parts were not inspected"},
        {"scopeDescription", &AppLocalizations::scopeDescription, "Omschrijving van de inspectie",
         "Description of the inspection"},
        {"chooseFromStandards", &AppLocalizations::chooseFromStandards, "Kies uit standaarden",
         "Choose from standards"},
        {"scope", &AppLocalizations::scope, "Omvang", "Scope"},
        {"gebouwhoogte", &AppLocalizations::gebouwhoogte, "Gebouwhoogte (m)", "Building height (m)"},
        {"gebruiksoppervlakte", &AppLocalizations::gebruiksoppervlakte, "Gebruiksoppervlakte (m²)",
         "Usable floor area (m²)"},
        {"fetchFromBag", &AppLocalizations::fetchFromBag, "Gegevens ophalen uit BAG",
         "Fetch data from BAG register"},
        {"bagLookupInProgress", &AppLocalizations::bagLookupInProgress,
         "Gegevens ophalen uit BAG-register...", "Fetching data from BAG register..."},
        {"bagOverwriteButton", &AppLocalizations::bagOverwriteButton, "Overschrijven", "Overwrite"},
        {"bagOverwriteConfirm", &AppLocalizations::bagOverwriteConfirm,
         "Er staan al gebouwgegevens ingevuld. Wilt u deze overschrijven met de gegevens uit het "
         "BAG-register?",
         "Building data has already been filled in. Do you want to overwrite it with data from the BAG "
         "register?"},
        {"bagOverwriteTitle", &AppLocalizations::bagOverwriteTitle, "Gebouwgegevens overschrijven",
         "Overwrite building data"},
        {"signature", &AppLocalizations::signature, "Handtekening", "Signature"},
        {"signatoryDate", &AppLocalizations::signatoryDate, "Datum", "Date"},
        {"signatoryFunction", &AppLocalizations::signatoryFunction, "Functie", "Function"},
        {"signatory", &AppLocalizations::signatory, "Ondertekenaar", "Signatory"},
        {"nextInspection", &AppLocalizations::nextInspection, "Volgende inspectie", "Next inspection"},
        {"selectXlsxFile", &AppLocalizations::selectXlsxFile, "Selecteer een .xlsx-bestand.",
         "Select an .xlsx file."},
        {"importComplete", &AppLocalizations::importComplete, "Import voltooid", "Import complete"},
        {"dropXlsxHere", &AppLocalizations::dropXlsxHere, "Laat het bestand los om te importeren",
         "Drop the file here to import"},
        {"autoFillNote", &AppLocalizations::autoFillNote,
         "Deze gegevens worden automatisch ingevuld bij nieuwe inspecties.",
         "These details are automatically filled in for new inspections."},
        {"noMeasurementInstrumentsAdded", &AppLocalizations::noMeasurementInstrumentsAdded,
         "Nog geen meetinstrumenten toegevoegd.", "No measuring instruments added yet."},
        {"addMeasurementInstrument", &AppLocalizations::addMeasurementInstrument, "Meetinstrument toevoegen",
         "Add Measuring Instrument"},
        {"measurementInstrumentsSectionTitle", &AppLocalizations::measurementInstrumentsSectionTitle,
         "Meetinstrumenten", "Measuring Instruments"},
        {"noInspectorsAdded", &AppLocalizations::noInspectorsAdded, "Nog geen inspecteurs toegevoegd.",
         "No inspectors added yet."},
        {"addInspector", &AppLocalizations::addInspector, "Inspecteur toevoegen", "Add Inspector"},
        {"inspectorsSectionTitle", &AppLocalizations::inspectorsSectionTitle, "Inspecteurs", "Inspectors"},
        {"herstelFirebaseNote", &AppLocalizations::herstelFirebaseNote,
         "Nodig voor de QR-code op de PDF en de \"Ophalen\"-knop bij Herstel. Te vinden in de Firebase "
         "Console.",
         "Needed for the PDF QR code and the \"Fetch\" button on the Herstel page. Found in the Firebase "
         "Console."},
        {"herstelWebDomain", &AppLocalizations::herstelWebDomain, "Hosting-domein webformulier",
         "Web form hosting domain"},
        {"herstelFirebaseStorageBucket", &AppLocalizations::herstelFirebaseStorageBucket,
         "Firebase storage bucket", "Firebase storage bucket"},
        {"herstelFirebaseProjectId", &AppLocalizations::herstelFirebaseProjectId, "Firebase project-ID",
         "Firebase project ID"},
        {"herstelFirebaseSectionTitle", &AppLocalizations::herstelFirebaseSectionTitle,
         "Herstel-koppeling (Firebase)", "Herstel link (Firebase)"},
        {"finalResponsible", &AppLocalizations::finalResponsible, "Eindverantwoordelijke",
         "Final Responsible"},
        {"contactPerson", &AppLocalizations::contactPerson, "Contactpersoon", "Contact Person"},
        {"emailLabel", &AppLocalizations::emailLabel, "E-mail", "Email"},
        {"phone", &AppLocalizations::phone, "Telefoon", "Phone"},
        {"address", &AppLocalizations::address, "Adres", "Address"},
        {"companyNameField", &AppLocalizations::companyNameField, "Naam bedrijf", "Company name"},
        {"companyInfo", &AppLocalizations::companyInfo, "Bedrijfsinformatie", "Company Information"},
        {"logo", &AppLocalizations::logo, "Logo", "Logo"},
        {"companyLogo", &AppLocalizations::companyLogo, "Bedrijfslogo", "Company Logo"},
        {"deleteMeasurementInstrument", &AppLocalizations::deleteMeasurementInstrument,
         "Meetinstrument verwijderen", "Delete Measuring Instrument"},
        {"deleteInspectorTitle", &AppLocalizations::deleteInspectorTitle, "Inspecteur verwijderen",
         "Delete Inspector"},
        {"importFromExcel", &AppLocalizations::importFromExcel, "Importeren uit Excel", "Import from Excel"},
        {"signHere", &AppLocalizations::signHere, "Teken hier...", "Sign here..."},
        {"clearSignature", &AppLocalizations::clearSignature, "Handtekening wissen", "Clear signature"},
        {"inspectorDetails", &AppLocalizations::inspectorDetails, "Inspecteur gegevens", "Inspector details"},
        {"editInspector", &AppLocalizations::editInspector, "Inspecteur wijzigen", "Edit Inspector"},
        {"noInspectorLinked", &AppLocalizations::noInspectorLinked, "Geen koppeling", "No link"},
        {"linkedInspector", &AppLocalizations::linkedInspector, "Gekoppelde inspecteur", "Linked inspector"},
        {"instrumentStatus", &AppLocalizations::instrumentStatus, "Status", "Status"},
        {"calibrationFrequency", &AppLocalizations::calibrationFrequency, "Kalibratie frequentie (jaar)",
         "Calibration frequency (years)"},
        {"certificateNumber", &AppLocalizations::certificateNumber, "Certificaatnummer",
         "Certificate number"},
        {"recalibrationDate", &AppLocalizations::recalibrationDate, "Herkalibratiedatum",
         "Recalibration date"},
        {"calibrationDate", &AppLocalizations::calibrationDate, "Kalibratiedatum", "Calibration date"},
        {"calibrationSectionTitle", &AppLocalizations::calibrationSectionTitle, "Kalibratie", "Calibration"},
        {"registrationNumber", &AppLocalizations::registrationNumber, "Registratienummer",
         "Registration number"},
        {"serialNumber", &AppLocalizations::serialNumber, "Serienummer", "Serial number"},
        {"instrumentModel", &AppLocalizations::instrumentModel, "Model", "Model"},
        {"manufacturer", &AppLocalizations::manufacturer, "Fabrikant", "Manufacturer"},
        {"editMeasurementInstrument", &AppLocalizations::editMeasurementInstrument, "Meetinstrument wijzigen",
         "Edit Measuring Instrument"},
        {"exportToExcel", &AppLocalizations::exportToExcel, "Exporteren naar Excel", "Export to Excel"},
        {"addReportTemplate", &AppLocalizations::addReportTemplate, "Rapport tekst toevoegen",
         "Add report text"},
        {"noReportTemplates", &AppLocalizations::noReportTemplates, "Geen rapport teksten gevonden.",
         "No report texts found."},
        {"deleteReportTemplate", &AppLocalizations::deleteReportTemplate, "Rapport tekst verwijderen",
         "Delete report text"},
        {"deleteAllReportTemplatesTitle", &AppLocalizations::deleteAllReportTemplatesTitle,
         "Alle rapport teksten verwijderen", "Delete all report texts"},
        {"save", &AppLocalizations::save, "Opslaan", "Save"},
        {"list4Note", &AppLocalizations::list4Note, "Lijst 4 - Toelichting", "List 4 - Note"},
        {"list4Title", &AppLocalizations::list4Title, "Lijst 4 - Titel", "List 4 - Title"},
        {"list4Text", &AppLocalizations::list4Text, "Lijst 4", "List 4"},
        {"additionalResearchNote", &AppLocalizations::additionalResearchNote,
         "Toelichting aanvullend onderzoek", "Additional research - Note"},
        {"additionalResearchTitle", &AppLocalizations::additionalResearchTitle,
         "Aanvullend onderzoek - Titel", "Additional research - Title"},
        {"measurementsNote", &AppLocalizations::measurementsNote, "Metingen en beproevingen - Toelichting",
         "Measurements - Note"},
        {"measurementsTitle", &AppLocalizations::measurementsTitle, "Metingen en beproevingen - Titel",
         "Measurements - Title"},
        {"measurementsText", &AppLocalizations::measurementsText, "Metingen en beproevingen", "Measurements"},
        {"visualInspectionNote", &AppLocalizations::visualInspectionNote, "Visuele inspectie - Toelichting",
         "Visual inspection - Note"},
        {"visualInspectionTitle", &AppLocalizations::visualInspectionTitle, "Visuele inspectie - Titel",
         "Visual inspection - Title"},
        {"elektrischMaterieelGetoetst", &AppLocalizations::elektrischMaterieelGetoetst,
         "Het elektrisch materieel is getoetst aan", "Electrical equipment tested against"},
        {"inspectieUitgevoerdVolgens", &AppLocalizations::inspectieUitgevoerdVolgens,
         "De inspectie is uitgevoerd volgens", "Inspection performed according to"},
        {"herstelVerklaring", &AppLocalizations::herstelVerklaring, "Herstelverklaring",
         "Repair declaration"},
        {"reportTitleField", &AppLocalizations::reportTitleField, "Rapporttitel", "Report title"},
        {"reportType", &AppLocalizations::reportType, "Type rapport", "Report type"},
        {"generalSection", &AppLocalizations::generalSection, "Algemeen", "General"},
        {"editReportTemplate", &AppLocalizations::editReportTemplate, "Rapport tekst wijzigen",
         "Edit report text"},
        {"newSwitchboard", &AppLocalizations::newSwitchboard, "Nieuwe Verdeler", "New Switchboard"},
        {"noSwitchboards", &AppLocalizations::noSwitchboards,
         "Geen verdelers.\nVoeg een nieuwe verdeler toe.", "No switchboards.\nAdd a new switchboard."},
        {"deleteSwitchboardConfirm", &AppLocalizations::deleteSwitchboardConfirm,
         "Weet u zeker dat u deze verdeler wilt verwijderen?",
         "Are you sure you want to delete this switchboard?"},
        {"deleteSwitchboard", &AppLocalizations::deleteSwitchboard, "Verdeler verwijderen",
         "Delete Switchboard"},
        {"switchboard", &AppLocalizations::switchboard, "Verdeler", "Switchboard"},
        {"photo2", &AppLocalizations::photo2, "Foto 2", "Photo 2"},
        {"photo1", &AppLocalizations::photo1, "Foto 1", "Photo 1"},
        {"na", &AppLocalizations::na, "N.v.t.", "N/A"},
        {"no", &AppLocalizations::no, "Nee", "No"},
        {"yes", &AppLocalizations::yes, "Ja", "Yes"},
        {"shortCircuit", &AppLocalizations::shortCircuit, "Kortsluitstroom [A]", "Short-circuit current [A]"},
        {"switchboardName", &AppLocalizations::switchboardName, "Naam/code", "Name/code"},
        {"add", &AppLocalizations::add, "Toevoegen", "Add"},
        {"noItems", &AppLocalizations::noItems, "Geen items", "No items"},
        {"displayName", &AppLocalizations::displayName, "Weergavenaam", "Display name"},
        {"value", &AppLocalizations::value, "Waarde", "Value"},
        {"catInspectionScope", &AppLocalizations::catInspectionScope, "Inspectie omvang", "Inspection scope"},
        {"deleteAllStandardsEverywhere", &AppLocalizations::deleteAllStandardsEverywhere,
         "Alle categorieën leegmaken", "Clear all categories"},
        {"catNoodverlichtingMontage", &AppLocalizations::catNoodverlichtingMontage, "Noodverlichting Montage",
         "Emergency lighting mounting"},
        {"catNoodverlichtingFunctie", &AppLocalizations::catNoodverlichtingFunctie, "Noodverlichting Functie",
         "Emergency lighting function"},
        {"catNoodverlichtingHoogte", &AppLocalizations::catNoodverlichtingHoogte, "Noodverlichting Hoogte",
         "Emergency lighting height"},
        {"catNoodverlichtingSteker", &AppLocalizations::catNoodverlichtingSteker, "Noodverlichting Steker",
         "Emergency lighting plug"},
        {"catNoodverlichtingType", &AppLocalizations::catNoodverlichtingType, "Noodverlichting Type",
         "Emergency lighting type"},
        {"catNoodverlichtingAccu", &AppLocalizations::catNoodverlichtingAccu, "Noodverlichting Accu",
         "Emergency lighting battery"},
        {"catNoodverlichtingLichtbron", &AppLocalizations::catNoodverlichtingLichtbron,
         "Noodverlichting Lichtbron", "Emergency lighting light source"},
        {"catNoodverlichtingMerk", &AppLocalizations::catNoodverlichtingMerk, "Noodverlichting Merk",
         "Emergency lighting brand"},
        {"catInspectionTermBasis", &AppLocalizations::catInspectionTermBasis, "Inspectie termijn volgens",
         "Inspection term according to"},
        {"catPanel", &AppLocalizations::catPanel, "Paneel", "Panel"},
        {"catInverter", &AppLocalizations::catInverter, "Omvormer", "Inverter"},
        {"catInspectionReason", &AppLocalizations::catInspectionReason, "Reden voor inspectie",
         "Reason for inspection"},
        {"catAarding", &AppLocalizations::catAarding, "Aarding", "Earthing"},
        {"catLocationB", &AppLocalizations::catLocationB, "Locatie B", "Location B"},
        {"catLocationA", &AppLocalizations::catLocationA, "Locatie A", "Location A"},
        {"catLocation", &AppLocalizations::catLocation, "Locatie", "Location"},
        {"catMainSwitchPoles", &AppLocalizations::catMainSwitchPoles, "Hoofdsch. polen", "Main switch poles"},
        {"catMainSwitch", &AppLocalizations::catMainSwitch, "Hoofdsch. stroom", "Main switch current"},
        {"catCableType", &AppLocalizations::catCableType, "Leiding type", "Cable type"},
        {"catCableLength", &AppLocalizations::catCableLength, "Leiding lengte", "Cable length"},
        {"catCable", &AppLocalizations::catCable, "Leiding doorsnede", "Cable cross-section"},
        {"catKarakteristiek", &AppLocalizations::catKarakteristiek, "Karakteristiek", "Characteristic"},
        {"catProtection", &AppLocalizations::catProtection, "Voorbeveiliging", "Pre-protection"},
        {"deleteAllStandardsEverywhereTitle", &AppLocalizations::deleteAllStandardsEverywhereTitle,
         "Alle standaarden verwijderen", "Delete all standards"},
        {"newDefect", &AppLocalizations::newDefect, "Nieuw Gebrek", "New Defect"},
        {"deleteAllDefects", &AppLocalizations::deleteAllDefects, "Alle gebreken verwijderen",
         "Delete All Defects"},
        {"renumberDefects", &AppLocalizations::renumberDefects, "Gebreken hernummeren", "Renumber defects"},
        {"selectDefects", &AppLocalizations::selectDefects, "Gebreken selecteren", "Select Defects"},
        {"sortDefects", &AppLocalizations::sortDefects, "Sorteren", "Sort"},
        {"deleteSelected", &AppLocalizations::deleteSelected, "Selectie verwijderen", "Delete Selected"},
        {"deselectAll", &AppLocalizations::deselectAll, "Alles deselecteren", "Deselect All"},
        {"selectAll", &AppLocalizations::selectAll, "Alles selecteren", "Select All"},
        {"defectsTitle", &AppLocalizations::defectsTitle, "Gebreken", "Defects"},
        {"noDefects", &AppLocalizations::noDefects, "Geen gebreken.\nVoeg een nieuw gebrek toe.",
         "No defects.\nAdd a new defect."},
        {"deleteDefectConfirm", &AppLocalizations::deleteDefectConfirm,
         "Weet u zeker dat u dit gebrek wilt verwijderen?", "Are you sure you want to delete this defect?"},
        {"deleteDefect", &AppLocalizations::deleteDefect, "Gebrek verwijderen", "Delete Defect"},
        {"deleteAllDefectsConfirm", &AppLocalizations::deleteAllDefectsConfirm,
         "Weet u zeker dat u alle gebreken wilt verwijderen? Dit kan niet ongedaan worden gemaakt.",
         "Are you sure you want to delete all defects? This cannot be undone."},
        {"renumber", &AppLocalizations::renumber, "Hernummeren", "Renumber"},
        {"renumberDefectsConfirm", &AppLocalizations::renumberDefectsConfirm,
         "Alle gebreken worden opnieuw doorlopend genummerd (1, 2, 3, ...) in de volgorde zoals ze nu in de "
         "lijst staan. Deze volgorde wordt de handmatige volgorde en bestaande nummers worden overschreven.",
         "All defects will be renumbered consecutively (1, 2, 3, ...) in the order currently shown in the "
         "list. This order becomes the manual order and existing numbers will be overwritten."},
        {"sortByClassification", &AppLocalizations::sortByClassification, "Op classificatie",
         "By classification"},
        {"sortByManual", &AppLocalizations::sortByManual, "Zoals ingevoerd/versleept", "As entered/dragged"},
        {"sortByLocationB", &AppLocalizations::sortByLocationB, "Op locatie B", "By location B"},
        {"sortByLocationA", &AppLocalizations::sortByLocationA, "Op locatie A", "By location A"},
        {"sortByLocation", &AppLocalizations::sortByLocation, "Op locatie", "By location"},
        {"sortByNaamCode", &AppLocalizations::sortByNaamCode, "Op verdeler naam/code",
         "By switchboard name/code"},
        {"deleteSelectedConfirm", &AppLocalizations::deleteSelectedConfirm,
         "Weet u zeker dat u de geselecteerde gebreken wilt verwijderen? Dit kan niet ongedaan worden "
         "gemaakt.",
         "Are you sure you want to delete the selected defects? This cannot be undone."},
        {"defect", &AppLocalizations::defect, "Gebrek", "Defect"},
        {"defectDescription", &AppLocalizations::defectDescription, "Omschrijving constatering",
         "Finding description"},
        {"doubleArrowTool", &AppLocalizations::doubleArrowTool, "Kop-staart pijl", "Double-headed arrow"},
        {"arrowTool", &AppLocalizations::arrowTool, "Pijl", "Arrow"},
        {"rectangleTool", &AppLocalizations::rectangleTool, "Rechthoek", "Rectangle"},
        {"drawArrow", &AppLocalizations::drawArrow, "Teken een pijl op de foto om een gebrek te markeren",
         "Draw an arrow on the photo to mark a defect"},
        {"drawRectangle", &AppLocalizations::drawRectangle,
         "Teken een rechthoek op de foto om een gebrek te markeren",
         "Draw a rectangle on the photo to mark a defect"},
        {"dragToMove", &AppLocalizations::dragToMove,
         "Sleep om te verplaatsen, gebruik hoeken om te vergroten/verkleinen",
         "Drag to move, use corners to resize"},
        {"editMode", &AppLocalizations::editMode, "Bewerkmodus", "Edit mode"},
        {"viewMode", &AppLocalizations::viewMode, "Bekijkmodus", "View mode"},
        {"noLabel", &AppLocalizations::noLabel, "Geen label", "No label"},
        {"deleteAnnotationConfirm", &AppLocalizations::deleteAnnotationConfirm,
         "Weet u zeker dat u deze annotatie wilt verwijderen?",
         "Are you sure you want to delete this annotation?"},
        {"deleteAnnotation", &AppLocalizations::deleteAnnotation, "Annotatie verwijderen",
         "Delete Annotation"},
        {"defectDescriptionHint", &AppLocalizations::defectDescriptionHint, "Beschrijving van het gebrek",
         "Description of the defect"},
        {"label", &AppLocalizations::label, "Label", "Label"},
        {"saveToFile", &AppLocalizations::saveToFile, "Opslaan als...", "Save as..."},
        {"pdfSaved", &AppLocalizations::pdfSaved, "PDF opgeslagen", "PDF saved"},
        {"annotatePhoto", &AppLocalizations::annotatePhoto, "Annoteer foto", "Annotate photo"},
        {"saved", &AppLocalizations::saved, "Opgeslagen", "Saved"},
        {"removePhotoConfirm", &AppLocalizations::removePhotoConfirm,
         "Weet je zeker dat je deze foto en de bijbehorende annotaties wilt verwijderen?",
         "Are you sure you want to remove this photo and its annotations?"},
        {"removePhoto", &AppLocalizations::removePhoto, "Foto verwijderen", "Remove photo"},
        {"newInstallation", &AppLocalizations::newInstallation, "Nieuwe Installatie", "New Installation"},
        {"noInstallations", &AppLocalizations::noInstallations,
         "Geen installaties.\nVoeg een nieuwe installatie toe.",
         "No installations.\nAdd a new installation."},
        {"deleteInstallationConfirm", &AppLocalizations::deleteInstallationConfirm,
         "Weet u zeker dat u deze installatie wilt verwijderen?",
         "Are you sure you want to delete this installation?"},
        {"deleteInstallation", &AppLocalizations::deleteInstallation, "Installatie verwijderen",
         "Delete Installation"},
        {"solarInstallation", &AppLocalizations::solarInstallation, "Zonnestroom-installatie",
         "Solar Installation"},
        {"inverter2", &AppLocalizations::inverter2, "Omvormer 2", "Inverter 2"},
        {"inverter1", &AppLocalizations::inverter1, "Omvormer 1", "Inverter 1"},
        {"roofSetup2", &AppLocalizations::roofSetup2, "Dakopstelling 2", "Roof setup 2"},
        {"roofSetup1", &AppLocalizations::roofSetup1, "Dakopstelling 1", "Roof setup 1"},
        {"photos", &AppLocalizations::photos, "Foto's", "Photos"},
        {"constructionType", &AppLocalizations::constructionType, "Bouwjaar", "Construction year"},
        {"wattPeak", &AppLocalizations::wattPeak, "WattPiek vermogen", "Watt peak power"},
        {"numberOfInverters", &AppLocalizations::numberOfInverters, "Aantal omvormers",
         "Number of inverters"},
        {"numberOfPanels", &AppLocalizations::numberOfPanels, "Aantal panelen", "Number of panels"},
        {"panelSublocation", &AppLocalizations::panelSublocation, "Deellocatie panelen",
         "Panel sub-location"},
        {"removePhotoSimpleConfirm", &AppLocalizations::removePhotoSimpleConfirm,
         "Weet je zeker dat je deze foto wilt verwijderen?", "Are you sure you want to remove this photo?"},
        {"delete", &AppLocalizations::delete_, "Verwijderen", "Delete"},
        {"signatoryName", &AppLocalizations::signatoryName, "Naam", "Name"},
        {"name", &AppLocalizations::name, "Naam", "Name"},
        {"privacyPolicyMenuItem", &AppLocalizations::privacyPolicyMenuItem, "Privacybeleid",
         "Privacy Policy"},
        {"privacyTitel", &AppLocalizations::privacyTitel, "Privacybeleid", "Privacy Policy"},
        {"deleteAllReportTemplates", &AppLocalizations::deleteAllReportTemplates, "Alles verwijderen",
         "Delete all"},
        {"rejectionCriteria", &AppLocalizations::rejectionCriteria, "Classificatie", "Classification"},
        {"classification", &AppLocalizations::classification, "Classificatie", "Classification"},
        {"finalAssessment", &AppLocalizations::finalAssessment, "Eindbeoordeling", "Final assessment"},
        {"inleidingTitle", &AppLocalizations::inleidingTitle, "Inleiding", "Introduction"},
        {"additionalResearchText", &AppLocalizations::additionalResearchText, "Aanvullend onderzoek",
         "Additional research"},
        {"measurements", &AppLocalizations::measurements, "Metingen en beproevingen",
         "Measurements and tests"},
        {"visualInspectionText", &AppLocalizations::visualInspectionText, "Visuele inspectie",
         "Visual inspection"},
        {"solarInstallations", &AppLocalizations::solarInstallations, "Zonnestroom-installaties",
         "Solar Installations"},
        {"switchboardsMenu", &AppLocalizations::switchboardsMenu, "Schakel- en verdeelinrichtingen",
         "Switchboards"},
        {"reportSubtitle", &AppLocalizations::reportSubtitle, "Subtitel", "Subtitle"},
        {"catProtectionClass", &AppLocalizations::catProtectionClass, "Beschermingsgraad omhulsel",
         "Protection class"},
        {"catSystem", &AppLocalizations::catSystem, "Stelsel", "System"},
    };
    // The table is static, so the reference outlives the call and callers may hold on to single
    // rows, as row() does.
    return rows;
}

// Decodes the expected literals in one fixed way. "Geëxporteerd" has 12 characters but 13 bytes;
// read as Latin-1 it would become 13 characters and match nothing. This relies on the compiler
// storing the literals as UTF-8.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Finds a row by its key with a linear scan, which is enough for the few lookups in the synonym
// test. The result refers into the static table and stays valid. The comparison covers the whole
// key and respects case, so "name" does not find "signatoryName".
const KeyRow &row(const char *key)
{
    // The first match is returned, so a key that occurred twice would hide its second row. The
    // uniqueness test below is what rules that out.
    for (const KeyRow &r : keyRows())
        if (qstrcmp(r.key, key) == 0)
            return r;
    // A reference cannot express "not found", so a misspelt key throws. GoogleTest by default
    // catches the exception, fails the running test and prints the message, which here is the key
    // itself.
    throw std::logic_error(key);
}

} // namespace

// Runs the whole table against four catalogues. The rule being fixed is simple: Dutch for nl and
// English for the rest, so that a user with an unsupported language gets readable text and not an
// empty string.
TEST(AppLocalizationsTest, EveryKeyGivesDutchForNlAndEnglishOtherwise)
{
    const AppLocalizations nl(QStringLiteral("nl"));
    const AppLocalizations en(QStringLiteral("en"));
    // The table has no German column, so this catalogue stands for a language outside the two that
    // are translated.
    const AppLocalizations de(QStringLiteral("de"));
    // The braces matter: with round brackets, empty(QString()) would be parsed as the declaration
    // of a function and not as an object. An empty language name is accepted and counts as not
    // Dutch.
    const AppLocalizations empty{QString()};
    // These four checks settle which column applies to which catalogue. If one of them fails, a
    // long series of text mismatches in the loop below is likely to have the same cause.
    EXPECT_TRUE(nl.isNl());
    EXPECT_FALSE(en.isNl());
    EXPECT_FALSE(de.isNl());
    EXPECT_FALSE(empty.isNl());
    // With 303 rows and four catalogues this makes 1212 comparisons. A failed EXPECT does not stop
    // the loop, so a single run reports the wrong texts together.
    for (const KeyRow &r : keyRows()) {
        // The comparisons sit on the same source lines for each row, so without the key added here
        // a failure would be hard to trace to its getter.
        SCOPED_TRACE(r.key);
        // The outer brackets are required, because a call binds tighter than .* does. Around
        // r.getter none are needed: the dot binds tighter than .* as well, so the pointer is first
        // taken from the row and then applied to nl.
        EXPECT_EQ((nl.*r.getter)(), u(r.nl));
        EXPECT_EQ((en.*r.getter)(), u(r.en));
        // The fallback is tested for each key and not once for the class, so a getter that treated
        // an unknown language differently from its neighbours would be noticed.
        EXPECT_EQ((de.*r.getter)(), u(r.en));
        EXPECT_EQ((empty.*r.getter)(), u(r.en));
    }
}

// A locale name may carry a region after the language, joined by an underscore or a hyphen. The
// part in front of the separator decides: nl_NL gives nl and counts as Dutch, en_GB gives en and
// does not.
TEST(AppLocalizationsTest, LocaleNamesCountByTheirLanguagePart)
{
    EXPECT_TRUE(AppLocalizations(QStringLiteral("nl_NL")).isNl());
    // The hyphen has to work as a separator just like the underscore. The region makes no
    // difference, so nl-BE counts as Dutch in the same way as nl_NL.
    EXPECT_TRUE(AppLocalizations(QStringLiteral("nl-BE")).isNl());
    EXPECT_FALSE(AppLocalizations(QStringLiteral("en_GB")).isNl());
    EXPECT_FALSE(AppLocalizations(QStringLiteral("fr")).isNl());
    // Guards against a plain prefix test. The language part of nld is the full three letters,
    // which is not equal to nl although it starts with the same two.
    EXPECT_FALSE(AppLocalizations(QStringLiteral("nld")).isNl());
    EXPECT_EQ(AppLocalizations(QStringLiteral("fr")).cancel(), QStringLiteral("Cancel"));
    // The code that was passed in is kept although the texts fall back to English. Code that wants
    // to know whether Dutch is being shown has to ask isNl(); the language code alone does not
    // tell which texts are in use.
    EXPECT_EQ(AppLocalizations(QStringLiteral("fr")).languageCode(), QStringLiteral("fr"));
}

// Looks at the table as a whole and calls no getter. It catches mistakes that the comparison per
// key cannot see: a row pasted twice, an expected text left blank, a key that was forgotten, or a
// text copied from one language column into the other.
TEST(AppLocalizationsTest, KeysAreUniqueAndSevenKeysShareOneTextInBothLanguages)
{
    QSet<QString> keys;
    // Collects the keys whose two texts are identical. Such a pair is either a word that both
    // languages share or a text that was not translated.
    QStringList same;
    for (const KeyRow &r : keyRows()) {
        // Has to come before the insert, since afterwards the set would contain the key in any
        // case. The key is streamed into the message because this loop sets no trace.
        EXPECT_FALSE(keys.contains(QString::fromLatin1(r.key))) << r.key;
        // A set absorbs a repeated key without a sign, so a doubled row would leave keys.size()
        // one below the number of rows. The total checked further down therefore counts distinct
        // keys.
        keys.insert(QString::fromLatin1(r.key));
        // Without this check a blank row and a getter that returns nothing would agree with each
        // other and pass the comparison per key.
        EXPECT_FALSE(u(r.nl).isEmpty()) << r.key;
        EXPECT_FALSE(u(r.en).isEmpty()) << r.key;
        // The comparison is exact and respects case. "Logo" in both columns counts as equal, while
        // "Mail" and "Email" do not.
        if (u(r.nl) == u(r.en))
            same << QString::fromLatin1(r.key);
    }
    // Together with privacy10Body, privacy11Body and privacy1Bullets: all 306 text keys.
    EXPECT_EQ(keys.size() + 3, 306);
    // The table is not in alphabetical order, so the list is sorted before it is compared. That
    // makes the result independent of where a row stands, and rows can be moved or regrouped
    // without touching this test.
    same.sort();
    // These seven are accepted as having the same text in both languages. A new key with equal
    // texts makes the test fail until it is listed here in sorted position, which is the moment to
    // ask whether the translation was forgotten.
    EXPECT_EQ(same, QStringList({"herstelFirebaseStorageBucket", "instrumentModel", "instrumentStatus",
                                 "label", "logo", "methodeCriteria", "privacy10Titel"}));
}

// Some keys repeat the text of another key. The first group agrees in both languages; the second
// shares its Dutch text but not the English one, so those keys cannot be merged without changing
// what English users read. This works on the table alone; the test per key is what ties the table
// to the catalogue.
TEST(AppLocalizationsTest, SynonymsAndSharedDutchTexts)
{
    // Pairs that must stay equal in both languages. Rewording one side means rewording the other
    // too, in the catalogue as well as in the table.
    const std::vector<std::pair<const char *, const char *>> synonyms = {
        {"name", "signatoryName"},
        {"privacyTitel", "privacyPolicyMenuItem"},
        {"classification", "rejectionCriteria"}};
    // row() throws on an unknown key, so a typing error in a pair ends the test there and cannot
    // pass unnoticed.
    for (const auto &[a, b] : synonyms) {
        // EXPECT_STREQ compares the characters. EXPECT_EQ on two char pointers would compare
        // addresses, and the outcome would then depend on whether the compiler merges equal
        // literals.
        EXPECT_STREQ(row(a).nl, row(b).nl) << a;
        EXPECT_STREQ(row(a).en, row(b).en) << a;
    }
    // One Dutch text serves two keys with different English: "Metingen en beproevingen" is
    // "Measurements and tests" under measurements and "Measurements" under measurementsText. The
    // Dutch wording alone therefore does not identify a key.
    const std::vector<std::pair<const char *, const char *>> sharedDutch = {
        {"measurements", "measurementsText"},
        {"testedAgainst", "elektrischMaterieelGetoetst"},
        {"performedAccording", "inspectieUitgevoerdVolgens"}};
    for (const auto &[a, b] : sharedDutch) {
        EXPECT_STREQ(row(a).nl, row(b).nl) << a;
        // Fails as soon as the two English texts become the same. The pair would then fit the
        // synonyms list above.
        EXPECT_STRNE(row(a).en, row(b).en) << a;
    }
}

// Repeats selected texts as literals, grouped by what makes them fragile. Their wording is in the
// main table already, but an edit made to table and catalogue alike would pass there and still be
// stopped here.
TEST(AppLocalizationsTest, TextsThatNeedCare)
{
    const AppLocalizations nl(QStringLiteral("nl"));
    const AppLocalizations en(QStringLiteral("en"));
    // Appended to a duplicated inspection's title, so the leading space matters.
    EXPECT_EQ(nl.copySuffix(), QStringLiteral(" (kopie)"));
    // Without the leading space an English title would come out as "Report(copy)".
    EXPECT_EQ(en.copySuffix(), QStringLiteral(" (copy)"));
    // Shows the suffix in use: plain concatenation gives exactly one space before the bracket, so
    // a caller must not add another.
    EXPECT_EQ(QStringLiteral("Rapport") + nl.copySuffix(), QStringLiteral("Rapport (kopie)"));

    // Two sentences joined by exactly one line feed.
    EXPECT_EQ(nl.noInspections(), u("Geen inspecties gevonden.\nMaak een nieuwe inspectie aan."));
    // One message is spelled out for each language. The loop below then checks the line feed for
    // four getters in both languages.
    EXPECT_EQ(en.noInstallations(), u("No installations.\nAdd a new installation."));
    // The four messages for empty lists have the same signature, so the braces form a list of a
    // single member pointer type that auto can deduce. A getter that takes an argument could not
    // be added here.
    for (const auto getter : {&AppLocalizations::noInspections, &AppLocalizations::noDefects,
                              &AppLocalizations::noInstallations, &AppLocalizations::noSwitchboards}) {
        // Pointers are used so that the two catalogues are visited in place; an initializer list
        // of objects would hold copies of them.
        for (const AppLocalizations *l : {&nl, &en}) {
            // On a pointer the operator is ->*, and again the brackets have to close before the
            // call. The text is kept in a variable because both checks below and the failure
            // message use it.
            const QString text = (l->*getter)();
            // Exactly one line feed: with none the two sentences would run together, and with two
            // there would be a blank line between them.
            EXPECT_EQ(text.count(QLatin1Char('\n')), 1) << text.toStdString();
            // The count above would accept a Windows line end, since that also holds one line
            // feed. This check excludes the carriage return.
            EXPECT_FALSE(text.contains(QLatin1Char('\r')));
        }
    }

    // Straight double quotes inside a text.
    EXPECT_EQ(
        nl.herstelFirebaseNote(),
        u("Nodig voor de QR-code op de PDF en de \"Ophalen\"-knop bij Herstel. Te vinden in de Firebase "
          "Console."));
    // The backslashes belong to the C++ literal and not to the text: the result has plain double
    // quotes around Fetch. "Herstel" stays Dutch inside the English sentence.
    EXPECT_EQ(
        en.herstelFirebaseNote(),
        u("Needed for the PDF QR code and the \"Fetch\" button on the Herstel page. Found in the Firebase "
          "Console."));

    // Accents, typographic characters and ellipses written as three dots.
    EXPECT_EQ(nl.statusExported(), u("Geëxporteerd"));
    // The ² is one character, U+00B2, and not an ordinary 2. It takes two bytes in UTF-8, so a
    // wrong decoding would show up here.
    EXPECT_EQ(nl.gebruiksoppervlakte(), u("Gebruiksoppervlakte (m²)"));
    // QString compares code units without normalising them. An e followed by a separate combining
    // mark can look the same on screen as ë and would still fail against the single character.
    EXPECT_EQ(nl.deleteAllStandardsEverywhere(), u("Alle categorieën leegmaken"));
    // The apostrophe is the straight one. A typographic apostrophe is a different character and
    // would fail, also when an editor has replaced it automatically.
    EXPECT_EQ(en.welkomNietMeerTonen(), u("Don't show this again"));
    EXPECT_EQ(nl.photos(), u("Foto's"));
    // Three separate dots, not the single ellipsis character U+2026, which looks much the same on
    // screen.
    EXPECT_EQ(nl.saveToFile(), u("Opslaan als..."));
    EXPECT_EQ(en.bagLookupInProgress(), u("Fetching data from BAG register..."));

    // The photo questions are informal, the others formal.
    EXPECT_TRUE(nl.removePhotoConfirm().startsWith(u("Weet je zeker dat je ")));
    // The opening words are enough, since they settle the form of address: "je" is informal and
    // "u" is formal. The remainder of the sentence is covered by the main table.
    EXPECT_TRUE(nl.removePhotoSimpleConfirm().startsWith(u("Weet je zeker dat je ")));
    // The formal counterpart. Bringing the photo questions into line with this one would be a
    // visible change of tone and needs the checks above changed along with it.
    EXPECT_TRUE(nl.deleteDefectConfirm().startsWith(u("Weet u zeker dat u ")));
}

// Covers the three keys that the main table leaves out. The bullets return a QStringList, which
// does not fit the getter type used there. For the other two the addresses are not spelled out in
// the test, so it checks the surrounding words, the line structure and, for the contact text, that
// both languages give the same address.
TEST(AppLocalizationsTest, PrivacyBulletsAndContactTexts)
{
    const AppLocalizations nl(QStringLiteral("nl"));
    const AppLocalizations en(QStringLiteral("en"));
    // Comparing the lists covers number, order and text of the items at once. The items carry no
    // bullet sign or line feed of their own, so whoever displays the list has to add them.
    EXPECT_EQ(nl.privacy1Bullets(),
              QStringList({u("Bedrijfsgegevens (naam, adres, contactpersoon, logo)"),
                           u("Namen van inspecteurs en eindverantwoordelijke"),
                           u("Adres- en gebouwgegevens van de inspectielocatie"),
                           u("Foto's en handtekeningen die u toevoegt aan een inspectie"),
                           u("Beschrijvingen van gebreken en constateringen")}));
    // The English items follow the Dutch ones one by one in the same order. No check compares that
    // order across the languages, so keep both literals in step when an item is added or moved.
    EXPECT_EQ(en.privacy1Bullets(), QStringList({u("Company details (name, address, contact person, logo)"),
                                                 u("Names of inspectors and the final responsible person"),
                                                 u("Address and building details of the inspection location"),
                                                 u("Photos and signatures you add to an inspection"),
                                                 u("Descriptions of defects and findings")}));
    // The fallback to English holds for a list as well as for single texts. The English catalogue
    // can serve as the reference here because its list was checked just above.
    EXPECT_EQ(AppLocalizations(QStringLiteral("de")).privacy1Bullets(), en.privacy1Bullets());

    // split keeps empty parts by default. The blank line between the opening sentence and the
    // details therefore becomes an element of its own, and three line feeds give four parts.
    const QStringList nlContact = nl.privacy10Body().split(QLatin1Char('\n'));
    // Indexes 0 to 3 are used below, so the test has to stop here when the count is wrong.
    ASSERT_EQ(nlContact.size(), 4);
    EXPECT_EQ(nlContact[0], u("Als u vragen heeft over dit privacybeleid, kunt u contact opnemen via:"));
    // This is the blank line. QString() is a null string, and Qt's == treats null and empty as
    // equal, so the empty part from split matches it.
    EXPECT_EQ(nlContact[1], QString());
    EXPECT_EQ(nlContact[2], u("Ontwikkelaar: Kestrova"));
    // The label includes the space after the colon, which makes it eight characters long. The
    // comparison of the addresses further down counts on that length.
    EXPECT_TRUE(nlContact[3].startsWith(u("E-mail: ")));
    // Enough to show that an address follows the label without writing the address into the test.
    EXPECT_TRUE(nlContact[3].contains(QLatin1Char('@')));
    const QStringList enContact = en.privacy10Body().split(QLatin1Char('\n'));
    // The English text must have the same line structure, and it too has to be counted before it
    // is indexed.
    ASSERT_EQ(enContact.size(), 4);
    EXPECT_EQ(enContact[0], u("If you have questions about this Privacy Policy, you can contact us via:"));
    EXPECT_EQ(enContact[2], u("Developer: Kestrova"));
    // Each mid() skips the label and keeps the rest of the line: 7 characters in English, 8 in
    // Dutch because of the hyphen. If a label changes length, its offset has to change with it.
    EXPECT_EQ(enContact[3].mid(7), nlContact[3].mid(8)); // "Email: " / "E-mail: ", same address

    // The wording is fixed up to and including the scheme, so the address behind it can change
    // without an edit here as long as it still uses https.
    EXPECT_TRUE(nl.privacy11Body().startsWith(u("De volledige licentietekst is te vinden via https://")));
    EXPECT_TRUE(en.privacy11Body().startsWith(u("The full license text is available at https://")));
    // The text closes with a full stop. If the address stands last, code that turns it into a link
    // has to leave that character out.
    EXPECT_TRUE(nl.privacy11Body().endsWith(QLatin1Char('.')));
    EXPECT_TRUE(en.privacy11Body().endsWith(QLatin1Char('.')));
}

// Checks the methods that take values. Each row runs in Dutch, English and an unsupported language
// against texts written out in full, which also fixes the spacing and punctuation around the
// inserted value. Two single calls at the end look at a number beyond the 32-bit range and at a
// negative one.
TEST(AppLocalizationsTest, TextsWithInsertedValues)
{
    // Like KeyRow, but with a callable in place of a member pointer. The methods take numbers,
    // strings or several arguments, so their pointers have different types and would not fit into
    // one column.
    struct MethodRow
    {
        // Identifies the row in failure messages. A suffix such as "skipped" or "empty" separates
        // rows that call the same method with other arguments.
        const char *name;
        // The arguments are fixed inside each lambda, so the loop has to supply nothing but the
        // catalogue. The lambdas take const auto &, which resolves to AppLocalizations when
        // std::function calls them.
        std::function<QString(const AppLocalizations &)> text;
        const char *nl;
        // Expected for the unsupported language in the loop below as well.
        const char *en;
    };
    // Inserted text is passed through untranslated, so "schijf vol" stays Dutch in the English
    // message. The place of a value may differ per language: "Stelsel toevoegen" but "Add
    // Stelsel". importResult(3, 2, 0) gives two lines, and (3, 2, 1) adds a third for the skipped
    // item. companyImportResult(true, 2, 1, 3, 0, true) reads as company changed, inspectors added
    // and updated, instruments added and updated, layout changed; its zero counts are still
    // printed. Neither result ends with a line feed.
    const std::vector<MethodRow> rows = {
        {"inspectionNumber", [](const auto &l) { return l.inspectionNumber(12); }, "Inspectie #12",
         "Inspection #12"},
        {"defectNumber", [](const auto &l) { return l.defectNumber(3); }, "Gebrek #3", "Defect #3"},
        {"switchboardNumber", [](const auto &l) { return l.switchboardNumber(1); }, "Verdeler #1",
         "Switchboard #1"},
        {"installationNumber", [](const auto &l) { return l.installationNumber(2); }, "Installatie #2",
         "Installation #2"},
        {"annotationNumber", [](const auto &l) { return l.annotationNumber(4); }, "Annotatie 4",
         "Annotation 4"},
        {"annotationsCount", [](const auto &l) { return l.annotationsCount(0); }, "Annotaties (0)",
         "Annotations (0)"},
        {"annotationsPhotoTitle", [](const auto &l) { return l.annotationsPhotoTitle(2); },
         "Annotaties - Foto 2", "Annotations - Photo 2"},
        {"selectedCount", [](const auto &l) { return l.selectedCount(5); }, "5 geselecteerd", "5 selected"},
        {"panelCount", [](const auto &l) { return l.panelCount(1200); }, "1200 panelen", "1200 panels"},
        {"exportFailed", [](const auto &l) { return l.exportFailed(u("schijf vol")); },
         "Export mislukt: schijf vol", "Export failed: schijf vol"},
        {"pdfFailed", [](const auto &l) { return l.pdfFailed(u("x")); }, "PDF generatie mislukt: x",
         "PDF generation failed: x"},
        {"pdfSaveFailed", [](const auto &l) { return l.pdfSaveFailed(u("x")); }, "Opslaan mislukt: x",
         "Save failed: x"},
        {"bagLookupSuccess", [](const auto &l) { return l.bagLookupSuccess(u("Dorpsstraat 1, Ée")); },
         "Gegevens opgehaald voor Dorpsstraat 1, Ée.", "Data fetched for Dorpsstraat 1, Ée."},
        {"valuePrefix", [](const auto &l) { return l.valuePrefix(u("TN-S")); }, "Waarde: TN-S",
         "Value: TN-S"},
        {"addCategory", [](const auto &l) { return l.addCategory(u("Stelsel")); }, "Stelsel toevoegen",
         "Add Stelsel"},
        {"editCategory", [](const auto &l) { return l.editCategory(u("Stelsel")); }, "Stelsel wijzigen",
         "Edit Stelsel"},
        {"deleteAllStandardsTitle", [](const auto &l) { return l.deleteAllStandardsTitle(u("Locatie")); },
         "Alle items in Locatie verwijderen", "Delete all items in Locatie"},
        {"deleteAllStandardsConfirm",
         [](const auto &l) { return l.deleteAllStandardsConfirm(7, u("Locatie")); },
         "Weet u zeker dat u alle 7 items in Locatie wilt verwijderen? Dit kan niet ongedaan worden gemaakt.",
         "Are you sure you want to delete all 7 items in Locatie? This cannot be undone."},
        {"deleteAllStandardsEverywhereConfirm",
         [](const auto &l) { return l.deleteAllStandardsEverywhereConfirm(250); },
         "Weet u zeker dat u alle 250 standaarden in alle categorieën wilt verwijderen? Dit kan niet "
         "ongedaan "
         "worden gemaakt.",
         "Are you sure you want to delete all 250 standards across all categories? This cannot be undone."},
        {"deleteAllReportTemplatesConfirm",
         [](const auto &l) { return l.deleteAllReportTemplatesConfirm(3); },
         "Weet u zeker dat u alle 3 rapport teksten wilt verwijderen? Dit kan niet ongedaan worden gemaakt.",
         "Are you sure you want to delete all 3 report texts? This cannot be undone."},
        {"deleteInspectorConfirm", [](const auto &l) { return l.deleteInspectorConfirm(u("J. de Vries")); },
         "Weet u zeker dat u \"J. de Vries\" wilt verwijderen?",
         "Are you sure you want to delete \"J. de Vries\"?"},
        {"deleteInspectorConfirm empty", [](const auto &l) { return l.deleteInspectorConfirm(QString()); },
         "Weet u zeker dat u \"\" wilt verwijderen?", "Are you sure you want to delete \"\"?"},
        {"importResult", [](const auto &l) { return l.importResult(3, 2, 0); },
         "3 nieuw toegevoegd\n2 bijgewerkt", "3 added\n2 updated"},
        {"importResult skipped", [](const auto &l) { return l.importResult(3, 2, 1); },
         "3 nieuw toegevoegd\n2 bijgewerkt\n1 overgeslagen (onbekende categorie)",
         "3 added\n2 updated\n1 skipped (unknown category)"},
        {"companyImportResult", [](const auto &l) { return l.companyImportResult(true, 2, 1, 3, 0, true); },
         "Bedrijfsinformatie bijgewerkt\n2 inspecteur(s) toegevoegd, 1 bijgewerkt\n3 meetinstrument(en) "
         "toegevoegd, 0 bijgewerkt\nTitelpagina-layout bijgewerkt",
         "Company information updated\n2 inspector(s) added, 1 updated\n3 measuring instrument(s) added, 0 "
         "updated\nTitle page layout updated"},
        {"companyImportResult nothing",
         [](const auto &l) { return l.companyImportResult(false, 0, 0, 0, 0, false); },
         "Bedrijfsinformatie niet gewijzigd\n0 inspecteur(s) toegevoegd, 0 bijgewerkt\n0 meetinstrument(en) "
         "toegevoegd, 0 bijgewerkt\nTitelpagina-layout niet gewijzigd",
         "Company information unchanged\n0 inspector(s) added, 0 updated\n0 measuring instrument(s) added, 0 "
         "updated\nTitle page layout unchanged"},
    };
    // Separate objects are used and not the current language, so this test neither depends on the
    // process-wide setting nor changes it.
    const AppLocalizations nl(QStringLiteral("nl"));
    const AppLocalizations en(QStringLiteral("en"));
    // Plays the part that German has in the test per key: no texts of its own, so English is
    // expected.
    const AppLocalizations pl(QStringLiteral("pl"));
    for (const MethodRow &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.text(nl), u(r.nl));
        EXPECT_EQ(r.text(en), u(r.en));
        // The fallback has to hold for methods with values too, including those that choose
        // between sentences, such as companyImportResult with its changed and unchanged forms.
        EXPECT_EQ(r.text(pl), u(r.en));
    }
    // Large numbers are plain decimal integers, no grouping.
    EXPECT_EQ(nl.inspectionNumber(1234567890123), QStringLiteral("Inspectie #1234567890123"));
    // A negative count is inserted as it is, sign included; it is neither raised to zero nor
    // refused. Keeping counts in a sensible range is up to the caller.
    EXPECT_EQ(en.selectedCount(-1), QStringLiteral("-1 selected"));
}

// Follows the process-wide catalogue through several switches. It expects Dutch at the start, so a
// test that changes the current language has to put nl back before it ends; otherwise the outcome
// here would depend on the order in which the tests run.
TEST(AppLocalizationsTest, CurrentCatalogueStartsDutchAndFollowsTheLanguage)
{
    // The order is part of the check, with Dutch first. Other codes can still be set, as the
    // switch to de below shows, but they are not offered in this list.
    EXPECT_EQ(AppLocalizations::supportedLanguages(), QStringList({"nl", "en"}));
    // Held as a reference and not as a copy. The later checks on its text and its address need the
    // very object that current() handed out.
    const AppLocalizations &atStart = AppLocalizations::current();
    // This test has not set a language yet, so the value read here is the one it started with.
    EXPECT_EQ(atStart.languageCode(), QStringLiteral("nl"));
    EXPECT_EQ(atStart.cancel(), QStringLiteral("Annuleren"));

    // From here on current() answers with the English catalogue, while atStart still refers to the
    // Dutch one.
    AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
    // current() is called again after each switch, because a reference obtained earlier does not
    // follow the language.
    EXPECT_EQ(AppLocalizations::current().languageCode(), QStringLiteral("en"));
    EXPECT_EQ(AppLocalizations::current().cancel(), QStringLiteral("Cancel"));
    // A catalogue handed out before the switch stays valid and keeps its language.
    EXPECT_EQ(atStart.cancel(), QStringLiteral("Annuleren"));

    AppLocalizations::setCurrentLanguage(QStringLiteral("nl"));
    // Compares addresses: going back to Dutch yields the same object as before. The Dutch
    // catalogue was kept and reused across the switch, not rebuilt, and that is why code holding
    // an older reference can go on using it.
    EXPECT_EQ(&AppLocalizations::current(), &atStart);
    // A language without texts is accepted here without an error, and the catalogue then answers
    // in English.
    AppLocalizations::setCurrentLanguage(QStringLiteral("de"));
    EXPECT_EQ(AppLocalizations::current().cancel(), QStringLiteral("Cancel"));
    // Restores the starting state. The checks above are EXPECT and not ASSERT, so this line is
    // reached even after one of them has failed.
    AppLocalizations::setCurrentLanguage(QStringLiteral("nl"));
}

// Four threads read the current text over and over while the main thread switches the language
// 2000 times. Each read has to give one whole text in one of the two languages. Run under a thread
// sanitizer, the same test can also report data races that happen to produce correct texts.
TEST(AppLocalizationsTest, CurrentCatalogueCanBeReadWhileTheLanguageChanges)
{
    // Tells the readers to finish. It is atomic because the main thread writes it while the
    // readers look at it; with a plain bool that would be a data race, and the compiler could move
    // the read out of the loop.
    std::atomic<bool> stop{false};
    // The readers count bad results and the main thread judges the total once. This keeps the
    // assertion in a single thread, and one fault cannot flood the output with thousands of
    // failures.
    std::atomic<int> badReads{0};
    std::vector<std::thread> readers;
    // With several readers, reads can overlap each other as well as the switches.
    for (int i = 0; i < 4; ++i) {
        // Captures by reference, so stop and badReads must outlive the threads; the joins below
        // see to that. The vector may move the thread handles while it grows, which does not
        // disturb threads that are already running.
        readers.emplace_back([&] {
            while (!stop.load()) {
                // The catalogue is fetched anew in each round, so the readers go through current()
                // as often as they can. cancel() returns its QString by value, and text is then
                // the thread's own object that a later switch does not replace.
                const QString text = AppLocalizations::current().cancel();
                // Both texts are right, because a read may fall just before or just after a
                // switch. Anything else, such as an empty or damaged text, is counted.
                if (text != QStringLiteral("Annuleren") && text != QStringLiteral("Cancel"))
                    ++badReads;
            }
        });
    }
    // Even steps set English and odd steps Dutch, so the language changes at each step within the
    // loop. Step 0 sets en and the last step, 1999, sets nl.
    for (int i = 0; i < 2000; ++i)
        AppLocalizations::setCurrentLanguage(i % 2 ? QStringLiteral("nl") : QStringLiteral("en"));
    // Set after the last switch, so the readers are not told to finish while the language is still
    // changing.
    stop = true;
    // Joining is required: destroying a std::thread that is still joinable terminates the program.
    // It also makes sure that no reader touches stop or badReads after they have gone out of
    // scope.
    for (std::thread &t : readers)
        t.join();
    // Read after the joins, when no thread can add to it any more, so the number is final.
    EXPECT_EQ(badReads.load(), 0);
    // A loop of 2000 steps has already ended on Dutch. Setting it once more keeps the state right
    // for other tests if the number of steps becomes odd, since 2001 steps would end on English.
    AppLocalizations::setCurrentLanguage(QStringLiteral("nl"));
}
