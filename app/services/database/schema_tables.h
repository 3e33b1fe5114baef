#pragma once

// The column list of every table of the database, from which its CREATE TABLE statement and
// the adding of missing columns are generated; shared by the create callback, the upkeep at
// every open and the lazy schema guards. Records take their columns from their own lists
// (models/*.h; the text overrides theirs from data/pdf_teksten.h). A table's columns stand in
// the order in which a file that lacks them gets them; see ColumnWhen. Foreign keys are
// declared but never enforced: nothing switches PRAGMA foreign_keys on.

#include "data/pdf_teksten.h"
#include "models/brandmeld_installatie.h"
#include "models/checklist.h"
#include "models/company_details.h"
#include "models/defect.h"
#include "models/digitale_schets.h"
#include "models/final_assessment.h"
#include "models/general_data.h"
#include "models/herstel.h"
#include "models/inspection.h"
#include "models/inspection_detail.h"
#include "models/measurement.h"
#include "models/noodverlichting_installation.h"
#include "models/pdf_opmaak.h"
#include "models/rapport_constatering.h"
#include "models/report_template.h"
#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "models/standard.h"
#include "models/switchboard.h"
#include "models/tekening.h"
#include "models/thermogram.h"
#include "models/title_page.h"
#include "services/sql/sql_database.h"

#include <array>
#include <set>
#include <span>
#include <utility>

namespace schema {

// clang-format off

// When a column comes into a table, a combination of:
// kLater: not part of the table's CREATE TABLE; added after it (it then still stands before
// the table's constraints, as SQLite inserts an added column after the last one);
// kUpkeep, kGuard, kOtherGuard: added when missing by the upkeep at every open, by the
// table's lazy guard, or by the guard of a neighbouring record that uses the column.
// kCreated alone: only the CREATE TABLE and the version steps bring it.
enum ColumnWhen : unsigned {
    kCreated = 0,
    kLater = 1,
    kUpkeep = 2,
    kGuard = 4,
    kOtherGuard = 8,
};

// A column: name, definition and when it comes into the table.
struct Column
{
    const char *name;
    const char *definition;
    unsigned when = kCreated;
};

// A column's place in its table, for a record whose fields stand in another order than the
// table's columns (its list then names each column's place: `kLater | at(12)`); the table's
// column array is put in that order with inTableOrder. The place sits above the flags.
constexpr unsigned at(unsigned place)
{
    return place << 8;
}

constexpr unsigned placeOf(const Column &column)
{
    return column.when >> 8;
}

// The columns sorted by their place (a stable insertion sort, so that it runs at compile
// time); columns without one (the id) stay first.
template <std::size_t N> constexpr std::array<Column, N> inTableOrder(std::array<Column, N> columns)
{
    for (std::size_t i = 1; i < N; ++i)
        for (std::size_t j = i; j > 0 && placeOf(columns[j - 1]) > placeOf(columns[j]); --j)
            std::swap(columns[j - 1], columns[j]);
    return columns;
}

// One entry of a record's column list (models/*.h: field, column, definition, when, ...) as a
// column of its table (see models/column_list.h).
#define ROVELIN_SCHEMA_COLUMN(field, column, definition, when, ...) {column, definition, when},
// A title-page geometry entry (models/title_page.h) as a column of the company's layout.
#define ROVELIN_TITLE_PAGE_DEFAULTS_COLUMN(field, column, definition, when, def, defaultsDefinition,          \
                                           defaultsWhen)                                                      \
    {column, defaultsDefinition, defaultsWhen},
// The same for a table whose CREATE TABLE holds every column of the list and that nothing
// upkeeps.
#define ROVELIN_SCHEMA_CREATED_COLUMN(field, column, definition, when, ...) {column, definition},

struct Table
{
    const char *name;
    std::span<const Column> columns;
    // Table constraints after the columns of the CREATE TABLE, or null.
    const char *constraints = nullptr;
};

// The text between the parentheses of the table's CREATE TABLE: the columns not marked
// kLater, then the constraints, joined by ", ".
QString createColumnsText(const Table &table);
void createTable(SqlDatabase &db, const Table &table);
void createTableIfMissing(SqlDatabase &db, const Table &table);
// The column names of a table (PRAGMA table_info); empty when the table does not exist.
std::set<QString> columnsOf(SqlDatabase &db, const char *table);
// One "ALTER TABLE t ADD COLUMN name definition" per column of the table's list that has a
// flag of `by` and that the table lacks, in the list's order; the table's columns are read
// once. On a table that does not exist the first such statement fails.
void addMissingColumns(SqlDatabase &db, const Table &table, unsigned by);
// The same, only when the table exists.
void addMissingColumnsIfPresent(SqlDatabase &db, const Table &table, unsigned by);
// Creates the table when it is missing, then adds the columns of `by` that it lacks.
void ensureTable(SqlDatabase &db, const Table &table, unsigned by = kCreated);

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

