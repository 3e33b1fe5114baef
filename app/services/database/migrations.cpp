// Upgrade steps that bring files of older schema versions to the current one. Every step has a
// bound N and runs when the file's version is below N. Steps are additive: they add columns with
// defaults, create tables and seed pick-list categories that are still empty.
#include "services/database/migrations.h"
#include "services/database_service.h"

#include <functional>

namespace {

std::function<void(int)> g_upgradeStepObserver;

struct Column
{
    const char *name;
    const char *definition;
};

// Adds the columns that the table does not have yet; the column list is read once.
void addMissingColumns(SqlDatabase &db, const QString &table, std::initializer_list<Column> columns)
{
    const std::set<QString> existing = db.tableColumns(table);
    for (const Column &c : columns) {
        const QString name = QString::fromUtf8(c.name);
        if (existing.count(name))
            continue;
        db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                       .arg(SqlDatabase::checkIdentifier(table), SqlDatabase::checkIdentifier(name),
                            QString::fromUtf8(c.definition)));
    }
}

void addColumnUnguarded(SqlDatabase &db, const QString &table, const Column &c)
{
    db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                   .arg(SqlDatabase::checkIdentifier(table), QString::fromUtf8(c.name), QString::fromUtf8(c.definition)));
}

// Seeds a pick-list category only when it has no row yet; display name equals the value.
void seedCategory(SqlDatabase &db, const QString &category, std::initializer_list<const char *> values)
{
    const auto existing = db.query(QStringLiteral("standards"), {.where = QStringLiteral("category = ?"),
                                                                  .whereArgs = {category}});
    if (!existing.empty())
        return;
    SqlBatch batch;
    for (const char *v : values) {
        const QString value = QString::fromUtf8(v);
        batch.insert(QStringLiteral("standards"), {{QStringLiteral("category"), category},
                                                   {QStringLiteral("value"), value},
                                                   {QStringLiteral("display_name"), value}});
    }
    db.commitBatch(batch);
}

const char *const kTextDefault = "TEXT DEFAULT ''";
const char *const kTextNotNull = "TEXT NOT NULL DEFAULT ''";
const char *const kIntZero = "INTEGER NOT NULL DEFAULT 0";

} // namespace

