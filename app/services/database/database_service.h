#pragma once

#include "services/database/duplicate_copy_action.h"
#include "services/photos/file_references.h"
#include "services/database/schema_guards.h"
#include "services/sql/sql_database.h"
#include "utils/memo.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// The records are only named here; a caller includes the model headers of what it uses.
class BmiTeksten;
class CompanyDetails;
class CompanyInspector;
class Defect;
class DefectAnnotation;
class FinalAssessment;
class GeneralData;
class Herstel;
class Inspection;
class InspectionDetail;
class MeasurementGroup;
class MeasurementInstrument;
class MeasurementReading;
class PdfOpmaak;
class PdfTeksten;
class ReportTemplate;
class SteekproefItem;
class Standard;
struct StandardsUpsertCounts;
class Switchboard;
class TitlePage;
template <typename V> class OrderedMap;
enum class HerstelBron;
class RapportConstatering;
class Checklist;
class ChecklistTemplate;
class Tekening;
class TekeningPin;
class Bijlage;
class DigitaleSchets;
class Thermogram;
class NoodverlichtingInstallation;
class SolarInstallation;
class SolarInverter;
class SolarStringMeasurement;
class SolarVereffening;
class BrandmeldInstallatie;
class Stores;

// The one repository of the application. Synchronous and safe to call from any thread:
// there is one handle and every statement is serialised. The database opens lazily at the
// first operation, running every schema guard; a failed open is tried again at the next operation.
// Failures reach the caller as exceptions (DatabaseException and friends).
//
// The service keeps the connection, the schema and the transactions; the records of each group of
// tables are read and written by a store of its own below services/database/ (defects_store.h,
// solar_store.h, ...), to which the methods below hand their work. All DDL and the lazy schema
// guards live in services/database/schema.cpp.
class DatabaseService : public FileReferences
{
public:
    static constexpr int schemaVersion = 36;

    // When the lazy schema guards run: each at the first use of its tables, or all of them at the
    // open, so that no later read writes (a full disk or a read-only folder is then met at the
    // open, where the user can try again, and not by a screen that only reads).
    enum class SchemaGuards { AtFirstUse, AtOpen };

    // The instance of the run, on AppPaths::databasePath(); its guards run at the open.
    static DatabaseService &instance();
    // A service on its own file (tests, tools).
    explicit DatabaseService(QString databasePath, SchemaGuards guards = SchemaGuards::AtFirstUse);
    ~DatabaseService();
    DatabaseService(const DatabaseService &) = delete;
    DatabaseService &operator=(const DatabaseService &) = delete;

    const QString &databasePath() const { return m_path; }

    // The stores that read and write the records of each group of tables.
    Stores &stores() { return *m_stores; }
    // A caller that only reads and writes records may be handed the repository itself.
    operator Stores &() { return *m_stores; }

    // The open database; opens it on first use.
    SqlDatabase &database();

    // Runs the guards of every per-inspection table that a lazy guard owns.
    void ensureInspectionSchemas();

    // Runs body as one transaction: every write made through this service on this thread while
    // body runs is committed together when body returns, or rolled back, all of it, when body
    // throws (the exception is rethrown). Inside a running transaction it is a savepoint. A lazy
    // schema guard that first ran inside a rolled-back transaction runs again at its next use.
    // Other threads wait for the database until it ends.
    void transaction(const std::function<void()> &body);
    // Runs body as one read transaction (SqlDatabase::readTransaction): the reads made through
    // this service while body runs share one lock on the file instead of taking it for every
    // statement, and all see the same state of it. For loading a whole inspection. Other threads
    // wait for the database until body ends, their writes included; an exception of body ends it
    // too and is rethrown. Writes made inside (a lazy schema guard, a read-or-create) count as
    // they would without it. Inside a running transaction or read batch it only runs body.
    void readBatch(const std::function<void()> &body);

