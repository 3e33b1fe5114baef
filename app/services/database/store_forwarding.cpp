// The public methods of DatabaseService that read and write records: each hands its work to the
// store of its tables.
#include "services/database/database_stores.h"

// The declarations in database_service.h name HerstelBron without its values and default to its
// first one.
static_assert(HerstelBron{} == HerstelBron::gebrek);

// ---- Pick-list values (standards) by category ----

std::vector<Standard> DatabaseService::getStandards(const QString &category)
{
    // A category without rows comes back as an empty vector, not as an error.
    return m_stores->standards().getStandards(category);
}

// Adds a row even when the category and value are already stored; use upsertStandard where
// duplicates must not arise.
qint64 DatabaseService::insertStandard(const Standard &standard)
{
    return m_stores->standards().insertStandard(standard);
}

// The row is found by the id inside the standard, so pass an object that was read from the table
// or had its id filled in.
void DatabaseService::updateStandard(const Standard &standard)
{
    m_stores->standards().updateStandard(standard);
}

// An id without a row removes nothing and gives the caller no sign of it.
void DatabaseService::deleteStandard(qint64 id)
{
    m_stores->standards().deleteStandard(id);
}

// Rows of other categories stay; deleteAllStandardsEverywhere is the variant without that limit.
void DatabaseService::deleteAllStandards(const QString &category)
{
    m_stores->standards().deleteAllStandards(category);
}

// Takes no category and empties the whole table.
void DatabaseService::deleteAllStandardsEverywhere()
{
    m_stores->standards().deleteAllStandardsEverywhere();
}

// Counts the rows of all categories together, so it cannot tell whether one particular category is
// empty.
qint64 DatabaseService::getStandardsCount()
{
    return m_stores->standards().getStandardsCount();
}

// True means a row was added, false that the display name of an existing row was written, even if
// the name was already the same.
bool DatabaseService::upsertStandard(const Standard &standard)
{
    return m_stores->standards().upsertStandard(standard);
}

// For a list this reads the stored values once, where upsertStandard queries for each call. On
// return, added plus updated equals the length of the list.
StandardsUpsertCounts DatabaseService::upsertStandards(const std::vector<Standard> &standards)
{
    return m_stores->standards().upsertStandards(standards);
}

// ---- Report layout, report texts, the title-page layout and the report templates ----

PdfOpmaak DatabaseService::getPdfOpmaak()
{
    // Returned by value and not as an optional, so callers have no absent case to test.
    return m_stores->reportSettings().getPdfOpmaak();
}

void DatabaseService::savePdfOpmaak(const PdfOpmaak &opmaak)
{
    m_stores->reportSettings().savePdfOpmaak(opmaak);
}

// Returns nothing; a caller that shows the layout has to call getPdfOpmaak again afterwards.
void DatabaseService::resetPdfOpmaak()
{
    m_stores->reportSettings().resetPdfOpmaak();
}

PdfTeksten DatabaseService::getPdfTeksten()
{
    return m_stores->reportSettings().getPdfTeksten();
}

// Takes one key and one text per call, whereas getPdfTeksten hands over the texts in a single
// object.
void DatabaseService::savePdfTekst(const QString &sleutel, const QString &tekst)
{
    m_stores->reportSettings().savePdfTekst(sleutel, tekst);
}

// Covers one store method; the fire-alarm texts have a reset of their own in
// resetBrandmeldTeksten.
void DatabaseService::resetPdfTeksten()
{
    m_stores->reportSettings().resetPdfTeksten();
}

// These texts live in the report settings store, not in the store of the fire-alarm installations.
BmiTeksten DatabaseService::getBrandmeldTeksten()
{
    return m_stores->reportSettings().getBrandmeldTeksten();
}

// Same parameters as savePdfTekst but another store method. Both arguments are strings, so the
// compiler does not notice a key and a text that are swapped.
void DatabaseService::saveBrandmeldTekst(const QString &sleutel, const QString &tekst)
{
    m_stores->reportSettings().saveBrandmeldTekst(sleutel, tekst);
}

void DatabaseService::resetBrandmeldTeksten()
{
    m_stores->reportSettings().resetBrandmeldTeksten();
}

// The result can be empty, so test it before reading the numbers; getTitlePageLayout returns a
// TitlePage outright.
std::optional<OrderedMap<double>> DatabaseService::getTitlePageLayoutDefaults()
{
    return m_stores->reportSettings().getTitlePageLayoutDefaults();
}

TitlePage DatabaseService::getTitlePageLayout()
{
    return m_stores->reportSettings().getTitlePageLayout();
}

// Takes a TitlePage, although getTitlePageLayoutDefaults gives a map of numbers: what that method
// returns cannot be passed back here directly.
void DatabaseService::saveTitlePageLayoutDefaults(const TitlePage &layout)
{
    m_stores->reportSettings().saveTitlePageLayoutDefaults(layout);
}

std::vector<ReportTemplate> DatabaseService::getReportTemplates()
{
    return m_stores->reportSettings().getReportTemplates();
}

// Hands back the store's id for the new template; the object passed in is const and does not
// receive it.
qint64 DatabaseService::insertReportTemplate(const ReportTemplate &reportTemplate)
{
    return m_stores->reportSettings().insertReportTemplate(reportTemplate);
}

