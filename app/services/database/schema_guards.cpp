// The lazy schema guards: each brings its group of tables to their current form at the first
// use in a run (DatabaseService::ensureSchema runs every body once), through the tables' column
// lists in schema_tables.h.
#include "services/database/schema_guards.h"

#include "services/database/database_service.h"
#include "services/database/report_templates_seed.h"
#include "services/database/schema_tables.h"
#include "services/sql/sql_database.h"

#include <QRegularExpression>
#include <QStringList>

using namespace schema;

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

// The older inspectors text is moved into rows only when this guard creates the table, so
// inspectors that the user deletes later do not come back at the next start. Creating the
// table and moving the names is one transaction: either both happen or neither.
void ensureCompanyInspectors(SqlDatabase &database)
{
    // A table that is there only gets what it lacks: no write transaction, which would wait for
    // another program's (a tool's import) to end.
    if (database.tableExists(QStringLiteral("company_inspectors"))) {
        ensureTable(database, companyInspectors, kGuard);
        return;
    }
    database.transaction([](SqlDatabase &db) {
        const bool existed = db.tableExists(QStringLiteral("company_inspectors"));
        ensureTable(db, companyInspectors, kGuard);
        if (!existed)
            moveLegacyInspectors(db);
    });
}

} // namespace

std::span<const SchemaGuardRow> SchemaGuardTable::rows()
{
    using S = DatabaseService;
    static constexpr SchemaGuardRow table[] = {
        {SchemaGuard::annotation, true,
         [](S &s) {
             SqlDatabase &db = s.database();
             ensureTable(db, defectAnnotations, kGuard);
             addMissingColumns(db, defects, kOtherGuard);
         }},
        {SchemaGuard::generalData, true, [](S &s) { addMissingColumns(s.database(), generalData, kGuard); }},
        {SchemaGuard::inspectionDetailMethode, true,
         [](S &s) { addMissingColumns(s.database(), inspectionDetails, kGuard); }},
        {SchemaGuard::solarInstallation, true,
         [](S &s) { addMissingColumns(s.database(), solarInstallations, kGuard); }},
        {SchemaGuard::solarInverter, true,
         [](S &s) {
             ensureTable(s.database(), solarInverters, kGuard);
             createMissingParentIndexes(s.database(), solarInverters.name);
         }},
        {SchemaGuard::solarStringMeasurement, true,
         [](S &s) {
             ensureTable(s.database(), solarStringMeasurements, kGuard);
             createMissingParentIndexes(s.database(), solarStringMeasurements.name);
         }},
        {SchemaGuard::solarVereffening, true,
         [](S &s) { ensureTable(s.database(), solarVereffeningsrijen, kGuard); }},
        {SchemaGuard::noodverlichting, true,
         [](S &s) {
             SqlDatabase &db = s.database();
             for (const Table &table :
                  {noodverlichtingInstallations, noodverlichtingDefecten, noodverlichtingHerstel})
                 ensureTable(db, table, kGuard);
             for (const Table &table :
                  {noodverlichtingInstallations, noodverlichtingDefecten, noodverlichtingHerstel})
                 createMissingParentIndexes(db, table.name);
         }},
        {SchemaGuard::finalAssessment, true,
         [](S &s) {
             ensureTable(s.database(), finalAssessment, kGuard);
             createMissingParentIndexes(s.database(), finalAssessment.name);
         }},
        {SchemaGuard::company, false,
         [](S &s) {
             ensureTable(s.database(), companyDetails, kGuard);
             // Every use of the company details also brings the inspectors' table to its final form.
             s.ensureSchema(SchemaGuard::companyInspectors);
         }},
        {SchemaGuard::companyInspectors, false, [](S &s) { ensureCompanyInspectors(s.database()); }},
        {SchemaGuard::measurementInstruments, false,
         [](S &s) {
             SqlDatabase &db = s.database();
             ensureTable(db, measurementInstruments, kGuard);
             addMissingColumns(db, generalData, kOtherGuard);
         }},
        {SchemaGuard::reportTemplates, false,
         [](S &s) {
             SqlDatabase &db = s.database();
             ensureTable(db, reportTemplates, kGuard);
             if (db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM report_templates")) == 0)
                 schema::seedReportTemplates(db);
         }},
        {SchemaGuard::rapportConstateringen, false,
         [](S &s) { ensureTable(s.database(), rapportConstateringen, kGuard); }},
    };
    static_assert(std::size(table) == schemaGuardCount);
    static_assert([] {
        for (std::size_t i = 0; i < std::size(table); ++i)
            if (table[i].guard != static_cast<SchemaGuard>(i))
                return false;
        return true;
    }());
    return table;
}