    // ---- Pick-list values (standards) ----
    std::vector<Standard> getStandards(const QString &category);
    qint64 insertStandard(const Standard &standard);
    void updateStandard(const Standard &standard);
    void deleteStandard(qint64 id);
    void deleteAllStandards(const QString &category);
    void deleteAllStandardsEverywhere();
    qint64 getStandardsCount();
    bool upsertStandard(const Standard &standard);
    StandardsUpsertCounts upsertStandards(const std::vector<Standard> &standards);

    // ---- Report layout, texts, title-page layout and report templates ----
    // The stored layout settings; none stored, or unreadable, gives the default settings.
    PdfOpmaak getPdfOpmaak();
    void savePdfOpmaak(const PdfOpmaak &opmaak);
    void resetPdfOpmaak();
    // The report texts with the stored overrides.
    PdfTeksten getPdfTeksten();
    // Stores the text as override of the key; a blank text or the default removes the override.
    void savePdfTekst(const QString &sleutel, const QString &tekst);
    void resetPdfTeksten();
    // The fire-alarm report texts with the stored overrides; saving follows the same rule.
    BmiTeksten getBrandmeldTeksten();
    void saveBrandmeldTekst(const QString &sleutel, const QString &tekst);
    void resetBrandmeldTeksten();
    // The saved title-page layout (column name to value, in table order), or none before the first save.
    std::optional<OrderedMap<double>> getTitlePageLayoutDefaults();
    // The company's title-page layout as a layout carrier (texts empty, inspection 0); the built-in
    // layout until one is saved.
    TitlePage getTitlePageLayout();
    // Stores the 32 geometry values of the layout as the one row of the company layout.
    void saveTitlePageLayoutDefaults(const TitlePage &layout);
    std::vector<ReportTemplate> getReportTemplates();
    qint64 insertReportTemplate(const ReportTemplate &reportTemplate);
    void updateReportTemplate(const ReportTemplate &reportTemplate);
    void deleteReportTemplate(qint64 id);
    void deleteAllReportTemplates();
    // Stores the template under its type: true when a row was added, false when the first row of that
    // type was overwritten (keeping its id).
    bool upsertReportTemplateByType(const ReportTemplate &reportTemplate);
    std::pair<int, int> upsertReportTemplatesByType(const std::vector<ReportTemplate> &templates,
                                                    const std::function<void(int done)> &afterEach = {});

    // ---- Inspections, general sections, switchboards, company, defects, repairs ----
    // Inspections (table inspections). Newest first.
    std::vector<Inspection> getInspections();
    std::optional<Inspection> getInspection(qint64 id);
    // A new draft; a fire-alarm inspection ("brandmeld") also gets its one title page.
    qint64 createInspection(const QString &type = QString());
    void updateInspectionStatus(qint64 id, const QString &status);
    // The keys joined by "," in the given order, each once.
    void updateInspectionHiddenModules(qint64 id, const QStringList &moduleKeys);
    // Removes the inspection row, its thermograms and its sketch; nothing else.
    void deleteInspection(qint64 id);

    // General sections: one title page, general data, details and final assessment per inspection.
    std::optional<TitlePage> getTitlePage(qint64 inspectionId);
    // The stored title page, or a new one laid out with the company's title-page layout.
    TitlePage getOrCreateTitlePage(qint64 inspectionId);
    qint64 insertTitlePage(const TitlePage &page);
    void updateTitlePage(const TitlePage &page);
    std::optional<GeneralData> getGeneralData(qint64 inspectionId);
    qint64 insertGeneralData(const GeneralData &data);
    void updateGeneralData(const GeneralData &data);
    std::optional<InspectionDetail> getInspectionDetail(qint64 inspectionId);
    qint64 insertInspectionDetail(const InspectionDetail &detail);
    void updateInspectionDetail(const InspectionDetail &detail);
    std::optional<FinalAssessment> getFinalAssessment(qint64 inspectionId);
    qint64 insertFinalAssessment(const FinalAssessment &assessment);
    void updateFinalAssessment(const FinalAssessment &assessment);
    std::vector<SteekproefItem> getSteekproefItems(qint64 inspectionId);
    qint64 insertSteekproefItem(const SteekproefItem &item);
    void deleteSteekproefItem(qint64 id);