void DatabaseService::updateReportTemplate(const ReportTemplate &reportTemplate)
{
    m_stores->reportSettings().updateReportTemplate(reportTemplate);
}

void DatabaseService::deleteReportTemplate(qint64 id)
{
    m_stores->reportSettings().deleteReportTemplate(id);
}

// Has no filter argument, so it cannot be limited to one type of template.
void DatabaseService::deleteAllReportTemplates()
{
    m_stores->reportSettings().deleteAllReportTemplates();
}

// The store's bool passes through unchanged.
bool DatabaseService::upsertReportTemplateByType(const ReportTemplate &reportTemplate)
{
    return m_stores->reportSettings().upsertReportTemplateByType(reportTemplate);
}

// The two numbers in the pair carry no names, unlike the fields of StandardsUpsertCounts, so
// callers must keep to the store's order. The callback is handed on unwrapped, and an exception it
// throws is not caught here.
std::pair<int, int>
DatabaseService::upsertReportTemplatesByType(const std::vector<ReportTemplate> &templates,
                                             const std::function<void(int done)> &afterEach)
{
    return m_stores->reportSettings().upsertReportTemplatesByType(templates, afterEach);
}

// ---- The inspections themselves (table inspections) ----

std::vector<Inspection> DatabaseService::getInspections()
{
    return m_stores->inspections().getInspections();
}

// The result may be empty, for instance when an id held by a screen belongs to an inspection
// deleted since, so check it before use.
std::optional<Inspection> DatabaseService::getInspection(qint64 id)
{
    return m_stores->inspections().getInspection(id);
}

// The type is the one thing a caller supplies; other content is written through later calls with
// the returned id.
qint64 DatabaseService::createInspection(const QString &type)
{
    return m_stores->inspections().createInspection(type);
}

// None of these methods takes a whole Inspection to write. After creation, the status and the
// hidden modules each have their own update, so changing one does not require passing the other.
void DatabaseService::updateInspectionStatus(qint64 id, const QString &status)
{
    m_stores->inspections().updateInspectionStatus(id, status);
}

// The keys are passed as one list. To hide one more module, a caller passes the present keys
// together with the new one.
void DatabaseService::updateInspectionHiddenModules(qint64 id, const QStringList &moduleKeys)
{
    m_stores->inspections().updateInspectionHiddenModules(id, moduleKeys);
}

// The store decides what goes along with the inspection; no further delete is issued at this
// level.
void DatabaseService::deleteInspection(qint64 id)
{
    m_stores->inspections().deleteInspection(id);
}

// ---- The general sections of an inspection: title page, general data, details, final assessment and ----

std::optional<TitlePage> DatabaseService::getTitlePage(qint64 inspectionId)
{
    // An empty result has to be handled by the caller; getOrCreateTitlePage has a return type
    // without that case.
    return m_stores->generalSections().getTitlePage(inspectionId);
}

// Because it can create a page, do not treat this call as a pure read; use getTitlePage to look
// without that effect.
TitlePage DatabaseService::getOrCreateTitlePage(qint64 inspectionId)
{
    return m_stores->generalSections().getOrCreateTitlePage(inspectionId);
}

qint64 DatabaseService::insertTitlePage(const TitlePage &page)
{
    return m_stores->generalSections().insertTitlePage(page);
}

void DatabaseService::updateTitlePage(const TitlePage &page)
{
    m_stores->generalSections().updateTitlePage(page);
}

// General data, details and final assessment have no get-or-create method here: the caller reads
// first, then inserts when the result is empty and updates otherwise.
std::optional<GeneralData> DatabaseService::getGeneralData(qint64 inspectionId)
{
    return m_stores->generalSections().getGeneralData(inspectionId);
}

qint64 DatabaseService::insertGeneralData(const GeneralData &data)
{
    return m_stores->generalSections().insertGeneralData(data);
}

void DatabaseService::updateGeneralData(const GeneralData &data)
{
    m_stores->generalSections().updateGeneralData(data);
}

std::optional<InspectionDetail> DatabaseService::getInspectionDetail(qint64 inspectionId)
{
    return m_stores->generalSections().getInspectionDetail(inspectionId);
}

// The returned id must be put into the object before a later updateInspectionDetail, since the
// argument is const and stays without it.
qint64 DatabaseService::insertInspectionDetail(const InspectionDetail &detail)
{
    return m_stores->generalSections().insertInspectionDetail(detail);
}

void DatabaseService::updateInspectionDetail(const InspectionDetail &detail)
{
    m_stores->generalSections().updateInspectionDetail(detail);
}

std::optional<FinalAssessment> DatabaseService::getFinalAssessment(qint64 inspectionId)
{
    return m_stores->generalSections().getFinalAssessment(inspectionId);
}

// Nothing at this level checks whether the inspection already has an assessment; call
// getFinalAssessment first.
qint64 DatabaseService::insertFinalAssessment(const FinalAssessment &assessment)
{
    return m_stores->generalSections().insertFinalAssessment(assessment);
}

