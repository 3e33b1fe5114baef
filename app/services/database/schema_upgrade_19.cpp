// Schema version 19: annotations: their shape.
#include "services/database/schema_upgrade.h"

void SchemaUpgrade::toVersion19(SqlDatabase &db)
{
    addColumnsIfMissing(db, "defect_annotations", {{"shape", "TEXT NOT NULL DEFAULT 'rect'"}});
}