inline constexpr Column kInspectionsColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    ROVELIN_INSPECTION_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table inspections{"inspections", kInspectionsColumns};

inline constexpr Column kTitlePagesColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"inspection_id", "INTEGER NOT NULL"},
    ROVELIN_TITLE_PAGE_TEXTS(ROVELIN_SCHEMA_COLUMN)
    ROVELIN_TITLE_PAGE_PATHS(ROVELIN_SCHEMA_COLUMN)
    ROVELIN_TITLE_PAGE_DATES_AND_CODES(ROVELIN_SCHEMA_COLUMN)
    ROVELIN_TITLE_PAGE_GEOMETRY(ROVELIN_SCHEMA_COLUMN)
    ROVELIN_TITLE_PAGE_FLAGS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table titlePages{"title_pages", kTitlePagesColumns,
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr auto kTitlePageDefaultsColumns = inTableOrder(std::to_array<Column>({
    {"id", "INTEGER PRIMARY KEY CHECK (id = 1)"},
    ROVELIN_TITLE_PAGE_GEOMETRY(ROVELIN_TITLE_PAGE_DEFAULTS_COLUMN)
}));
inline constexpr Table titlePageDefaults{"title_page_defaults", kTitlePageDefaultsColumns};

inline constexpr Column kGeneralDataColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"inspection_id", "INTEGER NOT NULL"},
    ROVELIN_GENERAL_DATA_COLUMNS(ROVELIN_SCHEMA_COLUMN, ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table generalData{"general_data", kGeneralDataColumns,
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Column kInspectionDetailsColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"inspection_id", "INTEGER NOT NULL"},
    ROVELIN_INSPECTION_DETAIL_TEXTS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table inspectionDetails{"inspection_details", kInspectionDetailsColumns,
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr auto kSwitchboardsColumns = inTableOrder(std::to_array<Column>({
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"inspection_id", "INTEGER NOT NULL", at(1)},
    ROVELIN_SWITCHBOARD_COLUMNS(ROVELIN_SCHEMA_COLUMN)
}));
inline constexpr Table switchboards{"switchboards", kSwitchboardsColumns,
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr auto kSolarInstallationsColumns = inTableOrder(std::to_array<Column>({
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"inspection_id", "INTEGER NOT NULL", at(1)},
    ROVELIN_SOLAR_INSTALLATION_COLUMNS(ROVELIN_SCHEMA_COLUMN)
    ROVELIN_SOLAR_OPTIONAL_TEXTS(ROVELIN_SCHEMA_COLUMN)
    ROVELIN_SOLAR_PHOTOS(ROVELIN_SCHEMA_COLUMN)
    ROVELIN_SOLAR_INSTALLATION_MARK(ROVELIN_SCHEMA_COLUMN)
}));
inline constexpr Table solarInstallations{"solar_installations", kSolarInstallationsColumns,
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr auto kDefectsColumns = inTableOrder(std::to_array<Column>({
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"inspection_id", "INTEGER NOT NULL", at(1)},
    ROVELIN_DEFECT_COLUMNS(ROVELIN_SCHEMA_COLUMN)
}));
inline constexpr Table defects{"defects", kDefectsColumns,
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Column kDefectAnnotationsColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"defect_id", "INTEGER NOT NULL"},
    ROVELIN_DEFECT_ANNOTATION_PLACE(ROVELIN_SCHEMA_COLUMN)
    ROVELIN_DEFECT_ANNOTATION_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table defectAnnotations{"defect_annotations", kDefectAnnotationsColumns,
    "FOREIGN KEY (defect_id) REFERENCES defects (id) ON DELETE CASCADE"};

inline constexpr Column kStandardsColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    ROVELIN_STANDARD_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table standards{"standards", kStandardsColumns};

inline constexpr Column kMeasurementInstrumentsColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    ROVELIN_MEASUREMENT_INSTRUMENT_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table measurementInstruments{"measurement_instruments", kMeasurementInstrumentsColumns};

// A new database creates the first 19 columns; the guard adds the others.
inline constexpr auto kReportTemplatesColumns = inTableOrder(std::to_array<Column>({
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    ROVELIN_REPORT_TEMPLATE_COLUMNS(ROVELIN_SCHEMA_COLUMN)
}));
inline constexpr Table reportTemplates{"report_templates", kReportTemplatesColumns};

inline constexpr Column kSteekproefItemsColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"inspection_id", "INTEGER NOT NULL"},
    ROVELIN_STEEKPROEF_ITEM_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table steekproefItems{"steekproef_items", kSteekproefItemsColumns};