void DatabaseService::updateFinalAssessment(const FinalAssessment &assessment)
{
    m_stores->generalSections().updateFinalAssessment(assessment);
}

std::vector<SteekproefItem> DatabaseService::getSteekproefItems(qint64 inspectionId)
{
    return m_stores->generalSections().getSteekproefItems(inspectionId);
}

// Sample items can be inserted and deleted but have no update here, so a change means a delete and
// a new insert, with the id which that insert returns.
qint64 DatabaseService::insertSteekproefItem(const SteekproefItem &item)
{
    return m_stores->generalSections().insertSteekproefItem(item);
}

void DatabaseService::deleteSteekproefItem(qint64 id)
{
    m_stores->generalSections().deleteSteekproefItem(id);
}

// ---- Switchboards with their measurement groups and readings ----

std::vector<Switchboard> DatabaseService::getSwitchboards(qint64 inspectionId)
{
    // Returns the switchboards without their measurement groups as a separate result; those are
    // read through the group methods below.
    return m_stores->switchboards().getSwitchboards(inspectionId);
}

std::optional<Switchboard> DatabaseService::getSwitchboard(qint64 id)
{
    return m_stores->switchboards().getSwitchboard(id);
}

qint64 DatabaseService::insertSwitchboard(const Switchboard &switchboard)
{
    return m_stores->switchboards().insertSwitchboard(switchboard);
}

void DatabaseService::updateSwitchboard(const Switchboard &switchboard)
{
    m_stores->switchboards().updateSwitchboard(switchboard);
}

// Takes the same argument as updateSwitchboard but runs another store method, so one call cannot
// simply be exchanged for the other.
void DatabaseService::updateSwitchboardDetails(const Switchboard &switchboard)
{
    m_stores->switchboards().updateSwitchboardDetails(switchboard);
}

// The order is carried by the position in the list alone: {8, 3, 5} puts 8 first. No inspection is
// passed, and duplicates or left-out ids are not checked at this level.
void DatabaseService::updateSwitchboardOrder(const std::vector<qint64> &ids)
{
    m_stores->switchboards().updateSwitchboardOrder(ids);
}

void DatabaseService::deleteSwitchboard(qint64 id)
{
    m_stores->switchboards().deleteSwitchboard(id);
}

void DatabaseService::deleteAllSwitchboards(qint64 inspectionId)
{
    m_stores->switchboards().deleteAllSwitchboards(inspectionId);
}

// Expects a switchboard id, while deleteMeasurementGroupsForInspection expects an inspection id.
// Both are qint64, so the compiler does not catch a mix-up that would delete other groups.
void DatabaseService::deleteMeasurementGroupsForSwitchboard(qint64 switchboardId)
{
    m_stores->switchboards().deleteMeasurementGroupsForSwitchboard(switchboardId);
}

std::vector<MeasurementGroup> DatabaseService::getMeasurementGroups(qint64 inspectionId)
{
    return m_stores->switchboards().getMeasurementGroups(inspectionId);
}

// One call per switchboard; for a whole inspection, getSwitchboardMeasurementGroups gives the
// groups in one result.
std::vector<MeasurementGroup> DatabaseService::getMeasurementGroupsForSwitchboard(qint64 switchboardId)
{
    return m_stores->switchboards().getMeasurementGroupsForSwitchboard(switchboardId);
}

QHash<qint64, std::vector<MeasurementGroup>>
DatabaseService::getSwitchboardMeasurementGroups(qint64 inspectionId)
{
    // Look up with value(), which gives an empty vector for an absent key. A QHash has no
    // dependable order, so take the order of switchboards from getSwitchboards.
    return m_stores->switchboards().getSwitchboardMeasurementGroups(inspectionId);
}

qint64 DatabaseService::insertMeasurementGroup(const MeasurementGroup &group)
{
    return m_stores->switchboards().insertMeasurementGroup(group);
}

void DatabaseService::updateMeasurementGroup(const MeasurementGroup &group)
{
    m_stores->switchboards().updateMeasurementGroup(group);
}

void DatabaseService::deleteMeasurementGroup(qint64 id)
{
    m_stores->switchboards().deleteMeasurementGroup(id);
}

void DatabaseService::deleteMeasurementGroupsForInspection(qint64 inspectionId)
{
    m_stores->switchboards().deleteMeasurementGroupsForInspection(inspectionId);
}

std::vector<MeasurementReading> DatabaseService::getMeasurementReadings(qint64 groupId)
{
    // Readings are addressed by group id, not by switchboard or inspection.
    return m_stores->switchboards().getMeasurementReadings(groupId);
}

// Takes many groups in one call, which spares the caller a loop over getMeasurementReadings. A
// group may be absent from the hash, so do not assume an entry per id.
QHash<qint64, std::vector<MeasurementReading>>
DatabaseService::getMeasurementReadingsForGroups(const std::vector<qint64> &groupIds)
{
    return m_stores->switchboards().getMeasurementReadingsForGroups(groupIds);
}

qint64 DatabaseService::insertMeasurementReading(const MeasurementReading &reading)
{
    return m_stores->switchboards().insertMeasurementReading(reading);
}

