// Creation of a new database, the upkeep at every open and the built-in pick-list values.
// The lazy schema guards are in schema_guards.cpp; the table statements in schema_tables.h.
#include "services/database/schema_tables.h"
#include "services/database_service.h"

#include <QLatin1String>
#include <QLoggingCategory>
#include <QSet>
#include <vector>

Q_LOGGING_CATEGORY(lcSchema, "rovelin.schema")

namespace schema {

void createTable(SqlDatabase &db, const Table &table)
{
    db.execute(QStringLiteral("CREATE TABLE ") + SqlDatabase::checkIdentifier(QLatin1String(table.name)) +
               QStringLiteral(" (") + QString::fromUtf8(table.columns) + QLatin1Char(')'));
}

void createTableIfMissing(SqlDatabase &db, const Table &table)
{
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS ") +
               SqlDatabase::checkIdentifier(QLatin1String(table.name)) + QStringLiteral(" (") +
               QString::fromUtf8(table.columns) + QLatin1Char(')'));
}

std::set<QString> columnsOf(SqlDatabase &db, const char *table)
{
    return db.tableColumns(QLatin1String(table));
}

void addMissingColumns(SqlDatabase &db, const char *table, const std::set<QString> &present,
                       std::initializer_list<Column> columns)
{
    const QString tableName = SqlDatabase::checkIdentifier(QLatin1String(table));
    for (const Column &column : columns) {
        const QString name = QLatin1String(column.name);
        if (present.count(name))
            continue;
        db.execute(QStringLiteral("ALTER TABLE ") + tableName + QStringLiteral(" ADD COLUMN ") +
                   SqlDatabase::checkIdentifier(name) + QLatin1Char(' ') +
                   QString::fromUtf8(column.definition));
    }
}

QString parentIndexName(const ParentIndex &index)
{
    return QStringLiteral("idx_") + QLatin1String(index.table) + QLatin1Char('_') + QLatin1String(index.column);
}

void createMissingParentIndexes(SqlDatabase &db, const char *onlyTable)
{
    QSet<QString> tables, indexes;
    for (const RowMap &row : db.rawQuery(QStringLiteral("SELECT type, name FROM sqlite_master "
                                                        "WHERE type IN ('table', 'index')")))
        (row.text(QStringLiteral("type")) == QLatin1String("table") ? tables : indexes)
            .insert(row.text(QStringLiteral("name")));
    for (const ParentIndex &index : parentIndexes) {
        if (onlyTable && qstrcmp(onlyTable, index.table) != 0)
            continue;
        const QString name = parentIndexName(index);
        const QString table = QLatin1String(index.table);
        if (indexes.contains(name) || !tables.contains(table))
            continue;
        try {
            if (!db.tableColumns(table).count(QLatin1String(index.column)))
                continue;
            db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + SqlDatabase::checkIdentifier(name) +
                       QStringLiteral(" ON ") + SqlDatabase::checkIdentifier(table) + QStringLiteral(" (") +
                       SqlDatabase::checkIdentifier(QLatin1String(index.column)) + QLatin1Char(')'));
        } catch (const std::exception &e) {
            qCWarning(lcSchema) << "index" << name << "not created:" << e.what();
        }
    }
}

} // namespace schema

