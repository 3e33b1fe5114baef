#pragma once

#include "data/bmi_teksten.h"
#include "data/pdf_teksten.h"
#include "models/pdf_opmaak.h"
#include "models/report_template.h"
#include "models/title_page.h"
#include "models/standard.h"
#include "services/sql/sql_database.h"
#include "utils/memo.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// The one repository of the application. Synchronous and safe to call from any thread:
// there is one handle and every statement is serialised. The database opens lazily at the
// first operation; a failed open stays failed for the rest of the run with the same error.
// Failures reach the caller as exceptions (DatabaseException and friends).
//
// The implementation is split by area below services/database/; all DDL and the lazy
// schema guards live in services/database/schema.cpp.
class DatabaseService
{
public:
    static constexpr int schemaVersion = 36;

    // The instance of the run, on AppPaths::databasePath().
    static DatabaseService &instance();
    // A service on its own file (tests, tools).
    explicit DatabaseService(QString databasePath);
    ~DatabaseService();
    DatabaseService(const DatabaseService &) = delete;
    DatabaseService &operator=(const DatabaseService &) = delete;

    const QString &databasePath() const { return m_path; }

    // The open database; opens it on first use.
    SqlDatabase &database();

    // Runs the guards of every per-inspection table that a lazy guard owns.
    void ensureInspectionSchemas();

    // ---- Pick-list values (standards) ----
    std::vector<Standard> getStandards(const QString &category);
    qint64 insertStandard(const Standard &standard);
    void updateStandard(const Standard &standard);
    void deleteStandard(qint64 id);
    void deleteAllStandards(const QString &category);
    void deleteAllStandardsEverywhere();
    qint64 getStandardsCount();
    bool upsertStandard(const Standard &standard);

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

    // ---- Lazy schema guards (public so that generic walkers and tests can run them) ----
    void _ensureAnnotationSchema();
    void _ensureCompanySchema();
    void _ensureGeneralDataSchema();
    void _ensureCompanyInspectorsSchema();
    void _ensureMeasurementInstrumentsSchema();
    void _ensureReportTemplatesSchema();
    void _ensureInspectionDetailMethodeSchema();
    void _ensureFinalAssessmentSchema();
    void _ensureRapportConstateringenSchema();
    void _ensureSolarInstallationSchema();
    void _ensureSolarInverterSchema();
    void _ensureSolarStringMeasurementSchema();
    void _ensureSolarVereffeningSchema();
    void _ensureNoodverlichtingSchema();

private:
    void _initDatabase();
    void _updateInspectionTimestamp(qint64 inspectionId);

    // Schema module (services/database/schema.cpp).
    static void _onCreate(SqlDatabase &db, int version);
    static void _onUpgrade(SqlDatabase &db, int oldVersion, int newVersion);
    static void _onOpen(SqlDatabase &db);
    static void _insertDefaultStandards(SqlDatabase &db);
    static void _createNen2767Tables(SqlDatabase &db);
    static void _insertNen2767SeedData(SqlDatabase &db);
    static void _insertDefaultReportTemplates(SqlDatabase &db);
    void _doEnsureAnnotationSchema();
    void _doEnsureCompanySchema();
    void _doEnsureGeneralDataSchema();
    void _doEnsureCompanyInspectorsSchema();
    void _doEnsureMeasurementInstrumentsSchema();
    void _doEnsureReportTemplatesSchema();
    void _doEnsureInspectionDetailMethodeSchema();
    void _doEnsureFinalAssessmentSchema();
    void _doEnsureRapportConstateringenSchema();
    void _doEnsureSolarInstallationSchema();
    void _doEnsureSolarInverterSchema();
    void _doEnsureSolarStringMeasurementSchema();
    void _doEnsureSolarVereffeningSchema();
    void _doEnsureNoodverlichtingSchema();

    QString m_path;
    Memo m_openMemo;
    std::unique_ptr<SqlDatabase> m_db;
    Memo m_annotationGuard, m_companyGuard, m_generalDataGuard, m_companyInspectorsGuard,
        m_measurementInstrumentsGuard, m_reportTemplatesGuard, m_inspectionDetailMethodeGuard,
        m_finalAssessmentGuard, m_rapportConstateringenGuard, m_solarInstallationGuard, m_solarInverterGuard,
        m_solarStringMeasurementGuard, m_solarVereffeningGuard, m_noodverlichtingGuard;
};