void DatabaseService::updateMeasurementReading(const MeasurementReading &reading)
{
    m_stores->switchboards().updateMeasurementReading(reading);
}

void DatabaseService::deleteMeasurementReading(qint64 id)
{
    m_stores->switchboards().deleteMeasurementReading(id);
}

// ---- Company details (one row), inspectors and measuring instruments ----

std::optional<CompanyDetails> DatabaseService::getCompanyDetails()
{
    // Empty is a possible answer, so callers need a path for a company that has not been entered.
    return m_stores->company().getCompanyDetails();
}

// One save serves both the first entry and later changes, so there is no insert to choose and no
// id to keep.
void DatabaseService::saveCompanyDetails(const CompanyDetails &details)
{
    m_stores->company().saveCompanyDetails(details);
}

std::vector<CompanyInspector> DatabaseService::getCompanyInspectors()
{
    // Takes no inspection id: inspectors belong to the company and are shared by the inspections.
    return m_stores->company().getCompanyInspectors();
}

qint64 DatabaseService::insertCompanyInspector(const CompanyInspector &inspector)
{
    return m_stores->company().insertCompanyInspector(inspector);
}

void DatabaseService::updateCompanyInspector(const CompanyInspector &inspector)
{
    m_stores->company().updateCompanyInspector(inspector);
}

void DatabaseService::deleteCompanyInspector(qint64 id)
{
    m_stores->company().deleteCompanyInspector(id);
}

std::vector<MeasurementInstrument> DatabaseService::getAllMeasurementInstruments()
{
    // Like the inspectors, the instruments are listed without an inspection id.
    return m_stores->company().getAllMeasurementInstruments();
}

qint64 DatabaseService::insertMeasurementInstrument(const MeasurementInstrument &instrument)
{
    return m_stores->company().insertMeasurementInstrument(instrument);
}

void DatabaseService::updateMeasurementInstrument(const MeasurementInstrument &instrument)
{
    m_stores->company().updateMeasurementInstrument(instrument);
}

void DatabaseService::deleteMeasurementInstrument(qint64 id)
{
    m_stores->company().deleteMeasurementInstrument(id);
}

// ---- Defects, their numbering and the annotations on their photos ----

std::vector<Defect> DatabaseService::getDefects(qint64 inspectionId)
{
    return m_stores->defects().getDefects(inspectionId);
}

// Reads a single defect by its own id, where getDefects takes the id of the inspection.
std::optional<Defect> DatabaseService::getDefect(qint64 id)
{
    return m_stores->defects().getDefect(id);
}

qint64 DatabaseService::insertDefect(const Defect &defect)
{
    return m_stores->defects().insertDefect(defect);
}

void DatabaseService::updateDefect(const Defect &defect)
{
    m_stores->defects().updateDefect(defect);
}

void DatabaseService::deleteDefect(qint64 id)
{
    m_stores->defects().deleteDefect(id);
}

// An empty list is passed on as well, since there is no early return at this level.
void DatabaseService::deleteDefects(const std::vector<qint64> &ids)
{
    m_stores->defects().deleteDefects(ids);
}

// Takes an inspection id although deleteDefect beside it takes a defect id; the types are equal,
// so the name is the one guard against a mix-up.
void DatabaseService::deleteAllDefects(qint64 inspectionId)
{
    m_stores->defects().deleteAllDefects(inspectionId);
}

// Passes ids without an inspection, whereas renumberDefects needs both; ordering and numbering are
// separate operations.
void DatabaseService::updateDefectOrder(const std::vector<qint64> &ids)
{
    m_stores->defects().updateDefectOrder(ids);
}

void DatabaseService::freezeDefectNumbers(qint64 inspectionId)
{
    m_stores->defects().freezeDefectNumbers(inspectionId);
}

// The inspection and the ids are handed on as given; no check here establishes that the defects
// belong to that inspection.
void DatabaseService::renumberDefects(qint64 inspectionId, const std::vector<qint64> &ids)
{
    m_stores->defects().renumberDefects(inspectionId, ids);
}

// A photo is identified by its defect and a number, not by a file path, so the number has no
// meaning without the defect.
std::vector<DefectAnnotation> DatabaseService::getAnnotations(qint64 defectId, qint64 photoNumber)
{
    return m_stores->defects().getAnnotations(defectId, photoNumber);
}

std::vector<DefectAnnotation> DatabaseService::getAllAnnotationsForDefect(qint64 defectId)
{
    return m_stores->defects().getAllAnnotationsForDefect(defectId);
}

// One call for a whole inspection, instead of getAllAnnotationsForDefect per defect. Use value()
// for the lookup, so that a key without annotations gives an empty vector.
QHash<qint64, std::vector<DefectAnnotation>> DatabaseService::getAnnotationsForInspection(qint64 inspectionId)
{
    return m_stores->defects().getAnnotationsForInspection(inspectionId);
}

qint64 DatabaseService::insertAnnotation(const DefectAnnotation &annotation)
{
    return m_stores->defects().insertAnnotation(annotation);
}

void DatabaseService::updateAnnotation(const DefectAnnotation &annotation)
{
    m_stores->defects().updateAnnotation(annotation);
}