void DatabaseService::_onUpgrade(SqlDatabase &db, int oldVersion, int)
{
    using Step = std::pair<int, std::function<void()>>;
    const QString titlePages = QStringLiteral("title_pages");
    const QString generalData = QStringLiteral("general_data");
    const QString defects = QStringLiteral("defects");
    const QString switchboards = QStringLiteral("switchboards");

    const std::vector<Step> steps = {
        {2,
         [&] {
             addColumnUnguarded(db, defects, {"has_annotations", kIntZero});
             db.execute(QStringLiteral(
                 "CREATE TABLE defect_annotations (id INTEGER PRIMARY KEY AUTOINCREMENT, defect_id INTEGER NOT NULL, "
                 "photo_number INTEGER NOT NULL DEFAULT 1, x REAL NOT NULL DEFAULT 0.0, y REAL NOT NULL DEFAULT 0.0, "
                 "width REAL NOT NULL DEFAULT 0.1, height REAL NOT NULL DEFAULT 0.1, label TEXT DEFAULT '', "
                 "color TEXT DEFAULT 'Ge', order_number INTEGER NOT NULL DEFAULT 1, shape TEXT NOT NULL DEFAULT "
                 "'rect', FOREIGN KEY (defect_id) REFERENCES defects (id) ON DELETE CASCADE)"));
         }},
        {3,
         [&] {
             addMissingColumns(db, titlePages,
                               {{"title_x", "REAL NOT NULL DEFAULT 0.5"},
                                {"title_y", "REAL NOT NULL DEFAULT 0.15"},
                                {"photo_x", "REAL NOT NULL DEFAULT 0.5"},
                                {"photo_y", "REAL NOT NULL DEFAULT 0.5"}});
         }},
        {4,
         [&] {
             addMissingColumns(db, titlePages,
                               {{"date_x", "REAL NOT NULL DEFAULT 0.5"},
                                {"date_y", "REAL NOT NULL DEFAULT 0.78"},
                                {"code_x", "REAL NOT NULL DEFAULT 0.5"},
                                {"code_y", "REAL NOT NULL DEFAULT 0.86"},
                                {"project_x", "REAL NOT NULL DEFAULT 0.5"},
                                {"project_y", "REAL NOT NULL DEFAULT 0.93"}});
         }},
        {5,
         [&] {
             addMissingColumns(db, titlePages,
                               {{"title_w", "REAL NOT NULL DEFAULT 0.8"},
                                {"title_h", "REAL NOT NULL DEFAULT 0.1"},
                                {"photo_w", "REAL NOT NULL DEFAULT 0.6"},
                                {"photo_h", "REAL NOT NULL DEFAULT 0.35"},
                                {"date_w", "REAL NOT NULL DEFAULT 0.7"},
                                {"date_h", "REAL NOT NULL DEFAULT 0.065"},
                                {"code_w", "REAL NOT NULL DEFAULT 0.7"},
                                {"code_h", "REAL NOT NULL DEFAULT 0.065"},
                                {"project_w", "REAL NOT NULL DEFAULT 0.7"},
                                {"project_h", "REAL NOT NULL DEFAULT 0.065"}});
         }},
        {7, [&] { addMissingColumns(db, titlePages, {{"subtitle", kTextDefault}}); }},
        {6,
         [&] {
             addMissingColumns(db, generalData, {{"measurement_instruments", kTextDefault}});
             db.execute(QStringLiteral(
                 "CREATE TABLE IF NOT EXISTS measurement_instruments (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                 "inspector_id INTEGER, fabrikant TEXT DEFAULT '', model TEXT DEFAULT '', serienummer TEXT DEFAULT "
                 "'', kalibratie_datum TEXT DEFAULT '', herkalibratie_datum TEXT DEFAULT '', certificaatnummer TEXT "
                 "DEFAULT '', kalibratie_frequentie TEXT DEFAULT '', registratienummer TEXT DEFAULT '', status TEXT "
                 "DEFAULT '')"));
         }},
        {8,
         [&] {
             addMissingColumns(db, QStringLiteral("inspection_details"),
                               {{"type_rapport", kTextDefault},
                                {"inleiding", kTextDefault},
                                {"methode_visuele_inspectie", kTextDefault},
                                {"methode_metingen", kTextDefault},
                                {"methode_aanvullend_onderzoek", kTextDefault},
                                {"methode_criteria", kTextDefault},
                                {"inleiding_toelichting", kTextDefault}});
         }},
        {9,
         [&] {
             for (const QString &table : {titlePages, QStringLiteral("title_page_defaults")}) {
                 addMissingColumns(db, table,
                                   {{"address_name_x", "REAL NOT NULL DEFAULT 0.5"},
                                    {"address_name_y", "REAL NOT NULL DEFAULT 0.72"},
                                    {"address_name_w", "REAL NOT NULL DEFAULT 0.70"},
                                    {"address_name_h", "REAL NOT NULL DEFAULT 0.065"}});
             }
         }},
        {10,
         [&] {
             seedCategory(db, QStringLiteral("cable_type"),
                          {"ALU-as", "H07RNF", "NYCWY", "NYY-J", "Rail", "VD", "VMvK", "VMvK-as", "VULT", "VULTFLEX",
                           "XMvK", "XMvK-as", "YMvK", "YMvK-as", "YMvK-mb", "YMVK-ss", "YMz1K"});
         }},
        {11,
         [&] {
             addMissingColumns(db, defects,
                               {{"scope8", kIntZero}, {"scope10", kIntZero}, {"scope12", kIntZero},
                                {"scope_eos", kIntZero}});
         }},
        {12,
         [&] {
             seedCategory(db, QStringLiteral("aarding"),
                          {"Van HAR naar gasleiding", "Van HAR naar waterleiding", "Van HAR naar luchtbehandeling",
                           "Van HAR naar constructie", "Van HAR naar vreemdgeleidend deel", "Van HAR naar CAI",
                           "Van HAR naar Medische zuurstof", "Van HAR naar Medische lucht"});
         }},
        {13, [&] { addMissingColumns(db, titlePages, {{"inspection_date_end", kTextNotNull}}); }},
        {14,
         [&] {
             seedCategory(db, QStringLiteral("inspection_reason"),
                          {"Controle bestaande elektrische installatie",
                           "Uitbreiding bestaande elektrische installatie",
                           "Arbeidsomstandighedenwet, alleen de veiligheid van de elektrische installatie",
                           "Polis voorwaarden verzekeringsmaatschappij, inhoud van de clausule onbekend",
                           "Polis voorwaarden verzekeringsmaatschappij", "Gebruikersvergunning", "VCA certificering",
                           "Woningwet", "Omgevingswet", "Arbo-wet", "Milieuwetgeving",
                           "Kwaliteitssysteem opdrachtgever"});
         }},
        {15, [&] { addMissingColumns(db, switchboards, {{"hoofdschakelaars_json", kTextDefault}}); }},
        {16, [&] { addMissingColumns(db, switchboards, {{"beschermingsklasse", kTextNotNull}}); }},
        {17, [&] { addMissingColumns(db, titlePages, {{"show_zadur_logo", "INTEGER NOT NULL DEFAULT 1"}}); }},
        {18,
         [&] {
             addMissingColumns(db, defects, {{"installation_component", kTextNotNull}});
             addMissingColumns(db, defects, {{"naam_code", kTextNotNull}});
         }},
        {19,
         [&] {
             addMissingColumns(db, QStringLiteral("defect_annotations"),
                               {{"shape", "TEXT NOT NULL DEFAULT 'rect'"}});
         }},
        {20,
         [&] {
             addMissingColumns(db, titlePages,
                               {{"date_color_white", kIntZero}, {"code_color_white", kIntZero},
                                {"project_color_white", kIntZero}});
         }},
        {21, [&] { addMissingColumns(db, generalData, {{"client_phone", kTextDefault}}); }},
        {22, [&] { addMissingColumns(db, generalData, {{"inspection_address_phone", kTextDefault}}); }},
        {23,
         [&] {
             addMissingColumns(db, generalData,
                               {{"installation_responsible_name", kTextDefault},
                                {"installation_responsible_phone", kTextDefault}});
         }},
        {24,
         [&] {
             _createNen2767Tables(db);
             _insertNen2767SeedData(db);
         }},
        {25,
         [&] {
             _createNen2767Tables(db);
             addMissingColumns(db, QStringLiteral("nen_gebreken"), {{"elementcode_id", "INTEGER"}});
         }},
        {26,
         [&] {
             addMissingColumns(db, generalData,
                               {{"client_email", kTextDefault}, {"inspection_address_email", kTextDefault}});
         }},
        {27,
         [&] {
             addMissingColumns(db, defects,
                               {{"melding_naam_klant", kTextNotNull}, {"melding_handtekening_klant", kTextNotNull}});
         }},
        {28,
         [&] {
             addMissingColumns(db, switchboards, {{"include_checklist_in_pdf", "INTEGER NOT NULL DEFAULT 1"}});
         }},
        {29,
         [&] {
             addMissingColumns(db, generalData,
                               {{"inspector_final_responsible", kTextDefault}, {"inspector_author", kTextDefault}});
         }},
        {30,
         [&] {
             db.execute(QStringLiteral(
                 "CREATE TABLE IF NOT EXISTS checklists (id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER "
                 "NOT NULL, name TEXT DEFAULT '', items_json TEXT DEFAULT '', sort_order INTEGER NOT NULL DEFAULT 0, "
                 "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE)"));
         }},
        {31,
         [&] {
             db.execute(QStringLiteral(
                 "CREATE TABLE IF NOT EXISTS checklist_templates (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT "
                 "DEFAULT '', items_json TEXT DEFAULT '', sort_order INTEGER NOT NULL DEFAULT 0)"));
         }},
        {32,
         [&] {
             addMissingColumns(db, QStringLiteral("inspections"), {{"hidden_modules", kTextNotNull}});
         }},
        {35, [&] { addMissingColumns(db, QStringLiteral("inspections"), {{"type", kTextNotNull}}); }},
        {34,
         [&] {
             db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS brandmeld_teksten (sleutel TEXT PRIMARY KEY, "
                                       "tekst TEXT NOT NULL DEFAULT '')"));
         }},
        {33,
         [&] {
             db.execute(QStringLiteral(
                 "CREATE TABLE IF NOT EXISTS brandmeld_installaties (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                 "inspection_id INTEGER NOT NULL, naam TEXT DEFAULT '', data_json TEXT DEFAULT '', sort_order "
                 "INTEGER NOT NULL DEFAULT 0, FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE "
                 "CASCADE)"));
         }},
    };

    for (const auto &[bound, run] : steps) {
        if (oldVersion < bound) {
            if (g_upgradeStepObserver)
                g_upgradeStepObserver(bound);
            run();
        }
    }
}

void setUpgradeStepObserver(std::function<void(int bound)> observer)
{
    g_upgradeStepObserver = std::move(observer);
}
