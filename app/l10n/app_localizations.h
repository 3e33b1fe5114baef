/*
 * Supplies the user interface with its display texts through one const method per text, so a
 * mistyped text name fails at compile time instead of showing an empty label. A screen normally
 * asks current() for the catalogue and calls the methods it needs; what comes back is a new string
 * value, not a link to the catalogue. The object's state is a language code and a flag, and the
 * flag stands for the choice between the two forms. Texts that are the same for several screens
 * are gathered in one group near the end, followed by those that take numbers, names or error
 * messages from the caller.
 */
#pragma once

#include <QString>
#include <QStringList>

// The Dutch/English text catalogue of the user interface. Every text returns its Dutch form when the
// catalogue's language is "nl" and its English form for any other language; texts with inserted values
// are methods. A catalogue never changes after it is made; the process-wide one is swapped whole by
// setCurrentLanguage().
class AppLocalizations
{
public:
    // There is no default constructor, so a catalogue cannot exist without a language code, and
    // explicit keeps a plain QString from turning into a catalogue by accident. A code outside the
    // supported list still gives a usable catalogue: "de" yields the English texts.
    explicit AppLocalizations(const QString &languageCode);

    // Returns a reference to the member, so it lives only as long as this catalogue. Copy the
    // string if the catalogue is a temporary or a local that goes out of scope first.
    const QString &languageCode() const { return m_languageCode; }
    // True when the language is Dutch; screens with fixed Dutch/English text pairs of their own pick by it.
    bool isNl() const { return m_isNl; }

    // The catalogue of the language in force ("nl" at start). Safe to call from any thread; the returned
    // reference stays valid for the rest of the run, also after the language changes.
    static const AppLocalizations &current();
    // Texts already fetched are independent strings and do not follow the change. A reference
    // obtained from current() before the call also keeps giving the old language, because a
    // catalogue never changes. The class is no QObject and declares no signal, so after this call
    // the caller must have the screens call current() again and reset their labels.
    static void setCurrentLanguage(const QString &languageCode);
    // The languages the interface offers, in this order: "nl", "en".
    static QStringList supportedLanguages();

    // Home screen and its inspection actions
    QString cancel() const;
    QString deleteInspectionConfirm() const;
    QString deleteInspection() const;
    // The three status texts take no status value; mapping a stored status to one of them is the
    // caller's task. The same holds for the PDF texts below, where the caller picks the method for
    // the report kind.
    QString statusDraft() const;
    QString statusExported() const;
    QString statusCompleted() const;
    QString generateConstateringInternPdf() const;
    QString duplicateInspection() const;
    QString generateNoodverlichtingInternPdf() const;
    QString generateNoodverlichtingPdf() const;
    QString generateHerstelPdf() const;
    QString generateSwitchboardConstateringPdf() const;
    QString generateConstateringPdf() const;
    QString generatePdf() const;
    // Takes no error argument, unlike exportFailed() and pdfFailed(), so the cause of a failure
    // cannot be passed into this message.
    QString duplicateInspectionFailed() const;
    QString copySuffix() const;
    QString noInspections() const;
    QString newInspection() const;
    QString inspections() const;
    QString shareText() const;

    // Welcome banner
    QString welkomSluiten() const;
    QString welkomNietMeerTonen() const;

    // Settings
    QString reportTexts() const;
    QString standards() const;
    QString companyDetails() const;
    QString settings() const;

    // Inspection menu and report-type choice
    QString noReportTypeLinked() const;
    QString selectReportType() const;
    QString generalData() const;
    QString inspectionDetails() const;
    QString reopenInspectionButton() const;
    QString completeInspectionButton() const;
    QString defectsSubtitle() const;
    QString defects() const;
    QString comingSoon() const;
    QString batteryInstallations() const;
    // The matching title solarInstallations() stands in the shared group near the end, as do
    // switchboardsMenu(), finalAssessment() and inleidingTitle() for their subtitles. A change to
    // one of those titles therefore reaches more screens than this menu.
    QString solarInstallationsSubtitle() const;
    QString switchboardsMenuSubtitle() const;
    QString finalAssessmentSubtitle() const;
    QString inspectionDetailsSubtitle() const;
    QString generalDataSubtitle() const;
    QString inleidingSubtitle() const;
    QString titlePageSubtitle() const;
    QString titlePageTitle() const;
    QString inspection() const;
    QString reopen() const;
    QString reopenInspectionConfirm() const;
    QString complete() const;
    QString completeInspectionConfirm() const;
    QString batteryComingSoon() const;