// The annotation's own id comes first and the defect second, while the other annotation methods
// with two ids or numbers start with the defect. Swapped arguments still compile.
void DatabaseService::deleteAnnotation(qint64 id, qint64 defectId)
{
    m_stores->defects().deleteAnnotation(id, defectId);
}

// Asking for a number and inserting the annotation are two calls, and nothing is reserved between
// them at this level. Insert before asking for the next number.
qint64 DatabaseService::getNextAnnotationNumber(qint64 defectId)
{
    return m_stores->defects().getNextAnnotationNumber(defectId);
}

void DatabaseService::deleteAnnotationsForPhoto(qint64 defectId, qint64 photoNumber)
{
    m_stores->defects().deleteAnnotationsForPhoto(defectId, photoNumber);
}

// The second argument is the classification of the defect, not a colour.
void DatabaseService::updateAnnotationsColorForDefect(qint64 defectId, const QString &classification)
{
    m_stores->defects().updateAnnotationsColorForDefect(defectId, classification);
}

// ---- Repair records of defects and of emergency-lighting units ----

std::optional<Herstel> DatabaseService::getHerstel(qint64 ownerId, HerstelBron bron)
{
    // The meaning of the owner id depends on bron: with gebrek, id 5 is a defect, and with the
    // other source it is an emergency-lighting unit. Leaving bron out selects gebrek, so calls for
    // lighting units must pass it.
    return m_stores->herstel().getHerstel(ownerId, bron);
}

QHash<qint64, Herstel> DatabaseService::getHerstelForInspection(qint64 inspectionId)
{
    // Takes no bron, unlike the reads and writes of a single record.
    return m_stores->herstel().getHerstelForInspection(inspectionId);
}

// The source travels beside the record, so pass the same bron that the owner id belongs to.
qint64 DatabaseService::insertHerstel(const Herstel &herstel, HerstelBron bron)
{
    return m_stores->herstel().insertHerstel(herstel, bron);
}

// The return type has no empty case, but the call may write; use getHerstel for a plain lookup.
Herstel DatabaseService::getOrCreateHerstel(qint64 ownerId, HerstelBron bron)
{
    return m_stores->herstel().getOrCreateHerstel(ownerId, bron);
}

// Pass the bron with which the record was read, because the default silently means gebrek.
void DatabaseService::updateHerstel(const Herstel &herstel, HerstelBron bron)
{
    m_stores->herstel().updateHerstel(herstel, bron);
}

// Works by defect id and has no bron parameter, so an emergency-lighting id must not be passed.
QString DatabaseService::ensureHerstelToken(qint64 defectId)
{
    return m_stores->herstel().ensureHerstelToken(defectId);
}

// A std::map iterates by ascending defect id, not in the order of the list, and holds a key once.
// For {9, 4, 9} there can be entries for 4 and 9 at most, in that order.
std::map<qint64, QString> DatabaseService::ensureHerstelTokens(const std::vector<qint64> &defectIds)
{
    return m_stores->herstel().ensureHerstelTokens(defectIds);
}

// ---- The findings library, the checklists of an inspection and the standard checklists ----

std::vector<RapportConstatering> DatabaseService::getRapportConstateringen()
{
    // The findings library is read without an inspection id, so an edit to an entry is not tied to
    // one inspection.
    return m_stores->findingsChecklists().getRapportConstateringen();
}

// Differs from insertRapportConstatering in its result: a bool instead of an id, so a caller that
// needs the id has to read the library again.
bool DatabaseService::upsertRapportConstatering(const RapportConstatering &constatering)
{
    return m_stores->findingsChecklists().upsertRapportConstatering(constatering);
}

qint64 DatabaseService::insertRapportConstatering(const RapportConstatering &constatering)
{
    return m_stores->findingsChecklists().insertRapportConstatering(constatering);
}

void DatabaseService::updateRapportConstatering(const RapportConstatering &constatering)
{
    m_stores->findingsChecklists().updateRapportConstatering(constatering);
}

void DatabaseService::deleteRapportConstatering(qint64 id)
{
    m_stores->findingsChecklists().deleteRapportConstatering(id);
}

// Takes no argument that could narrow it, unlike the checklist methods that follow, which start
// from an inspection.
void DatabaseService::deleteAllRapportConstateringen()
{
    m_stores->findingsChecklists().deleteAllRapportConstateringen();
}

std::vector<Checklist> DatabaseService::getChecklists(qint64 inspectionId)
{
    return m_stores->findingsChecklists().getChecklists(inspectionId);
}

qint64 DatabaseService::insertChecklist(const Checklist &checklist)
{
    return m_stores->findingsChecklists().insertChecklist(checklist);
}

void DatabaseService::updateChecklist(const Checklist &checklist)
{
    m_stores->findingsChecklists().updateChecklist(checklist);
}

// These are ids of an inspection's checklists. The standard checklists have
// updateChecklistTemplateOrder, and the same number can stand for a row in either group.
void DatabaseService::updateChecklistOrder(const std::vector<qint64> &ids)
{
    m_stores->findingsChecklists().updateChecklistOrder(ids);
}

void DatabaseService::deleteChecklist(qint64 id)
{
    m_stores->findingsChecklists().deleteChecklist(id);
}

