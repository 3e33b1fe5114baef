// The lazy schema guards: each brings its group of tables to their current form at the first
// use in a run (DatabaseService runs every body once, see the _ensure… wrappers), through the
// tables' column lists in schema_tables.h.
#include "services/database/database_service.h"
#include "services/database/report_templates_seed.h"
#include "services/database/schema_tables.h"

#include <QRegularExpression>
#include <QStringList>

using namespace schema;

void DatabaseService::_doEnsureAnnotationSchema()
{
    SqlDatabase &db = database();
    ensureTable(db, defectAnnotations, kGuard);
    addMissingColumns(db, defects, kOtherGuard);
}

void DatabaseService::_doEnsureCompanySchema()
{
    ensureTable(database(), companyDetails, kGuard);
    // Every use of the company details also brings the inspectors' table to its final form.
    _ensureCompanyInspectorsSchema();
}

void DatabaseService::_doEnsureGeneralDataSchema()
{
    addMissingColumns(database(), generalData, kGuard);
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
    // A table that is there only gets what it lacks: no write transaction, which would wait for
    // another program's (a tool's import) to end.
    if (database().tableExists(QStringLiteral("company_inspectors"))) {
        ensureTable(database(), companyInspectors, kGuard);
        return;
    }
    database().transaction([](SqlDatabase &db) {
        const bool existed = db.tableExists(QStringLiteral("company_inspectors"));
        ensureTable(db, companyInspectors, kGuard);
        if (!existed)
            moveLegacyInspectors(db);
    });
}

void DatabaseService::_doEnsureMeasurementInstrumentsSchema()
{
    SqlDatabase &db = database();
    ensureTable(db, measurementInstruments, kGuard);
    addMissingColumns(db, generalData, kOtherGuard);
}

void DatabaseService::_doEnsureReportTemplatesSchema()
{
    SqlDatabase &db = database();
    ensureTable(db, reportTemplates, kGuard);
    if (db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM report_templates")) == 0)
        schema::seedReportTemplates(db);
}

void DatabaseService::_doEnsureInspectionDetailMethodeSchema()
{
    addMissingColumns(database(), inspectionDetails, kGuard);
}

void DatabaseService::_doEnsureFinalAssessmentSchema()
{
    ensureTable(database(), finalAssessment, kGuard);
    createMissingParentIndexes(database(), finalAssessment.name);
}

void DatabaseService::_doEnsureRapportConstateringenSchema()
{
    ensureTable(database(), rapportConstateringen, kGuard);
}

void DatabaseService::_doEnsureSolarInstallationSchema()
{
    addMissingColumns(database(), solarInstallations, kGuard);
}

void DatabaseService::_doEnsureSolarInverterSchema()
{
    ensureTable(database(), solarInverters, kGuard);
    createMissingParentIndexes(database(), solarInverters.name);
}

void DatabaseService::_doEnsureSolarStringMeasurementSchema()
{
    ensureTable(database(), solarStringMeasurements, kGuard);
    createMissingParentIndexes(database(), solarStringMeasurements.name);
}

void DatabaseService::_doEnsureSolarVereffeningSchema()
{
    ensureTable(database(), solarVereffeningsrijen, kGuard);
}

void DatabaseService::_doEnsureNoodverlichtingSchema()
{
    SqlDatabase &db = database();
    for (const Table &table : {noodverlichtingInstallations, noodverlichtingDefecten, noodverlichtingHerstel})
        ensureTable(db, table, kGuard);
    for (const Table &table : {noodverlichtingInstallations, noodverlichtingDefecten, noodverlichtingHerstel})
        createMissingParentIndexes(db, table.name);
}