    // Privacy statement
    QString privacy11Body() const;
    QString privacy11Titel() const;
    QString privacy10Body() const;
    QString privacy10Titel() const;
    QString privacy9Body() const;
    QString privacy9Titel() const;
    QString privacy8Body() const;
    QString privacy8Titel() const;
    QString privacy7Body() const;
    QString privacy7Titel() const;
    QString privacy6Body() const;
    QString privacy6Titel() const;
    QString privacy5Body() const;
    QString privacy5Titel() const;
    QString privacy4Body() const;
    QString privacy4Titel() const;
    QString privacy3Body() const;
    QString privacy3Titel() const;
    QString privacy2Body() const;
    QString privacy2Titel() const;
    QString privacy1Slot() const;
    // The five bullet lines of the first privacy section.
    QStringList privacy1Bullets() const;
    // Section 1 is built differently from sections 2 to 11, which each have a title and one body.
    // It has a title, an intro, a list of bullets and a closing text, so code that walks the
    // sections as title and body pairs must handle it separately. The declarations run from high
    // to low numbers; the display order is set by the caller.
    QString privacy1Intro() const;
    QString privacy1Titel() const;
    QString privacyIntro() const;
    QString privacyBijgewerkt() const;

    // General data
    QString noMeasurementInstrumentsFound() const;
    QString noInspectorsFound() const;
    QString inspectors() const;
    QString inspectionCompany() const;
    QString inspectionAddress() const;
    QString installationResponsible() const;
    // A separate method from emailLabel() in the company details group, just as phoneNumber() is
    // separate from phone() and companyName() from companyNameField(). When rewording one, check
    // whether its counterpart should change too.
    QString emailField() const;
    QString phoneNumber() const;
    QString companyName() const;
    QString client() const;
    QString author() const;

    // Postcode and city fields
    QString city() const;
    QString postalCode() const;

    // Title page
    QString next() const;
    QString projectNumber() const;
    QString identificationCode() const;
    QString inspectionDateEnd() const;
    QString inspectionDate() const;
    QString addPhoto() const;
    QString titleLabel() const;

    // Inspection details and building look-up
    QString methodeCriteria() const;
    QString methode() const;
    QString inleidingToelichting() const;
    QString testedAgainst() const;
    QString performedAccording() const;
    QString inspectionReason() const;
    QString assumptions() const;
    QString notInspectedReason() const;
    QString notInspected() const;
    QString scopeDescription() const;
    QString chooseFromStandards() const;
    QString scope() const;
    QString gebouwhoogte() const;
    QString gebruiksoppervlakte() const;
    // The messages around the look-up are here, but the one that reports the address found,
    // bagLookupSuccess(), takes an argument and stands with the inserted-value texts at the end.
    QString fetchFromBag() const;
    QString bagLookupInProgress() const;
    QString bagOverwriteButton() const;
    QString bagOverwriteConfirm() const;
    QString bagOverwriteTitle() const;

    // Final assessment and signatures
    QString signature() const;
    QString signatoryDate() const;
    QString signatoryFunction() const;
    QString signatory() const;
    QString nextInspection() const;

    // Company details
    QString selectXlsxFile() const;
    // Carries no figures. Counts of what was added or updated come from importResult() and
    // companyImportResult().
    QString importComplete() const;
    QString dropXlsxHere() const;
    QString autoFillNote() const;
    QString noMeasurementInstrumentsAdded() const;
    QString addMeasurementInstrument() const;
    QString measurementInstrumentsSectionTitle() const;
    QString noInspectorsAdded() const;
    QString addInspector() const;
    QString inspectorsSectionTitle() const;
    QString herstelFirebaseNote() const;
    QString herstelWebDomain() const;
    // A caption, like the other Firebase texts here. The configured bucket, project id and domain
    // are not held by this class, whose state is just the language.
    QString herstelFirebaseStorageBucket() const;
    QString herstelFirebaseProjectId() const;
    QString herstelFirebaseSectionTitle() const;
    QString finalResponsible() const;
    QString contactPerson() const;
    QString emailLabel() const;
    QString phone() const;
    QString address() const;
    QString companyNameField() const;
    QString companyInfo() const;
    QString logo() const;
    QString companyLogo() const;
    QString deleteMeasurementInstrument() const;
    QString deleteInspectorTitle() const;
    QString importFromExcel() const;

    // Inspector
    QString signHere() const;
    QString clearSignature() const;
    QString inspectorDetails() const;
    QString editInspector() const;

    // Measuring instrument
    QString noInspectorLinked() const;
    QString linkedInspector() const;
    QString instrumentStatus() const;
    QString calibrationFrequency() const;
    QString certificateNumber() const;
    QString recalibrationDate() const;
    QString calibrationDate() const;
    QString calibrationSectionTitle() const;
    QString registrationNumber() const;
    QString serialNumber() const;
    QString instrumentModel() const;
    QString manufacturer() const;
    QString editMeasurementInstrument() const;

