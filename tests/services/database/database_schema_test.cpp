// The schema of a database file: creation, the upkeep at every open and the lazy guards.
#include "models/standard.h"
#include "services/database/database_service.h"
#include "services/database/inspection_tables.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "services/sql/sql_database.h"
#include "support/test_env.h"
#include "utils/errors.h"

#include <QStringList>
#include <latch>
#include <map>
#include <thread>
#include <vector>

namespace {

// The list includes sqlite_sequence, which SQLite makes itself once a table uses AUTOINCREMENT.
// That is why the name also stands in kTablesOfNewFile.
QStringList tableNames(SqlDatabase &db)
{
    QStringList names;
    for (const RowMap &row : db.rawQuery("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
        names << row.text("name");
    return names;
}

// The names come in the table's own column order, where ALTER TABLE puts added columns last, so
// callers can check positions as well as presence. A table that does not exist gives an empty
// list.
QStringList columnList(SqlDatabase &db, const QString &table)
{
    QStringList names;
    for (const RowMap &row :
         db.rawQuery(QString("PRAGMA table_info(%1)").arg(SqlDatabase::checkIdentifier(table))))
        names << row.text("name");
    return names;
}

// Everything a later open could change: the schema, the version and the rows of every table.
QStringList dump(SqlDatabase &db)
{
    QStringList lines;
    lines << QString("user_version %1").arg(db.userVersion());
    // Sorting by type and name makes the dump independent of creation order. Indexes are listed
    // too, so an index added by a later open would show as a difference.
    for (const RowMap &row : db.rawQuery("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"))
        lines << row.text("type") + " " + row.text("name") + " " + row.text("sql");
    // The table list includes sqlite_sequence, so the dump also covers the AUTOINCREMENT counters.
    // Rows inserted and deleted again would still leave a trace there.
    for (const QString &table : tableNames(db))
        for (const RowMap &row : db.rawQuery(QString("SELECT * FROM %1 ORDER BY rowid").arg(table))) {
            QStringList cells;
            for (const auto &[key, value] : row)
                cells << key + "=" + value.toDebugString();
            lines << table + ": " + cells.join(", ");
        }
    return lines;
}

// ensureInspectionSchemas covers the solar, emergency lighting and final assessment tables; the
// company tables need their own guards. After this call all of kGuardedTables exist, which the
// index tests rely on.
void runEveryGuard(DatabaseService &service)
{
    service.ensureInspectionSchemas();
    service.ensureSchema(SchemaGuard::company);
    service.ensureSchema(SchemaGuard::companyInspectors);
    service.ensureSchema(SchemaGuard::measurementInstruments);
    service.ensureSchema(SchemaGuard::reportTemplates);
    service.ensureSchema(SchemaGuard::rapportConstateringen);
}

// These are 37 names: the 36 tables that the creation and the upkeep make, plus sqlite_sequence. A
// table added to either must be added here and to the creation order and column counts in the
// first test.
const QStringList kTablesOfNewFile = {"bijlagen",
                                      "brandmeld_installaties",
                                      "brandmeld_teksten",
                                      "checklist_templates",
                                      "checklists",
                                      "defect_annotations",
                                      "defects",
                                      "digitale_schetsen",
                                      "general_data",
                                      "herstel",
                                      "inspection_details",
                                      "inspections",
                                      "measurement_groups",
                                      "measurement_instruments",
                                      "measurement_readings",
                                      "nen2767_seed_meta",
                                      "nen_bouwdelen",
                                      "nen_elementcodes",
                                      "nen_gebrek_fotos",
                                      "nen_gebreken",
                                      "nen_gebrekenlijst",
                                      "nen_objectgegevens",
                                      "pdf_opmaak",
                                      "pdf_teksten",
                                      "rapport_constateringen",
                                      "report_templates",
                                      "solar_installations",
                                      "solar_vereffeningsrijen",
                                      "sqlite_sequence",
                                      "standards",
                                      "steekproef_items",
                                      "switchboards",
                                      "tekening_pins",
                                      "tekeningen",
                                      "thermogrammen",
                                      "title_page_defaults",
                                      "title_pages"};

// A new file has none of these until a guard runs. The "company_" prefix matters:
// GuardsCreateTheirTables uses it to tell the two company tables from the six that
// ensureInspectionSchemas makes.
const QStringList kGuardedTables = {"company_details",         "company_inspectors",
                                    "final_assessment",        "noodverlichting_defecten",
                                    "noodverlichting_herstel", "noodverlichting_installations",
                                    "solar_inverters",         "solar_string_measurements"};

} // namespace

TEST(DatabaseSchemaTest, NewFileHasVersionTablesAndColumnsAfterItsFirstOperation)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    // The service opens its file on first use, so this plain read is what creates the database.
    // The test thereby shows that a store call is enough and no explicit open is needed.
    service.stores().standards().getStandardsCount();
    SqlDatabase &db = service.database();

    EXPECT_EQ(db.userVersion(), 36);
    QStringList expected = kTablesOfNewFile;
    // The constant is sorted again here, so the comparison does not depend on the order in which
    // its names are written.
    expected.sort();
    EXPECT_EQ(tableNames(db), expected);

    // Creation order: the create callback's 25 tables, the seven building-condition tables,
    // then the four of the upkeep.
    QStringList created;
    // SQLite adds a row to sqlite_master for each new table, so on a fresh file the rowid order is
    // the creation order. sqlite_sequence is left out because SQLite decides when it appears.
    for (const RowMap &row : db.rawQuery("SELECT name FROM sqlite_master WHERE type = 'table' "
                                         "AND name <> 'sqlite_sequence' ORDER BY rowid"))
        created << row.text("name");
    EXPECT_EQ(created, QStringList({"inspections",
                                    "title_pages",
                                    "title_page_defaults",
                                    "general_data",
                                    "inspection_details",
                                    "switchboards",
                                    "solar_installations",
                                    "defects",
                                    "defect_annotations",
                                    "standards",
                                    "measurement_instruments",
                                    "report_templates",
                                    "steekproef_items",
                                    "rapport_constateringen",
                                    "tekeningen",
                                    "tekening_pins",
                                    "bijlagen",
                                    "checklists",
                                    "checklist_templates",
                                    "brandmeld_teksten",
                                    "pdf_teksten",
                                    "pdf_opmaak",
                                    "brandmeld_installaties",
                                    "measurement_groups",
                                    "measurement_readings",
                                    "nen_elementcodes",
                                    "nen_gebrekenlijst",
                                    "nen_objectgegevens",
                                    "nen_bouwdelen",
                                    "nen_gebreken",
                                    "nen_gebrek_fotos",
                                    "nen2767_seed_meta",
                                    "thermogrammen",
                                    "digitale_schetsen",
                                    "herstel",
                                    "solar_vereffeningsrijen"}));

    // The counts are those after the open alone. Guards widen some of these tables later:
    // solar_installations goes from 12 to 27 columns and report_templates from 19 to 27.
    const std::map<QString, int> columnCounts = {
        {"inspections", 7},
        {"title_pages", 47},
        {"title_page_defaults", 33},
        {"general_data", 32},
        {"inspection_details", 24},
        {"switchboards", 28},
        {"solar_installations", 12},
        {"defects", 23},
        {"defect_annotations", 11},
        {"standards", 4},
        {"measurement_instruments", 11},
        {"report_templates", 19},
        {"steekproef_items", 7},
        {"rapport_constateringen", 7},
        {"tekeningen", 5},
        {"tekening_pins", 12},
        {"bijlagen", 4},
        {"checklists", 5},
        {"checklist_templates", 4},
        {"brandmeld_teksten", 2},
        {"pdf_teksten", 2},
        {"pdf_opmaak", 2},
        {"brandmeld_installaties", 5},
        {"measurement_groups", 9},
        {"measurement_readings", 6},
        {"nen_elementcodes", 8},
        {"nen_gebrekenlijst", 10},
        {"nen_objectgegevens", 6},
        {"nen_bouwdelen", 7},
        {"nen_gebreken", 16},
        {"nen_gebrek_fotos", 5},
        {"nen2767_seed_meta", 2},
        {"thermogrammen", 29},
        {"digitale_schetsen", 3},
        {"herstel", 9},
        {"solar_vereffeningsrijen", 7},
    };
    for (const auto &[table, count] : columnCounts)
        EXPECT_EQ(columnList(db, table).size(), count) << table.toStdString();

    // Creation columns first, then what the upkeep appends, in its order.
    EXPECT_EQ(columnList(db, "defects"), QStringList({"id",
                                                      "inspection_id",
                                                      "location",
                                                      "classification",
                                                      "description",
                                                      "photo1_path",
                                                      "photo2_path",
                                                      "has_annotations",
                                                      "scope8",
                                                      "scope10",
                                                      "scope12",
                                                      "scope_eos",
                                                      "sort_order",
                                                      "defect_number",
                                                      "location_a",
                                                      "location_b",
                                                      "toelichting",
                                                      "interne_opmerking",
                                                      "installation_component",
                                                      "naam_code",
                                                      "melding_naam_klant",
                                                      "melding_handtekening_klant",
                                                      "is_gemarkeerd"}));
    // The first 16 columns are skipped and the 12 listed here follow, which makes the 28 counted
    // above. A column inserted earlier in the table would shift this slice and fail the test.
    EXPECT_EQ(columnList(db, "switchboards").mid(16),
              QStringList({"opmerking", "interne_opmerking", "sort_order", "electrical_measurements_json",
                           "cable_type", "location_a", "location_b", "installation_component",
                           "hoofdschakelaars_json", "beschermingsklasse", "include_checklist_in_pdf",
                           "is_gemarkeerd"}));
    // The same kind of slice: 15 columns are skipped and 9 are listed, 24 in all.
    EXPECT_EQ(
        columnList(db, "inspection_details").mid(15),
        QStringList({"herstel_verklaring", "aardingsstelsel", "netaansluiting", "hoofdaansluiting",
                     "gebouwfunctie", "bijzondere_installatie", "bouwjaar", "oppervlakte", "gebouwhoogte"}));
    EXPECT_EQ(columnList(db, "herstel").last(), "herstel_token");
    EXPECT_EQ(columnList(db, "title_page_defaults").last(), "address_name_h");

    // Column defaults as the creation statements give them.
    const qint64 inspection = db.insert("inspections", {{"created_at", "t"}, {"updated_at", "t"}});
    const auto rows = db.rawQuery(
        "SELECT status, hidden_modules, type, sync_status FROM inspections WHERE id = ?", {inspection});
    EXPECT_EQ(rows[0].text("status"), "draft");
    EXPECT_EQ(rows[0].text("sync_status"), "pending");
    // Just the parent id is set, so the system, protection and checklist flag of the row show what
    // a board gets when nothing is filled in.
    const qint64 board = db.insert("switchboards", {{"inspection_id", inspection}});
    const auto boardRow = db.rawQuery("SELECT * FROM switchboards WHERE id = ?", {board})[0];
    EXPECT_EQ(boardRow.text("system"), "TN-S");
    EXPECT_EQ(boardRow.text("protection"), "B 40 A");
    EXPECT_EQ(boardRow.integer("include_checklist_in_pdf"), 1);
    // The table refuses a row with id 2, and the refusal reaches the caller as a DatabaseException
    // rather than being ignored.
    EXPECT_THROW(db.insert("pdf_opmaak", {{"id", 2}, {"json", "{}"}}), DatabaseException);
}

TEST(DatabaseSchemaTest, NewFileHoldsTheBuiltInPickListValuesInOrder)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    SqlDatabase &db = service.database();