namespace {

using namespace schema;

using Values = std::vector<const char *>;

// A category of built-in pick-list values.
struct BuiltInCategory
{
    const char *category;
    const Values &values;
};

const Values kLocation = {"Nabij hoofdentree",
                          "Gang",
                          "Keuken",
                          "Badkamer",
                          "Woonkamer",
                          "Parkeergarage",
                          "Tuin",
                          "Bergruimte",
                          "CV-ruimte",
                          "Technische ruimte",
                          "Souterrain",
                          "Begane grond",
                          "1e verdieping",
                          "2e verdieping",
                          "3e verdieping",
                          "4e verdieping",
                          "5e verdieping",
                          "6e verdieping",
                          "7e verdieping",
                          "8e verdieping",
                          "Zolder",
                          "Dakopbouw"};
const Values kKarakteristiek = {"B", "C", "D", "Gg"};
const Values kLocationA = {"Kelder",
                           "Souterrain",
                           "Begane grond",
                           "1e verdieping",
                           "2e verdieping",
                           "3e verdieping",
                           "4e verdieping",
                           "5e verdieping",
                           "Zolder",
                           "Dakopbouw",
                           "Dak"};
const Values kLocationB = {"Links",  "Rechts", "Boven", "Onder", "Midden", "Voor",
                           "Achter", "Noord",  "Oost",  "Zuid",  "West",   "Buiten"};
const Values kSystem = {"TT", "TN-S", "TN-C"};
const Values kProtection = {"B 40 A", "C 40 A", "Gl 50 A", "Gl 63 A"};
const Values kProtectionClass = {"IP44", "IP54"};
const Values kCable = {"6", "10", "16", "25", "35"};
const Values kCableLength = {"25", "50", "100"};
const Values kMainSwitch = {"25", "40", "63", "80", "100", "125", "160", "200", "250"};
const Values kMainSwitchPoles = {"1", "2", "3", "4"};
const Values kCableType = {"ALU-as", "H07RNF",  "NYCWY",   "NYY-J",    "Rail", "VD",
                           "VMvK",   "VMvK-as", "VULT",    "VULTFLEX", "XMvK", "XMvK-as",
                           "YMvK",   "YMvK-as", "YMvK-mb", "YMVK-ss",  "YMz1K"};
const Values kInspectionReason = {
    "Controle bestaande elektrische installatie",
    "Uitbreiding bestaande elektrische installatie",
    "Arbeidsomstandighedenwet, alleen de veiligheid van de elektrische installatie",
    "Polis voorwaarden verzekeringsmaatschappij, inhoud van de clausule onbekend",
    "Polis voorwaarden verzekeringsmaatschappij",
    "Gebruikersvergunning",
    "VCA certificering",
    "Woningwet",
    "Omgevingswet",
    "Arbo-wet",
    "Milieuwetgeving",
    "Kwaliteitssysteem opdrachtgever"};

// The eleven categories that a new database receives, in this order (85 values).
const std::vector<BuiltInCategory> kCreationStandards = {
    {"system", kSystem},
    {"protection", kProtection},
    {"protection_class", kProtectionClass},
    {"cable", kCable},
    {"cable_length", kCableLength},
    {"main_switch", kMainSwitch},
    {"main_switch_poles", kMainSwitchPoles},
    {"cable_type", kCableType},
    {"location", kLocation},
    {"inspection_reason", kInspectionReason},
    {"karakteristiek", kKarakteristiek},
};

// The categories that the upkeep at every open refills when they are empty, in this order.
const std::vector<BuiltInCategory> kUpkeepStandards = {
    {"location", kLocation},
    {"location_a", kLocationA},
    {"location_b", kLocationB},
    {"karakteristiek", kKarakteristiek},
};

// The text shown for a built-in value: the value itself, with a unit for three categories.
QString displayNameOf(const QString &category, const QString &value)
{
    if (category == QLatin1String("cable"))
        return value + QStringLiteral(" mm²");
    if (category == QLatin1String("cable_length"))
        return QStringLiteral("< ") + value + QStringLiteral(" m");
    if (category == QLatin1String("main_switch"))
        return value + QStringLiteral(" A");
    return value;
}

void addStandardInserts(SqlBatch &batch, const BuiltInCategory &builtIn)
{
    const QString category = QString::fromUtf8(builtIn.category);
    for (const char *v : builtIn.values) {
        const QString value = QString::fromUtf8(v);
        batch.insert(QStringLiteral("standards"),
                     {{QStringLiteral("category"), category},
                      {QStringLiteral("value"), value},
                      {QStringLiteral("display_name"), displayNameOf(category, value)}});
    }
}

// Step 14 of the upkeep: refill an empty category of the four with its built-in values.
void refillEmptyStandardCategories(SqlDatabase &db)
{
    for (const BuiltInCategory &builtIn : kUpkeepStandards) {
        const qint64 count = db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM standards WHERE category = ?"),
                                          {QString::fromUtf8(builtIn.category)});
        if (count != 0)
            continue;
        SqlBatch batch;
        addStandardInserts(batch, builtIn);
        db.commitBatch(batch);
    }
}

bool tableHasColumns(const std::set<QString> &columns)
{
    return !columns.empty();
}

} // namespace