std::vector<ChecklistTemplate> DatabaseService::getChecklistTemplates()
{
    // Standard checklists are read without an inspection, in contrast to getChecklists.
    return m_stores->findingsChecklists().getChecklistTemplates();
}

// Gives a bool and no id, just as upsertRapportConstatering does.
bool DatabaseService::upsertChecklistTemplate(const ChecklistTemplate &checklistTemplate)
{
    return m_stores->findingsChecklists().upsertChecklistTemplate(checklistTemplate);
}

qint64 DatabaseService::insertChecklistTemplate(const ChecklistTemplate &checklistTemplate)
{
    return m_stores->findingsChecklists().insertChecklistTemplate(checklistTemplate);
}

void DatabaseService::updateChecklistTemplate(const ChecklistTemplate &checklistTemplate)
{
    m_stores->findingsChecklists().updateChecklistTemplate(checklistTemplate);
}

// Expects template ids in the wanted order; ids from getChecklists do not belong here although the
// type is the same.
void DatabaseService::updateChecklistTemplateOrder(const std::vector<qint64> &ids)
{
    m_stores->findingsChecklists().updateChecklistTemplateOrder(ids);
}

void DatabaseService::deleteChecklistTemplate(qint64 id)
{
    m_stores->findingsChecklists().deleteChecklistTemplate(id);
}

// ---- Drawings and their pins, attachments, the digital sketch and thermograms ----

std::vector<Tekening> DatabaseService::getTekeningen(qint64 inspectionId)
{
    return m_stores->drawings().getTekeningen(inspectionId);
}

qint64 DatabaseService::insertTekening(const Tekening &tekening)
{
    return m_stores->drawings().insertTekening(tekening);
}

void DatabaseService::updateTekening(const Tekening &tekening)
{
    m_stores->drawings().updateTekening(tekening);
}

// Runs a different store method from deleteTekeningWithPins. The caller makes the choice, and this
// level does not turn one into the other.
void DatabaseService::deleteTekening(qint64 id)
{
    m_stores->drawings().deleteTekening(id);
}

void DatabaseService::deleteTekeningWithPins(qint64 id)
{
    m_stores->drawings().deleteTekeningWithPins(id);
}

// Pins are read per drawing, so a caller that needs them for an inspection first gets its drawings
// and then loops over them.
std::vector<TekeningPin> DatabaseService::getTekeningPins(qint64 tekeningId)
{
    return m_stores->drawings().getTekeningPins(tekeningId);
}

qint64 DatabaseService::insertTekeningPin(const TekeningPin &pin)
{
    return m_stores->drawings().insertTekeningPin(pin);
}

void DatabaseService::updateTekeningPin(const TekeningPin &pin)
{
    m_stores->drawings().updateTekeningPin(pin);
}

void DatabaseService::deleteTekeningPin(qint64 id)
{
    m_stores->drawings().deleteTekeningPin(id);
}

std::vector<Bijlage> DatabaseService::getBijlagen(qint64 inspectionId)
{
    return m_stores->drawings().getBijlagen(inspectionId);
}

qint64 DatabaseService::insertBijlage(const Bijlage &bijlage)
{
    return m_stores->drawings().insertBijlage(bijlage);
}

void DatabaseService::updateBijlage(const Bijlage &bijlage)
{
    m_stores->drawings().updateBijlage(bijlage);
}

void DatabaseService::deleteBijlage(qint64 id)
{
    m_stores->drawings().deleteBijlage(id);
}

// Returned outright, neither as a list nor as an optional: callers deal with one sketch per
// inspection.
DigitaleSchets DatabaseService::getDigitaleSchets(qint64 inspectionId)
{
    return m_stores->drawings().getDigitaleSchets(inspectionId);
}

// Returns no id and has no insert beside it, so a first save and a later one are the same call.
void DatabaseService::saveDigitaleSchets(const DigitaleSchets &schets)
{
    m_stores->drawings().saveDigitaleSchets(schets);
}

std::vector<Thermogram> DatabaseService::getThermogrammen(qint64 inspectionId)
{
    return m_stores->drawings().getThermogrammen(inspectionId);
}

// Single lookup by the thermogram's own id; drawings and attachments have no such method here and
// are read as lists.
std::optional<Thermogram> DatabaseService::getThermogram(qint64 id)
{
    return m_stores->drawings().getThermogram(id);
}

qint64 DatabaseService::insertThermogram(const Thermogram &thermogram)
{
    return m_stores->drawings().insertThermogram(thermogram);
}

void DatabaseService::updateThermogram(const Thermogram &thermogram)
{
    m_stores->drawings().updateThermogram(thermogram);
}

// As with the other order methods, the position in the list is the sole information passed, so
// give the ids in the final order.
void DatabaseService::updateThermogramOrder(const std::vector<qint64> &ids)
{
    m_stores->drawings().updateThermogramOrder(ids);
}

void DatabaseService::deleteThermogram(qint64 id)
{
    m_stores->drawings().deleteThermogram(id);
}

// ---- Emergency-lighting units ----

std::vector<NoodverlichtingInstallation> DatabaseService::getNoodverlichtingInstallations(qint64 inspectionId)
{
    return m_stores->noodverlichting().getNoodverlichtingInstallations(inspectionId);
}