    // A vector of pairs keeps the written order, which a map would lose, and that order is checked
    // below. The first eleven categories hold 85 values from the creation; location_a and
    // location_b add 11 and 12 in the upkeep, 108 in total.
    const std::vector<std::pair<QString, int>> perCategory = {
        {"system", 3},       {"protection", 4},         {"protection_class", 2},  {"cable", 5},
        {"cable_length", 3}, {"main_switch", 9},        {"main_switch_poles", 4}, {"cable_type", 17},
        {"location", 22},    {"inspection_reason", 12}, {"karakteristiek", 4},    {"location_a", 11},
        {"location_b", 12}};
    // Ascending ids follow the table: category after category, the upkeep's two last.
    QStringList expectedOrder, actualOrder;
    for (const auto &[category, count] : perCategory) {
        EXPECT_EQ(service.stores().standards().getStandards(category).size(), size_t(count))
            << category.toStdString();
        // Each category is repeated once per value, so the comparison fails not only when
        // categories swap places but also when their rows are interleaved.
        for (int i = 0; i < count; ++i)
            expectedOrder << category;
    }
    for (const RowMap &row : db.rawQuery("SELECT category FROM standards ORDER BY id"))
        actualOrder << row.text("category");
    EXPECT_EQ(actualOrder, expectedOrder);
    EXPECT_EQ(service.stores().standards().getStandardsCount(), 108);