void DatabaseService::_onCreate(SqlDatabase &db, int /*version*/)
{
    createTable(db, inspections);
    createTable(db, titlePages);
    createTableIfMissing(db, titlePageDefaults);
    createTable(db, generalData);
    createTable(db, inspectionDetails);
    createTable(db, switchboards);
    createTable(db, solarInstallations);
    createTable(db, defects);
    createTable(db, defectAnnotations);
    createTable(db, standards);
    createTable(db, measurementInstruments);
    createTable(db, reportTemplatesAtCreation);
    createTable(db, steekproefItems);
    createTable(db, rapportConstateringen);
    createTable(db, tekeningen);
    createTable(db, tekeningPins);
    createTable(db, bijlagen);
    createTable(db, checklists);
    createTable(db, checklistTemplates);
    createTableIfMissing(db, brandmeldTeksten);
    createTableIfMissing(db, pdfTeksten);
    createTableIfMissing(db, pdfOpmaak);
    createTableIfMissing(db, brandmeldInstallaties);
    createTable(db, measurementGroups);
    createTable(db, measurementReadings);

    _insertDefaultStandards(db);
    _createNen2767Tables(db);
    _insertNen2767SeedData(db);
}

void DatabaseService::_insertDefaultStandards(SqlDatabase &db)
{
    SqlBatch batch;
    for (const BuiltInCategory &builtIn : kCreationStandards)
        addStandardInserts(batch, builtIn);
    db.commitBatch(batch);
}

void DatabaseService::_createNen2767Tables(SqlDatabase &db)
{
    for (const Table &table : {nenElementcodes, nenGebrekenlijst, nenObjectgegevens, nenBouwdelen,
                               nenGebreken, nenGebrekFotos, nen2767SeedMeta})
        createTableIfMissing(db, table);
}