std::optional<NoodverlichtingInstallation> DatabaseService::getNoodverlichtingInstallation(qint64 id)
{
    return m_stores->noodverlichting().getNoodverlichtingInstallation(id);
}

// The id for the new unit is also the owner id for its repair record, to be used with the matching
// bron.
qint64 DatabaseService::insertNoodverlichtingInstallation(const NoodverlichtingInstallation &unit)
{
    return m_stores->noodverlichting().insertNoodverlichtingInstallation(unit);
}

void DatabaseService::updateNoodverlichtingInstallation(const NoodverlichtingInstallation &unit)
{
    m_stores->noodverlichting().updateNoodverlichtingInstallation(unit);
}

void DatabaseService::updateNoodverlichtingInstallationOrder(const std::vector<qint64> &ids)
{
    m_stores->noodverlichting().updateNoodverlichtingInstallationOrder(ids);
}

void DatabaseService::deleteNoodverlichtingInstallation(qint64 id)
{
    m_stores->noodverlichting().deleteNoodverlichtingInstallation(id);
}

// Takes an inspection id, where deleteNoodverlichtingInstallation takes the id of one unit.
void DatabaseService::deleteAllNoodverlichtingInstallations(qint64 inspectionId)
{
    m_stores->noodverlichting().deleteAllNoodverlichtingInstallations(inspectionId);
}

// Returns ids and not records, so match them against getNoodverlichtingInstallations when the
// units themselves are needed.
std::vector<qint64> DatabaseService::getHersteldeNoodverlichtingIds(qint64 inspectionId)
{
    return m_stores->noodverlichting().getHersteldeNoodverlichtingIds(inspectionId);
}

// ---- Solar installations with their inverters, string measurements and bonding rows ----

std::vector<SolarInstallation> DatabaseService::getSolarInstallations(qint64 inspectionId)
{
    return m_stores->solar().getSolarInstallations(inspectionId);
}

std::optional<SolarInstallation> DatabaseService::getSolarInstallation(qint64 id)
{
    // Empty when no row has this id; the inverters are not part of the lookup and have their own
    // reads.
    return m_stores->solar().getSolarInstallation(id);
}

// Also stamps the inspection named in the object, so inspectionId() must be right before the call.
qint64 DatabaseService::insertSolarInstallation(const SolarInstallation &installation)
{
    return m_stores->solar().insertSolarInstallation(installation);
}

// Stamps the inspection that the object names; the writes of inverters, strings and bonding rows
// leave the stamp alone.
void DatabaseService::updateSolarInstallation(const SolarInstallation &installation)
{
    m_stores->solar().updateSolarInstallation(installation);
}

// Removes one row and leaves the children, so delete inverters, their strings and the bonding rows
// first if they should go too.
void DatabaseService::deleteSolarInstallation(qint64 id)
{
    m_stores->solar().deleteSolarInstallation(id);
}

// Several deletes without a surrounding transaction: after an exception part of the tree may be
// gone, and the call can be repeated to remove the rest.
void DatabaseService::deleteAllSolarInstallations(qint64 inspectionId)
{
    m_stores->solar().deleteAllSolarInstallations(inspectionId);
}

std::vector<SolarInverter> DatabaseService::getSolarInverters(qint64 solarInstallationId)
{
    return m_stores->solar().getSolarInverters(solarInstallationId);
}

std::optional<SolarInverter> DatabaseService::getSolarInverter(qint64 id)
{
    return m_stores->solar().getSolarInverter(id);
}

// On a missing column the schema guard runs again and the insert is tried a second time; the id
// comes from the run that succeeded.
qint64 DatabaseService::insertSolarInverter(const SolarInverter &inverter)
{
    return m_stores->solar().insertSolarInverter(inverter);
}

// Has the same single retry as the insert. The inspection is not stamped, so callers that depend
// on the stamp need another write for it.
void DatabaseService::updateSolarInverter(const SolarInverter &inverter)
{
    m_stores->solar().updateSolarInverter(inverter);
}

// The inverter's string measurements stay in their table.
void DatabaseService::deleteSolarInverter(qint64 id)
{
    m_stores->solar().deleteSolarInverter(id);
}

std::vector<SolarStringMeasurement> DatabaseService::getSolarStringMeasurements(qint64 solarInverterId)
{
    // Needs an inverter id; an installation id compiles too but would read the strings of an
    // unrelated inverter or none.
    return m_stores->solar().getSolarStringMeasurements(solarInverterId);
}

qint64 DatabaseService::insertSolarStringMeasurement(const SolarStringMeasurement &measurement)
{
    return m_stores->solar().insertSolarStringMeasurement(measurement);
}

// No retry on a missing column here, in contrast to updateSolarInverter.
void DatabaseService::updateSolarStringMeasurement(const SolarStringMeasurement &measurement)
{
    m_stores->solar().updateSolarStringMeasurement(measurement);
}

void DatabaseService::deleteSolarStringMeasurement(qint64 id)
{
    m_stores->solar().deleteSolarStringMeasurement(id);
}