    // Report texts list
    QString exportToExcel() const;
    QString addReportTemplate() const;
    QString noReportTemplates() const;
    QString deleteReportTemplate() const;
    QString deleteAllReportTemplatesTitle() const;

    // Report text editor
    QString save() const;
    QString list4Note() const;
    QString list4Title() const;
    QString list4Text() const;
    // The texts for this section are split over two groups: the note and title are here, while
    // additionalResearchText() is in the shared group. Visual inspection is split the same way.
    // For measurements, measurementsText() is here and measurements() is a further, shared text.
    QString additionalResearchNote() const;
    QString additionalResearchTitle() const;
    QString measurementsNote() const;
    QString measurementsTitle() const;
    QString measurementsText() const;
    QString visualInspectionNote() const;
    QString visualInspectionTitle() const;
    QString elektrischMaterieelGetoetst() const;
    QString inspectieUitgevoerdVolgens() const;
    QString herstelVerklaring() const;
    QString reportTitleField() const;
    QString reportType() const;
    QString generalSection() const;
    QString editReportTemplate() const;

    // Switchboards list
    QString newSwitchboard() const;
    QString noSwitchboards() const;
    QString deleteSwitchboardConfirm() const;
    QString deleteSwitchboard() const;

    // Switchboard detail
    QString switchboard() const;
    // The number is part of the method name, as with inverter1(), inverter2(), roofSetup1() and
    // roofSetup2(). A third photo would need a new method, whereas annotationsPhotoTitle() takes
    // the photo number as an argument.
    QString photo2() const;
    QString photo1() const;
    QString na() const;
    QString no() const;
    QString yes() const;
    QString shortCircuit() const;
    QString switchboardName() const;

    // Standards pick lists
    QString add() const;
    QString noItems() const;
    QString displayName() const;
    QString value() const;
    // The category names are parameterless, so the caller links its own category keys to them. A
    // new category needs a new method here and a new entry in that mapping.
    QString catInspectionScope() const;
    // The "Everywhere" texts take no category name, while deleteAllStandardsTitle() and
    // deleteAllStandardsConfirm() name one category. Keep title and question from the same family,
    // or the dialog describes a different scope than the action it confirms.
    QString deleteAllStandardsEverywhere() const;
    QString catNoodverlichtingMontage() const;
    QString catNoodverlichtingFunctie() const;
    QString catNoodverlichtingHoogte() const;
    QString catNoodverlichtingSteker() const;
    QString catNoodverlichtingType() const;
    QString catNoodverlichtingAccu() const;
    QString catNoodverlichtingLichtbron() const;
    QString catNoodverlichtingMerk() const;
    QString catInspectionTermBasis() const;
    QString catPanel() const;
    QString catInverter() const;
    QString catInspectionReason() const;
    QString catAarding() const;
    QString catLocationB() const;
    QString catLocationA() const;
    QString catLocation() const;
    QString catMainSwitchPoles() const;
    QString catMainSwitch() const;
    QString catCableType() const;
    QString catCableLength() const;
    QString catCable() const;
    QString catKarakteristiek() const;
    QString catProtection() const;
    QString deleteAllStandardsEverywhereTitle() const;

    // Defects list
    QString newDefect() const;
    QString deleteAllDefects() const;
    QString renumberDefects() const;
    QString selectDefects() const;
    QString sortDefects() const;
    QString deleteSelected() const;
    QString deselectAll() const;
    QString selectAll() const;
    QString defectsTitle() const;
    QString noDefects() const;
    QString deleteDefectConfirm() const;
    QString deleteDefect() const;
    QString deleteAllDefectsConfirm() const;
    QString renumber() const;
    QString renumberDefectsConfirm() const;
    // These name the sort choices and do no sorting. The caller must keep each text tied to the
    // ordering it applies.
    QString sortByClassification() const;
    QString sortByManual() const;
    QString sortByLocationB() const;
    QString sortByLocationA() const;
    QString sortByLocation() const;
    QString sortByNaamCode() const;
    QString deleteSelectedConfirm() const;

    // Defect detail
    QString defect() const;
    QString defectDescription() const;

    // Photo annotations
    QString doubleArrowTool() const;
    QString arrowTool() const;
    QString rectangleTool() const;
    QString drawArrow() const;
    QString drawRectangle() const;
    QString dragToMove() const;
    QString editMode() const;
    QString viewMode() const;
    QString noLabel() const;
    QString deleteAnnotationConfirm() const;
    QString deleteAnnotation() const;
    QString defectDescriptionHint() const;
    QString label() const;