inline constexpr Column kRapportConstateringenColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    ROVELIN_RAPPORT_CONSTATERING_TEXTS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table rapportConstateringen{"rapport_constateringen", kRapportConstateringenColumns};

inline constexpr Column kTekeningenColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"inspection_id", "INTEGER NOT NULL"},
    ROVELIN_TEKENING_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table tekeningen{"tekeningen", kTekeningenColumns,
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Column kTekeningPinsColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"tekening_id", "INTEGER NOT NULL"},
    ROVELIN_TEKENING_PIN_POSITION(ROVELIN_SCHEMA_COLUMN)
    ROVELIN_TEKENING_PIN_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table tekeningPins{"tekening_pins", kTekeningPinsColumns,
    "FOREIGN KEY (tekening_id) REFERENCES tekeningen (id) ON DELETE CASCADE"};

inline constexpr Column kBijlagenColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"inspection_id", "INTEGER NOT NULL"},
    ROVELIN_BIJLAGE_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table bijlagen{"bijlagen", kBijlagenColumns,
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Column kChecklistsColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"inspection_id", "INTEGER NOT NULL"},
    ROVELIN_CHECKLIST_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table checklists{"checklists", kChecklistsColumns,
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Column kChecklistTemplatesColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    ROVELIN_CHECKLIST_TEMPLATE_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table checklistTemplates{"checklist_templates", kChecklistTemplatesColumns};

inline constexpr Column kBrandmeldTekstenColumns[] = {
    ROVELIN_TEKST_OVERRIDE_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table brandmeldTeksten{"brandmeld_teksten", kBrandmeldTekstenColumns};

inline constexpr Column kPdfTekstenColumns[] = {
    ROVELIN_TEKST_OVERRIDE_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table pdfTeksten{"pdf_teksten", kPdfTekstenColumns};

inline constexpr Column kPdfOpmaakColumns[] = {
    {"id", "INTEGER PRIMARY KEY CHECK (id = 1)"},
    ROVELIN_PDF_OPMAAK_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table pdfOpmaak{"pdf_opmaak", kPdfOpmaakColumns};

inline constexpr auto kBrandmeldInstallatiesColumns = inTableOrder(std::to_array<Column>({
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"inspection_id", "INTEGER NOT NULL", at(1)},
    ROVELIN_BRANDMELD_INSTALLATIE_COLUMNS(ROVELIN_SCHEMA_COLUMN)
}));
inline constexpr Table brandmeldInstallaties{"brandmeld_installaties", kBrandmeldInstallatiesColumns,
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Column kMeasurementGroupsColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"inspection_id", "INTEGER NOT NULL"},
    ROVELIN_MEASUREMENT_GROUP_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table measurementGroups{"measurement_groups", kMeasurementGroupsColumns,
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE, FOREIGN KEY (switchboard_id) REFERENCES switchboards (id) ON DELETE CASCADE"};

inline constexpr Column kMeasurementReadingsColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"group_id", "INTEGER NOT NULL"},
    ROVELIN_MEASUREMENT_READING_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table measurementReadings{"measurement_readings", kMeasurementReadingsColumns,
    "FOREIGN KEY (group_id) REFERENCES measurement_groups (id) ON DELETE CASCADE"};

// ---- Building-condition tables (always "IF NOT EXISTS"), in creation order ----

inline constexpr Column kNenElementcodesColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"elementcode", "TEXT NOT NULL"},
    {"hoofdgroep", "TEXT DEFAULT ''"},
    {"groep", "TEXT DEFAULT ''"},
    {"subgroep", "TEXT DEFAULT ''"},
    {"elementbenaming", "TEXT DEFAULT ''"},
    {"eenheid", "TEXT DEFAULT ''"},
    {"nen2767_lijstnr", "TEXT"},
};
inline constexpr Table nenElementcodes{"nen_elementcodes", kNenElementcodesColumns};

inline constexpr Column kNenGebrekenlijstColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"nen2767_lijstnr", "TEXT"},
    {"elementcode", "TEXT NOT NULL"},
    {"installatiedeel", "TEXT DEFAULT ''"},
    {"elementomschrijving", "TEXT DEFAULT ''"},
    {"gebrek_omschrijving", "TEXT NOT NULL"},
    {"gebrekcode", "TEXT DEFAULT ''"},
    {"ernst_default", "TEXT DEFAULT ''"},
    {"suggestie_intensiteit", "TEXT DEFAULT ''"},
    {"suggestie_omvang", "TEXT DEFAULT ''"},
};
inline constexpr Table nenGebrekenlijst{"nen_gebrekenlijst", kNenGebrekenlijstColumns};