    const auto cables = service.stores().standards().getStandards("cable");
    EXPECT_EQ(cables.front().value(), "6");
    // The stored value is the bare number and the display name carries the unit. The superscript
    // is not ASCII, so the literal is decoded explicitly as UTF-8.
    EXPECT_EQ(cables.front().displayName(), QString::fromUtf8("6 mm²"));
    EXPECT_EQ(service.stores().standards().getStandards("cable_length").back().displayName(), "< 100 m");
    EXPECT_EQ(service.stores().standards().getStandards("main_switch").back().displayName(), "250 A");
    // With 17 cable types, index 15 is the last but one, so this pins a position inside the list
    // and not only its ends.
    EXPECT_EQ(service.stores().standards().getStandards("cable_type")[15].value(), "YMVK-ss");
    EXPECT_EQ(service.stores().standards().getStandards("location").front().displayName(),
              "Nabij hoofdentree");
    EXPECT_EQ(service.stores().standards().getStandards("location_b").back().value(), "Buiten");
}

TEST(DatabaseSchemaTest, SecondOpenChangesNothing)
{
    TestEnv env;
    const QString path = env.databasePath();
    QStringList afterFirst, afterGuards;
    {
        // Each service lives in its own block, so it is gone before the next one opens the same
        // file.
        DatabaseService first(path);
        afterFirst = dump(first.database());
    }
    {
        DatabaseService second(path);
        // The comparison comes before the guards run, so it covers only what the second open
        // itself does, including its upkeep.
        EXPECT_EQ(dump(second.database()), afterFirst);
        runEveryGuard(second);
        // The guards add tables and columns, so the state after them is a new baseline. The third
        // service then shows that neither the open nor a second run of the guards changes it.
        afterGuards = dump(second.database());
    }
    DatabaseService third(path);
    runEveryGuard(third);
    EXPECT_EQ(dump(third.database()), afterGuards);
}