std::vector<SolarVereffening> DatabaseService::getSolarVereffeningsrijen(qint64 solarInstallationId)
{
    // Rows arrive by ascending volgnummer, so a caller can show them without sorting.
    return m_stores->solar().getSolarVereffeningsrijen(solarInstallationId);
}

// The parent is the installation, not an inverter, and its link comes from the object's own map.
qint64 DatabaseService::insertSolarVereffening(const SolarVereffening &rij)
{
    return m_stores->solar().insertSolarVereffening(rij);
}

void DatabaseService::updateSolarVereffening(const SolarVereffening &rij)
{
    m_stores->solar().updateSolarVereffening(rij);
}

void DatabaseService::deleteSolarVereffening(qint64 id)
{
    m_stores->solar().deleteSolarVereffening(id);
}

// Pass a closure that does the whole write and can be run twice. The helper neither looks at what
// it writes nor undoes effects of a failed first run outside the database.
void DatabaseService::_withSolarInverterColumns(const std::function<void()> &action)
{
    m_stores->solar()._withSolarInverterColumns(action);
}

// ---- Fire-alarm installations ----

std::vector<BrandmeldInstallatie> DatabaseService::getBrandmeldInstallaties(qint64 inspectionId)
{
    return m_stores->brandmeld().getBrandmeldInstallaties(inspectionId);
}

// Check for an empty result before use; the texts that go with these installations are read
// separately with getBrandmeldTeksten.
std::optional<BrandmeldInstallatie> DatabaseService::getBrandmeldInstallatie(qint64 id)
{
    return m_stores->brandmeld().getBrandmeldInstallatie(id);
}

// The returned id is what later reads and deletes need, since the const argument is not changed.
qint64 DatabaseService::insertBrandmeldInstallatie(const BrandmeldInstallatie &installatie)
{
    return m_stores->brandmeld().insertBrandmeldInstallatie(installatie);
}

void DatabaseService::updateBrandmeldInstallatie(const BrandmeldInstallatie &installatie)
{
    m_stores->brandmeld().updateBrandmeldInstallatie(installatie);
}

void DatabaseService::deleteBrandmeldInstallatie(qint64 id)
{
    m_stores->brandmeld().deleteBrandmeldInstallatie(id);
}

// ---- Duplicating an inspection and copying sections between inspections, with their files ----

qint64 DatabaseService::duplicateInspection(qint64 sourceInspectionId, const QString &titleSuffix)
{
    return m_stores->duplication().duplicateInspection(sourceInspectionId, titleSuffix);
}

// The source comes first and the target second, as in the other three copy methods. Both are
// qint64, so swapping them compiles and copies in the opposite direction.
void DatabaseService::copySwitchboardsToInspection(qint64 sourceInspectionId, qint64 targetInspectionId,
                                                   const CopyDecisions &decisions,
                                                   const ReplaceTargets &replaceTargets)
{
    m_stores->duplication().copySwitchboardsToInspection(sourceInspectionId, targetInspectionId, decisions,
                                                         replaceTargets);
}

// Copies one section; a caller that wants several makes several calls, and this level opens no
// transaction around them, so an earlier section can be in place when a later one fails.
void DatabaseService::copySolarInstallationsToInspection(qint64 sourceInspectionId, qint64 targetInspectionId,
                                                         const CopyDecisions &decisions,
                                                         const ReplaceTargets &replaceTargets)
{
    m_stores->duplication().copySolarInstallationsToInspection(sourceInspectionId, targetInspectionId,
                                                               decisions, replaceTargets);
}

// The decisions and replace targets are const references handed on as given, so the caller's own
// objects are not altered here.
void DatabaseService::copyDefectsToInspection(qint64 sourceInspectionId, qint64 targetInspectionId,
                                              const CopyDecisions &decisions,
                                              const ReplaceTargets &replaceTargets)
{
    m_stores->duplication().copyDefectsToInspection(sourceInspectionId, targetInspectionId, decisions,
                                                    replaceTargets);
}

// Repair records have their own store and their own methods; this call itself goes to the
// duplication store alone.
void DatabaseService::copyNoodverlichtingToInspection(qint64 sourceInspectionId, qint64 targetInspectionId,
                                                      const CopyDecisions &decisions,
                                                      const ReplaceTargets &replaceTargets)
{
    m_stores->duplication().copyNoodverlichtingToInspection(sourceInspectionId, targetInspectionId, decisions,
                                                            replaceTargets);
}

// The path may be absent, so a caller can pass an optional photo field without unpacking it first.
void DatabaseService::_deletePhotoFileIfExists(const std::optional<QString> &path)
{
    m_stores->duplication()._deletePhotoFileIfExists(path);
}

// Asks through the duplication store of this service; use _isFileReferencedIn when the question
// must be put to a particular database.
bool DatabaseService::_isFileReferenced(const QString &path)
{
    return m_stores->duplication()._isFileReferenced(path);
}

bool DatabaseService::_isFileReferencedIn(SqlDatabase &db, const QString &path)
{
    // A static call that does not touch m_stores: the answer comes from the db argument, so it can
    // be a different database from the one this service holds.
    return DuplicationStore::_isFileReferencedIn(db, path);
}