    // Switchboards and measurement groups and readings.
    std::vector<Switchboard> getSwitchboards(qint64 inspectionId);
    std::optional<Switchboard> getSwitchboard(qint64 id);
    qint64 insertSwitchboard(const Switchboard &switchboard);
    void updateSwitchboard(const Switchboard &switchboard);
    // Writes every column but sort_order, so that a reorder in the list meanwhile stays.
    void updateSwitchboardDetails(const Switchboard &switchboard);
    void updateSwitchboardOrder(const std::vector<qint64> &ids);
    // Removes the switchboard with its measurement groups and their readings.
    void deleteSwitchboard(qint64 id);
    void deleteAllSwitchboards(qint64 inspectionId);
    void deleteMeasurementGroupsForSwitchboard(qint64 switchboardId);
    // The groups of the inspection as a whole (no switchboard).
    std::vector<MeasurementGroup> getMeasurementGroups(qint64 inspectionId);
    std::vector<MeasurementGroup> getMeasurementGroupsForSwitchboard(qint64 switchboardId);
    // The groups of every switchboard of the inspection in one query, by switchboard id, each
    // list in the order of getMeasurementGroupsForSwitchboard; a switchboard without groups has
    // no entry.
    QHash<qint64, std::vector<MeasurementGroup>> getSwitchboardMeasurementGroups(qint64 inspectionId);
    qint64 insertMeasurementGroup(const MeasurementGroup &group);
    void updateMeasurementGroup(const MeasurementGroup &group);
    void deleteMeasurementGroup(qint64 id);
    // Removes the inspection's own groups and their readings; switchboard groups stay.
    void deleteMeasurementGroupsForInspection(qint64 inspectionId);
    std::vector<MeasurementReading> getMeasurementReadings(qint64 groupId);
    // The readings of the given groups in one query, by group id, each group's list in the order
    // of getMeasurementReadings; a group without readings has no entry.
    QHash<qint64, std::vector<MeasurementReading>>
    getMeasurementReadingsForGroups(const std::vector<qint64> &groupIds);
    qint64 insertMeasurementReading(const MeasurementReading &reading);
    void updateMeasurementReading(const MeasurementReading &reading);
    void deleteMeasurementReading(qint64 id);

    // Company details (one row), inspectors and measuring instruments.
    std::optional<CompanyDetails> getCompanyDetails();
    // Updates the one row, or inserts it into an empty table.
    void saveCompanyDetails(const CompanyDetails &details);
    std::vector<CompanyInspector> getCompanyInspectors();
    qint64 insertCompanyInspector(const CompanyInspector &inspector);
    void updateCompanyInspector(const CompanyInspector &inspector);
    void deleteCompanyInspector(qint64 id);
    // Unlinked instruments first, then by inspector, each group by id.
    std::vector<MeasurementInstrument> getAllMeasurementInstruments();
    qint64 insertMeasurementInstrument(const MeasurementInstrument &instrument);
    void updateMeasurementInstrument(const MeasurementInstrument &instrument);
    void deleteMeasurementInstrument(qint64 id);