TEST(DatabaseSchemaTest, UpkeepRefillsOnlyItsFourEmptiedCategories)
{
    TestEnv env;
    const QString path = env.databasePath();
    {
        DatabaseService service(path);
        // One category from each side is emptied: the upkeep refills location_b at the next open,
        // while system belongs to the creation alone and stays empty.
        service.stores().standards().deleteAllStandards("location_b");
        service.stores().standards().deleteAllStandards("system");
    }
    {
        DatabaseService service(path);
        EXPECT_EQ(service.stores().standards().getStandards("location_b").size(), 12u);
        EXPECT_TRUE(service.stores().standards().getStandards("system").empty());
        // With the whole table empty, the next open shows exactly which categories the upkeep
        // fills by itself.
        service.stores().standards().deleteAllStandardsEverywhere();
    }
    DatabaseService service(path);
    // The four categories add up to 22 + 11 + 12 + 4 = 49, against 108 in a new file.
    EXPECT_EQ(service.stores().standards().getStandardsCount(), 49);
    // Ordering by the lowest id of each group gives the order in which the upkeep inserts them.
    // Karakteristiek comes last here, whereas in a new file it precedes location_a because the
    // creation has already filled it.
    const auto rows = service.database().rawQuery(
        "SELECT category, COUNT(*) AS n FROM standards GROUP BY category ORDER BY MIN(id)");
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::pair<QString, qint64>> expected = {
        {"location", 22}, {"location_a", 11}, {"location_b", 12}, {"karakteristiek", 4}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rows[i].text("category"), expected[i].first);
        EXPECT_EQ(rows[i].integer("n"), expected[i].second);
    }
}

TEST(DatabaseSchemaTest, NewerFileIsSetTo36WithoutCreationAndGetsItsUpkeep)
{
    TestEnv env;
    const QString path = env.databasePath();
    {
        DatabaseService service(path);
        SqlDatabase &db = service.database();
        // Called without a condition, remove empties the table. The rows found after the next open
        // are therefore all new, and their number tells which code ran.
        db.remove("standards");
        // This is one of the four tables the upkeep makes, so it must come back although no
        // creation or upgrade step applies.
        db.execute("DROP TABLE thermogrammen");
        // 40 is above the current version, so the next open meets a file that claims to be newer
        // than the program. The version is set back to 36 instead of the open being refused.
        db.setUserVersion(40);
    }
    DatabaseService service(path);
    SqlDatabase &db = service.database();
    EXPECT_EQ(db.userVersion(), 36);
    EXPECT_TRUE(db.tableExists("thermogrammen"));
    // Only the upkeep's categories: creation (85 values) did not run.
    EXPECT_EQ(service.stores().standards().getStandardsCount(), 49);
    EXPECT_TRUE(service.stores().standards().getStandards("system").empty());
}

// The version stays at 36 while the tables are replaced by older forms, so no upgrade step applies
// at the next open. Whatever is restored is the work of the upkeep alone.
TEST(DatabaseSchemaTest, UpkeepCompletesAnOlderFile)
{
    TestEnv env;
    const QString path = env.databasePath();
    {
        DatabaseService service(path);
        SqlDatabase &db = service.database();
        // Older forms: columns missing, tables missing, company details present without the column.
        db.execute("DROP TABLE defects");
        db.execute(
            "CREATE TABLE defects (id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, "
            "location TEXT DEFAULT '')");
        db.execute("DROP TABLE herstel");
        db.execute("DROP TABLE measurement_groups");
        db.execute(
            "CREATE TABLE measurement_groups (id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER)");
        db.execute("DROP TABLE title_page_defaults");
        // A new file has no company_details table, so it is made by hand here to show what the
        // upkeep does when the table is present.
        db.execute("CREATE TABLE company_details (id INTEGER PRIMARY KEY AUTOINCREMENT, company_name TEXT)");
    }
    DatabaseService service(path);
    SqlDatabase &db = service.database();
    // The 3 columns of the older form gain 16, which makes 19. A new file has 23, so the upkeep
    // does not rebuild every column of the creation statement.
    EXPECT_EQ(columnList(db, "defects").size(), 3 + 1 + 4 + 8 + 3);
    // A dropped table comes back complete, unlike defects above, which exists and only has columns
    // added.
    EXPECT_EQ(columnList(db, "herstel").size(), 9);
    EXPECT_TRUE(columnList(db, "measurement_groups").contains("switchboard_id"));
    EXPECT_EQ(columnList(db, "title_page_defaults").size(), 33);
    // The open adds just the logo column. The other columns of company_details wait for the
    // company guard, which brings a new table to 17.
    EXPECT_EQ(columnList(db, "company_details"),
              QStringList({"id", "company_name", "logo_titelpagina_path"}));
}