    // PDF preview
    QString saveToFile() const;
    QString pdfSaved() const;

    // Thermogram detail
    QString annotatePhoto() const;
    QString saved() const;
    // A second wording for removing a photo, removePhotoSimpleConfirm(), belongs to the solar
    // inverter screen. The two are separate methods, so editing one does not by itself settle the
    // other.
    QString removePhotoConfirm() const;
    QString removePhoto() const;

    // Solar installations list
    QString newInstallation() const;
    QString noInstallations() const;
    QString deleteInstallationConfirm() const;
    QString deleteInstallation() const;

    // Solar installation detail
    QString solarInstallation() const;
    QString inverter2() const;
    QString inverter1() const;
    QString roofSetup2() const;
    QString roofSetup1() const;
    QString photos() const;
    QString constructionType() const;
    QString wattPeak() const;
    QString numberOfInverters() const;
    QString numberOfPanels() const;
    QString panelSublocation() const;

    // Solar inverter detail
    QString removePhotoSimpleConfirm() const;

    // Shown by several of the screens above
    // "delete" is a C++ keyword, hence the underscore.
    QString delete_() const;
    QString signatoryName() const;
    QString name() const;
    QString privacyPolicyMenuItem() const;
    QString privacyTitel() const;
    QString deleteAllReportTemplates() const;
    QString rejectionCriteria() const;
    QString classification() const;
    QString finalAssessment() const;
    QString inleidingTitle() const;
    QString additionalResearchText() const;
    QString measurements() const;
    QString visualInspectionText() const;
    QString solarInstallations() const;
    QString switchboardsMenu() const;
    QString reportSubtitle() const;
    QString catProtectionClass() const;
    QString catSystem() const;

    // Texts with inserted values. Numbers appear as plain decimal integers, texts unchanged.
    QString inspectionNumber(qint64 number) const;
    // Takes a 64-bit number where the other numbered texts take int. A value such as 3000000000
    // fits here but exceeds the 2147483647 limit of a 32-bit int, so do not narrow it before the
    // call.
    QString defectNumber(int number) const;
    QString switchboardNumber(int number) const;
    QString installationNumber(int number) const;
    QString annotationNumber(int number) const;
    QString annotationsCount(int count) const;
    // Expects the number of the photo, not how many annotations it has; that count goes to
    // annotationsCount(). Both are int, so the compiler will not notice a mix-up.
    QString annotationsPhotoTitle(int photoNumber) const;
    QString selectedCount(int count) const;
    QString panelCount(int count) const;
    // The error text is inserted as received and is not translated, so a Dutch sentence can end
    // with an English system message. The same goes for pdfFailed() and pdfSaveFailed().
    QString exportFailed(const QString &error) const;
    QString pdfFailed(const QString &error) const;
    QString pdfSaveFailed(const QString &error) const;
    QString bagLookupSuccess(const QString &address) const;
    QString valuePrefix(const QString &value) const;
    // The category name is not translated here. Pass a name from the same catalogue, for example
    // addCategory(catCable()) with both calls on one reference, or the sentence may mix two
    // languages.
    QString addCategory(const QString &categoryName) const;
    QString editCategory(const QString &categoryName) const;
    QString deleteAllStandardsTitle(const QString &categoryName) const;
    // The count comes from the caller, since the class knows nothing of the standards lists.
    // Determine it before deleting, when the question is asked.
    QString deleteAllStandardsConfirm(int count, const QString &categoryName) const;
    QString deleteAllStandardsEverywhereConfirm(int count) const;
    QString deleteAllReportTemplatesConfirm(int count) const;
    // The general question before deleting a named item; the name is shown between double quotes.
    QString deleteInspectorConfirm(const QString &name) const;
    // Two lines, and a third with the skipped count only when something was skipped.
    QString importResult(int added, int updated, int skipped) const;
    // Always four lines.
    QString companyImportResult(bool companyInfoUpdated, int inspectorsAdded, int inspectorsUpdated,
                                int instrumentsAdded, int instrumentsUpdated,
                                bool titlePageLayoutUpdated) const;

private:
    // Declared before m_isNl and therefore initialised first, so the initialiser of m_isNl may
    // read it. Swapping the two declarations would make such an initialiser read a string that is
    // not yet constructed.
    QString m_languageCode;
    // Must agree with m_languageCode: true for "nl", false for "en" and for any other code such as
    // "de". It has no default value, so each constructor added later has to set it, or isNl()
    // reads an indeterminate value.
    bool m_isNl;
};