    // Defects, their numbering and the annotations on their photos.
    std::vector<Defect> getDefects(qint64 inspectionId);
    std::optional<Defect> getDefect(qint64 id);
    qint64 insertDefect(const Defect &defect);
    // Saves everything but the frozen number and the has-annotations flag.
    void updateDefect(const Defect &defect);
    void deleteDefect(qint64 id);
    void deleteDefects(const std::vector<qint64> &ids);
    void deleteAllDefects(qint64 inspectionId);
    void updateDefectOrder(const std::vector<qint64> &ids);
    // Numbers every unnumbered non-internal defect after the highest number in use.
    void freezeDefectNumbers(qint64 inspectionId);
    // Takes the shown order as manual order and, when numbering is in use, numbers 1, 2, ...
    void renumberDefects(qint64 inspectionId, const std::vector<qint64> &ids);
    std::vector<DefectAnnotation> getAnnotations(qint64 defectId, qint64 photoNumber);
    std::vector<DefectAnnotation> getAllAnnotationsForDefect(qint64 defectId);
    // The annotations of every defect of the inspection in one query, by defect id, each list in
    // the order of getAllAnnotationsForDefect; a defect without annotations has no entry.
    QHash<qint64, std::vector<DefectAnnotation>> getAnnotationsForInspection(qint64 inspectionId);
    qint64 insertAnnotation(const DefectAnnotation &annotation);
    void updateAnnotation(const DefectAnnotation &annotation);
    // Removes the annotation and numbers the defect's remaining ones 1, 2, ...
    void deleteAnnotation(qint64 id, qint64 defectId);
    qint64 getNextAnnotationNumber(qint64 defectId);
    // Removes the annotations of one photo; the others keep their numbers.
    void deleteAnnotationsForPhoto(qint64 defectId, qint64 photoNumber);
    void updateAnnotationsColorForDefect(qint64 defectId, const QString &classification);

    // Repair records of defects and of emergency-lighting units; bron defaults to
    // HerstelBron::gebrek (the enum's first value).
    std::optional<Herstel> getHerstel(qint64 ownerId, HerstelBron bron = HerstelBron{});
    // The repair records of every defect of the inspection in one query, by defect id: for each
    // the record getHerstel(defectId) gives (HerstelBron::gebrek). A defect without one has no entry.
    QHash<qint64, Herstel> getHerstelForInspection(qint64 inspectionId);
    qint64 insertHerstel(const Herstel &herstel, HerstelBron bron = HerstelBron{});
    // The owner's repair record, inserted (not repaired, empty texts) when there is none; the read
    // and the insert are atomic, so pages that load a record this way never make two.
    Herstel getOrCreateHerstel(qint64 ownerId, HerstelBron bron = HerstelBron{});
    void updateHerstel(const Herstel &herstel, HerstelBron bron = HerstelBron{});
    // The repair token of the defect, creating the repair record and the token where missing.
    QString ensureHerstelToken(qint64 defectId);
    // The same for each of the defects, in one transaction; by defect id.
    std::map<qint64, QString> ensureHerstelTokens(const std::vector<qint64> &defectIds);

