// Schema version 8: inspection details: the report type, introduction and method texts.
#include "services/database/schema_upgrade.h"

// Extends inspection_details with text columns that read as an empty string in rows written before
// this step.
void SchemaUpgrade::toVersion8(SqlDatabase &db)
{
    // kTextDefault has no NOT NULL, so these columns can hold NULL as well as the empty default.
    addColumnsIfMissing(db, "inspection_details",
                        {{"type_rapport", kTextDefault},
                         {"inleiding", kTextDefault},
                         {"methode_visuele_inspectie", kTextDefault},
                         {"methode_metingen", kTextDefault},
                         {"methode_aanvullend_onderzoek", kTextDefault},
                         {"methode_criteria", kTextDefault},
                         {"inleiding_toelichting", kTextDefault}});
}