TEST(DatabaseSchemaTest, GuardsCreateTheirTables)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    SqlDatabase &db = service.database();
    // Their absence is checked first, so the later checks show that the guards made the tables and
    // not the open.
    for (const QString &table : kGuardedTables)
        EXPECT_FALSE(db.tableExists(table)) << table.toStdString();

    service.ensureInspectionSchemas();
    // The expected value is computed from the name: tables starting with "company_" must still be
    // missing, the other six must exist.
    for (const QString &table : kGuardedTables)
        EXPECT_EQ(db.tableExists(table), !table.startsWith("company_")) << table.toStdString();
    // This table already exists after the open with 12 columns, so here the guard widens a table
    // instead of making one.
    EXPECT_EQ(columnList(db, "solar_installations").size(), 27);
    EXPECT_EQ(columnList(db, "solar_inverters").size(), 31);
    // Of the 31 columns, the last two are the locations, at positions 29 and 30. A new table thus
    // ends with them, while an older one gets them ahead of its other added columns, as the next
    // test shows.
    EXPECT_EQ(columnList(db, "solar_inverters").mid(29), QStringList({"location_a", "location_b"}));
    EXPECT_EQ(columnList(db, "final_assessment").size(), 12);
    EXPECT_EQ(columnList(db, "noodverlichting_installations").size(), 33);
    EXPECT_EQ(columnList(db, "noodverlichting_defecten").size(), 21);
    EXPECT_EQ(columnList(db, "noodverlichting_herstel").size(), 9);
    EXPECT_EQ(columnList(db, "solar_string_measurements").size(), 9);

    service.ensureSchema(SchemaGuard::company); // also runs the inspectors' guard
    EXPECT_EQ(columnList(db, "company_details").size(), 17);
    EXPECT_EQ(columnList(db, "company_inspectors"), QStringList({"id", "name", "functie", "handtekening"}));

    // Like solar_installations, this table exists from the start. The guard takes it from 19 to 27
    // columns, with hidden_modules last.
    service.ensureSchema(SchemaGuard::reportTemplates);
    EXPECT_EQ(columnList(db, "report_templates").size(), 27);
    EXPECT_EQ(columnList(db, "report_templates").last(), "hidden_modules");

    // The two lists together must match the file exactly, so a guard that makes an unlisted table
    // fails here too.
    QStringList all = kTablesOfNewFile + kGuardedTables;
    all.sort();
    EXPECT_EQ(tableNames(db), all);
}

TEST(DatabaseSchemaTest, GuardsAddMissingColumnsToOlderTables)
{
    // Each case names a table, the column definitions of its older form, the guard to run and the
    // columns that guard must append. The order of the added names counts, because the whole
    // column list is compared.
    struct Case
    {
        const char *table;
        const char *olderForm;
        SchemaGuard guard;
        QStringList added;
    };
    // Columns the guards do not know are kept: client_postal_city stays in front of the separate
    // postal code and city columns. The second case shows that the measurementInstruments guard
    // also adds a column to general_data.
    const std::vector<Case> cases = {
        {"general_data",
         "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, client_postal_city TEXT",
         SchemaGuard::generalData,
         {"client_postal_code", "client_city", "inspection_address_postal_code", "inspection_address_city",
          "inspector_postal_code", "inspector_city"}},
        {"general_data",
         "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL",
         SchemaGuard::measurementInstruments,
         {"measurement_instruments"}},
        {"defect_annotations",
         "id INTEGER PRIMARY KEY AUTOINCREMENT, defect_id INTEGER NOT NULL, label TEXT",
         SchemaGuard::annotation,
         {"shape"}},
        {"noodverlichting_installations",
         "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, name TEXT, sort_order "
         "INTEGER",
         SchemaGuard::noodverlichting,
         {"component_nr", "name_code", "type_steker", "type_installatie", "installatie_onderdeel",
          "component_functie", "jaar_van_aanleg", "inspectie_datum", "inspectie_interval", "status",
          "opmerking_optie"}},
        {"solar_inverters",
         "id INTEGER PRIMARY KEY AUTOINCREMENT, solar_installation_id INTEGER NOT NULL",
         SchemaGuard::solarInverter,
         {"location_a", "location_b", "inverter_name", "protection_characteristic", "protection_current",
          "cable_type", "cable_cross_section", "cable_cores", "cable_length", "type_plaatje_path",
          "show_inverter_fields", "show_panel_fields"}},
        {"inspection_details",
         "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL",
         SchemaGuard::inspectionDetailMethode,
         {"performed_according_to", "tested_against", "type_rapport", "inleiding",
          "methode_visuele_inspectie", "methode_metingen", "methode_aanvullend_onderzoek", "methode_criteria",
          "inleiding_toelichting", "herstel_verklaring", "aardingsstelsel", "netaansluiting",
          "hoofdaansluiting", "gebouwfunctie", "bijzondere_installatie", "bouwjaar", "oppervlakte",
          "gebouwhoogte"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        // Each case gets its own environment and file, since general_data appears twice and a
        // guard that has already run could hide what the next case should show.
        TestEnv env;
        DatabaseService service(env.databasePath());
        // The file is opened before the table is replaced, so the upkeep of the open has already
        // run. Columns that appear afterwards come from the guard alone.
        SqlDatabase &db = service.database();
        // Some of these tables, such as solar_inverters, do not exist before a guard has run,
        // hence IF EXISTS.
        db.execute(QString("DROP TABLE IF EXISTS %1").arg(c.table));
        db.execute(QString("CREATE TABLE %1 (%2)").arg(c.table, c.olderForm));
        const QStringList before = columnList(db, c.table);
        service.ensureSchema(c.guard);
        // Old columns first, then the added ones in their order. A guard that dropped, reordered
        // or duplicated a column would fail here.
        EXPECT_EQ(columnList(db, c.table), before + c.added);
    }
}

TEST(DatabaseSchemaTest, OlderEmergencyLightingRowsReadTheNewStatusDefault)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    SqlDatabase &db = service.database();
    db.execute("CREATE TABLE noodverlichting_installations (id INTEGER PRIMARY KEY AUTOINCREMENT, "
               "inspection_id INTEGER NOT NULL)");
    // The row goes in before the status column exists. SQLite gives existing rows the default of a
    // column added later, so no separate update of old rows is needed for the read below to find
    // G.
    db.insert("noodverlichting_installations", {{"inspection_id", 1}});
    service.ensureSchema(SchemaGuard::noodverlichting);
    EXPECT_EQ(db.rawQuery("SELECT status FROM noodverlichting_installations")[0].text("status"), "G");
}

TEST(DatabaseSchemaTest, ReportTemplatesGrowWithoutReseedingExistingRows)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    SqlDatabase &db = service.database();
    // A single row of the user's own stands in the table before the guard runs, so it has both
    // columns to add and existing data to respect.
    db.insert("report_templates", {{"type_rapport", "eigen"}, {"rapporttitel", "Eigen"}});
    service.ensureSchema(SchemaGuard::reportTemplates);
    EXPECT_EQ(columnList(db, "report_templates").size(), 27);
    const auto rows = db.rawQuery("SELECT * FROM report_templates");
    // The one row is still alone: the guard neither removed it nor put other templates beside it.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("hidden_modules"), "");
}

