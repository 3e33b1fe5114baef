// The lazy schema guards: each brings its group of tables to their current form at the first
// use in a run (DatabaseService runs every body once, see the _ensure… wrappers).
#include "services/database/schema_tables.h"
#include "services/database_service.h"

#include <QRegularExpression>
#include <QStringList>

using namespace schema;

void DatabaseService::_doEnsureAnnotationSchema()
{
    SqlDatabase &db = database();
    createTableIfMissing(db, defectAnnotations);
    addMissingColumns(db, "defects", columnsOf(db, "defects"),
                      {{"has_annotations", "INTEGER NOT NULL DEFAULT 0"}});
    addMissingColumns(db, "defect_annotations", columnsOf(db, "defect_annotations"),
                      {{"shape", "TEXT NOT NULL DEFAULT 'rect'"}});
}

void DatabaseService::_doEnsureCompanySchema()
{
    SqlDatabase &db = database();
    createTableIfMissing(db, companyDetails);
    addMissingColumns(db, "company_details", columnsOf(db, "company_details"),
                      {{"logo_titelpagina_path", "TEXT"},
                       {"postal_code", "TEXT DEFAULT ''"},
                       {"city", "TEXT DEFAULT ''"},
                       {"logo_zadur_path", "TEXT"},
                       {"herstel_firebase_project_id", "TEXT DEFAULT ''"},
                       {"herstel_firebase_storage_bucket", "TEXT DEFAULT ''"},
                       {"herstel_web_domain", "TEXT DEFAULT ''"},
                       {"final_responsible", "TEXT DEFAULT ''"}});
    // Every use of the company details also brings the inspectors' table to its final form.
    _ensureCompanyInspectorsSchema();
}

void DatabaseService::_doEnsureGeneralDataSchema()
{
    SqlDatabase &db = database();
    addMissingColumns(db, "general_data", columnsOf(db, "general_data"),
                      {{"client_postal_code", "TEXT DEFAULT ''"},
                       {"client_city", "TEXT DEFAULT ''"},
                       {"inspection_address_postal_code", "TEXT DEFAULT ''"},
                       {"inspection_address_city", "TEXT DEFAULT ''"},
                       {"inspector_postal_code", "TEXT DEFAULT ''"},
                       {"inspector_city", "TEXT DEFAULT ''"}});
}

