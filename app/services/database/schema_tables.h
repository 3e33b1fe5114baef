#pragma once

// Creation statements of every table of the database, shared by the create callback, the
// upkeep at every open and the lazy schema guards. A statement is a table name and the text
// between the parentheses of its CREATE TABLE; the helpers below add "CREATE TABLE" or
// "CREATE TABLE IF NOT EXISTS". Foreign keys are declared but never enforced: nothing
// switches PRAGMA foreign_keys on.

#include "services/sql/sql_database.h"

#include <initializer_list>
#include <set>

namespace schema {

// clang-format off

struct Table
{
    const char *name;
    const char *columns;
};

// A column that a step adds when the table lacks it: name and definition.
struct Column
{
    const char *name;
    const char *definition;
};

void createTable(SqlDatabase &db, const Table &table);
void createTableIfMissing(SqlDatabase &db, const Table &table);
// The column names of a table (PRAGMA table_info); empty when the table does not exist.
std::set<QString> columnsOf(SqlDatabase &db, const char *table);
// One "ALTER TABLE t ADD COLUMN name definition" per column of the list whose name is not
// in present, in the list's order.
void addMissingColumns(SqlDatabase &db, const char *table, const std::set<QString> &present,
                       std::initializer_list<Column> columns);

// An index on a column that points to a parent row.
struct ParentIndex
{
    const char *table;
    const char *column;
};

// Creates the index "idx_<table>_<column>" of every parent column in parentIndexes whose table
// and column exist and that has no index of that name yet; with a table name, only that
// table's. The tables themselves stay as they are. A failure is logged: without an index every
// read still works, only slower.
void createMissingParentIndexes(SqlDatabase &db, const char *onlyTable = nullptr);

// ---- Tables of the create callback, in creation order ----

inline constexpr Table inspections{
    "inspections",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, created_at TEXT NOT NULL, updated_at TEXT NOT NULL, "
    "status TEXT NOT NULL DEFAULT 'draft', hidden_modules TEXT NOT NULL DEFAULT '', type TEXT NOT NULL DEFAULT '', "
    "sync_status TEXT NOT NULL DEFAULT 'pending'"};

inline constexpr Table titlePages{
    "title_pages",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, "
    "title TEXT DEFAULT '', subtitle TEXT DEFAULT '', photo_path TEXT, logo_titelpagina_path TEXT, "
    "inspection_date TEXT DEFAULT '', inspection_date_end TEXT DEFAULT '', identification_code TEXT DEFAULT '', "
    "project_number TEXT DEFAULT '', "
    "title_x REAL NOT NULL DEFAULT 0.5, title_y REAL NOT NULL DEFAULT 0.15, title_w REAL NOT NULL DEFAULT 0.8, "
    "title_h REAL NOT NULL DEFAULT 0.1, "
    "photo_x REAL NOT NULL DEFAULT 0.5, photo_y REAL NOT NULL DEFAULT 0.5, photo_w REAL NOT NULL DEFAULT 0.6, "
    "photo_h REAL NOT NULL DEFAULT 0.35, "
    "date_x REAL NOT NULL DEFAULT 0.5, date_y REAL NOT NULL DEFAULT 0.78, date_w REAL NOT NULL DEFAULT 0.7, "
    "date_h REAL NOT NULL DEFAULT 0.065, "
    "code_x REAL NOT NULL DEFAULT 0.5, code_y REAL NOT NULL DEFAULT 0.86, code_w REAL NOT NULL DEFAULT 0.7, "
    "code_h REAL NOT NULL DEFAULT 0.065, "
    "project_x REAL NOT NULL DEFAULT 0.5, project_y REAL NOT NULL DEFAULT 0.93, project_w REAL NOT NULL DEFAULT 0.7, "
    "project_h REAL NOT NULL DEFAULT 0.065, "
    "subtitle_x REAL NOT NULL DEFAULT 0.5, subtitle_y REAL NOT NULL DEFAULT 0.26, "
    "subtitle_w REAL NOT NULL DEFAULT 0.70, subtitle_h REAL NOT NULL DEFAULT 0.07, "
    "logo_x REAL NOT NULL DEFAULT 0.82, logo_y REAL NOT NULL DEFAULT 0.07, logo_w REAL NOT NULL DEFAULT 0.30, "
    "logo_h REAL NOT NULL DEFAULT 0.12, "
    "address_name_x REAL NOT NULL DEFAULT 0.5, address_name_y REAL NOT NULL DEFAULT 0.72, "
    "address_name_w REAL NOT NULL DEFAULT 0.70, address_name_h REAL NOT NULL DEFAULT 0.065, "
    "show_zadur_logo INTEGER NOT NULL DEFAULT 1, date_color_white INTEGER NOT NULL DEFAULT 0, "
    "code_color_white INTEGER NOT NULL DEFAULT 0, project_color_white INTEGER NOT NULL DEFAULT 0, "
    "layout_locked INTEGER NOT NULL DEFAULT 1, "
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

#define ROVELIN_TITLE_PAGE_DEFAULTS_BLOCKS                                                                             \
    "id INTEGER PRIMARY KEY CHECK (id = 1), "                                                                          \
    "title_x REAL NOT NULL DEFAULT 0.5, title_y REAL NOT NULL DEFAULT 0.15, title_w REAL NOT NULL DEFAULT 0.80, "      \
    "title_h REAL NOT NULL DEFAULT 0.10, "                                                                             \
    "subtitle_x REAL NOT NULL DEFAULT 0.5, subtitle_y REAL NOT NULL DEFAULT 0.26, "                                    \
    "subtitle_w REAL NOT NULL DEFAULT 0.70, subtitle_h REAL NOT NULL DEFAULT 0.07, "                                   \
    "photo_x REAL NOT NULL DEFAULT 0.5, photo_y REAL NOT NULL DEFAULT 0.50, photo_w REAL NOT NULL DEFAULT 0.60, "      \
    "photo_h REAL NOT NULL DEFAULT 0.35, "                                                                             \
    "date_x REAL NOT NULL DEFAULT 0.5, date_y REAL NOT NULL DEFAULT 0.78, date_w REAL NOT NULL DEFAULT 0.70, "         \
    "date_h REAL NOT NULL DEFAULT 0.065, "                                                                             \
    "code_x REAL NOT NULL DEFAULT 0.5, code_y REAL NOT NULL DEFAULT 0.86, code_w REAL NOT NULL DEFAULT 0.70, "         \
    "code_h REAL NOT NULL DEFAULT 0.065, "                                                                             \
    "project_x REAL NOT NULL DEFAULT 0.5, project_y REAL NOT NULL DEFAULT 0.93, "                                      \
    "project_w REAL NOT NULL DEFAULT 0.70, project_h REAL NOT NULL DEFAULT 0.065, "                                    \
    "logo_x REAL NOT NULL DEFAULT 0.82, logo_y REAL NOT NULL DEFAULT 0.07, logo_w REAL NOT NULL DEFAULT 0.30, "        \
    "logo_h REAL NOT NULL DEFAULT 0.12"

inline constexpr Table titlePageDefaults{
    "title_page_defaults",
    ROVELIN_TITLE_PAGE_DEFAULTS_BLOCKS ", "
    "address_name_x REAL NOT NULL DEFAULT 0.5, address_name_y REAL NOT NULL DEFAULT 0.72, "
    "address_name_w REAL NOT NULL DEFAULT 0.70, address_name_h REAL NOT NULL DEFAULT 0.065"};

// The upkeep's form: without the address-name block, which it adds as columns afterwards.
inline constexpr Table titlePageDefaultsWithoutAddressName{"title_page_defaults", ROVELIN_TITLE_PAGE_DEFAULTS_BLOCKS};

#undef ROVELIN_TITLE_PAGE_DEFAULTS_BLOCKS

inline constexpr Table generalData{
    "general_data",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, "
    "client_company TEXT DEFAULT '', client_address TEXT DEFAULT '', client_postal_city TEXT DEFAULT '', "
    "client_postal_code TEXT DEFAULT '', client_city TEXT DEFAULT '', client_contact TEXT DEFAULT '', "
    "client_phone TEXT DEFAULT '', client_email TEXT DEFAULT '', installation_responsible_name TEXT DEFAULT '', "
    "installation_responsible_phone TEXT DEFAULT '', inspection_address_name TEXT DEFAULT '', "
    "inspection_address_street TEXT DEFAULT '', inspection_address_postal_city TEXT DEFAULT '', "
    "inspection_address_postal_code TEXT DEFAULT '', inspection_address_city TEXT DEFAULT '', "
    "inspection_address_contact TEXT DEFAULT '', inspection_address_phone TEXT DEFAULT '', "
    "inspection_address_email TEXT DEFAULT '', inspector_company TEXT DEFAULT '', inspector_address TEXT DEFAULT '', "
    "inspector_postal_city TEXT DEFAULT '', inspector_postal_code TEXT DEFAULT '', inspector_city TEXT DEFAULT '', "
    "inspector_phone TEXT DEFAULT '', inspector_email TEXT DEFAULT '', inspector_contact TEXT DEFAULT '', "
    "inspector_final_responsible TEXT DEFAULT '', inspector_author TEXT DEFAULT '', inspectors TEXT DEFAULT '', "
    "measurement_instruments TEXT DEFAULT '', "
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Table inspectionDetails{
    "inspection_details",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, "
    "scope_description TEXT DEFAULT '', not_inspected_parts TEXT DEFAULT '', not_inspected_reason TEXT DEFAULT '', "
    "inspection_reason TEXT DEFAULT '', performed_according_to TEXT DEFAULT '', tested_against TEXT DEFAULT '', "
    "type_rapport TEXT DEFAULT '', inleiding TEXT DEFAULT '', methode_visuele_inspectie TEXT DEFAULT '', "
    "methode_metingen TEXT DEFAULT '', methode_aanvullend_onderzoek TEXT DEFAULT '', methode_criteria TEXT DEFAULT '', "
    "inleiding_toelichting TEXT DEFAULT '', "
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Table switchboards{
    "switchboards",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, name TEXT DEFAULT '', "
    "location TEXT DEFAULT '', system TEXT DEFAULT 'TN-S', short_circuit_current INTEGER, "
    "protection TEXT DEFAULT 'B 40 A', protection_class TEXT DEFAULT 'IP54', cable_cross_section INTEGER, "
    "cable_length INTEGER, main_switch_current INTEGER, main_switch_poles INTEGER, photo1_path TEXT, "
    "photo2_path TEXT, visual_inspection_json TEXT, measurements_json TEXT, opmerking TEXT DEFAULT '', "
    "interne_opmerking TEXT NOT NULL DEFAULT '', sort_order INTEGER NOT NULL DEFAULT 0, "
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Table solarInstallations{
    "solar_installations",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, location TEXT DEFAULT '', "
    "panel_sublocation TEXT DEFAULT '', panel_count INTEGER, inverter_count INTEGER, watt_peak INTEGER, "
    "construction_type TEXT DEFAULT '', photo_roof1_path TEXT, photo_roof2_path TEXT, photo_inverter1_path TEXT, "
    "photo_inverter2_path TEXT, "
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Table defects{
    "defects",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, location TEXT DEFAULT '', "
    "classification TEXT DEFAULT 'Ge', description TEXT DEFAULT '', photo1_path TEXT, photo2_path TEXT, "
    "has_annotations INTEGER NOT NULL DEFAULT 0, scope8 INTEGER NOT NULL DEFAULT 0, "
    "scope10 INTEGER NOT NULL DEFAULT 0, scope12 INTEGER NOT NULL DEFAULT 0, scope_eos INTEGER NOT NULL DEFAULT 0, "
    "sort_order INTEGER NOT NULL DEFAULT 0, defect_number INTEGER, "
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Table defectAnnotations{
    "defect_annotations",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, defect_id INTEGER NOT NULL, photo_number INTEGER NOT NULL DEFAULT 1, "
    "x REAL NOT NULL DEFAULT 0.0, y REAL NOT NULL DEFAULT 0.0, width REAL NOT NULL DEFAULT 0.1, "
    "height REAL NOT NULL DEFAULT 0.1, label TEXT DEFAULT '', color TEXT DEFAULT 'Ge', "
    "order_number INTEGER NOT NULL DEFAULT 1, shape TEXT NOT NULL DEFAULT 'rect', "
    "FOREIGN KEY (defect_id) REFERENCES defects (id) ON DELETE CASCADE"};

inline constexpr Table standards{
    "standards",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, category TEXT NOT NULL, value TEXT NOT NULL, display_name TEXT NOT NULL"};

inline constexpr Table measurementInstruments{
    "measurement_instruments",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspector_id INTEGER, fabrikant TEXT DEFAULT '', model TEXT DEFAULT '', "
    "serienummer TEXT DEFAULT '', kalibratie_datum TEXT DEFAULT '', herkalibratie_datum TEXT DEFAULT '', "
    "certificaatnummer TEXT DEFAULT '', kalibratie_frequentie TEXT DEFAULT '', registratienummer TEXT DEFAULT '', "
    "status TEXT DEFAULT ''"};

#define ROVELIN_REPORT_TEMPLATE_FIRST_COLUMNS                                                                          \
    "id INTEGER PRIMARY KEY AUTOINCREMENT, type_rapport TEXT DEFAULT '', rapporttitel TEXT DEFAULT '', "               \
    "subtitel TEXT DEFAULT '', inleiding TEXT DEFAULT '', tekst_rapport_verklaring TEXT DEFAULT '', "                  \
    "visuele_inspectie_titel TEXT DEFAULT '', visuele_inspectie TEXT DEFAULT '', "                                     \
    "visuele_inspectie_toelichting TEXT DEFAULT '', metingen_titel TEXT DEFAULT '', metingen TEXT DEFAULT '', "        \
    "metingen_toelichting TEXT DEFAULT '', aanvullend_onderzoek_titel TEXT DEFAULT '', "                               \
    "aanvullend_onderzoek TEXT DEFAULT '', aanvullend_onderzoek_toelichting TEXT DEFAULT '', "                         \
    "lijst4_titel TEXT DEFAULT '', lijst4 TEXT DEFAULT '', lijst4_toelichting TEXT DEFAULT '', "                       \
    "vinklijst_afkeuringscriteria TEXT DEFAULT ''"

// As a new database creates it: the first 19 columns.
inline constexpr Table reportTemplatesAtCreation{"report_templates", ROVELIN_REPORT_TEMPLATE_FIRST_COLUMNS};

// As its guard creates it: all 27 columns.
inline constexpr Table reportTemplates{
    "report_templates",
    ROVELIN_REPORT_TEMPLATE_FIRST_COLUMNS ", "
    "inspectie_uitgevoerd_volgens TEXT DEFAULT '', elektrisch_materieel_getoetst TEXT DEFAULT '', "
    "inleiding_toelichting TEXT DEFAULT '', volgend_inspectie TEXT DEFAULT '', eindbeoordeling_oke TEXT DEFAULT '', "
    "melding_gevaarlijke_situatie TEXT DEFAULT '', herstel_verklaring TEXT DEFAULT '', hidden_modules TEXT DEFAULT ''"};

#undef ROVELIN_REPORT_TEMPLATE_FIRST_COLUMNS

inline constexpr Table steekproefItems{
    "steekproef_items",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, beschrijving TEXT DEFAULT '', "
    "omvang_partij INTEGER NOT NULL, steekproef INTEGER NOT NULL, g INTEGER NOT NULL, f INTEGER NOT NULL"};

inline constexpr Table rapportConstateringen{
    "rapport_constateringen",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, groep TEXT DEFAULT '', beschrijving TEXT DEFAULT '', tekst TEXT DEFAULT '', "
    "kwalificatie TEXT DEFAULT 'Ge', norm TEXT DEFAULT '', toelichting TEXT DEFAULT ''"};

inline constexpr Table tekeningen{
    "tekeningen",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, naam TEXT DEFAULT '', "
    "bestand_pad TEXT DEFAULT '', bestand_type TEXT DEFAULT '', "
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Table tekeningPins{
    "tekening_pins",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, tekening_id INTEGER NOT NULL, x REAL NOT NULL DEFAULT 0.5, "
    "y REAL NOT NULL DEFAULT 0.5, kleur TEXT DEFAULT 'Gr', type TEXT DEFAULT 'notitie', defect_id INTEGER, "
    "meting_type TEXT DEFAULT '', meting_waarde TEXT DEFAULT '', meting_eenheid TEXT DEFAULT 'Ω', "
    "label TEXT DEFAULT '', volgnummer INTEGER NOT NULL DEFAULT 1, "
    "FOREIGN KEY (tekening_id) REFERENCES tekeningen (id) ON DELETE CASCADE"};

inline constexpr Table bijlagen{
    "bijlagen",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, naam TEXT DEFAULT '', "
    "bestand_pad TEXT DEFAULT '', "
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Table checklists{
    "checklists",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, name TEXT DEFAULT '', "
    "items_json TEXT DEFAULT '', sort_order INTEGER NOT NULL DEFAULT 0, "
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Table checklistTemplates{
    "checklist_templates",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT DEFAULT '', items_json TEXT DEFAULT '', "
    "sort_order INTEGER NOT NULL DEFAULT 0"};

inline constexpr Table brandmeldTeksten{"brandmeld_teksten",
                                        "sleutel TEXT PRIMARY KEY, tekst TEXT NOT NULL DEFAULT ''"};

inline constexpr Table pdfTeksten{"pdf_teksten", "sleutel TEXT PRIMARY KEY, tekst TEXT NOT NULL DEFAULT ''"};

inline constexpr Table pdfOpmaak{"pdf_opmaak", "id INTEGER PRIMARY KEY CHECK (id = 1), json TEXT NOT NULL DEFAULT ''"};

inline constexpr Table brandmeldInstallaties{
    "brandmeld_installaties",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, naam TEXT DEFAULT '', "
    "data_json TEXT DEFAULT '', sort_order INTEGER NOT NULL DEFAULT 0, "
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Table measurementGroups{
    "measurement_groups",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, switchboard_id INTEGER, "
    "bron_bestand TEXT DEFAULT '', label TEXT DEFAULT '', groep_nummer TEXT DEFAULT '', punt_nummer TEXT DEFAULT '', "
    "omschrijving TEXT DEFAULT '', volgorde INTEGER NOT NULL DEFAULT 0, "
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE, "
    "FOREIGN KEY (switchboard_id) REFERENCES switchboards (id) ON DELETE CASCADE"};

inline constexpr Table measurementReadings{
    "measurement_readings",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, group_id INTEGER NOT NULL, punt_nummer TEXT DEFAULT '', "
    "meting_type TEXT DEFAULT '', waarden_json TEXT DEFAULT '', volgorde INTEGER NOT NULL DEFAULT 0, "
    "FOREIGN KEY (group_id) REFERENCES measurement_groups (id) ON DELETE CASCADE"};

// ---- Building-condition tables (always "IF NOT EXISTS"), in creation order ----

inline constexpr Table nenElementcodes{
    "nen_elementcodes",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, elementcode TEXT NOT NULL, hoofdgroep TEXT DEFAULT '', "
    "groep TEXT DEFAULT '', subgroep TEXT DEFAULT '', elementbenaming TEXT DEFAULT '', eenheid TEXT DEFAULT '', "
    "nen2767_lijstnr TEXT"};

inline constexpr Table nenGebrekenlijst{
    "nen_gebrekenlijst",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, nen2767_lijstnr TEXT, elementcode TEXT NOT NULL, "
    "installatiedeel TEXT DEFAULT '', elementomschrijving TEXT DEFAULT '', gebrek_omschrijving TEXT NOT NULL, "
    "gebrekcode TEXT DEFAULT '', ernst_default TEXT DEFAULT '', suggestie_intensiteit TEXT DEFAULT '', "
    "suggestie_omvang TEXT DEFAULT ''"};

inline constexpr Table nenObjectgegevens{
    "nen_objectgegevens",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL UNIQUE, bouwjaar TEXT DEFAULT '', "
    "gebruiksfunctie TEXT DEFAULT '', objectcode TEXT DEFAULT '', opmerkingen TEXT DEFAULT '', "
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Table nenBouwdelen{
    "nen_bouwdelen",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, parent_id INTEGER, "
    "elementcode_id INTEGER, naam TEXT DEFAULT '', code TEXT DEFAULT '', volgorde INTEGER NOT NULL DEFAULT 0, "
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE, "
    "FOREIGN KEY (parent_id) REFERENCES nen_bouwdelen (id) ON DELETE CASCADE, "
    "FOREIGN KEY (elementcode_id) REFERENCES nen_elementcodes (id)"};

inline constexpr Table nenGebreken{
    "nen_gebreken",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, bouwdeel_id INTEGER NOT NULL, "
    "elementcode_id INTEGER, gebrek_referentie_id INTEGER, gebrek_omschrijving TEXT DEFAULT '', "
    "ernst TEXT NOT NULL DEFAULT 'G', omvang_percentage REAL NOT NULL DEFAULT 0, "
    "intensiteit TEXT NOT NULL DEFAULT 'Begin', conditiescore INTEGER NOT NULL DEFAULT 1, "
    "locatie_detail TEXT DEFAULT '', toelichting TEXT DEFAULT '', inspecteur TEXT DEFAULT '', "
    "geinspecteerd_op TEXT DEFAULT '', created_at TEXT DEFAULT '', updated_at TEXT DEFAULT '', "
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE, "
    "FOREIGN KEY (bouwdeel_id) REFERENCES nen_bouwdelen (id) ON DELETE CASCADE, "
    "FOREIGN KEY (elementcode_id) REFERENCES nen_elementcodes (id), "
    "FOREIGN KEY (gebrek_referentie_id) REFERENCES nen_gebrekenlijst (id)"};

inline constexpr Table nenGebrekFotos{
    "nen_gebrek_fotos",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, gebrek_id INTEGER NOT NULL, foto_path TEXT NOT NULL, "
    "volgorde INTEGER NOT NULL DEFAULT 0, created_at TEXT DEFAULT '', "
    "FOREIGN KEY (gebrek_id) REFERENCES nen_gebreken (id) ON DELETE CASCADE"};

inline constexpr Table nen2767SeedMeta{
    "nen2767_seed_meta",
    "id INTEGER PRIMARY KEY CHECK (id = 1), data_version INTEGER NOT NULL DEFAULT 0"};

// ---- Tables that only the upkeep at every open creates ----

inline constexpr Table thermogrammen{
    "thermogrammen",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, location TEXT DEFAULT '', "
    "location_a TEXT DEFAULT '', location_b TEXT DEFAULT '', installation_component TEXT DEFAULT '', "
    "naam_code TEXT DEFAULT '', classification TEXT DEFAULT 'Ge', description TEXT DEFAULT '', "
    "toelichting TEXT DEFAULT '', radiometric_path TEXT, render_path TEXT, photo_path TEXT, "
    "palette TEXT DEFAULT 'iron', color_dist TEXT DEFAULT 'linear', scale_min REAL, scale_max REAL, t_max REAL, "
    "t_ref REAL, camera_model TEXT DEFAULT '', emissivity REAL, reflected_temp REAL, object_distance REAL, "
    "image_width INTEGER NOT NULL DEFAULT 0, image_height INTEGER NOT NULL DEFAULT 0, spots_json TEXT DEFAULT '', "
    "photo_annotations_json TEXT DEFAULT '', spot_currents_json TEXT DEFAULT '', "
    "sort_order INTEGER NOT NULL DEFAULT 0, "
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Table digitaleSchetsen{
    "digitale_schetsen",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL UNIQUE, data_json TEXT DEFAULT '', "
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

// Without herstel_token, which the upkeep adds as a column.
inline constexpr Table herstel{
    "herstel",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, defect_id INTEGER NOT NULL, is_hersteld INTEGER NOT NULL DEFAULT 0, "
    "datum TEXT DEFAULT '', naam TEXT DEFAULT '', photo1_path TEXT, photo2_path TEXT, toelichting TEXT DEFAULT '', "
    "FOREIGN KEY (defect_id) REFERENCES defects (id) ON DELETE CASCADE"};

inline constexpr Table solarVereffeningsrijen{
    "solar_vereffeningsrijen",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, solar_installation_id INTEGER NOT NULL, "
    "volgnummer INTEGER NOT NULL DEFAULT 1, omschrijving TEXT DEFAULT '', leiding_type TEXT DEFAULT '', "
    "leiding_mm2 TEXT DEFAULT '', rlow TEXT DEFAULT '', "
    "FOREIGN KEY (solar_installation_id) REFERENCES solar_installations (id) ON DELETE CASCADE"};

// ---- Tables that only their lazy guard creates ----

// Columns 1 to 13; the guard adds the others.
inline constexpr Table companyDetails{
    "company_details",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, company_name TEXT DEFAULT '', address TEXT DEFAULT '', "
    "postal_city TEXT DEFAULT '', postal_code TEXT DEFAULT '', city TEXT DEFAULT '', phone TEXT DEFAULT '', "
    "email TEXT DEFAULT '', contact_person TEXT DEFAULT '', final_responsible TEXT DEFAULT '', "
    "inspectors TEXT DEFAULT '', logo_path TEXT, logo_titelpagina_path TEXT"};

inline constexpr Table companyInspectors{
    "company_inspectors",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, functie TEXT DEFAULT '', "
    "handtekening TEXT DEFAULT ''"};

inline constexpr Table finalAssessment{
    "final_assessment",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, eindbeoordeling TEXT DEFAULT '', "
    "volgend_inspectie TEXT DEFAULT '', naam1 TEXT DEFAULT '', functie1 TEXT DEFAULT '', datum1 TEXT DEFAULT '', "
    "handtekening1 TEXT DEFAULT '', naam2 TEXT DEFAULT '', functie2 TEXT DEFAULT '', datum2 TEXT DEFAULT '', "
    "handtekening2 TEXT DEFAULT ''"};

inline constexpr Table noodverlichtingInstallations{
    "noodverlichting_installations",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, inspection_id INTEGER NOT NULL, component_nr INTEGER, "
    "name TEXT DEFAULT '', name_code TEXT DEFAULT '', location TEXT DEFAULT '', location_a TEXT DEFAULT '', "
    "location_b TEXT DEFAULT '', merk TEXT DEFAULT '', lichtbron TEXT DEFAULT '', accu_type TEXT DEFAULT '', "
    "type_noodverlichting TEXT DEFAULT '', type_steker TEXT DEFAULT '', hoogte TEXT DEFAULT '', "
    "functie TEXT DEFAULT '', montage TEXT DEFAULT '', chemie_van_de_accu TEXT DEFAULT '', "
    "type_installatie TEXT DEFAULT 'Noodverlichtingsinstallatie', "
    "installatie_onderdeel TEXT DEFAULT 'Noodverlichting', "
    "component_functie TEXT DEFAULT 'Noodverlichting', jaar_van_aanleg TEXT DEFAULT '', "
    "inspectie_datum TEXT DEFAULT '', inspectie_interval TEXT DEFAULT '', photo_accu_path TEXT, "
    "photo_stekker_aansluiting_path TEXT, photo_afbeelding_path TEXT, photo_type_plaatje_path TEXT, "
    "photo_gebruikt_pictogram_path TEXT, photo_afbeelding_detail_path TEXT, status TEXT DEFAULT 'G', "
    "opmerking_optie TEXT DEFAULT '', opmerking TEXT DEFAULT '', sort_order INTEGER NOT NULL DEFAULT 0, "
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Table noodverlichtingDefecten{
    "noodverlichting_defecten",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, noodverlichting_installation_id INTEGER NOT NULL, "
    "type_installatie TEXT DEFAULT 'Noodverlichtingsinstallatie', "
    "installatie_onderdeel TEXT DEFAULT 'Noodverlichting', "
    "component_functie TEXT DEFAULT 'Noodverlichting', locatie1 TEXT DEFAULT '', locatie2 TEXT DEFAULT '', "
    "locatie3 TEXT DEFAULT '', jaar_van_aanleg TEXT DEFAULT '', inspectie_datum TEXT DEFAULT '', "
    "inspectie_interval TEXT DEFAULT '', herinspectie_datum TEXT DEFAULT '', nivo TEXT DEFAULT '', "
    "status TEXT DEFAULT 'G', armaturen TEXT DEFAULT '', armaturen_detail TEXT DEFAULT '', "
    "opmerking_optie TEXT DEFAULT '', opmerking TEXT DEFAULT '', photo1_path TEXT, photo2_path TEXT, "
    "sort_order INTEGER NOT NULL DEFAULT 0, "
    "FOREIGN KEY (noodverlichting_installation_id) REFERENCES noodverlichting_installations (id) ON DELETE CASCADE"};

inline constexpr Table noodverlichtingHerstel{
    "noodverlichting_herstel",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, noodverlichting_installation_id INTEGER NOT NULL, "
    "is_hersteld INTEGER NOT NULL DEFAULT 0, datum TEXT DEFAULT '', naam TEXT DEFAULT '', photo1_path TEXT, "
    "photo2_path TEXT, toelichting TEXT DEFAULT '', herstel_token TEXT, "
    "FOREIGN KEY (noodverlichting_installation_id) REFERENCES noodverlichting_installations (id) ON DELETE CASCADE"};

// Columns 1 to 29; the guard appends location_a and location_b.
inline constexpr Table solarInverters{
    "solar_inverters",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, solar_installation_id INTEGER NOT NULL, location TEXT DEFAULT '', "
    "inverter_name TEXT DEFAULT '', inverter_brand TEXT DEFAULT '', inverter_type TEXT DEFAULT '', "
    "inverter_serial TEXT DEFAULT '', inverter_ip TEXT DEFAULT '', inverter_isolation_class TEXT DEFAULT '', "
    "inverter_max_vdc TEXT DEFAULT '', inverter_max_idc TEXT DEFAULT '', inverter_isc_pv TEXT DEFAULT '', "
    "inverter_inom TEXT DEFAULT '', panel_brand TEXT DEFAULT '', panel_type TEXT DEFAULT '', "
    "panel_short_circuit_current TEXT DEFAULT '', panel_open_circuit_voltage TEXT DEFAULT '', "
    "protection TEXT DEFAULT '', cable TEXT DEFAULT '', protection_characteristic TEXT NOT NULL DEFAULT '', "
    "protection_current TEXT NOT NULL DEFAULT '', cable_type TEXT NOT NULL DEFAULT '', "
    "cable_cross_section TEXT NOT NULL DEFAULT '', cable_cores TEXT NOT NULL DEFAULT '', "
    "cable_length TEXT NOT NULL DEFAULT '', photo_path TEXT, type_plaatje_path TEXT, "
    "show_inverter_fields INTEGER NOT NULL DEFAULT 1, show_panel_fields INTEGER NOT NULL DEFAULT 1, "
    "FOREIGN KEY (solar_installation_id) REFERENCES solar_installations (id) ON DELETE CASCADE"};

inline constexpr Table solarStringMeasurements{
    "solar_string_measurements",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, solar_inverter_id INTEGER NOT NULL, strang TEXT DEFAULT '', "
    "panel_count TEXT DEFAULT '', irradiation TEXT DEFAULT '', cell_temp TEXT DEFAULT '', uoc TEXT DEFAULT '', "
    "isc TEXT DEFAULT '', riso TEXT DEFAULT '', "
    "FOREIGN KEY (solar_inverter_id) REFERENCES solar_inverters (id) ON DELETE CASCADE"};

// Every column through which rows are read by their parent, so that reading the rows of one
// inspection, switchboard, group or defect looks them up instead of scanning the table.
// (digitale_schetsen.inspection_id is UNIQUE and has SQLite's own index.)
inline constexpr ParentIndex parentIndexes[] = {
    {"title_pages", "inspection_id"},
    {"general_data", "inspection_id"},
    {"inspection_details", "inspection_id"},
    {"final_assessment", "inspection_id"},
    {"steekproef_items", "inspection_id"},
    {"switchboards", "inspection_id"},
    {"solar_installations", "inspection_id"},
    {"solar_inverters", "solar_installation_id"},
    {"solar_string_measurements", "solar_inverter_id"},
    {"solar_vereffeningsrijen", "solar_installation_id"},
    {"defects", "inspection_id"},
    {"defect_annotations", "defect_id"},
    {"herstel", "defect_id"},
    {"tekeningen", "inspection_id"},
    {"tekening_pins", "tekening_id"},
    {"tekening_pins", "defect_id"},
    {"bijlagen", "inspection_id"},
    {"thermogrammen", "inspection_id"},
    {"checklists", "inspection_id"},
    {"brandmeld_installaties", "inspection_id"},
    {"measurement_groups", "inspection_id"},
    {"measurement_groups", "switchboard_id"},
    {"measurement_readings", "group_id"},
    {"noodverlichting_installations", "inspection_id"},
    {"noodverlichting_defecten", "noodverlichting_installation_id"},
    {"noodverlichting_herstel", "noodverlichting_installation_id"},
    {"nen_objectgegevens", "inspection_id"},
    {"nen_bouwdelen", "inspection_id"},
    {"nen_bouwdelen", "parent_id"},
    {"nen_gebreken", "inspection_id"},
    {"nen_gebreken", "bouwdeel_id"},
    {"nen_gebrek_fotos", "gebrek_id"},
    {"measurement_instruments", "inspector_id"},
};

// clang-format on

} // namespace schema