    // ---- Findings, checklists, drawings, sketch, thermograms, emergency lighting, solar, fire alarm ----
    // Findings library (company-wide).
    std::vector<RapportConstatering> getRapportConstateringen();
    bool upsertRapportConstatering(const RapportConstatering &constatering);
    qint64 insertRapportConstatering(const RapportConstatering &constatering);
    void updateRapportConstatering(const RapportConstatering &constatering);
    void deleteRapportConstatering(qint64 id);
    void deleteAllRapportConstateringen();
    // Checklists of an inspection.
    std::vector<Checklist> getChecklists(qint64 inspectionId);
    qint64 insertChecklist(const Checklist &checklist);
    void updateChecklist(const Checklist &checklist);
    void updateChecklistOrder(const std::vector<qint64> &ids);
    void deleteChecklist(qint64 id);
    // Standard checklists (company-wide).
    std::vector<ChecklistTemplate> getChecklistTemplates();
    bool upsertChecklistTemplate(const ChecklistTemplate &checklistTemplate);
    qint64 insertChecklistTemplate(const ChecklistTemplate &checklistTemplate);
    void updateChecklistTemplate(const ChecklistTemplate &checklistTemplate);
    void updateChecklistTemplateOrder(const std::vector<qint64> &ids);
    void deleteChecklistTemplate(qint64 id);
    // Drawings and their pins.
    std::vector<Tekening> getTekeningen(qint64 inspectionId);
    qint64 insertTekening(const Tekening &tekening);
    void updateTekening(const Tekening &tekening);
    // Deletes the drawing's row only; its pins stay (see deleteTekeningWithPins).
    void deleteTekening(qint64 id);
    // Deletes the drawing and every pin on it in one transaction.
    void deleteTekeningWithPins(qint64 id);
    std::vector<TekeningPin> getTekeningPins(qint64 tekeningId);
    qint64 insertTekeningPin(const TekeningPin &pin);
    void updateTekeningPin(const TekeningPin &pin);
    void deleteTekeningPin(qint64 id);
    // Attachments.
    std::vector<Bijlage> getBijlagen(qint64 inspectionId);
    qint64 insertBijlage(const Bijlage &bijlage);
    void updateBijlage(const Bijlage &bijlage);
    void deleteBijlage(qint64 id);
    // Digital sketch: one per inspection; an inspection without one reads as an empty sketch.
    DigitaleSchets getDigitaleSchets(qint64 inspectionId);
    void saveDigitaleSchets(const DigitaleSchets &schets);
    // Thermograms.
    std::vector<Thermogram> getThermogrammen(qint64 inspectionId);
    std::optional<Thermogram> getThermogram(qint64 id);
    qint64 insertThermogram(const Thermogram &thermogram);
    void updateThermogram(const Thermogram &thermogram);
    void updateThermogramOrder(const std::vector<qint64> &ids);
    void deleteThermogram(qint64 id);
    // Emergency-lighting units.
    std::vector<NoodverlichtingInstallation> getNoodverlichtingInstallations(qint64 inspectionId);
    std::optional<NoodverlichtingInstallation> getNoodverlichtingInstallation(qint64 id);
    qint64 insertNoodverlichtingInstallation(const NoodverlichtingInstallation &unit);
    void updateNoodverlichtingInstallation(const NoodverlichtingInstallation &unit);
    void updateNoodverlichtingInstallationOrder(const std::vector<qint64> &ids);
    void deleteNoodverlichtingInstallation(qint64 id);
    void deleteAllNoodverlichtingInstallations(qint64 inspectionId);
    // Ids of the inspection's repaired units, each once, in the order of the query.
    std::vector<qint64> getHersteldeNoodverlichtingIds(qint64 inspectionId);
    // Solar installations with their inverters, string measurements and bonding rows.
    std::vector<SolarInstallation> getSolarInstallations(qint64 inspectionId);
    std::optional<SolarInstallation> getSolarInstallation(qint64 id);
    qint64 insertSolarInstallation(const SolarInstallation &installation);
    void updateSolarInstallation(const SolarInstallation &installation);
    void deleteSolarInstallation(qint64 id);
    void deleteAllSolarInstallations(qint64 inspectionId);
    std::vector<SolarInverter> getSolarInverters(qint64 solarInstallationId);
    std::optional<SolarInverter> getSolarInverter(qint64 id);
    qint64 insertSolarInverter(const SolarInverter &inverter);
    void updateSolarInverter(const SolarInverter &inverter);
    void deleteSolarInverter(qint64 id);
    std::vector<SolarStringMeasurement> getSolarStringMeasurements(qint64 solarInverterId);
    qint64 insertSolarStringMeasurement(const SolarStringMeasurement &measurement);
    void updateSolarStringMeasurement(const SolarStringMeasurement &measurement);
    void deleteSolarStringMeasurement(qint64 id);
    std::vector<SolarVereffening> getSolarVereffeningsrijen(qint64 solarInstallationId);
    qint64 insertSolarVereffening(const SolarVereffening &rij);
    void updateSolarVereffening(const SolarVereffening &rij);
    void deleteSolarVereffening(qint64 id);
    // Runs an inverter write after the inverter guard; when the write fails on a missing column
    // the guard runs again once and the write is retried once.
    void _withSolarInverterColumns(const std::function<void()> &action);
    // Fire-alarm installations.
    std::vector<BrandmeldInstallatie> getBrandmeldInstallaties(qint64 inspectionId);
    std::optional<BrandmeldInstallatie> getBrandmeldInstallatie(qint64 id);
    qint64 insertBrandmeldInstallatie(const BrandmeldInstallatie &installatie);
    void updateBrandmeldInstallatie(const BrandmeldInstallatie &installatie);
    void deleteBrandmeldInstallatie(qint64 id);