// The service has not been opened when the threads start, so they compete for the first open as
// well as for the guards.
TEST(DatabaseSchemaTest, ConcurrentFirstGuardUseCreatesOnceWithoutErrors)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    constexpr int threads = 8;
    // The latch counts all eight threads and releases them together. Without it the first thread
    // could finish before the last one starts, and nothing would run at the same time.
    std::latch start(threads);
    // An exception that leaves a thread's function ends the whole program, so failures are caught
    // and counted. The counter is atomic because several threads may raise it.
    std::atomic<int> failures = 0;
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([&, i] {
            start.arrive_and_wait();
            try {
                // Odd threads start with the inspection tables and even ones with the company
                // tables. Then both groups ask for solarInverter and companyInspectors, so some
                // calls meet a guard that another thread is running or has finished.
                if (i % 2)
                    service.ensureInspectionSchemas();
                else
                    service.ensureSchema(SchemaGuard::company);
                service.ensureSchema(SchemaGuard::solarInverter);
                service.ensureSchema(SchemaGuard::companyInspectors);
            } catch (...) {
                ++failures;
            }
        });
    for (auto &w : workers)
        w.join();
    EXPECT_EQ(failures, 0);
    SqlDatabase &db = service.database();
    for (const QString &table : kGuardedTables)
        EXPECT_TRUE(db.tableExists(table)) << table.toStdString();
    // The exact count shows that the columns were added once and completely, whichever thread came
    // first.
    EXPECT_EQ(columnList(db, "solar_inverters").size(), 31);
}

// A guard that fails is tried again at its next use (the cause may be mended meanwhile: room on
// the disk, a writable folder, here the missing table).
TEST(DatabaseSchemaTest, FailedGuardIsTriedAgainAtTheNextUse)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    SqlDatabase &db = service.database();
    // The solarInstallation guard widens this table but does not make it, so with the table gone
    // it has to fail.
    db.execute("DROP TABLE solar_installations");
    EXPECT_THROW(service.ensureSchema(SchemaGuard::solarInstallation), DatabaseException);
    db.execute("CREATE TABLE solar_installations (id INTEGER PRIMARY KEY AUTOINCREMENT)");
    EXPECT_NO_THROW(service.ensureSchema(SchemaGuard::solarInstallation));
    // The replacement has only an id. More than one column proves that the second call did the
    // work instead of remembering the first call as done.
    EXPECT_GT(columnList(db, "solar_installations").size(), 1);
}