// Runs at every open, after creation or upgrade: brings a file of any history to the tables
// and columns that unguarded operations expect. Each statement stands on its own; on a
// complete file only reads happen (besides the idempotent creation statements).
void DatabaseService::_onOpen(SqlDatabase &db)
{
    // 1-3: thermograms and the sketch.
    createTableIfMissing(db, thermogrammen);
    createTableIfMissing(db, digitaleSchetsen);
    addMissingColumns(
        db, "thermogrammen", columnsOf(db, "thermogrammen"),
        {{"photo_annotations_json", "TEXT DEFAULT ''"}, {"spot_currents_json", "TEXT DEFAULT ''"}});

    // 4-10: defects and their annotations; one reading of the defects' columns serves 6 and 8-10.
    createTableIfMissing(db, defectAnnotations);
    const std::set<QString> defectColumns = columnsOf(db, "defects");
    addMissingColumns(db, "defects", defectColumns, {{"has_annotations", "INTEGER NOT NULL DEFAULT 0"}});
    addMissingColumns(db, "defect_annotations", columnsOf(db, "defect_annotations"),
                      {{"shape", "TEXT NOT NULL DEFAULT 'rect'"}});
    addMissingColumns(db, "defects", defectColumns,
                      {{"scope8", "INTEGER NOT NULL DEFAULT 0"},
                       {"scope10", "INTEGER NOT NULL DEFAULT 0"},
                       {"scope12", "INTEGER NOT NULL DEFAULT 0"},
                       {"scope_eos", "INTEGER NOT NULL DEFAULT 0"},
                       {"location_a", "TEXT NOT NULL DEFAULT ''"},
                       {"location_b", "TEXT NOT NULL DEFAULT ''"},
                       {"toelichting", "TEXT NOT NULL DEFAULT ''"},
                       {"interne_opmerking", "TEXT NOT NULL DEFAULT ''"},
                       {"installation_component", "TEXT NOT NULL DEFAULT ''"},
                       {"naam_code", "TEXT NOT NULL DEFAULT ''"},
                       {"melding_naam_klant", "TEXT NOT NULL DEFAULT ''"},
                       {"melding_handtekening_klant", "TEXT NOT NULL DEFAULT ''"},
                       {"sort_order", "INTEGER NOT NULL DEFAULT 0"},
                       {"defect_number", "INTEGER"},
                       {"is_gemarkeerd", "INTEGER NOT NULL DEFAULT 0"}});

    // 11-12: the company's title-page layout.
    createTableIfMissing(db, titlePageDefaultsWithoutAddressName);
    const std::set<QString> defaultsColumns = columnsOf(db, "title_page_defaults");
    if (tableHasColumns(defaultsColumns))
        addMissingColumns(db, "title_page_defaults", defaultsColumns,
                          {{"address_name_x", "REAL NOT NULL DEFAULT 0.5"},
                           {"address_name_y", "REAL NOT NULL DEFAULT 0.72"},
                           {"address_name_w", "REAL NOT NULL DEFAULT 0.70"},
                           {"address_name_h", "REAL NOT NULL DEFAULT 0.065"}});

    // 13: title pages.
    const std::set<QString> titlePageColumns = columnsOf(db, "title_pages");
    if (tableHasColumns(titlePageColumns))
        addMissingColumns(db, "title_pages", titlePageColumns,
                          {{"logo_titelpagina_path", "TEXT"},
                           {"inspection_date_end", "TEXT NOT NULL DEFAULT ''"},
                           {"subtitle_x", "REAL NOT NULL DEFAULT 0.5"},
                           {"subtitle_y", "REAL NOT NULL DEFAULT 0.26"},
                           {"subtitle_w", "REAL NOT NULL DEFAULT 0.70"},
                           {"subtitle_h", "REAL NOT NULL DEFAULT 0.07"},
                           {"logo_x", "REAL NOT NULL DEFAULT 0.82"},
                           {"logo_y", "REAL NOT NULL DEFAULT 0.07"},
                           {"logo_w", "REAL NOT NULL DEFAULT 0.30"},
                           {"logo_h", "REAL NOT NULL DEFAULT 0.12"},
                           {"address_name_x", "REAL NOT NULL DEFAULT 0.5"},
                           {"address_name_y", "REAL NOT NULL DEFAULT 0.72"},
                           {"address_name_w", "REAL NOT NULL DEFAULT 0.70"},
                           {"address_name_h", "REAL NOT NULL DEFAULT 0.065"},
                           {"layout_locked", "INTEGER NOT NULL DEFAULT 1"}});

    // 14: pick-list categories that must never stay empty.
    refillEmptyStandardCategories(db);

    // 15-16: tables of the create callback that older files may lack, and the repair records.
    for (const Table &table : {steekproefItems, rapportConstateringen, tekeningen, tekeningPins, bijlagen,
                               brandmeldTeksten, pdfTeksten, pdfOpmaak, brandmeldInstallaties, herstel})
        createTableIfMissing(db, table);
    addMissingColumns(db, "herstel", columnsOf(db, "herstel"), {{"herstel_token", "TEXT"}});

    // 17: bonding rows of solar installations.
    createTableIfMissing(db, solarVereffeningsrijen);

    // 18-19: measurement groups and readings.
    createTableIfMissing(db, measurementGroups);
    const std::set<QString> groupColumns = columnsOf(db, "measurement_groups");
    if (tableHasColumns(groupColumns))
        addMissingColumns(db, "measurement_groups", groupColumns, {{"switchboard_id", "INTEGER"}});
    createTableIfMissing(db, measurementReadings);

    // 20: the company details, only once their guard has created them.
    const std::set<QString> companyColumns = columnsOf(db, "company_details");
    if (tableHasColumns(companyColumns))
        addMissingColumns(db, "company_details", companyColumns, {{"logo_titelpagina_path", "TEXT"}});

    // 21: inspection details (the table always exists).
    addMissingColumns(db, "inspection_details", columnsOf(db, "inspection_details"),
                      {{"type_rapport", "TEXT DEFAULT ''"},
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

    // 22: switchboards.
    const std::set<QString> switchboardColumns = columnsOf(db, "switchboards");
    if (tableHasColumns(switchboardColumns))
        addMissingColumns(db, "switchboards", switchboardColumns,
                          {{"electrical_measurements_json", "TEXT DEFAULT ''"},
                           {"cable_type", "TEXT"},
                           {"location_a", "TEXT NOT NULL DEFAULT ''"},
                           {"location_b", "TEXT NOT NULL DEFAULT ''"},
                           {"installation_component", "TEXT NOT NULL DEFAULT ''"},
                           {"hoofdschakelaars_json", "TEXT DEFAULT ''"},
                           {"beschermingsklasse", "TEXT NOT NULL DEFAULT ''"},
                           {"opmerking", "TEXT DEFAULT ''"},
                           {"interne_opmerking", "TEXT NOT NULL DEFAULT ''"},
                           {"include_checklist_in_pdf", "INTEGER NOT NULL DEFAULT 1"},
                           {"sort_order", "INTEGER NOT NULL DEFAULT 0"},
                           {"is_gemarkeerd", "INTEGER NOT NULL DEFAULT 0"}});

    // Last: an index on every parent column of the tables that exist now; the lazy guards add
    // those of the tables that they create.
    createMissingParentIndexes(db);
}