namespace {

// The names of the company's older free list of inspectors: split at every run of commas,
// line feeds and semicolons, trimmed, without empty pieces and without repeats (first wins).
QStringList legacyInspectorNames(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,\\n;]+"));
    QStringList names;
    for (const QString &piece : text.split(separators)) {
        const QString name = piece.trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

// Moves the company's older inspectors text into rows of company_inspectors; the text itself
// stays as it is.
void moveLegacyInspectors(SqlDatabase &db)
{
    if (!db.tableExists(QStringLiteral("company_details")))
        return;
    QueryOptions firstRow;
    firstRow.limit = 1;
    const auto rows = db.query(QStringLiteral("company_details"), firstRow);
    if (rows.empty())
        return;
    const SqlValue &text = rows.front().value(QStringLiteral("inspectors"));
    if (!text.isText() || text.asText().trimmed().isEmpty())
        return;
    for (const QString &name : legacyInspectorNames(text.asText()))
        db.insert(QStringLiteral("company_inspectors"),
                  {{QStringLiteral("name"), name}, {QStringLiteral("handtekening"), QString()}});
}

} // namespace

// The older inspectors text is moved into rows only when this guard creates the table, so
// inspectors that the user deletes later do not come back at the next start. Creating the
// table and moving the names is one transaction: either both happen or neither.
void DatabaseService::_doEnsureCompanyInspectorsSchema()
{
    database().transaction([](SqlDatabase &db) {
        const bool existed = db.tableExists(QStringLiteral("company_inspectors"));
        createTableIfMissing(db, companyInspectors);
        addMissingColumns(db, "company_inspectors", columnsOf(db, "company_inspectors"),
                          {{"functie", "TEXT DEFAULT ''"}, {"handtekening", "TEXT DEFAULT ''"}});
        if (!existed)
            moveLegacyInspectors(db);
    });
}

void DatabaseService::_doEnsureMeasurementInstrumentsSchema()
{
    SqlDatabase &db = database();
    createTableIfMissing(db, measurementInstruments);
    addMissingColumns(db, "general_data", columnsOf(db, "general_data"),
                      {{"measurement_instruments", "TEXT DEFAULT ''"}});
}

void DatabaseService::_doEnsureReportTemplatesSchema()
{
    SqlDatabase &db = database();
    createTableIfMissing(db, reportTemplates);
    addMissingColumns(db, "report_templates", columnsOf(db, "report_templates"),
                      {{"inspectie_uitgevoerd_volgens", "TEXT DEFAULT ''"},
                       {"elektrisch_materieel_getoetst", "TEXT DEFAULT ''"},
                       {"inleiding_toelichting", "TEXT DEFAULT ''"},
                       {"volgend_inspectie", "TEXT DEFAULT ''"},
                       {"eindbeoordeling_oke", "TEXT DEFAULT ''"},
                       {"melding_gevaarlijke_situatie", "TEXT DEFAULT ''"},
                       {"herstel_verklaring", "TEXT DEFAULT ''"},
                       {"hidden_modules", "TEXT DEFAULT ''"}});
    if (db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM report_templates")) == 0)
        _seedReportTemplates(db);
}

void DatabaseService::_doEnsureInspectionDetailMethodeSchema()
{
    SqlDatabase &db = database();
    addMissingColumns(db, "inspection_details", columnsOf(db, "inspection_details"),
                      {{"performed_according_to", "TEXT DEFAULT ''"},
                       {"tested_against", "TEXT DEFAULT ''"},
                       {"type_rapport", "TEXT DEFAULT ''"},
                       {"inleiding", "TEXT DEFAULT ''"},
                       {"methode_visuele_inspectie", "TEXT DEFAULT ''"},
                       {"methode_metingen", "TEXT DEFAULT ''"},
                       {"methode_aanvullend_onderzoek", "TEXT DEFAULT ''"},
                       {"methode_criteria", "TEXT DEFAULT ''"},
                       {"inleiding_toelichting", "TEXT DEFAULT ''"},
                       {"herstel_verklaring", "TEXT DEFAULT ''"},
                       {"aardingsstelsel", "TEXT DEFAULT ''"},
                       {"netaansluiting", "TEXT DEFAULT ''"},
                       {"hoofdaansluiting", "TEXT DEFAULT ''"},
                       {"gebouwfunctie", "TEXT DEFAULT ''"},
                       {"bijzondere_installatie", "TEXT DEFAULT ''"},
                       {"bouwjaar", "TEXT DEFAULT ''"},
                       {"oppervlakte", "TEXT DEFAULT ''"},
                       {"gebouwhoogte", "TEXT DEFAULT ''"}});
}

void DatabaseService::_doEnsureFinalAssessmentSchema()
{
    createTableIfMissing(database(), finalAssessment);
    createMissingParentIndexes(database(), finalAssessment.name);
}

void DatabaseService::_doEnsureRapportConstateringenSchema()
{
    createTableIfMissing(database(), rapportConstateringen);
}

void DatabaseService::_doEnsureSolarInstallationSchema()
{
    SqlDatabase &db = database();
    addMissingColumns(db, "solar_installations", columnsOf(db, "solar_installations"),
                      {{"location_a", "TEXT NOT NULL DEFAULT ''"},
                       {"location_b", "TEXT NOT NULL DEFAULT ''"},
                       {"building_type", "TEXT"},
                       {"roof_type", "TEXT"},
                       {"orientation", "TEXT"},
                       {"tilt_angle", "TEXT"},
                       {"frame", "TEXT"},
                       {"cloud_cover", "TEXT"},
                       {"temperature", "TEXT"},
                       {"layout_plan", "TEXT"},
                       {"ballast_plan", "TEXT"},
                       {"cable_plan", "TEXT"},
                       {"construction_declaration", "TEXT"},
                       {"installation_data", "TEXT"},
                       {"is_gemarkeerd", "INTEGER NOT NULL DEFAULT 0"}});
}

void DatabaseService::_doEnsureSolarInverterSchema()
{
    SqlDatabase &db = database();
    createTableIfMissing(db, solarInverters);
    addMissingColumns(db, "solar_inverters", columnsOf(db, "solar_inverters"),
                      {{"location_a", "TEXT NOT NULL DEFAULT ''"},
                       {"location_b", "TEXT NOT NULL DEFAULT ''"},
                       {"inverter_name", "TEXT NOT NULL DEFAULT ''"},
                       {"protection_characteristic", "TEXT NOT NULL DEFAULT ''"},
                       {"protection_current", "TEXT NOT NULL DEFAULT ''"},
                       {"cable_type", "TEXT NOT NULL DEFAULT ''"},
                       {"cable_cross_section", "TEXT NOT NULL DEFAULT ''"},
                       {"cable_cores", "TEXT NOT NULL DEFAULT ''"},
                       {"cable_length", "TEXT NOT NULL DEFAULT ''"},
                       {"type_plaatje_path", "TEXT"},
                       {"show_inverter_fields", "INTEGER NOT NULL DEFAULT 1"},
                       {"show_panel_fields", "INTEGER NOT NULL DEFAULT 1"}});
    createMissingParentIndexes(db, solarInverters.name);
}

void DatabaseService::_doEnsureSolarStringMeasurementSchema()
{
    createTableIfMissing(database(), solarStringMeasurements);
    createMissingParentIndexes(database(), solarStringMeasurements.name);
}

void DatabaseService::_doEnsureSolarVereffeningSchema()
{
    createTableIfMissing(database(), solarVereffeningsrijen);
}

void DatabaseService::_doEnsureNoodverlichtingSchema()
{
    SqlDatabase &db = database();
    createTableIfMissing(db, noodverlichtingInstallations);
    addMissingColumns(db, "noodverlichting_installations", columnsOf(db, "noodverlichting_installations"),
                      {{"component_nr", "INTEGER"},
                       {"name_code", "TEXT DEFAULT ''"},
                       {"type_steker", "TEXT DEFAULT ''"},
                       {"type_installatie", "TEXT DEFAULT 'Noodverlichtingsinstallatie'"},
                       {"installatie_onderdeel", "TEXT DEFAULT 'Noodverlichting'"},
                       {"component_functie", "TEXT DEFAULT 'Noodverlichting'"},
                       {"jaar_van_aanleg", "TEXT DEFAULT ''"},
                       {"inspectie_datum", "TEXT DEFAULT ''"},
                       {"inspectie_interval", "TEXT DEFAULT ''"},
                       {"status", "TEXT DEFAULT 'G'"},
                       {"opmerking_optie", "TEXT DEFAULT ''"}});
    createTableIfMissing(db, noodverlichtingDefecten);
    createTableIfMissing(db, noodverlichtingHerstel);
    for (const Table &table : {noodverlichtingInstallations, noodverlichtingDefecten, noodverlichtingHerstel})
        createMissingParentIndexes(db, table.name);
}