inline constexpr Column kNenObjectgegevensColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"inspection_id", "INTEGER NOT NULL UNIQUE"},
    {"bouwjaar", "TEXT DEFAULT ''"},
    {"gebruiksfunctie", "TEXT DEFAULT ''"},
    {"objectcode", "TEXT DEFAULT ''"},
    {"opmerkingen", "TEXT DEFAULT ''"},
};
inline constexpr Table nenObjectgegevens{"nen_objectgegevens", kNenObjectgegevensColumns,
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Column kNenBouwdelenColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"inspection_id", "INTEGER NOT NULL"},
    {"parent_id", "INTEGER"},
    {"elementcode_id", "INTEGER"},
    {"naam", "TEXT DEFAULT ''"},
    {"code", "TEXT DEFAULT ''"},
    {"volgorde", "INTEGER NOT NULL DEFAULT 0"},
};
inline constexpr Table nenBouwdelen{"nen_bouwdelen", kNenBouwdelenColumns,
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE, FOREIGN KEY (parent_id) REFERENCES nen_bouwdelen (id) ON DELETE CASCADE, FOREIGN KEY (elementcode_id) REFERENCES nen_elementcodes (id)"};

inline constexpr Column kNenGebrekenColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"inspection_id", "INTEGER NOT NULL"},
    {"bouwdeel_id", "INTEGER NOT NULL"},
    {"elementcode_id", "INTEGER"},
    {"gebrek_referentie_id", "INTEGER"},
    {"gebrek_omschrijving", "TEXT DEFAULT ''"},
    {"ernst", "TEXT NOT NULL DEFAULT 'G'"},
    {"omvang_percentage", "REAL NOT NULL DEFAULT 0"},
    {"intensiteit", "TEXT NOT NULL DEFAULT 'Begin'"},
    {"conditiescore", "INTEGER NOT NULL DEFAULT 1"},
    {"locatie_detail", "TEXT DEFAULT ''"},
    {"toelichting", "TEXT DEFAULT ''"},
    {"inspecteur", "TEXT DEFAULT ''"},
    {"geinspecteerd_op", "TEXT DEFAULT ''"},
    {"created_at", "TEXT DEFAULT ''"},
    {"updated_at", "TEXT DEFAULT ''"},
};
inline constexpr Table nenGebreken{"nen_gebreken", kNenGebrekenColumns,
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE, FOREIGN KEY (bouwdeel_id) REFERENCES nen_bouwdelen (id) ON DELETE CASCADE, FOREIGN KEY (elementcode_id) REFERENCES nen_elementcodes (id), FOREIGN KEY (gebrek_referentie_id) REFERENCES nen_gebrekenlijst (id)"};

inline constexpr Column kNenGebrekFotosColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"gebrek_id", "INTEGER NOT NULL"},
    {"foto_path", "TEXT NOT NULL"},
    {"volgorde", "INTEGER NOT NULL DEFAULT 0"},
    {"created_at", "TEXT DEFAULT ''"},
};
inline constexpr Table nenGebrekFotos{"nen_gebrek_fotos", kNenGebrekFotosColumns,
    "FOREIGN KEY (gebrek_id) REFERENCES nen_gebreken (id) ON DELETE CASCADE"};

inline constexpr Column kNen2767SeedMetaColumns[] = {
    {"id", "INTEGER PRIMARY KEY CHECK (id = 1)"},
    {"data_version", "INTEGER NOT NULL DEFAULT 0"},
};
inline constexpr Table nen2767SeedMeta{"nen2767_seed_meta", kNen2767SeedMetaColumns};

// ---- Tables that only the upkeep at every open creates ----

inline constexpr Column kThermogrammenColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"inspection_id", "INTEGER NOT NULL"},
    ROVELIN_THERMOGRAM_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table thermogrammen{"thermogrammen", kThermogrammenColumns,
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Column kDigitaleSchetsenColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"inspection_id", "INTEGER NOT NULL UNIQUE"},
    ROVELIN_DIGITALE_SCHETS_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table digitaleSchetsen{"digitale_schetsen", kDigitaleSchetsenColumns,
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Column kHerstelColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"defect_id", "INTEGER NOT NULL"},
    ROVELIN_HERSTEL_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table herstel{"herstel", kHerstelColumns,
    "FOREIGN KEY (defect_id) REFERENCES defects (id) ON DELETE CASCADE"};