// With the guards at the open (the app's service), a failing guard fails the open, and the next
// use opens again.
TEST(DatabaseSchemaTest, GuardsAtTheOpenRunBeforeTheFirstReadAndATriedAgainAfterAFailure)
{
    TestEnv env;
    {
        // The default mode leaves the guards to their callers, so this service can open the file
        // and drop the table without meeting a failure.
        DatabaseService first(env.databasePath());
        first.database().execute("DROP TABLE solar_installations");
    }
    DatabaseService service(env.databasePath(), DatabaseService::SchemaGuards::AtOpen);
    EXPECT_THROW(service.database(), DatabaseException);
    // The service cannot open the file yet, so the table is put back through a plain connection,
    // which runs no guards.
    SqlDatabase::openPlain(env.databasePath())
        ->execute("CREATE TABLE solar_installations (id INTEGER PRIMARY KEY AUTOINCREMENT)");
    // The same service object is used again: the failed open left nothing behind that keeps it
    // from trying once more.
    SqlDatabase &db = service.database();
    EXPECT_GT(columnList(db, "solar_installations").size(), 1);
    // No guard has been called by hand, so the open itself must have made all eight tables, the
    // company ones included.
    for (const QString &table : kGuardedTables)
        EXPECT_TRUE(db.tableExists(table)) << table.toStdString();
}

// The older free list of inspector names becomes rows once, when the inspectors' table is made.
TEST(DatabaseSchemaTest, LegacyInspectorNamesMoveOnceAndStayDeleted)
{
    TestEnv env;
    const QString path = env.databasePath();
    // The text mixes the separators and repeats a name. Splitting at comma, semicolon and line
    // break gives A, B, A and C; the blank before B is trimmed and the second A dropped, leaving
    // A, B, C.
    const QString legacy = "A, B;A\nC";
    {
        DatabaseService service(path);
        SqlDatabase &db = service.database();
        // The older table is made before any company guard has run, because the move happens only
        // when company_inspectors is first created.
        db.execute("CREATE TABLE company_details (id INTEGER PRIMARY KEY AUTOINCREMENT, company_name TEXT "
                   "DEFAULT '', "
                   "inspectors TEXT DEFAULT '')");
        db.insert("company_details", {{"company_name", "Bedrijf"}, {"inspectors", legacy}});
    }
    {
        DatabaseService service(path);
        service.ensureSchema(SchemaGuard::company);
        SqlDatabase &db = service.database();
        const auto rows =
            db.rawQuery("SELECT name, functie, handtekening FROM company_inspectors ORDER BY id");
        QStringList names;
        for (const RowMap &row : rows) {
            names << row.text("name");
            // Comparing the SqlValue itself, instead of its text, requires a stored empty string,
            // so a NULL would not pass.
            EXPECT_EQ(row.value("functie"), SqlValue(""));
            EXPECT_EQ(row.value("handtekening"), SqlValue(""));
        }
        EXPECT_EQ(names, QStringList({"A", "B", "C"}));
        // The old column keeps its text after the move, so the list alone cannot tell whether it
        // has been moved already. The existence of the inspectors table decides that.
        EXPECT_EQ(db.rawQuery("SELECT inspectors FROM company_details")[0].text("inspectors"), legacy);
        // This empties the table but does not drop it, as when a user deletes the last inspector.
        db.remove("company_inspectors");
    }
    // Both guards can create the inspectors table, so both are tried, each through a new service
    // that has run no guard yet. A move repeated by either would bring the three names back.
    for (SchemaGuard guard : {SchemaGuard::company, SchemaGuard::companyInspectors}) {
        DatabaseService service(path);
        service.ensureSchema(guard);
        EXPECT_EQ(service.database().scalarInt("SELECT COUNT(*) FROM company_inspectors"), 0);
    }
}

TEST(DatabaseSchemaTest, ExistingEmptyInspectorsTableGetsNoLegacyNames)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    SqlDatabase &db = service.database();
    db.execute("CREATE TABLE company_details (id INTEGER PRIMARY KEY AUTOINCREMENT, inspectors TEXT)");
    db.insert("company_details", {{"inspectors", "A, B"}});
    // The table is made by hand and left empty, so the guard finds it present. Even though no
    // names were moved before, an empty table counts as the user's own state.
    db.execute("CREATE TABLE company_inspectors (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL)");
    service.ensureSchema(SchemaGuard::company);
    EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM company_inspectors"), 0);
    // The move is skipped but the column upkeep is not: id and name are joined by functie and
    // handtekening.
    EXPECT_EQ(columnList(db, "company_inspectors").size(), 4);
}

TEST(DatabaseSchemaTest, InspectorsGuardWithoutCompanyTableMovesNothing)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    // Called alone, this guard must cope without company_details, the table that would hold the
    // older names. It makes its own table and does not create the other one.
    service.ensureSchema(SchemaGuard::companyInspectors);
    SqlDatabase &db = service.database();
    EXPECT_FALSE(db.tableExists("company_details"));
    EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM company_inspectors"), 0);
}

namespace {

// Whether an index of the table starts with the column.
bool hasIndexOn(SqlDatabase &db, const QString &table, const QString &column)
{
    return db.scalarInt("SELECT COUNT(*) FROM pragma_index_list(?) AS il "
                        "JOIN pragma_index_info(il.name) AS ii WHERE ii.seqno = 0 AND ii.name = ?",
                        {table, column}) > 0;
}

} // namespace

