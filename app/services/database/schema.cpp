// Creation of a new database, the upkeep at every open and the built-in pick-list values.
// The lazy schema guards are in schema_guards.cpp; the table statements in schema_tables.h.
#include "services/database/schema.h"

#include "services/database/nen2767_seed.h"
#include "services/database/schema_tables.h"

#include <QLatin1String>
#include <QLoggingCategory>
#include <QSet>
#include <QStringList>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcSchema, "rovelin.schema")

namespace schema {

QString createColumnsText(const Table &table)
{
    QStringList parts;
    for (const Column &column : table.columns)
        if (!(column.when & kLater))
            parts << QLatin1String(column.name) + QLatin1Char(' ') + QString::fromUtf8(column.definition);
    if (table.constraints)
        parts << QString::fromUtf8(table.constraints);
    return parts.join(QStringLiteral(", "));
}

void createTable(SqlDatabase &db, const Table &table)
{
    db.execute(QStringLiteral("CREATE TABLE ") + SqlDatabase::checkIdentifier(QLatin1String(table.name)) +
               QStringLiteral(" (") + createColumnsText(table) + QLatin1Char(')'));
}

void createTableIfMissing(SqlDatabase &db, const Table &table)
{
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS ") +
               SqlDatabase::checkIdentifier(QLatin1String(table.name)) + QStringLiteral(" (") +
               createColumnsText(table) + QLatin1Char(')'));
}

std::set<QString> columnsOf(SqlDatabase &db, const char *table)
{
    return db.tableColumns(QLatin1String(table));
}

void addMissingColumns(SqlDatabase &db, const Table &table, unsigned by)
{
    std::optional<std::set<QString>> present;
    const QString tableName = SqlDatabase::checkIdentifier(QLatin1String(table.name));
    for (const Column &column : table.columns) {
        if (!(column.when & by))
            continue;
        if (!present)
            present = columnsOf(db, table.name);
        const QString name = QLatin1String(column.name);
        if (present->count(name))
            continue;
        db.execute(QStringLiteral("ALTER TABLE ") + tableName + QStringLiteral(" ADD COLUMN ") +
                   SqlDatabase::checkIdentifier(name) + QLatin1Char(' ') +
                   QString::fromUtf8(column.definition));
    }
}

void addMissingColumnsIfPresent(SqlDatabase &db, const Table &table, unsigned by)
{
    if (!columnsOf(db, table.name).empty())
        addMissingColumns(db, table, by);
}

void ensureTable(SqlDatabase &db, const Table &table, unsigned by)
{
    createTableIfMissing(db, table);
    if (by != kCreated)
        addMissingColumns(db, table, by);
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

// Refills an empty category of the four with its built-in values (the upkeep at every open).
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

} // namespace

void schema::onCreate(SqlDatabase &db, int /*version*/)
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
    createTable(db, reportTemplates);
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

    insertDefaultStandards(db);
    createNen2767Tables(db);
    insertNen2767SeedData(db);
}

void schema::insertDefaultStandards(SqlDatabase &db)
{
    SqlBatch batch;
    for (const BuiltInCategory &builtIn : kCreationStandards)
        addStandardInserts(batch, builtIn);
    db.commitBatch(batch);
}

void schema::createNen2767Tables(SqlDatabase &db)
{
    for (const Table &table : {nenElementcodes, nenGebrekenlijst, nenObjectgegevens, nenBouwdelen,
                               nenGebreken, nenGebrekFotos, nen2767SeedMeta})
        createTableIfMissing(db, table);
}

// Runs at every open, after creation or upgrade: brings a file of any history to the tables
// and columns that unguarded operations expect. Each statement stands on its own; on a
// complete file only reads happen (besides the idempotent creation statements). Tables that
// only a lazy guard creates get their missing columns here only when they exist.
void schema::onOpen(SqlDatabase &db)
{
    // Thermograms and the sketch.
    ensureTable(db, thermogrammen, kUpkeep);
    ensureTable(db, digitaleSchetsen, kUpkeep);

    // Defects and their annotations.
    ensureTable(db, defectAnnotations, kUpkeep);
    addMissingColumns(db, defects, kUpkeep);

    // The company's title-page layout and the title pages.
    ensureTable(db, titlePageDefaults, kUpkeep);
    addMissingColumnsIfPresent(db, titlePages, kUpkeep);

    // Pick-list categories that must never stay empty.
    refillEmptyStandardCategories(db);

    // Tables of the create callback that older files may lack, and the repair records.
    for (const Table &table : {steekproefItems, rapportConstateringen, tekeningen, tekeningPins, bijlagen,
                               brandmeldTeksten, pdfTeksten, pdfOpmaak, brandmeldInstallaties, herstel})
        ensureTable(db, table, kUpkeep);

    // Bonding rows of solar installations; measurement groups and readings.
    ensureTable(db, solarVereffeningsrijen, kUpkeep);
    ensureTable(db, measurementGroups, kUpkeep);
    ensureTable(db, measurementReadings, kUpkeep);

    // The company details (only once their guard has created them), the inspection details
    // (the table always exists) and the switchboards.
    addMissingColumnsIfPresent(db, companyDetails, kUpkeep);
    addMissingColumns(db, inspectionDetails, kUpkeep);
    addMissingColumnsIfPresent(db, switchboards, kUpkeep);

    // Last: an index on every parent column of the tables that exist now; the lazy guards add
    // those of the tables that they create.
    createMissingParentIndexes(db);
}
