/*
 * Holds the catalogue of tables whose rows belong to an inspection, and a query helper that
 * fetches rows by a list of ids. The two are made to work together: a walker goes down the
 * catalogue and, for each entry, passes the ids collected from the parent table's rows to
 * queryWhereIn on the entry's parent column. That reads the tree under an inspection one level at
 * a time. The catalogue is built once and handed out as a constant reference, so callers share it
 * and cannot change it.
 */
#include "services/database/inspection_tables.h"

#include <QStringList>
#include <algorithm>

namespace {
// Every id in a slice becomes one bound parameter, and database engines cap how many of those a
// single statement may have.
constexpr std::size_t kSliceSize = 500;
const QString kInspections = QStringLiteral("inspections");
const QString kInspectionId = QStringLiteral("inspection_id");
} // namespace

const std::vector<InspectionTable> &inspectionTables()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. A new entry must come after its parent table and after the tables its id
    // columns name: tekening_pins, for example, has to follow both tekeningen and defects.
    static const std::vector<InspectionTable> tables{
        {QStringLiteral("title_pages"), kInspectionId, kInspections},
        {QStringLiteral("general_data"), kInspectionId, kInspections},
        {QStringLiteral("inspection_details"), kInspectionId, kInspections},
        {QStringLiteral("final_assessment"), kInspectionId, kInspections},
        {QStringLiteral("steekproef_items"), kInspectionId, kInspections},
        {QStringLiteral("switchboards"), kInspectionId, kInspections},
        {QStringLiteral("solar_installations"), kInspectionId, kInspections},
        {QStringLiteral("solar_inverters"), QStringLiteral("solar_installation_id"),
         QStringLiteral("solar_installations")},
        {QStringLiteral("solar_string_measurements"), QStringLiteral("solar_inverter_id"),
         QStringLiteral("solar_inverters")},
        {QStringLiteral("solar_vereffeningsrijen"), QStringLiteral("solar_installation_id"),
         QStringLiteral("solar_installations")},
        {QStringLiteral("defects"), kInspectionId, kInspections},
        {QStringLiteral("defect_annotations"), QStringLiteral("defect_id"), QStringLiteral("defects")},
        {QStringLiteral("herstel"), QStringLiteral("defect_id"), QStringLiteral("defects")},
        {QStringLiteral("tekeningen"), kInspectionId, kInspections},
        {QStringLiteral("tekening_pins"),
         QStringLiteral("tekening_id"),
         QStringLiteral("tekeningen"),
         {{QStringLiteral("defect_id"), QStringLiteral("defects")}}},
        {QStringLiteral("bijlagen"), kInspectionId, kInspections},
        {QStringLiteral("thermogrammen"), kInspectionId, kInspections},
        {QStringLiteral("digitale_schetsen"), kInspectionId, kInspections},
        {QStringLiteral("checklists"), kInspectionId, kInspections},
        {QStringLiteral("brandmeld_installaties"), kInspectionId, kInspections},
        {QStringLiteral("measurement_groups"),
         kInspectionId,
         kInspections,
         {{QStringLiteral("switchboard_id"), QStringLiteral("switchboards")}}},
        {QStringLiteral("measurement_readings"), QStringLiteral("group_id"),
         QStringLiteral("measurement_groups")},
        {QStringLiteral("noodverlichting_installations"), kInspectionId, kInspections},
        {QStringLiteral("noodverlichting_defecten"), QStringLiteral("noodverlichting_installation_id"),
         QStringLiteral("noodverlichting_installations")},
        {QStringLiteral("noodverlichting_herstel"), QStringLiteral("noodverlichting_installation_id"),
         QStringLiteral("noodverlichting_installations")},
        {QStringLiteral("nen_objectgegevens"), kInspectionId, kInspections},
        {QStringLiteral("nen_bouwdelen"),
         kInspectionId,
         kInspections,
         {{QStringLiteral("parent_id"), QStringLiteral("nen_bouwdelen")}}},
        {QStringLiteral("nen_gebreken"),
         kInspectionId,
         kInspections,
         {{QStringLiteral("bouwdeel_id"), QStringLiteral("nen_bouwdelen")}}},
        {QStringLiteral("nen_gebrek_fotos"), QStringLiteral("gebrek_id"), QStringLiteral("nen_gebreken")},
    };
    return tables;
}

std::vector<RowMap> queryWhereIn(SqlDatabase &db, const QString &table, const QString &column,
                                 const std::vector<qint64> &ids)
{
    std::vector<RowMap> result;
    // With 1200 ids this runs three queries, for positions 0-499, 500-999 and 1000-1199. An id
    // repeated within one slice gives its rows once, but an id repeated across two slices gives
    // them twice, so callers should pass distinct ids.
    for (std::size_t start = 0; start < ids.size(); start += kSliceSize) {
        const std::size_t end = std::min(ids.size(), start + kSliceSize);
        QueryOptions options;
        QStringList marks;
        for (std::size_t i = start; i < end; ++i) {
            marks << QStringLiteral("?");
            options.whereArgs.push_back(ids[i]);
        }
        // A column name cannot be bound as a parameter, so it goes into the text after
        // checkIdentifier, while the ids are bound. Three ids give "IN (?,?,?)", with one argument
        // pushed for each mark.
        options.where = SqlDatabase::checkIdentifier(column) + QStringLiteral(" IN (") +
                        marks.join(QLatin1Char(',')) + QLatin1Char(')');
        // A caller that passes more than 500 ids and needs one overall order has to sort the
        // result itself.
        options.orderBy = QStringLiteral("id");
        std::vector<RowMap> rows = db.query(table, options);
        result.insert(result.end(), std::make_move_iterator(rows.begin()),
                      std::make_move_iterator(rows.end()));
    }
    return result;
}