    // ---- Duplication and copying sections ----
    // A new draft inspection with a copy of every per-inspection row of the source and its own
    // copies of their files, made in one transaction; answers the new id. The suffix is added to
    // the title of the copy's title page when not empty.
    qint64 duplicateInspection(qint64 sourceInspectionId, const QString &titleSuffix);
    // The copy-sections wizard's choice per source record id, and per source record id the id of
    // the target record that it duplicates. A record without a choice is copied unmarked.
    using CopyDecisions = QHash<qint64, DuplicateCopyAction>;
    using ReplaceTargets = QHash<qint64, qint64>;
    // Copy records, their photos and (per kind) their child rows into the target inspection.
    // "replace" removes the target record only after its copy stands, and its files only when no
    // per-inspection row uses them any more. No transaction: what was copied before a failure stays.
    void copySwitchboardsToInspection(qint64 sourceInspectionId, qint64 targetInspectionId,
                                      const CopyDecisions &decisions, const ReplaceTargets &replaceTargets);
    void copySolarInstallationsToInspection(qint64 sourceInspectionId, qint64 targetInspectionId,
                                            const CopyDecisions &decisions,
                                            const ReplaceTargets &replaceTargets);
    void copyDefectsToInspection(qint64 sourceInspectionId, qint64 targetInspectionId,
                                 const CopyDecisions &decisions, const ReplaceTargets &replaceTargets);
    void copyNoodverlichtingToInspection(qint64 sourceInspectionId, qint64 targetInspectionId,
                                         const CopyDecisions &decisions,
                                         const ReplaceTargets &replaceTargets);
    // Deletes the file when it exists and no row of any per-inspection table names it.
    void _deletePhotoFileIfExists(const std::optional<QString> &path);
    bool _isFileReferenced(const QString &path);
    static bool _isFileReferencedIn(SqlDatabase &db, const QString &path);
    // Whether a row of any per-inspection table names the file (what the photo service asks
    // before it deletes one).
    bool isFileReferenced(const QString &path) override;

    // ---- Lazy schema guards (public so that generic walkers and tests can run them) ----
    // Runs the guard's body (SchemaGuardTable) until it has once succeeded; a failure is tried
    // again at the next use.
    void ensureSchema(SchemaGuard guard);
    // Forgets that the guard ran, so that its next use looks at its tables again.
    void forgetSchema(SchemaGuard guard);

private:
    // The upgrade steps create and seed the building-condition tables.
    friend struct SchemaUpgrade;

    void _initDatabase();
    // Runs every lazy schema guard on the handle that the open has just made (every guard is
    // also run here, so that a later read finds them done and never writes).
    void _runSchemaGuardsOfTheOpen();
    // Runs the transaction or read batch; a lazy guard that first ran inside it and may have been
    // rolled back with it is forgotten when it fails.
    void _forgettingGuardsOnFailure(const std::function<void()> &run);
    // Runs a lazy guard until it has once succeeded; a first run holds the database
    // handle before the guard's own lock (SqlDatabase::hold).
    void _runGuard(Memo &guard, const std::function<void()> &step);


    class Handle;

    QString m_path;
    SchemaGuards m_guards;
    Memo m_openMemo;
    std::unique_ptr<SqlDatabase> m_db;
    // The thread that runs the schema guards of the open, while it runs them.
    std::atomic<std::thread::id> m_openingThread;
    // Per guard, in the order of SchemaGuard.
    std::array<Memo, schemaGuardCount> m_guardMemos;
    std::unique_ptr<Handle> m_handle;
    std::unique_ptr<Stores> m_stores;
};