TEST(DatabaseSchemaTest, EveryParentColumnOfTheInspectionTablesIsIndexed)
{
    TestEnv env;
    DatabaseService service(env.databasePath());
    // Part of the inspection tables exists only after the guards have run. Without this call their
    // indexes could not be found.
    runEveryGuard(service);
    SqlDatabase &db = service.database();
    int checked = 0;
    for (const InspectionTable &entry : inspectionTables()) {
        // Besides the column that points to its parent, a table may hold ids of rows in other
        // tables. Both kinds are checked.
        QStringList columns{entry.parentColumn()};
        for (const auto &[column, table] : entry.idColumns())
            columns << column;
        for (const QString &column : columns) {
            EXPECT_TRUE(hasIndexOn(db, entry.table(), column))
                << entry.table().toStdString() << "." << column.toStdString();
            ++checked;
        }
    }
    // The loop takes its work from inspectionTables(), so an empty or shortened list would pass
    // unnoticed. This lower limit on the number of columns checked prevents that.
    EXPECT_GE(checked, 30);
    // On a new file the guarded tables are made after the open, by their guards, with their indexes.
    EXPECT_TRUE(hasIndexOn(db, "solar_string_measurements", "solar_inverter_id"));

    // Reading one group's readings looks them up instead of scanning the table.
    QStringList plan;
    // The plan is prepared without reading any readings, so group 1 need not exist. The index must
    // be named in the plan, since a scan would give the same rows and no result check could tell
    // the two apart.
    for (const RowMap &row : db.rawQuery("EXPLAIN QUERY PLAN SELECT * FROM measurement_readings "
                                         "WHERE group_id = ? ORDER BY volgorde ASC, id ASC",
                                         {1}))
        plan << row.text("detail");
    EXPECT_TRUE(plan.join(' ').contains("USING INDEX idx_measurement_readings_group_id"))
        << plan.join(" / ").toStdString();
}

TEST(DatabaseSchemaTest, AnOpenAddsMissingIndexesAndLeavesTheTablesAsTheyAre)
{
    TestEnv env;
    QStringList tablesBefore;
    {
        // The guards run first so that the file also has the tables a new file lacks. Their
        // indexes must come back at a plain open.
        DatabaseService service(env.databasePath());
        runEveryGuard(service);
    }
    {
        // A file of an earlier build: no index of ours, and one table without a parent column.
        auto db = SqlDatabase::openPlain(env.databasePath());
        // The prefix limits the loop to our own indexes. Those SQLite makes for UNIQUE constraints
        // are named sqlite_autoindex and cannot be dropped.
        for (const RowMap &row :
             db->rawQuery("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'"))
            db->execute("DROP INDEX " + SqlDatabase::checkIdentifier(row.text("name")));
        db->execute("DROP TABLE tekening_pins");
        // The new form has tekening_id but no defect_id, so one of its two indexes can be made and
        // the other cannot.
        db->execute("CREATE TABLE tekening_pins (id INTEGER PRIMARY KEY AUTOINCREMENT, tekening_id INTEGER)");
        // The snapshot is taken after tekening_pins has been replaced, so the comparison at the
        // end starts from the altered file.
        for (const RowMap &row :
             db->rawQuery("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name"))
            tablesBefore << row.text("name") + ": " + row.text("sql");
        // This makes sure that the indexes found later were made by the next open and had not
        // simply survived.
        EXPECT_EQ(db->scalarInt("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'idx_%'"), 0);
    }
    DatabaseService service(env.databasePath());
    // An ordinary store call opens the file. No guard is called in this part of the test, so the
    // open alone must restore the indexes.
    service.stores().standards().getStandardsCount();
    SqlDatabase &db = service.database();
    EXPECT_TRUE(hasIndexOn(db, "measurement_readings", "group_id"));
    EXPECT_TRUE(hasIndexOn(db, "defects", "inspection_id"));
    EXPECT_TRUE(hasIndexOn(db, "tekening_pins", "tekening_id"));
    EXPECT_FALSE(hasIndexOn(db, "tekening_pins", "defect_id")); // no such column: passed over
    // Tables that a guard made in an earlier run get theirs at the open too.
    EXPECT_TRUE(hasIndexOn(db, "noodverlichting_defecten", "noodverlichting_installation_id"));

    // Only rows of type table are read, so the new indexes do not count as a difference while any
    // added column would.
    QStringList tablesAfter;
    for (const RowMap &row :
         db.rawQuery("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name"))
        tablesAfter << row.text("name") + ": " + row.text("sql");
    EXPECT_EQ(tablesAfter, tablesBefore);
    // The plain connection did not touch the version, so the missing indexes were added to a file
    // already at the current one, without any upgrade step.
    EXPECT_EQ(db.userVersion(), DatabaseService::schemaVersion);
}