inline constexpr Column kSolarVereffeningsrijenColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"solar_installation_id", "INTEGER NOT NULL"},
    ROVELIN_SOLAR_VEREFFENING_NUMBER(ROVELIN_SCHEMA_COLUMN)
    ROVELIN_SOLAR_VEREFFENING_TEXTS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table solarVereffeningsrijen{"solar_vereffeningsrijen", kSolarVereffeningsrijenColumns,
    "FOREIGN KEY (solar_installation_id) REFERENCES solar_installations (id) ON DELETE CASCADE"};

// ---- Tables that only their lazy guard creates ----

inline constexpr Column kCompanyDetailsColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    ROVELIN_COMPANY_TEXTS(ROVELIN_SCHEMA_COLUMN, ROVELIN_SCHEMA_COLUMN)
    ROVELIN_COMPANY_INSPECTORS(ROVELIN_SCHEMA_COLUMN)
    ROVELIN_COMPANY_LOGOS(ROVELIN_SCHEMA_COLUMN)
    ROVELIN_COMPANY_HERSTEL_TEXTS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table companyDetails{"company_details", kCompanyDetailsColumns};

inline constexpr Column kCompanyInspectorsColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    ROVELIN_COMPANY_INSPECTOR_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table companyInspectors{"company_inspectors", kCompanyInspectorsColumns};

inline constexpr Column kFinalAssessmentColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"inspection_id", "INTEGER NOT NULL"},
    ROVELIN_FINAL_ASSESSMENT_STATEMENT(ROVELIN_SCHEMA_COLUMN)
    ROVELIN_FINAL_ASSESSMENT_SIGNATORIES(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table finalAssessment{"final_assessment", kFinalAssessmentColumns};

inline constexpr Column kNoodverlichtingInstallationsColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"inspection_id", "INTEGER NOT NULL"},
    ROVELIN_NOODVERLICHTING_NUMBER(ROVELIN_SCHEMA_COLUMN)
    ROVELIN_NOODVERLICHTING_TEXTS(ROVELIN_SCHEMA_COLUMN)
    ROVELIN_NOODVERLICHTING_PHOTOS(ROVELIN_SCHEMA_COLUMN)
    ROVELIN_NOODVERLICHTING_TAIL_TEXTS(ROVELIN_SCHEMA_COLUMN)
    ROVELIN_NOODVERLICHTING_SORT_ORDER(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table noodverlichtingInstallations{"noodverlichting_installations", kNoodverlichtingInstallationsColumns,
    "FOREIGN KEY (inspection_id) REFERENCES inspections (id) ON DELETE CASCADE"};

inline constexpr Column kNoodverlichtingDefectenColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"noodverlichting_installation_id", "INTEGER NOT NULL"},
    ROVELIN_NOODVERLICHTING_DEFECT_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table noodverlichtingDefecten{"noodverlichting_defecten", kNoodverlichtingDefectenColumns,
    "FOREIGN KEY (noodverlichting_installation_id) REFERENCES noodverlichting_installations (id) ON DELETE CASCADE"};

inline constexpr Column kNoodverlichtingHerstelColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"noodverlichting_installation_id", "INTEGER NOT NULL"},
    ROVELIN_HERSTEL_COLUMNS(ROVELIN_SCHEMA_CREATED_COLUMN)
};
inline constexpr Table noodverlichtingHerstel{"noodverlichting_herstel", kNoodverlichtingHerstelColumns,
    "FOREIGN KEY (noodverlichting_installation_id) REFERENCES noodverlichting_installations (id) ON DELETE CASCADE"};

inline constexpr Column kSolarInvertersColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"solar_installation_id", "INTEGER NOT NULL"},
    ROVELIN_SOLAR_INVERTER_TEXTS(ROVELIN_SCHEMA_COLUMN)
    ROVELIN_SOLAR_INVERTER_TAIL(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table solarInverters{"solar_inverters", kSolarInvertersColumns,
    "FOREIGN KEY (solar_installation_id) REFERENCES solar_installations (id) ON DELETE CASCADE"};

inline constexpr Column kSolarStringMeasurementsColumns[] = {
    {"id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"solar_inverter_id", "INTEGER NOT NULL"},
    ROVELIN_SOLAR_STRING_MEASUREMENT_COLUMNS(ROVELIN_SCHEMA_COLUMN)
};
inline constexpr Table solarStringMeasurements{"solar_string_measurements", kSolarStringMeasurementsColumns,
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
